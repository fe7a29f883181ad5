// Terminfo entries as a hostile user or a broken system may leave them, in
// $TERMINFO and in ~/.terminfo: the game still shows its title at once, paints
// every blank unless a sound entry says the terminal erases in colour, and
// leaves the terminal as found.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "game_screen.h"

namespace xo_e2e {
namespace {

constexpr const char* kName = "xo-hostile";  // a TERM no system has an entry for
constexpr uid_t kNobody = 65534;             // whom root runs the game as where permissions matter

// A compiled terminfo entry of a colour terminal: a name, booleans with the
// `bce` flag as given, and 8 colours.
std::string entry(bool bce) {
    const std::string names = "x|xo";  // and its NUL
    std::string e;
    for (int word : {0432, static_cast<int>(names.size()) + 1, 38, 15, 0, 0}) {
        e += static_cast<char>(word & 0xff);
        e += static_cast<char>(word >> 8);
    }
    e += names + '\0';
    for (int i = 0; i < 38; i++) e += static_cast<char>(i == 28 ? bce : 0);
    if (e.size() % 2) e += '\0';
    for (int i = 0; i < 15; i++) e += i == 13 ? std::string{8, 0} : std::string{'\xff', '\xff'};  // colors#8
    return e;
}

enum class Kind { Fifo, Directory, DevZero, DevTty, Sparse, Truncated, Unreadable, WithBce, WithoutBce };

struct File {
    const char* name;
    Kind kind;
    bool trusted;  // the terminal is believed to erase in colour: blanks are left to it
};

enum class Place { Terminfo, HomeTerminfo };

// Puts the entry for kName in `dir` as `kind` says.
void plant(const std::string& dir, Kind kind) {
    std::filesystem::create_directories(dir + "/x");
    const std::string path = dir + "/x/" + kName;
    switch (kind) {
    case Kind::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
    case Kind::Directory:
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        break;
    case Kind::DevZero:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Kind::DevTty:  // read, it would take the person's keys
        std::filesystem::create_symlink("/dev/tty", path);
        break;
    case Kind::Sparse:  // a sound entry at its start, and a gigabyte of nothing
        std::ofstream(path, std::ios::binary) << entry(true);
        ASSERT_EQ(truncate(path.c_str(), 1 << 30), 0);
        break;
    case Kind::Truncated:  // cut before the flag
        std::ofstream(path, std::ios::binary) << entry(true).substr(0, 30);
        break;
    case Kind::Unreadable:
        std::ofstream(path, std::ios::binary) << entry(true);
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
        break;
    case Kind::WithBce:
    case Kind::WithoutBce:
        std::ofstream(path, std::ios::binary) << entry(kind == Kind::WithBce);
        break;
    }
}

// The game and what is preloaded into it copied where another user can run
// them: a build folder may lie in a home only its owner enters.
void runnableByAnyone(e2e::Options& o, const std::string& dir) {
    auto copy = [&](const std::string& from) {
        const std::string to = dir + "/" + std::filesystem::path(from).filename().string();
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(to, std::filesystem::perms(0755));
        return to;
    };
    o.argv[0] = copy(o.argv[0]);
    const std::string preload = "LD_PRELOAD=";
    for (std::string& variable : o.env)
        if (variable.rfind(preload, 0) == 0 && variable.size() > preload.size())
            variable = preload + copy(variable.substr(preload.size()));
}

class HostileTerminfo : public ::testing::TestWithParam<std::tuple<File, Place>> {
protected:
    void SetUp() override {
        if (!mkdtemp(dir.data())) FAIL() << "mkdtemp failed";
        chmod(dir.c_str(), 0755);  // for the unreadable file's user
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir = ::testing::TempDir() + "xo-terminfo-XXXXXX";
};

TEST_P(HostileTerminfo, TitleAtOnceAndTheTerminalAsFound) {
    const auto& [file, place] = GetParam();
    e2e::Options o = gameOptions();
    o.timeout = std::chrono::seconds(5);
    // The test's own environment may be inside screen, or have terminfo directories of its own.
    o.env.insert(o.env.end(), {std::string("TERM=") + kName, "STY=", "TERMINFO_DIRS="});
    if (place == Place::Terminfo) {
        plant(dir + "/terminfo", file.kind);
        if (HasFatalFailure()) return;
        o.env.insert(o.env.end(), {"TERMINFO=" + dir + "/terminfo", "HOME=" + dir});
    } else {
        plant(dir + "/.terminfo", file.kind);
        if (HasFatalFailure()) return;
        o.env.insert(o.env.end(), {"TERMINFO=", "HOME=" + dir});
    }
    if (file.kind == Kind::Unreadable) {
        o.user = kNobody;  // root reads anything
        runnableByAnyone(o, dir);
    }
    e2e::PtySession s(o);

    waitForTitle(s);
    EXPECT_TRUE(shows(s, titleLayout()));
    // Painting every blank writes at least a byte for each cell; leaving them to
    // the terminal's erase writes little more than the title.
    const std::size_t cells = static_cast<std::size_t>(s.rows() * s.cols());
    if (file.trusted)
        EXPECT_LT(s.outputBytes(), cells / 2) << "blanks painted";
    else
        EXPECT_GE(s.outputBytes(), cells) << "blanks left to the terminal";
    s.send("\x03");
    EXPECT_TRUE(endedBy(s.waitExit(), SIGINT));
    EXPECT_EQ(s.stderrText(), "");
    EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Guard, HostileTerminfo,
    ::testing::Combine(
        ::testing::Values(
            File{"Fifo", Kind::Fifo, false},
            File{"Directory", Kind::Directory, false},
            File{"LinkToDevZero", Kind::DevZero, false},
            File{"LinkToTheTerminal", Kind::DevTty, false},
            File{"SparseGigabyte", Kind::Sparse, false},
            File{"Truncated", Kind::Truncated, false},
            File{"Unreadable", Kind::Unreadable, false},
            File{"WithBce", Kind::WithBce, true},
            File{"WithoutBce", Kind::WithoutBce, false}),
        ::testing::Values(Place::Terminfo, Place::HomeTerminfo)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Place::Terminfo ? "InTerminfo" : "InHome");
    });
// clang-format on

}  // namespace
}  // namespace xo_e2e
