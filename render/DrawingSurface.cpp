/*
 * Draws lines, circles and border fills given in design pixels into an image held in device
 * pixels, and puts the background back cheaply. Two masks of design pixels go with the image:
 * dirty_ names what may differ from the background, so that clear restores only that, and written_
 * gathers what was written to the image. Strokes share one painter that stays open between calls,
 * so code that replaces the image or touches its pixels directly calls finishPainting first.
 * beginConfined and endConfined bracket drawing whose effect is to stay within an area, putting
 * back the pixels around it afterwards.
 */
#include "render/DrawingSurface.h"

#include "render/DevicePixels.h"
#include "render/ExactLineStep.h"
#include "render/SegmentClipping.h"
#include "render/ThinShapes.h"

#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFU;

// The width is in design pixels; callers scale the pen afterwards. The round caps reach half the
// width past the end points, which the marked area has to allow for.
QPen makePen(QRgb color, int width) {
    QPen pen(QColor::fromRgb(color));
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

int floorToInt(double value) { return DrawingSurface::Mask::floorToInt(value); }

}  // namespace

// The image starts at the design size, which matches the grid's initial scale of 1; any other
// scale is then reached by resampling the white image.
DrawingSurface::DrawingSurface(double deviceScale) : image_(kWidth, kHeight, QImage::Format_RGB32) {
    image_.fill(kWhite);
    if (deviceScale != 1.0) {
        setDeviceScale(deviceScale);
    }
}

// Uses the scale as given, without the limits that setDeviceScale applies.
QSize DrawingSurface::deviceSize(double scale) { return DeviceGrid(kWidth, kHeight).deviceSize(scale); }

void DrawingSurface::setDeviceScale(double scale) {
    // Checked before the clamp, which would let a NaN through.
    if (!std::isfinite(scale)) {
        scale = 1.0;
    }
    scale = std::clamp(scale, kMinDeviceScale, kMaxDeviceScale);
    if (scale == grid_.scale()) {
        return;
    }
    // The painter may still be open on the image that is about to be replaced.
    finishPainting();
    ++changes_;
    // Taken before setScale overwrites it: resample needs the old scale to find the old pixel
    // under each new one.
    const double previous = grid_.scale();
    grid_.setScale(scale);
    image_ = grid_.resample(image_, previous);
    if (hasBackground()) {
        background_ = grid_.resample(background_, previous);
    }
    // Nearest-pixel resampling may carry a changed pixel across a design pixel's edge: everything
    // counts as changed once.
    markRect(0, kHeight - 1, 0, kWidth - 1);
}

QPainter& DrawingSurface::painter() {
    if (!painter_.isActive()) {
        painter_.begin(&image_);
        // QPainter applies the image's ratio by itself above 1 and, in Qt 6.4, only there; newer Qt
        // applies a ratio below 1 as well. Whichever it applied is taken out again: the strokes are
        // scaled here, so that every Qt rasterizes the same device pixels (DevicePixels.h).
        if (grid_.scale() != 1.0) {
            // Done once per begin, because useDevicePixels expects the identity transform that a
            // freshly begun painter has.
            useDevicePixels(painter_);
        }
    }
    return painter_;
}

void DrawingSurface::markRect(int top, int bottom, int left, int right) {
    dirty_.markRect(top, bottom, left, right);
    written_.markRect(top, bottom, left, right);
}

// A superset of what a pen of width < 2·reach can touch, and close to it even for diagonal lines.
void DrawingSurface::markSegment(double x1, double y1, double x2, double y2, double reach) {
    // Groups of one row give each row its own span, so a diagonal line does not mark its whole
    // bounding box.
    const bool any =
        Mask::forEachRowGroup(x1, y1, x2, y2, reach, 1, [this](int first, int /*last*/, int left, int right) {
            const Mask::Bits bits = Mask::spanBits(left, right);
            markBits(first, bits);
        });
    // Without a marked row the range must not grow. For y from 10 to 12 and a reach of 3.5, the
    // rows are floor(6.5) = 6 to floor(15.5) + 1 = 16, then cut to the image.
    if (any) {
        const int top = std::max(floorToInt(std::min(y1, y2) - reach), 0);
        const int bottom = std::min(floorToInt(std::max(y1, y2) + reach) + 1, kHeight - 1);
        markRows(top, bottom);
    }
}

