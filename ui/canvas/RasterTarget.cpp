/*
 * Decides whether a painter's image can be written to directly, and describes its memory and
 * writable region if so. The checks run from painter to device to transform, and the first that
 * fails returns no target, leaving the caller to paint normally.
 */
#include "ui/canvas/RasterTarget.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace ui {

std::optional<RasterTarget> openRasterTarget(QPainter& painter, const QRegion& part) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0) {
        return std::nullopt;
    }
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return std::nullopt;
    }
    const auto* image = static_cast<const QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    // Pixels must fill whole bytes and land on whole positions: a shift of 0.5 differs from its
    // floor, 0, and is refused.
    if (image->devicePixelRatio() != 1.0 || image->depth() % 8 != 0 || transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy())) {
        return std::nullopt;
    }
    RasterTarget target;
    target.offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    target.region = part.translated(target.offset).intersected(image->rect());
    const QRegion allowed = engine->systemClip();
    // An empty system clip means no restriction. Otherwise a single pixel outside it refuses the
    // whole target, so the region is never silently trimmed to the clip.
    if (!allowed.isEmpty() && !target.region.subtracted(allowed).isEmpty()) {
        return std::nullopt;
    }
    // The painter took the pixels for writing when it began (constBits() does not detach them again).
    target.bits = const_cast<uchar*>(image->constBits());
    target.stride = image->bytesPerLine();
    target.format = image->format();
    target.depth = image->depth();
    target.size = image->size();
    return target;
}

}  // namespace ui
