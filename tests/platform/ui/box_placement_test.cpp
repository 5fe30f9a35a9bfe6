/*
 * Tests box_placement::cascade and box_placement::inside with 400×200 boxes on a 1280×1000 screen
 * and a 30 px step. cascade starts at the wanted place and steps down and right past the latest
 * open box, skipping places another box holds. When the next place would leave the screen, it
 * starts again from the top left. inside moves a point so the box lies within a screen rectangle,
 * or shows its top left corner when the box is too large.
 */
#include "platform/ui/box_placement.h"

#include <gtest/gtest.h>

#include <ostream>

// gtest prints QPoint values in failure messages through this overload; it sits in the global
// namespace because QPoint does, so argument-dependent lookup finds it there.
void PrintTo(const QPoint& point, std::ostream* out) {
    *out << '(' << point.x() << ", " << point.y() << ')';
}

namespace {

const QRect kScreen(0, 0, 1280, 1000);
const QSize kBox(400, 200);
// The centred place: x = (1280 − 400) / 2 = 440, y = (1000 − 200) / 2 = 400.
const QPoint kCentred(440, 400);

TEST(BoxPlacement, BoxesCascadeFromTheFirstAndStayOnTheScreen) {
    struct Case {
        const char* name;
        QList<QPoint> open;
        QPoint expected;
    };
    const Case cases[] = {
        {"none open", {}, kCentred},
        {"after the latest", {kCentred}, {470, 430}},
        {"after the latest, not the first", {{500, 460}, kCentred}, {470, 430}},
        {"over a place another box holds", {{500, 460}, {470, 430}}, {530, 490}},
        {"again from the top left at the edge", {{860, 800}}, {0, 0}},
        {"past the top left's box", {{0, 0}, {860, 800}}, {30, 30}},
        {"a box partly off the screen", {{1270, 990}}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box_placement::cascade(kBox, kCentred, c.open, kScreen, 30), c.expected)
            << c.name;
}

TEST(BoxPlacement, AWantedPlaceOffTheScreenIsBroughtInside) {
    // x −50 is raised to 0, and y 900 is lowered to 1000 − 200 = 800, so the whole box shows.
    EXPECT_EQ(box_placement::cascade(kBox, {-50, 900}, {}, kScreen, 30), QPoint(0, 800));
    // The screen translated to x 1280…2560: x 3000 becomes 2560 − 400 = 2160 and y −5 becomes 0.
    EXPECT_EQ(box_placement::inside({3000, -5}, kBox, kScreen.translated(1280, 0)),
              QPoint(2160, 0));
    // Larger than the screen: its top left corner shows.
    EXPECT_EQ(box_placement::inside({300, 300}, {2000, 1200}, kScreen), QPoint(0, 0));
}

} // namespace
