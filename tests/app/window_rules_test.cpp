// The rules behind the window's size and its columns' widths, on numbers alone.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "app/column_widths.h"
#include "app/window_geometry.h"

namespace tessavel::app {
namespace {

// The result list's usual widths.
const std::vector<int> USUAL{260, 165, 85, 110, 180, 55, 90, 70};
// Least width passed to both sharing functions in every case below. The eight columns of USUAL
// therefore need 8 * 40 = 320 pixels before a total can be met exactly.
constexpr int MIN = 40;

int sum_of(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

// One call of share_width and its expected answer. `name` becomes the end of the test's name, so
// it must be unique in its suite and hold only ASCII letters, digits and underscores.
struct ShareCase {
    std::string name;
    std::vector<int> wanted;
    int total;
    std::vector<int> widths;
};

class ShareWidth : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareWidth, GivesEachItsPartOfTheWholeWidth) {
    const ShareCase& c = GetParam();
    EXPECT_EQ(share_width(c.wanted, c.total, MIN), c.widths);
}

// In the third case each part is 66.67 pixels, so 66 each leaves two pixels, which go to the first
// two. For {500, 10, 10} in 300, the narrow parts would get under 6 pixels: both are held at 40
// and the wide one takes the remaining 220. With too little room the minimum wins over the total:
// three columns in 90 pixels still come to 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareWidth,
    ::testing::Values(ShareCase{"as_wanted", USUAL, 1015, USUAL},
                      ShareCase{"doubled", {100, 50, 50}, 400, {200, 100, 100}},
                      ShareCase{"left_over_pixels_to_the_largest_remainders", {1, 1, 1}, 200, {67, 67, 66}},
                      ShareCase{"narrow_parts_held_at_the_minimum", {500, 10, 10}, 300, {220, 40, 40}},
                      ShareCase{"no_room_for_every_minimum", {100, 100, 100}, 90, {40, 40, 40}},
                      ShareCase{"a_zero_counts_as_one", {0, 99}, 100, {MIN, 60}},
                      ShareCase{"nothing_to_share", {}, 500, {}}),
    [](const auto& info) { return info.param.name; });

// Every width from the least the columns need up: the list is filled to the pixel, no column
// is below the minimum, and where none is held at it each is within a pixel of its part.
TEST(ShareWidth, FillsEveryWidthExactlyInTheUsualProportions) {
    for (int total = 8 * MIN; total <= 2500; ++total) {
        const std::vector<int> widths = share_width(USUAL, total, MIN);
        ASSERT_EQ(sum_of(widths), total) << total;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            ASSERT_GE(widths[c], MIN) << total;
            // The narrowest usual column, 55 of 1015, gets about 43 pixels at a total of 800, so
            // from there on no column is held at the minimum and plain proportion applies. Below
            // that, a held column takes pixels from the others and this check would not fit.
            if (total >= 800) {
                ASSERT_NEAR(widths[c], USUAL[c] * total / 1015.0, 1.0) << total << " " << c;
            }
        }
    }
}

struct DragCase {
    std::string name;
    std::vector<int> widths;
    std::size_t index;
    int width;
    std::vector<int> after;
};

class DragColumn : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragColumn, TheOthersShareWhatIsLeft) {
    const DragCase& c = GetParam();
    // The list's width is passed as the sum of the old widths, so a drag may only move pixels
    // between columns.
    const std::vector<int> after = drag_column(c.widths, c.index, c.width, sum_of(c.widths), MIN);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(sum_of(after), sum_of(c.widths));
}

// In the third case column 2 grows by 150. The column after it can give only 60 before reaching
// 40, so the other 90 come from the two before it, whose remaining 210 pixels are split 2 to 1 as
// before: 140 and 70. A drag to 500 stops at 400 - 3 * 40 = 280.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragColumn,
    ::testing::Values(DragCase{"wider_takes_from_those_after", {100, 100, 100, 100}, 1, 160, {100, 160, 70, 70}},
                      DragCase{"narrower_gives_to_those_after", {100, 100, 100, 100}, 0, 40, {40, 120, 120, 120}},
                      DragCase{"after_at_their_minimum_the_ones_before_give", {200, 100, 100, 100}, 2, 250,
                               {140, 70, 250, 40}},
                      DragCase{"the_last_takes_from_those_before", {100, 100, 100, 100}, 3, 160, {80, 80, 80, 160}},
                      DragCase{"never_past_every_other_minimum", {100, 100, 100, 100}, 0, 500, {280, 40, 40, 40}},
                      DragCase{"never_below_the_minimum", {100, 100, 100, 100}, 2, 5, {100, 100, 40, 160}}),
    [](const auto& info) { return info.param.name; });

// `geometry` is the window without its frame, as Qt counts it, while `available` must hold the
// frame too.
struct PlaceCase {
    std::string name;
    QSize wanted;
    QRect available;
    QMargins frame;
    QRect geometry;
    QSize minimum;
};

class PlaceWindow : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceWindow, FitsTheFreeArea) {
    const PlaceCase& c = GetParam();
    const WindowPlace place = place_window(c.wanted, QSize(920, 600), c.available, c.frame);
    EXPECT_EQ(place.geometry, c.geometry);
    EXPECT_EQ(place.minimum, c.minimum);
    EXPECT_TRUE(c.available.contains(place.geometry.marginsAdded(c.frame)));
}

// A Windows 10 frame, and task bars of 40 pixels (100 %) and 32 (150 %) at the bottom.
const QMargins FRAME(8, 31, 8, 8);

// In the first case the framed window is 1096 by 759, centred in 1920 by 1040 at 412, 140; adding
// the frame's left 8 and top 31 gives 420, 171. On 800 by 560 only 784 by 521 remain inside the
// frame, so the minimum drops to that as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceWindow,
    ::testing::Values(
        PlaceCase{"room_enough", {1080, 720}, {0, 0, 1920, 1040}, FRAME, {420, 171, 1080, 720}, {920, 600}},
        PlaceCase{"screen_of_1024x768", {1080, 720}, {0, 0, 1024, 728}, FRAME, {8, 31, 1008, 689}, {920, 600}},
        PlaceCase{"laptop_of_1280x720", {1080, 720}, {0, 0, 1280, 688}, FRAME, {100, 31, 1080, 649}, {920, 600}},
        PlaceCase{"kept_on_a_larger_screen", {1900, 1040}, {0, 0, 1280, 688}, FRAME, {8, 31, 1264, 649}, {920, 600}},
        PlaceCase{"kept_smaller_than_the_least", {700, 500}, {0, 0, 1920, 1040}, FRAME, {500, 231, 920, 600}, {920, 600}},
        PlaceCase{"screen_smaller_than_the_least", {1080, 720}, {0, 0, 800, 560}, FRAME, {8, 31, 784, 521}, {784, 521}},
        PlaceCase{"second_screen_to_the_right", {1080, 720}, {1920, 0, 1024, 728}, FRAME, {1928, 31, 1008, 689},
                  {920, 600}},
        PlaceCase{"no_frame_yet", {1080, 720}, {0, 0, 1024, 768}, QMargins(), {0, 24, 1024, 720}, {920, 600}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tessavel::app