namespace {

// Restores the chunks of `bits` in one row of design pixels: from `source` (the background's row)
// or to white. Whole chunks are written with stores of a constant size, which the compiler makes
// a few vector stores instead of a library call per run; only the row's last chunk may be shorter.
void restoreChunks(QRgb* target, const QRgb* source, DrawingSurface::Mask::Bits bits) {
    using Mask = DrawingSurface::Mask;
    constexpr int kWhole = DrawingSurface::kWidth / Mask::kChunkWidth;  // chunks of the full width
    constexpr std::size_t kChunkBytes = Mask::kChunkWidth * sizeof(QRgb);
    constexpr std::size_t kLastBytes = (DrawingSurface::kWidth - kWhole * Mask::kChunkWidth) * sizeof(QRgb);
    while (bits != 0U) {
        // Takes the lowest set bit and then clears it: 1100 in binary gives chunk 2, leaves 1000,
        // then gives chunk 3.
        const auto chunk = static_cast<int>(qCountTrailingZeroBits(bits));
        bits &= bits - 1U;
        const int left = chunk << Mask::kChunkShift;
        if (chunk < kWhole) {
            if (source != nullptr) {
                std::memcpy(target + left, source + left, kChunkBytes);
            } else {
                std::memset(target + left, 0xFF, kChunkBytes);
            }
        } else if (kLastBytes != 0U) {
            if (source != nullptr) {
                std::memcpy(target + left, source + left, kLastBytes);
            } else {
                std::memset(target + left, 0xFF, kLastBytes);
            }
        }
    }
}

static_assert(kWhite == 0xFFFFFFFFU, "white is every byte 0xFF, what a memset writes");

}  // namespace

void DrawingSurface::clear() {
    if (dirty_.isEmpty()) {
        return;
    }
    ++changes_;
    finishPainting();
    auto* pixels = reinterpret_cast<QRgb*>(image_.bits());
    // The row step in pixels comes from the image, since rows may be padded beyond their visible
    // width.
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
    const QRgb* backgroundPixels = hasBackground() ? reinterpret_cast<const QRgb*>(background_.constBits()) : nullptr;
    const auto backgroundStride = hasBackground() ? static_cast<std::size_t>(background_.bytesPerLine() / 4) : 0U;
    // The row range is read before the drain below; setBits then adds the pixels row by row.
    written_.includeRows(dirty_.top(), dirty_.bottom());
    if (grid_.scale() != 1.0) {
        dirty_.drain([&](int y, Mask::Bits bits) {
            written_.setBits(y, bits);
            // Every device pixel of the dirty design pixels.
            for (int deviceY = grid_.firstDeviceRow(y); deviceY <= grid_.lastDeviceRow(y); ++deviceY) {
                const auto row = static_cast<std::size_t>(deviceY);
                QRgb* target = pixels + row * stride;
                const QRgb* source = backgroundPixels != nullptr ? backgroundPixels + row * backgroundStride : nullptr;
                Mask::forEachRun(bits, [this, target, source](int left, int right) {
                    // Below scale 1 a run may own no device column. Then to is from - 1, and both
                    // branches write zero pixels.
                    const int from = grid_.firstDeviceColumn(left);
                    const int to = grid_.lastDeviceColumn(right);
                    if (source != nullptr) {
                        std::memcpy(target + from, source + from,
                                    static_cast<std::size_t>(to - from + 1) * sizeof(QRgb));
                    } else {
                        std::fill(target + from, target + to + 1, kWhite);
                    }
                });
            }
        });
        return;
    }
    dirty_.drain([&](int y, Mask::Bits bits) {
        written_.setBits(y, bits);
        const auto row = static_cast<std::size_t>(y);
        // At scale 1 design rows and device rows are the same, so whole chunks can be restored
        // without the grid's tables.
        restoreChunks(pixels + row * stride,
                      backgroundPixels != nullptr ? backgroundPixels + row * backgroundStride : nullptr, bits);
    });
}

// Rewrites every pixel whatever dirty_ says, so the whole image counts as written while nothing is
// left dirty.
void DrawingSurface::clearAll() {
    ++changes_;
    finishPainting();
    if (hasBackground()) {
        image_ = background_.copy();
        image_.setDevicePixelRatio(grid_.scale());
    } else {
        image_.fill(kWhite);
    }
    dirty_.clear();
    written_.markRect(0, kHeight - 1, 0, kWidth - 1);
}

void DrawingSurface::line(double x1, double y1, double x2, double y2, QRgb color) {
    ++changes_;
    // Thin lines bypass QPainter and have their own routines, one for scale 1 and one for the
    // other scales.
    if (drawWidth_ <= 1) {
        if (grid_.scale() == 1.0) {
            thinLine(x1, y1, x2, y2, color);
        } else {
            scaledThinLine(x1, y1, x2, y2, color);
        }
        return;
    }
    Segment segment{x1, y1, x2, y2};
    const double reach = drawWidth_ / 2.0 + 2.0;
    // The margin is wider than the pen's reach, so a cut end never shows. With a width of 6, a
    // line cut at -8 has a cap that ends at -5, still outside the image.
    const double margin = drawWidth_ + 2.0;
    if (!clipSegment(segment, -margin, -margin, kWidth + margin, kHeight + margin)) {
        return;
    }
    markSegment(segment.x1, segment.y1, segment.x2, segment.y2, reach);
    QPainter& p = painter();
    const double scale = grid_.scale();
    p.setPen(scaledPen(makePen(color, drawWidth_), scale));
    p.drawLine(scaledLine(QLineF(segment.x1, segment.y1, segment.x2, segment.y2), scale));
}

