#include "render/DrawingSurface.h"

#include "render/SegmentClipping.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFU;

// Beyond this distance from the image even one-pixel lines are clipped before Qt sees them.
constexpr double kThinLineSafeReach = 16384.0;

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

DrawingSurface::DrawingSurface() : image_(kWidth, kHeight, QImage::Format_RGB32) {
    image_.fill(kWhite);
    dirtyLeft_.fill(kWidth);
    dirtyRight_.fill(-1);
}

void DrawingSurface::markRows(int top, int bottom, int left, int right) {
    top = std::max(top, 0);
    bottom = std::min(bottom, kHeight - 1);
    left = std::max(left, 0);
    right = std::min(right, kWidth - 1);
    if (top > bottom || left > right) {
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        const auto row = static_cast<std::size_t>(y);
        dirtyLeft_[row] = static_cast<std::int16_t>(std::min<int>(dirtyLeft_[row], left));
        dirtyRight_[row] = static_cast<std::int16_t>(std::max<int>(dirtyRight_[row], right));
    }
    dirtyTop_ = std::min(dirtyTop_, top);
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
    noteChanged(QRect(QPoint(left, top), QPoint(right, bottom)));
}

// Marks every pixel within `reach` of the segment, row by row: for each row, the part of the centre
// line whose y lies within reach of the row, widened by reach in x. A superset of what a pen of
// width < 2·reach can touch, and close to it even for diagonal lines.
void DrawingSurface::markSegment(double x1, double y1, double x2, double y2, double reach) {
    const int top = std::max(floorToInt(std::min(y1, y2) - reach), 0);
    const int bottom = std::min(floorToInt(std::max(y1, y2) + reach) + 1, kHeight - 1);
    const double dy = y2 - y1;
    const double dx = x2 - x1;
    QRect touched;
    for (int y = top; y <= bottom; ++y) {
        double left;
        double right;
        if (std::abs(dy) < 1e-9) {
            left = std::min(x1, x2);
            right = std::max(x1, x2);
        } else {
            double t0 = (y - reach - y1) / dy;
            double t1 = (y + 1.0 + reach - y1) / dy;
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            t0 = std::max(t0, 0.0);
            t1 = std::min(t1, 1.0);
            if (t0 > t1) {
                continue;
            }
            const double xa = x1 + t0 * dx;
            const double xb = x1 + t1 * dx;
            left = std::min(xa, xb);
            right = std::max(xa, xb);
        }
        const int l = std::max(floorToInt(left - reach), 0);
        const int r = std::min(floorToInt(right + reach) + 1, kWidth - 1);
        if (l > r) {
            continue;
        }
        const auto row = static_cast<std::size_t>(y);
        dirtyLeft_[row] = static_cast<std::int16_t>(std::min<int>(dirtyLeft_[row], l));
        dirtyRight_[row] = static_cast<std::int16_t>(std::max<int>(dirtyRight_[row], r));
        touched = touched.united(QRect(l, y, r - l + 1, 1));
    }
    if (!touched.isEmpty()) {
        dirtyTop_ = std::min(dirtyTop_, touched.top());
        dirtyBottom_ = std::max(dirtyBottom_, touched.bottom());
        noteChanged(touched);
    }
}

