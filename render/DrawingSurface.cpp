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

// For the rows within `reach` of the segment, taken `group` rows at a time (groups aligned to
// multiples of `group`), calls mark(firstRow, lastRow, left, right) with the columns, clamped to the
// image, that lie within reach of the part of the centre line near those rows. Returns whether any
// row lies in the image. The row loop does no division and no library call: it runs for every wide
// stroke and every overlay line that moves.
template <typename Mark>
bool ForEachRowGroup(double x1, double y1, double x2, double y2, double reach, int group, Mark&& mark) {
    const double lowY = std::min(y1, y2);
    const double highY = std::max(y1, y2);
    const int top = std::max(floorToInt(lowY - reach), 0);
    const int bottom = std::min(floorToInt(highY + reach) + 1, DrawingSurface::kHeight - 1);
    if (top > bottom) {
        return false;
    }
    const double dy = y2 - y1;
    const bool level = std::abs(dy) < 1e-9;
    const double slope = level ? 0.0 : (x2 - x1) / dy;  // x per unit of y along the centre line
    const double lowestX = std::min(x1, x2);
    const double highestX = std::max(x1, x2);
    // Callers clip to a few widths around the image first, so values stay far inside int.
    const auto fastFloor = [](double value) {
        const int truncated = static_cast<int>(value);
        return truncated - (value < truncated ? 1 : 0);
    };
    for (int groupTop = top - top % group; groupTop <= bottom; groupTop += group) {
        const int first = std::max(groupTop, top);
        const int last = std::min(groupTop + group - 1, bottom);
        double left = lowestX;
        double right = highestX;
        if (!level) {
            const double from = std::max(first - reach, lowY);
            const double to = std::min(last + 1.0 + reach, highY);
            const double xa = x1 + (from - y1) * slope;
            const double xb = x1 + (to - y1) * slope;
            left = std::max(std::min(xa, xb), lowestX);
            right = std::min(std::max(xa, xb), highestX);
        }
        const int l = std::max(fastFloor(left - reach), 0);
        const int r = std::min(fastFloor(right + reach) + 1, DrawingSurface::kWidth - 1);
        if (l <= r) {
            mark(first, last, l, r);
        }
    }
    return true;
}

}  // namespace

void DrawingSurface::ChunkRows::reset() {
    rows.fill(0U);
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
    const ChunkMask mask = ChunkRows::SpanMask(left, right);
    for (int y = top; y <= bottom; ++y) {
        dirty_.rows[static_cast<std::size_t>(y)] |= mask;
        changed_.rows[static_cast<std::size_t>(y)] |= mask;
    }
    dirty_.markRows(top, bottom);
    changed_.markRows(top, bottom);
}

// Marks every pixel within `reach` of the segment, row by row. A superset of what a pen of width
// < 2·reach can touch, and close to it even for diagonal lines.
void DrawingSurface::markSegment(double x1, double y1, double x2, double y2, double reach) {
    const bool any = ForEachRowGroup(x1, y1, x2, y2, reach, 1, [this](int first, int /*last*/, int left, int right) {
        dirty_.markSpan(first, left, right);
        changed_.markSpan(first, left, right);
    });
    if (any) {
        const int top = std::max(floorToInt(std::min(y1, y2) - reach), 0);
        const int bottom = std::min(floorToInt(std::max(y1, y2) + reach) + 1, kHeight - 1);
        dirty_.markRows(top, bottom);
        changed_.markRows(top, bottom);
    }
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
        ChunkMask mask = dirty_.rows[row];
        if (mask == 0U) {
            continue;
        }
        changed_.rows[row] |= mask;
        dirty_.rows[row] = 0U;
        QRgb* target = pixels + row * stride;
        const QRgb* source = backgroundPixels != nullptr ? backgroundPixels + row * backgroundStride : nullptr;
        // Each run of neighbouring dirty chunks is restored in one go.
        while (mask != 0U) {
            const int first = __builtin_ctzll(mask);
            const int length = __builtin_ctzll(~(mask >> first));
            const int left = first << ChunkRows::kChunkShift;
            const int right = std::min(((first + length) << ChunkRows::kChunkShift) - 1, kWidth - 1);
            if (source != nullptr) {
                std::memcpy(target + left, source + left, static_cast<std::size_t>(right - left + 1) * sizeof(QRgb));
            } else {
                std::fill(target + left, target + right + 1, kWhite);
            }
            mask &= ~(((ChunkMask{1} << length) - 1U) << first);
        }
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
    if (drawWidth_ <= 1) {
        thinLine(x1, y1, x2, y2, color);
        return;
    }
    Segment segment{x1, y1, x2, y2};
    const double reach = drawWidth_ / 2.0 + 2.0;
    const double margin = drawWidth_ + 2.0;
    if (!ClipSegment(segment, -margin, -margin, kWidth + margin, kHeight + margin)) {
        return;
    }
    markSegment(segment.x1, segment.y1, segment.x2, segment.y2, reach);
    QPainter& p = painter();
    p.setPen(makePen(color, drawWidth_));
    p.drawLine(QLineF(segment.x1, segment.y1, segment.x2, segment.y2));
}

