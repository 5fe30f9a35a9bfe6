/*
 * Keeps a colour rendering up to date while copying as little as it can. Render compares the
 * settings (with the range bounds set aside) and the image size against those of the cached
 * backdrop. When they differ, it redraws the backdrop and copies it whole into the image.
 * Otherwise it copies back only the rectangle that the samples covered the time before. In both
 * cases DrawSamples then draws over the image and records the rectangle it touched, ready for the
 * next call.
 */
#include "controls/agraph_render_cache.h"

#include <cstring>

namespace {

// Copies row by row, 4 bytes per pixel, so both images must hold 32-bit pixels and contain `rect`.
void copyRect(QImage& target, const QImage& source, const QRect& rect) {
    const size_t bytes = size_t(rect.width()) * sizeof(QRgb);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(target.scanLine(y)) + rect.left(),
                    reinterpret_cast<const QRgb*>(source.constScanLine(y)) + rect.left(), bytes);
}

} // namespace

AGraphFields AGraphPainter::backdropKey(const AGraphFields& fields) {
    AGraphFields key = fields;
    // Zeroing the range bounds means that moving the range alone compares equal, so the backdrop
    // is kept.
    key.RangeStart = 0;
    key.RangeStop = 0;
    return key;
}

QRect AGraphPainter::Render(QImage& image, const AGraphFields& fields, const SampleStore& samples) {
    AGraphFields key = backdropKey(fields);
    QRect changed;
    // Invalidate clears backdropDrawn_, so the next call redraws and copies the whole backdrop
    // even when the settings are equal.
    if (!backdropDrawn_ || backdrop_.size() != image.size() || !(key == backdropFields_)) {
        backdropDrawn_ = false;
        if (backdrop_.size() != image.size())
            backdrop_ = QImage(image.size(), QImage::Format_RGB32);
        try {
            DrawBackdrop(backdrop_, fields, true);
        } catch (const RenderError&) {
            // The half-drawn backdrop is still copied so the image shows what was drawn;
            // backdropDrawn_ stays false, so the next call draws it again.
            copyRect(image, backdrop_, image.rect());
            throw;
        }
        copyRect(image, backdrop_, image.rect());
        backdropFields_ = std::move(key);
        backdropDrawn_ = true;
        changed = image.rect();
    } else {
        copyRect(image, backdrop_, samplesDrawn_);
        changed = samplesDrawn_;
    }
    DrawSamples(image, fields, samples, true, samplesDrawn_);
    // The union holds both the pixels restored from the backdrop and those the samples set now.
    return changed | samplesDrawn_;
}
