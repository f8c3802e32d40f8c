#pragma once
// The image a raster QPainter paints on, opened for writing pixels into it directly where that
// gives exactly what the painter would: the painter draws on a QImage at a ratio of 1, through a
// whole-pixel translation, in plain SourceOver at full opacity, with no clip of its own, and every
// pixel written lies inside what the painter may touch (its system clip: the part of the window
// being repainted, less what opaque children cover). QPainter takes every shape through the span
// machinery of that clip, which for the small pieces a move repaints costs more than the pixels.

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <optional>

class QPainter;

namespace ui {

struct RasterTarget {
    uchar* bits = nullptr;  // the image's first row
    qsizetype stride = 0;   // bytes per row
    QImage::Format format = QImage::Format_Invalid;
    int depth = 0;   // bits per pixel
    QSize size;      // of the image, in its pixels
    QPoint offset;   // the painter's translation: widget (0, 0) lies at image pixel `offset`
    QRegion region;  // image pixels that may be written: `part` placed, inside the image
};

// The target of `painter`, when `part` (in the painter's coordinates) may be written directly.
std::optional<RasterTarget> openRasterTarget(QPainter& painter, const QRegion& part);

}  // namespace ui