// One-pixel lines are rasterized here rather than by QPainter: they are most of the work of every
// wedge, the pixels they touch are then known exactly for the dirty spans, and no painter has to
// be started. Along the line's major axis every whole pixel from the rounded first end to the
// rounded last end gets one pixel, at the ideal line's position rounded to the nearest pixel (halves
// upwards). The pixels depend only on the ideal line and that range, not on the direction or on
// which two of its points were given, so a line drawn over a collinear piece of another covers the
// same pixels; with whole-number ends the position is computed exactly. The chain is 8-connected
// and holds a 4-connected border fill. Only the part inside the image is visited, so far-away ends
// cost nothing.
namespace {

// Writes the pixels of one thin line whose major axis is x (XMajor) or y, and marks their chunks.
// `minorAt` yields the minor coordinate of each successive major position, from `from` to `to`.
template <bool XMajor, typename MinorSequence>
void WriteThinLine(QRgb* pixels, std::size_t stride, QRgb value, int from, int to, int minorLimit,
                   MinorSequence&& minorAt, std::uint64_t* dirtyRows, std::uint64_t* changedRows, int chunkShift,
                   int& top, int& bottom) {
    for (int major = from; major <= to; ++major) {
        const long long minor = minorAt();
        if (minor < 0 || minor > minorLimit) {
            continue;
        }
        const int x = XMajor ? major : static_cast<int>(minor);
        const int y = XMajor ? static_cast<int>(minor) : major;
        pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] = value;
        const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(x) >> chunkShift);
        dirtyRows[y] |= bit;
        changedRows[y] |= bit;
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
    }
}

}  // namespace