void DrawingSurface::clear() {
    if (dirtyTop_ > dirtyBottom_) {
        return;
    }
    auto* pixels = reinterpret_cast<QRgb*>(image_.bits());
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
    const QRgb* backgroundPixels = hasBackground() ? reinterpret_cast<const QRgb*>(background_.constBits()) : nullptr;
    const auto backgroundStride = hasBackground() ? static_cast<std::size_t>(background_.bytesPerLine() / 4) : 0U;
    int clearedLeft = kWidth;
    int clearedRight = -1;
    for (int y = dirtyTop_; y <= dirtyBottom_; ++y) {
        const auto row = static_cast<std::size_t>(y);
        const int left = dirtyLeft_[row];
        const int right = dirtyRight_[row];
        if (left > right) {
            continue;
        }
        clearedLeft = std::min(clearedLeft, left);
        clearedRight = std::max(clearedRight, right);
        QRgb* target = pixels + row * stride;
        if (backgroundPixels != nullptr) {
            std::memcpy(target + left, backgroundPixels + row * backgroundStride + left,
                        static_cast<std::size_t>(right - left + 1) * sizeof(QRgb));
        } else {
            std::fill(target + left, target + right + 1, kWhite);
        }
        dirtyLeft_[row] = kWidth;
        dirtyRight_[row] = -1;
    }
    if (clearedLeft <= clearedRight) {
        noteChanged(QRect(QPoint(clearedLeft, dirtyTop_), QPoint(clearedRight, dirtyBottom_)));
    }
    dirtyTop_ = kHeight;
    dirtyBottom_ = -1;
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
    QPainter painter(&image_);
    painter.setPen(makePen(color, drawWidth_));
    painter.drawLine(QLineF(segment.x1, segment.y1, segment.x2, segment.y2));
}

void DrawingSurface::circle(double centerX, double centerY, double radius, QRgb color) {
    const double reach = radius + drawWidth_ / 2.0 + 2.0;
    if (!std::isfinite(centerX) || !std::isfinite(centerY) || centerX + reach < 0 || centerY + reach < 0 ||
        centerX - reach > kWidth || centerY - reach > kHeight) {
        return;  // wholly outside: nothing of it can reach the image
    }
    markRows(floorToInt(centerY - reach), floorToInt(centerY + reach) + 1, floorToInt(centerX - reach),
             floorToInt(centerX + reach) + 1);
    QPainter painter(&image_);
    painter.setPen(makePen(color, drawWidth_));
    if (fillSolid_) {
        painter.setBrush(QColor::fromRgb(fillColor_));
    }
    painter.drawEllipse(QPointF(centerX, centerY), radius, radius);
}

bool DrawingSurface::floodFill(int x, int y, QRgb border) {
    auto markSpan = [this](const Span& span) {
        const auto row = static_cast<std::size_t>(span.y);
        dirtyLeft_[row] = static_cast<std::int16_t>(std::min<int>(dirtyLeft_[row], span.left));
        dirtyRight_[row] = static_cast<std::int16_t>(std::max<int>(dirtyRight_[row], span.right));
        dirtyTop_ = std::min(dirtyTop_, span.y);
        dirtyBottom_ = std::max(dirtyBottom_, span.y);
        noteChanged(QRect(span.left, span.y, span.right - span.left + 1, 1));
    };
    if (!fillSolid_) {
        return borderFill_.fill(image_, x, y, border, fillColor_, false);
    }
    return borderFill_.fill(image_, x, y, border, fillColor_, true, markSpan);
}

void DrawingSurface::setBackgroundFromImage() {
    background_ = image_.copy();
    // Every pixel now equals the background by definition.
    for (int y = std::max(dirtyTop_, 0); y <= dirtyBottom_; ++y) {
        dirtyLeft_[static_cast<std::size_t>(y)] = kWidth;
        dirtyRight_[static_cast<std::size_t>(y)] = -1;
    }
    dirtyTop_ = kHeight;
    dirtyBottom_ = -1;
}

QRect DrawingSurface::takeChangedArea() {
    const QRect area = changed_;
    changed_ = QRect();
    return area;
}

QRect DrawingSurface::dirtyBounds() const {
    QRect bounds;
    for (int y = std::max(dirtyTop_, 0); y <= dirtyBottom_; ++y) {
        const auto row = static_cast<std::size_t>(y);
        if (dirtyLeft_[row] <= dirtyRight_[row]) {
            bounds = bounds.united(QRect(QPoint(dirtyLeft_[row], y), QPoint(dirtyRight_[row], y)));
        }
    }
    return bounds;
}

}  // namespace render
