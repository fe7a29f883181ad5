// Unit tests draw into the screen buffer alone, never on the terminal running them.
#include <gtest/gtest.h>

#include "console_session.h"

namespace {

class OffscreenConsole : public ::testing::Environment {
public:
    void SetUp() override { console_session::useOffscreen(); }
};

const auto* const offscreen = ::testing::AddGlobalTestEnvironment(new OffscreenConsole);

}  // namespace