void DrawingSurface::thinLine(double x1, double y1, double x2, double y2, QRgb color) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return;
    }
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    double majorStart = xMajor ? x1 : y1;
    double majorEnd = xMajor ? x2 : y2;
    double minorStart = xMajor ? y1 : x1;
    double minorEnd = xMajor ? y2 : x2;
    if (majorEnd < majorStart) {
        std::swap(majorStart, majorEnd);
        std::swap(minorStart, minorEnd);
    }
    const int majorLimit = xMajor ? kWidth - 1 : kHeight - 1;
    const int minorLimit = xMajor ? kHeight - 1 : kWidth - 1;
    const double first = std::max(std::floor(majorStart + 0.5), 0.0);
    const double last = std::min(std::floor(majorEnd + 0.5), static_cast<double>(majorLimit));
    if (first > last) {
        return;
    }
    finishPainting();
    QRgb* pixels = reinterpret_cast<QRgb*>(image_.bits());
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
    const QRgb value = 0xFF000000U | color;
    int top = kHeight;
    int bottom = -1;
    const int from = static_cast<int>(first);
    const int to = static_cast<int>(last);
    const auto write = [&](auto&& minorAt) {
        if (xMajor) {
            WriteThinLine<true>(pixels, stride, value, from, to, minorLimit, minorAt, dirty_.rows.data(),
                                changed_.rows.data(), ChunkRows::kChunkShift, top, bottom);
        } else {
            WriteThinLine<false>(pixels, stride, value, from, to, minorLimit, minorAt, dirty_.rows.data(),
                                 changed_.rows.data(), ChunkRows::kChunkShift, top, bottom);
        }
    };
    const auto whole = [](double v) { return std::abs(v) <= 1.0e8 && v == std::floor(v); };
    if (whole(majorStart) && whole(majorEnd) && whole(minorStart) && whole(minorEnd)) {
        const auto a = static_cast<long long>(majorStart);
        const auto b = static_cast<long long>(minorStart);
        const auto run = static_cast<long long>(majorEnd) - a;
        const auto rise = static_cast<long long>(minorEnd) - b;
        if (run == 0) {
            write([b] { return b; });  // a single point
        } else {
            // minor = b + floor((2·(major − a)·rise + run) / (2·run)), exactly: one division for the
            // first pixel, then the remainder is carried along (|rise| ≤ run, so at most one step).
            const long long denominator = 2 * run;
            const long long numerator = 2 * (from - a) * rise + run;
            long long quotient = numerator / denominator;
            long long remainder = numerator % denominator;
            if (remainder < 0) {
                --quotient;
                remainder += denominator;
            }
            const long long step = 2 * rise;
            write([&] {
                const long long minor = b + quotient;
                remainder += step;
                if (remainder >= denominator) {
                    ++quotient;
                    remainder -= denominator;
                } else if (remainder < 0) {
                    --quotient;
                    remainder += denominator;
                }
                return minor;
            });
        }
    } else {
        const double run = majorEnd - majorStart;
        const double slope = run == 0.0 ? 0.0 : (minorEnd - minorStart) / run;
        int major = from;
        write([&] {
            const double minor = std::floor(minorStart + (major - majorStart) * slope + 0.5);
            ++major;
            // Out-of-range values map to -1, which the writer skips.
            return minor >= 0.0 && minor <= minorLimit ? static_cast<long long>(minor) : -1LL;
        });
    }
    if (top <= bottom) {
        dirty_.markRows(top, bottom);
        changed_.markRows(top, bottom);
    }
}

// The outline of a one-pixel circle around the centre rounded to a whole pixel, radius rounded
// too: the midpoint circle, 8-connected and closed, 2r + 1 pixels across. Drawing it again in
// another colour covers exactly the same pixels.
void DrawingSurface::thinCircle(double centerX, double centerY, double radius, QRgb color) {
    finishPainting();
    const int cx = static_cast<int>(std::lround(centerX));
    const int cy = static_cast<int>(std::lround(centerY));
    const int r = static_cast<int>(std::lround(radius));
    QRgb* pixels = reinterpret_cast<QRgb*>(image_.bits());
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
    const QRgb value = 0xFF000000U | color;
    const auto plot = [&](int px, int py) {
        if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) {
            pixels[static_cast<std::size_t>(py) * stride + static_cast<std::size_t>(px)] = value;
            dirty_.markPixel(px, py);
            changed_.markPixel(px, py);
        }
    };
    int x = r;
    int y = 0;
    int error = 1 - r;
    while (x >= y) {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        plot(cx + y, cy + x);
        plot(cx - y, cy + x);
        plot(cx + y, cy - x);
        plot(cx - y, cy - x);
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
    const int top = std::max(cy - r, 0);
    const int bottom = std::min(cy + r, kHeight - 1);
    if (top <= bottom) {
        dirty_.markRows(top, bottom);
        changed_.markRows(top, bottom);
    }
}

void DrawingSurface::circle(double centerX, double centerY, double radius, QRgb color) {
    const double reach = radius + drawWidth_ / 2.0 + 2.0;
    if (!std::isfinite(centerX) || !std::isfinite(centerY) || centerX + reach < 0 || centerY + reach < 0 ||
        centerX - reach > kWidth || centerY - reach > kHeight) {
        return;  // wholly outside: nothing of it can reach the image
    }
    if (drawWidth_ <= 1 && !fillSolid_) {
        thinCircle(centerX, centerY, radius, color);
        return;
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
        dirty_.markSpan(span.y, span.left, span.right);
        changed_.markSpan(span.y, span.left, span.right);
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
        dirty_.rows[static_cast<std::size_t>(y)] = 0U;
    }
    dirty_.top = kHeight;
    dirty_.bottom = -1;
}

