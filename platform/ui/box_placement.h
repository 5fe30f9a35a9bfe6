#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace box_placement {

// Where a box whose frame has `size` opens, as windows cascade: `first`
// while no box is open; else `step` down and right of the latest box opened
// (the last of `open`, their frames' top left corners in opening order),
// starting again from the top left of `available` once the box would leave
// it, and passing over the places that other open boxes hold. The box stays
// inside `available` whenever it fits in it.
QPoint cascade(QSize size, QPoint first, const QList<QPoint>& open, const QRect& available,
               int step);

// The top left corner that puts a box of `size` inside `area`, as near to
// `wanted` as it can; the area's top left when the box is larger.
QPoint inside(QPoint wanted, QSize size, const QRect& area);

} // namespace box_placement
