#include "render/DrawingSurface.h"

#include "render/SegmentClipping.h"

#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace render {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFU;

// Beyond this distance from the image even one-pixel lines are clipped before Qt sees them.
constexpr double kThinLineSafeReach = 16384.0;

// Rows handed to the screen as one rectangle of takeChangedRegion().
constexpr int kBandHeight = 16;

QPen makePen(QRgb color, int width) {
    QPen pen(QColor::fromRgb(color));
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

int floorToInt(double value) {
    return static_cast<int>(std::clamp(std::floor(value), -1.0e9, 1.0e9));
}

}  // namespace

DrawingSurface::RowSpans::RowSpans() { reset(); }

void DrawingSurface::RowSpans::reset() {
    left.fill(kWidth);
    right.fill(-1);
    top = kHeight;
    bottom = -1;
}

DrawingSurface::DrawingSurface() : image_(kWidth, kHeight, QImage::Format_RGB32) { image_.fill(kWhite); }

QPainter& DrawingSurface::painter() {
    if (!painter_.isActive()) {
        painter_.begin(&image_);
    }
    return painter_;
}

void DrawingSurface::markRect(int top, int bottom, int left, int right) {
    top = std::max(top, 0);
    bottom = std::min(bottom, kHeight - 1);
    left = std::max(left, 0);
    right = std::min(right, kWidth - 1);
    if (top > bottom || left > right) {
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        dirty_.mark(y, left, right);
        changed_.mark(y, left, right);
    }
    dirty_.markRows(top, bottom);
    changed_.markRows(top, bottom);
}

// Marks every pixel within `reach` of the segment, row by row: for each row, the part of the centre
// line whose y lies within reach of the row, widened by reach in x. A superset of what a pen of
// width < 2·reach can touch, and close to it even for diagonal lines. Runs at every line of every
// wedge, so the row loop does no division and no library call.
void DrawingSurface::markSegment(double x1, double y1, double x2, double y2, double reach) {
    const double lowY = std::min(y1, y2);
    const double highY = std::max(y1, y2);
    const int top = std::max(floorToInt(lowY - reach), 0);
    const int bottom = std::min(floorToInt(highY + reach) + 1, kHeight - 1);
    if (top > bottom) {
        return;
    }
    const double dy = y2 - y1;
    const bool level = std::abs(dy) < 1e-9;
    const double slope = level ? 0.0 : (x2 - x1) / dy;  // x per unit of y along the centre line
    const double lowestX = std::min(x1, x2);
    const double highestX = std::max(x1, x2);
    // Values here stay within a few widths of the image, or within the reach of thin lines that are
    // not clipped, far inside int.
    const auto fastFloor = [](double value) {
        const int truncated = static_cast<int>(value);
        return truncated - (value < truncated ? 1 : 0);
    };
    for (int y = top; y <= bottom; ++y) {
        double left = lowestX;
        double right = highestX;
        if (!level) {
            const double from = std::max(y - reach, lowY);
            const double to = std::min(y + 1.0 + reach, highY);
            const double xa = x1 + (from - y1) * slope;
            const double xb = x1 + (to - y1) * slope;
            left = std::max(std::min(xa, xb), lowestX);
            right = std::min(std::max(xa, xb), highestX);
        }
        const int l = std::max(fastFloor(left - reach), 0);
        const int r = std::min(fastFloor(right + reach) + 1, kWidth - 1);
        if (l <= r) {
            dirty_.mark(y, l, r);
            changed_.mark(y, l, r);
        }
    }
    dirty_.markRows(top, bottom);
    changed_.markRows(top, bottom);
}

void DrawingSurface::clear() {
    if (dirty_.top > dirty_.bottom) {
        return;
    }
    finishPainting();
    auto* pixels = reinterpret_cast<QRgb*>(image_.bits());
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
    const QRgb* backgroundPixels = hasBackground() ? reinterpret_cast<const QRgb*>(background_.constBits()) : nullptr;
    const auto backgroundStride = hasBackground() ? static_cast<std::size_t>(background_.bytesPerLine() / 4) : 0U;
    for (int y = dirty_.top; y <= dirty_.bottom; ++y) {
        const auto row = static_cast<std::size_t>(y);
        const int left = dirty_.left[row];
        const int right = dirty_.right[row];
        if (left > right) {
            continue;
        }
        QRgb* target = pixels + row * stride;
        if (backgroundPixels != nullptr) {
            std::memcpy(target + left, backgroundPixels + row * backgroundStride + left,
                        static_cast<std::size_t>(right - left + 1) * sizeof(QRgb));
        } else {
            std::fill(target + left, target + right + 1, kWhite);
        }
        changed_.mark(y, left, right);
        dirty_.left[row] = kWidth;
        dirty_.right[row] = -1;
    }
    changed_.markRows(dirty_.top, dirty_.bottom);
    dirty_.top = kHeight;
    dirty_.bottom = -1;
}