QRegion DrawingSurface::takeChangedRegion() {
    if (changed_.top > changed_.bottom) {
        return QRegion();
    }
    // Per band of rows, one rectangle for each run of changed chunks anywhere in the band. Bands are
    // disjoint and come top to bottom, the rectangles of a band share its rows and come left to
    // right, as QRegion::setRects() wants them.
    std::vector<QRect>& rects = regionRects_;
    rects.clear();
    // Bands are aligned to multiples of their height, so that a mark on any row of a band is found.
    for (int bandStart = changed_.top - changed_.top % kBandHeight; bandStart <= changed_.bottom; bandStart += kBandHeight) {
        const int bandTop = std::max(bandStart, changed_.top);
        const int bandBottom = std::min(bandStart + kBandHeight - 1, changed_.bottom);
        // Every row of the band that lies within the changed rows is covered: a change may be
        // marked on one row of its band only.
        ChunkMask mask = 0U;
        const int first = bandTop;
        const int last = bandBottom;
        for (int y = bandTop; y <= bandBottom; ++y) {
            const auto row = static_cast<std::size_t>(y);
            mask |= changed_.rows[row];
            changed_.rows[row] = 0U;
        }
        while (mask != 0U) {
            const int chunk = __builtin_ctzll(mask);
            const int length = __builtin_ctzll(~(mask >> chunk));
            const int left = chunk << ChunkRows::kChunkShift;
            const int right = std::min(((chunk + length) << ChunkRows::kChunkShift) - 1, kWidth - 1);
            rects.emplace_back(QPoint(left, first), QPoint(right, last));
            mask &= ~(((ChunkMask{1} << length) - 1U) << chunk);
        }
    }
    changed_.top = kHeight;
    changed_.bottom = -1;
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

void DrawingSurface::markScreenArea(const QRect& area) {
    const QRect visible = area.intersected(QRect(0, 0, kWidth, kHeight));
    if (visible.isEmpty()) {
        return;
    }
    const ChunkMask mask = ChunkRows::SpanMask(visible.left(), visible.right());
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        changed_.rows[static_cast<std::size_t>(y)] |= mask;
    }
    changed_.markRows(visible.top(), visible.bottom());
}

void DrawingSurface::markScreenSegment(double x1, double y1, double x2, double y2, double reach) {
    Segment segment{x1, y1, x2, y2};
    if (!ClipSegment(segment, -reach, -reach, kWidth + reach, kHeight + reach)) {
        return;
    }
    // The screen is repainted band by band (see takeChangedRegion), so one mark per band of rows
    // carries the segment's columns within that band.
    int top = kHeight;
    int bottom = -1;
    ForEachRowGroup(segment.x1, segment.y1, segment.x2, segment.y2, reach, kBandHeight,
                    [&](int first, int last, int left, int right) {
                        changed_.markSpan(first, left, right);
                        top = std::min(top, first);
                        bottom = std::max(bottom, last);
                    });
    if (top <= bottom) {
        changed_.markRows(top, bottom);
    }
}

QRect DrawingSurface::dirtyBounds() const {
    QRect bounds;
    for (int y = std::max(dirty_.top, 0); y <= dirty_.bottom; ++y) {
        const ChunkMask mask = dirty_.rows[static_cast<std::size_t>(y)];
        if (mask != 0U) {
            const int left = __builtin_ctzll(mask) << ChunkRows::kChunkShift;
            const int right = std::min(((64 - __builtin_clzll(mask)) << ChunkRows::kChunkShift) - 1, kWidth - 1);
            bounds = bounds.united(QRect(QPoint(left, y), QPoint(right, y)));
        }
    }
    return bounds;
}

}  // namespace render
