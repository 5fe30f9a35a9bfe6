/*
 * Computes a box's top left corner: inside clamps a wanted corner into an area, and cascade walks
 * diagonally from the latest open box, then from the area's top left, for a corner that fits and
 * is free.
 */
#include "platform/ui/box_placement.h"

#include <algorithm>
#include <cstdlib>

namespace box_placement {
namespace {

bool fits(QPoint corner, QSize size, const QRect& area) {
    return area.contains(QRect(corner, size));
}

// Another box opened at that place, or less than half a step from it.
bool taken(QPoint corner, const QList<QPoint>& open, int step) {
    return std::any_of(open.begin(), open.end(), [&](QPoint other) {
        // With step 40, a box 19 pixels off on both axes holds the place (38 < 40); one 20 off
        // does not.
        return std::abs(other.x() - corner.x()) * 2 < step &&
               std::abs(other.y() - corner.y()) * 2 < step;
    });
}

} // namespace

QPoint inside(QPoint wanted, QSize size, const QRect& area) {
    const int right = std::max(area.left(), area.left() + area.width() - size.width());
    const int bottom = std::max(area.top(), area.top() + area.height() - size.height());
    return {std::clamp(wanted.x(), area.left(), right), std::clamp(wanted.y(), area.top(), bottom)};
}

QPoint cascade(QSize size, QPoint first, const QList<QPoint>& open, const QRect& available,
               int step) {
    const QPoint start = inside(first, size, available);
    if (open.isEmpty() || step <= 0)
        return start;
    const QPoint diagonal(step, step);
    for (QPoint corner : {open.last() + diagonal, available.topLeft()})
        for (; fits(corner, size, available); corner += diagonal)
            if (!taken(corner, open, step))
                return corner;
    // When no free place fits, the spot past the latest box, pulled back inside.
    return inside(open.last() + diagonal, size, available);
}

} // namespace box_placement
