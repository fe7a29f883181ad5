// The one clock of the terminal layer: milliseconds that only move forward.
// Safe in a signal handler.
#pragma once

#include <cstdint>

namespace term {

using Millis = std::int64_t;

Millis monotonicMillis();

}  // namespace term