void DrawingSurface::circle(double centerX, double centerY, double radius, QRgb color) {
    ++changes_;
    const double reach = radius + drawWidth_ / 2.0 + 2.0;
    if (!std::isfinite(centerX) || !std::isfinite(centerY) || centerX + reach < 0 || centerY + reach < 0 ||
        centerX - reach > kWidth || centerY - reach > kHeight) {
        return;  // wholly outside: nothing of it can reach the image
    }
    // Only an unfilled thin circle takes this way: the thin routines are given no fill colour, so
    // a solid one goes through QPainter.
    if (drawWidth_ <= 1 && fillStyle_ == FillStyle::Transparent) {
        if (grid_.scale() == 1.0) {
            thinCircle(centerX, centerY, radius, color);
        } else {
            scaledThinCircle(centerX, centerY, radius, color);
        }
        return;
    }
    // Marks the whole bounding box, as a solid circle also covers its inside. A centre at 100,
    // radius 10 and width 4 give a reach of 14, so 86 to 115 is marked.
    markRect(floorToInt(centerY - reach), floorToInt(centerY + reach) + 1, floorToInt(centerX - reach),
             floorToInt(centerX + reach) + 1);
    QPainter& p = painter();
    const double scale = grid_.scale();
    p.setPen(scaledPen(makePen(color, drawWidth_), scale));
    // The brush is set in both cases, because the painter stays open and would otherwise keep the
    // one from the last circle.
    if (fillStyle_ == FillStyle::Solid) {
        p.setBrush(QColor::fromRgb(fillColor_));
    } else {
        p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(QPointF(centerX, centerY) * scale, radius * scale, radius * scale);
}

bool DrawingSurface::floodFill(int x, int y, QRgb border) {
    ++changes_;
    finishPainting();
    if (grid_.scale() != 1.0) {
        // Tested in design pixels, before the conversion: with 101 columns at 1.25, the outside
        // column 101 would map to device column 126, which exists in the rounded-up image.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
            return false;
        }
        const QPoint seed = devicePixel(x, y);
        x = seed.x();
        y = seed.y();
    }
    // With a transparent fill the region is only looked for; no pixel changes, so nothing is
    // marked.
    if (fillStyle_ == FillStyle::Transparent) {
        return borderFill_.fill(image_, x, y, border, fillColor_, FillMode::FindOnly);
    }
    if (!borderFill_.fill(image_, x, y, border, fillColor_, FillMode::Paint)) {
        return false;
    }
    // The region's spans are in device pixels, while the masks hold design pixels, so at other
    // scales each span has to be converted.
    if (grid_.scale() != 1.0) {
        for (const Span& span : borderFill_.lastRegion()) {
            markDeviceSpan(span.y, span.left, span.right);
            includeDeviceRows(span.y, span.y);
        }
        return true;
    }
    for (const Span& span : borderFill_.lastRegion()) {
        const Mask::Bits bits = Mask::spanBits(span.left, span.right);
        markBits(span.y, bits);
        markRows(span.y, span.y);
    }
    return true;
}

// Calls run(y, from, to) with inclusive device columns for each run in the mask, from the top row
// down. Ranges without a device pixel are skipped, so run gets at least one pixel. beginConfined
// and endConfined depend on the order being the same for the same mask and scale.
template <typename Run>
void DrawingSurface::forEachDeviceRun(const Mask& mask, Run&& run) const {
    for (int y = std::max(mask.top(), 0); y <= mask.bottom(); ++y) {
        const Mask::Bits bits = mask.row(y);
        if (bits == 0U) {
            continue;
        }
        if (grid_.scale() == 1.0) {
            Mask::forEachRun(bits, [&run, y](int left, int right) { run(y, left, right); });
            continue;
        }
        for (int deviceY = grid_.firstDeviceRow(y); deviceY <= grid_.lastDeviceRow(y); ++deviceY) {
            Mask::forEachRun(bits, [this, &run, deviceY](int left, int right) {
                const int from = grid_.firstDeviceColumn(left);
                const int to = grid_.lastDeviceColumn(right);
                if (from <= to) {
                    run(deviceY, from, to);
                }
            });
        }
    }
}

