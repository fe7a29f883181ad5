// The .exe a user downloads says which version it is (Properties, Details).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string gamePath() {
    char self[MAX_PATH];
    const std::string path(self, GetModuleFileNameA(nullptr, self, MAX_PATH));
    return path.substr(0, path.find_last_of("\\/") + 1) + "x-and-0.exe";
}

TEST(WindowsBuild, TheExeCarriesTheProjectsVersion) {
    const std::string path = gamePath();
    DWORD ignored = 0;
    // The size is 0 on failure, a missing file included, so an empty buffer stops the test before
    // any query.
    std::vector<char> info(GetFileVersionInfoSizeA(path.c_str(), &ignored));
    ASSERT_FALSE(info.empty()) << "no version resource in " << path;
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, DWORD(info.size()), info.data()));

    // VerQueryValueA points this into `info`, which must outlive it.
    void* value = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\ProductVersion", &value, &size));
    EXPECT_STREQ(static_cast<const char*>(value), XO_VERSION);

    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &value, &size));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    // Each DWORD packs two 16-bit parts: 0x00010002 in dwFileVersionMS gives "1.2". The fourth
    // part is left out, so XO_VERSION must be three plain numbers.
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, XO_VERSION);
}

}  // namespace
