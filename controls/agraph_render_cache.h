#pragma once

#include "controls/agraph_render.h"

#include <QImage>
#include <QRect>

// Renders one chart in colour again and again into the same image, drawing
// only what changed: the backdrop is drawn once into an image of its own and
// drawn again only when a setting it depends on or the size changes; each
// rendering puts the backdrop's pixels back where the samples were drawn the
// time before, then draws the samples. The image is the same as DrawGraph's.
class AGraphPainter {
public:
    // The image no longer holds this painter's last rendering.
    void Invalidate() { backdropDrawn_ = false; }
    // Renders into `image`; returns the rectangle whose pixels may differ from
    // the rendering before. Throws RenderError as DrawGraph does.
    QRect Render(QImage& image, const AGraphFields& fields, const SampleStore& samples);

private:
    // The fields with what only the samples' drawing reads set aside.
    static AGraphFields backdropKey(const AGraphFields& fields);

    QImage backdrop_;
    AGraphFields backdropFields_;
    bool backdropDrawn_ = false;
    QRect samplesDrawn_;
};
