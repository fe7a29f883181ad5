// The rectangles a frame writes: every changed cell covered, in as few console
// calls as is worth it.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "windows/frame.h"

namespace {

constexpr int kWidth = 44;
constexpr int kHeight = 19;

struct Changes {
    const char* name;
    std::vector<std::pair<int, int>> cells;  // (x, y)
    size_t rects;                            // as many console calls
    int mostCells;                           // written in all, changed or not
};

void PrintTo(const Changes& c, std::ostream* os) { *os << c.name; }

class Cover : public ::testing::TestWithParam<Changes> {};

TEST_P(Cover, EveryChangedCellInFewRectangles) {
    const Changes& c = GetParam();
    std::vector<bool> changed(kWidth * kHeight, false);
    for (const auto& [x, y] : c.cells) changed[size_t(y * kWidth + x)] = true;
    if (c.cells.empty() && c.rects == 1) changed.assign(changed.size(), true);  // the first frame: all

    const std::vector<term::Rect> rects = term::cover(changed, kWidth, kHeight);
    EXPECT_EQ(rects.size(), c.rects);
    int cells = 0;
    for (const term::Rect& r : rects) cells += r.area();
    EXPECT_LE(cells, c.mostCells);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            if (!changed[size_t(y * kWidth + x)]) continue;
            bool covered = false;
            for (const term::Rect& r : rects)
                covered = covered || (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom);
            EXPECT_TRUE(covered) << "cell " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    WindowsFrame, Cover,
    ::testing::Values(
        Changes{"Nothing", {}, 0, 0}, Changes{"EveryCell", {}, 1, kWidth* kHeight},
        // A cursor move: the cell left and the cell entered.
        Changes{"MoveRight", {{2, 3}, {6, 3}}, 1, 5}, Changes{"MoveDown", {{2, 3}, {2, 5}}, 1, 3},
        // Opposite corners of the grid: one rectangle would rewrite 45 cells for 2.
        Changes{"TwoFarCells", {{2, 3}, {10, 7}}, 2, 2},
        Changes{"OppositeCornersOfTheArea", {{0, 0}, {43, 18}}, 2, 2},
        // Three rows of text with a blank row between each: a rectangle over two would rewrite more than a
        // call costs.
        Changes{"ThreeLines", {{2, 10}, {20, 10}, {1, 12}, {30, 12}, {0, 14}, {31, 14}}, 3, 19 + 30 + 32}),
    [](const ::testing::TestParamInfo<Changes>& info) { return std::string(info.param.name); });

}  // namespace