// Saves what lies in `reach` but outside `area`, then resets the area to the background so that it
// can be drawn anew. Drawing follows, and endConfined completes the pair.
void DrawingSurface::beginConfined(const Mask& area, const Mask& reach) {
    ++changes_;
    finishPainting();
    confinedArea_ = area;
    keptReach_ = reach;
    keptReach_.subtract(area);
    // Set aside and emptied, so that endConfined can tell what was written between the two calls
    // from what was written before.
    writtenBefore_ = written_;
    written_.clear();
    auto* pixels = reinterpret_cast<QRgb*>(image_.bits());
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
    kept_.clear();
    // The saved pixels go into one flat list without positions; endConfined finds their places by
    // walking the same mask again.
    forEachDeviceRun(keptReach_, [&](int y, int from, int to) {
        const QRgb* row = pixels + static_cast<std::size_t>(y) * stride;
        kept_.insert(kept_.end(), row + from, row + to + 1);
    });
    const QRgb* backgroundPixels = hasBackground() ? reinterpret_cast<const QRgb*>(background_.constBits()) : nullptr;
    const auto backgroundStride = hasBackground() ? static_cast<std::size_t>(background_.bytesPerLine() / 4) : 0U;
    forEachDeviceRun(area, [&](int y, int from, int to) {
        QRgb* row = pixels + static_cast<std::size_t>(y) * stride;
        if (backgroundPixels != nullptr) {
            const QRgb* source = backgroundPixels + static_cast<std::size_t>(y) * backgroundStride;
            std::copy(source + from, source + to + 1, row + from);
        } else {
            std::fill(row + from, row + to + 1, kWhite);
        }
    });
    // The area now equals the background; what is drawn into it marks itself again.
    dirty_.subtract(area);
}

// Puts the saved pixels around the area back and returns true. If drawing went beyond the reach,
// it returns false and restores nothing, leaving the image as drawn.
bool DrawingSurface::endConfined() {
    ++changes_;
    finishPainting();
    Mask reach = keptReach_;
    reach.unite(confinedArea_);
    // Pixels beyond the reach were not saved and cannot be restored. written_ then has to name
    // everything: earlier writes, the new ones, and the area that beginConfined reset.
    if (!written_.within(reach)) {
        written_.unite(writtenBefore_);
        written_.unite(confinedArea_);
        return false;
    }
    auto* pixels = reinterpret_cast<QRgb*>(image_.bits());
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
    // Moves through the flat list in step with the runs, each taking as many pixels as it put in.
    auto from = kept_.cbegin();
    forEachDeviceRun(keptReach_, [&](int y, int left, int right) {
        const auto count = static_cast<std::ptrdiff_t>(right - left + 1);
        std::copy(from, from + count, pixels + static_cast<std::size_t>(y) * stride + left);
        from += count;
    });
    // What was drawn outside the area has its old pixels back, which the dirty mask named already:
    // marks it took there meanwhile only make it name a few pixels more than differ.
    written_ = writtenBefore_;
    written_.unite(confinedArea_);
    return true;
}

bool DrawingSurface::setImage(const QImage& picture) {
    // The size is compared in device pixels at the current scale; a mismatch leaves the surface
    // untouched.
    if (picture.size() != image_.size()) {
        return false;
    }
    finishPainting();
    ++changes_;
    image_ = picture.convertToFormat(QImage::Format_RGB32);
    image_.setDevicePixelRatio(grid_.scale());
    markRect(0, kHeight - 1, 0, kWidth - 1);
    return true;
}

// The image itself keeps its pixels, so written_ gains nothing here.
void DrawingSurface::setBackgroundFromImage() {
    ++changes_;
    finishPainting();
    background_ = image_.copy();
    background_.setDevicePixelRatio(grid_.scale());
    // Every pixel now equals the background by definition.
    dirty_.clear();
}

// A null picture is accepted and takes the background away. Any other must have the image's device
// size, or false is returned with nothing changed.
bool DrawingSurface::setBackground(const QImage& picture) {
    if (!picture.isNull() && picture.size() != image_.size()) {
        return false;
    }
    finishPainting();
    ++changes_;
    background_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    if (!background_.isNull()) {
        background_.setDevicePixelRatio(grid_.scale());
    }
    // Any pixel may now differ from the background.
    dirty_.markRect(0, kHeight - 1, 0, kWidth - 1);
    return true;
}

// The smallest rectangle around the marked spans, in design pixels, or a null one when nothing is
// marked. Spans at columns 10 to 20 in row 3 and 5 to 12 in row 5 give columns 5 to 20, rows 3 to
// 5.
QRect DrawingSurface::dirtyBounds() const {
    QRect bounds;
    for (int y = std::max(dirty_.top(), 0); y <= dirty_.bottom(); ++y) {
        const Mask::Bits bits = dirty_.row(y);
        if (bits != 0U) {
            bounds = bounds.united(QRect(QPoint(Mask::firstColumn(bits), y), QPoint(Mask::lastColumn(bits), y)));
        }
    }
    return bounds;
}

}  // namespace render