void DrawingSurface::clearAll() {
    finishPainting();
    if (hasBackground()) {
        image_ = background_.copy();
    } else {
        image_.fill(kWhite);
    }
    dirty_.reset();
    markRect(0, kHeight - 1, 0, kWidth - 1);
    dirty_.reset();
}

void DrawingSurface::line(double x1, double y1, double x2, double y2, QRgb color) {
    Segment segment{x1, y1, x2, y2};
    const double reach = drawWidth_ / 2.0 + 2.0;
    const bool farAway = std::max({std::abs(x1), std::abs(y1), std::abs(x2), std::abs(y2)}) > kThinLineSafeReach;
    if (drawWidth_ > 1 || farAway || !std::isfinite(x1 + y1 + x2 + y2)) {
        const double margin = drawWidth_ + 2.0;
        if (!ClipSegment(segment, -margin, -margin, kWidth + margin, kHeight + margin)) {
            return;
        }
    }
    markSegment(segment.x1, segment.y1, segment.x2, segment.y2, reach);
    QPainter& p = painter();
    p.setPen(makePen(color, drawWidth_));
    p.drawLine(QLineF(segment.x1, segment.y1, segment.x2, segment.y2));
}

void DrawingSurface::circle(double centerX, double centerY, double radius, QRgb color) {
    const double reach = radius + drawWidth_ / 2.0 + 2.0;
    if (!std::isfinite(centerX) || !std::isfinite(centerY) || centerX + reach < 0 || centerY + reach < 0 ||
        centerX - reach > kWidth || centerY - reach > kHeight) {
        return;  // wholly outside: nothing of it can reach the image
    }
    markRect(floorToInt(centerY - reach), floorToInt(centerY + reach) + 1, floorToInt(centerX - reach),
             floorToInt(centerX + reach) + 1);
    QPainter& p = painter();
    p.setPen(makePen(color, drawWidth_));
    if (fillSolid_) {
        p.setBrush(QColor::fromRgb(fillColor_));
    } else {
        p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(QPointF(centerX, centerY), radius, radius);
}

bool DrawingSurface::floodFill(int x, int y, QRgb border) {
    finishPainting();
    auto markSpan = [this](const Span& span) {
        dirty_.mark(span.y, span.left, span.right);
        changed_.mark(span.y, span.left, span.right);
        dirty_.markRows(span.y, span.y);
        changed_.markRows(span.y, span.y);
    };
    if (!fillSolid_) {
        return borderFill_.fill(image_, x, y, border, fillColor_, false);
    }
    return borderFill_.fill(image_, x, y, border, fillColor_, true, markSpan);
}

void DrawingSurface::setBackgroundFromImage() {
    finishPainting();
    background_ = image_.copy();
    // Every pixel now equals the background by definition.
    for (int y = std::max(dirty_.top, 0); y <= dirty_.bottom; ++y) {
        dirty_.left[static_cast<std::size_t>(y)] = kWidth;
        dirty_.right[static_cast<std::size_t>(y)] = -1;
    }
    dirty_.top = kHeight;
    dirty_.bottom = -1;
}

QRegion DrawingSurface::takeChangedRegion() {
    if (changed_.top > changed_.bottom) {
        return QRegion();
    }
    // One rectangle per band of rows, spanning the band's changed columns; bands are disjoint and
    // come top to bottom, as QRegion::setRects() wants them.
    std::vector<QRect> bands;
    for (int bandTop = changed_.top; bandTop <= changed_.bottom; bandTop += kBandHeight) {
        const int bandBottom = std::min(bandTop + kBandHeight - 1, changed_.bottom);
        int left = kWidth;
        int right = -1;
        int first = kHeight;
        int last = -1;
        for (int y = bandTop; y <= bandBottom; ++y) {
            const auto row = static_cast<std::size_t>(y);
            if (changed_.left[row] <= changed_.right[row]) {
                left = std::min<int>(left, changed_.left[row]);
                right = std::max<int>(right, changed_.right[row]);
                first = std::min(first, y);
                last = y;
            }
            changed_.left[row] = kWidth;
            changed_.right[row] = -1;
        }
        if (left <= right) {
            const QRect band(QPoint(left, first), QPoint(right, last));
            // Neighbouring bands of the same columns become one rectangle.
            if (!bands.empty() && bands.back().left() == band.left() && bands.back().right() == band.right() &&
                bands.back().bottom() + 1 == band.top()) {
                bands.back().setBottom(band.bottom());
            } else {
                bands.push_back(band);
            }
        }
    }
    changed_.top = kHeight;
    changed_.bottom = -1;
    QRegion region;
    region.setRects(bands.data(), static_cast<int>(bands.size()));
    return region;
}

QRect DrawingSurface::dirtyBounds() const {
    QRect bounds;
    for (int y = std::max(dirty_.top, 0); y <= dirty_.bottom; ++y) {
        const auto row = static_cast<std::size_t>(y);
        if (dirty_.left[row] <= dirty_.right[row]) {
            bounds = bounds.united(QRect(QPoint(dirty_.left[row], y), QPoint(dirty_.right[row], y)));
        }
    }
    return bounds;
}

}  // namespace render
