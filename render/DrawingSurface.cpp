#include "render/DrawingSurface.h"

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

QPen makePen(QRgb color, int width) {
    QPen pen(QColor::fromRgb(color));
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

int floorToInt(double value) { return DrawingSurface::Mask::floorToInt(value); }

}  // namespace

DrawingSurface::DrawingSurface(double deviceScale) : image_(kWidth, kHeight, QImage::Format_RGB32) {
    image_.fill(kWhite);
    if (deviceScale != 1.0) {
        setDeviceScale(deviceScale);
    }
}

QSize DrawingSurface::deviceSize(double scale) {
    return {static_cast<int>(std::ceil(kWidth * scale)), static_cast<int>(std::ceil(kHeight * scale))};
}

void DrawingSurface::setDeviceScale(double scale) {
    if (!std::isfinite(scale)) {
        scale = 1.0;
    }
    scale = std::clamp(scale, kMinDeviceScale, kMaxDeviceScale);
    if (scale == scale_) {
        return;
    }
    finishPainting();
    ++changes_;
    const double ratio = scale_ / scale;  // old device pixels per new one
    scale_ = scale;
    thickness_ = std::max(1, static_cast<int>(std::lround(scale)));
    const QSize size = deviceSize(scale);
    // Each new pixel takes the old pixel under its centre: colours stay exact, a band of the old
    // thickness is never skipped, and going back to the old scale gives the old image again.
    const auto sourceIndices = [ratio](int count, int sourceCount) {
        std::vector<int> indices(static_cast<std::size_t>(count));
        for (int d = 0; d < count; ++d) {
            indices[static_cast<std::size_t>(d)] =
                std::clamp(static_cast<int>(std::floor((d + 0.5) * ratio)), 0, sourceCount - 1);
        }
        return indices;
    };
    const auto resample = [&](const QImage& source) {
        const QImage input = source.convertToFormat(QImage::Format_RGB32);
        const std::vector<int> columns = sourceIndices(size.width(), input.width());
        const std::vector<int> rows = sourceIndices(size.height(), input.height());
        QImage result(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(input.constScanLine(rows[static_cast<std::size_t>(y)]));
            auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                to[x] = from[columns[static_cast<std::size_t>(x)]];
            }
        }
        result.setDevicePixelRatio(scale);
        return result;
    };
    image_ = resample(image_);
    if (hasBackground()) {
        background_ = resample(background_);
    }
    buildDeviceTables();
    // Nearest-pixel resampling may carry a changed pixel across a design pixel's edge: everything
    // counts as changed once.
    markRect(0, kHeight - 1, 0, kWidth - 1);
}

void DrawingSurface::buildDeviceTables() {
    const auto build = [this](int designCount, int deviceCount, std::vector<int>& designOf, std::vector<int>& first,
                              std::vector<int>& last) {
        designOf.assign(static_cast<std::size_t>(deviceCount), 0);
        first.assign(static_cast<std::size_t>(designCount), deviceCount);
        last.assign(static_cast<std::size_t>(designCount), -1);
        for (int d = 0; d < deviceCount; ++d) {
            const int design = std::clamp(static_cast<int>(std::floor((d + 0.5) / scale_)), 0, designCount - 1);
            designOf[static_cast<std::size_t>(d)] = design;
            first[static_cast<std::size_t>(design)] = std::min(first[static_cast<std::size_t>(design)], d);
            last[static_cast<std::size_t>(design)] = d;
        }
        // Above 1 every design pixel holds the centre of one device pixel or more; below 1 one that
        // holds none gets the empty range just after its left (upper) neighbour's, so that a run of
        // design pixels still covers exactly the device pixels whose centres lie in it.
        for (int i = 0; i < designCount; ++i) {
            if (last[static_cast<std::size_t>(i)] < 0) {
                first[static_cast<std::size_t>(i)] = i == 0 ? 0 : last[static_cast<std::size_t>(i - 1)] + 1;
                last[static_cast<std::size_t>(i)] = first[static_cast<std::size_t>(i)] - 1;
            }
        }
    };
    build(kWidth, image_.width(), designColumn_, firstDeviceColumn_, lastDeviceColumn_);
    build(kHeight, image_.height(), designRow_, firstDeviceRow_, lastDeviceRow_);
}

QPoint DrawingSurface::devicePixel(int x, int y) const {
    if (scale_ == 1.0) {
        return {x, y};
    }
    return {static_cast<int>(std::floor((x + 0.5) * scale_)), static_cast<int>(std::floor((y + 0.5) * scale_))};
}

QPainter& DrawingSurface::painter() {
    if (!painter_.isActive()) {
        painter_.begin(&image_);
        // QPainter applies an image's ratio of its own only above 1.
        if (scale_ < 1.0) {
            painter_.scale(scale_, scale_);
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
    const bool any =
        Mask::forEachRowGroup(x1, y1, x2, y2, reach, 1, [this](int first, int /*last*/, int left, int right) {
            const Mask::Bits bits = Mask::spanBits(left, right);
            dirty_.setBits(first, bits);
            written_.setBits(first, bits);
        });
    if (any) {
        const int top = std::max(floorToInt(std::min(y1, y2) - reach), 0);
        const int bottom = std::min(floorToInt(std::max(y1, y2) + reach) + 1, kHeight - 1);
        dirty_.includeRows(top, bottom);
        written_.includeRows(top, bottom);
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
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
    const QRgb* backgroundPixels = hasBackground() ? reinterpret_cast<const QRgb*>(background_.constBits()) : nullptr;
    const auto backgroundStride = hasBackground() ? static_cast<std::size_t>(background_.bytesPerLine() / 4) : 0U;
    written_.includeRows(dirty_.top(), dirty_.bottom());
    if (scale_ != 1.0) {
        dirty_.drain([&](int y, Mask::Bits bits) {
            written_.setBits(y, bits);
            // Every device pixel of the dirty design pixels.
            const std::size_t designRow = static_cast<std::size_t>(y);
            for (int deviceY = firstDeviceRow_[designRow]; deviceY <= lastDeviceRow_[designRow]; ++deviceY) {
                const auto row = static_cast<std::size_t>(deviceY);
                QRgb* target = pixels + row * stride;
                const QRgb* source = backgroundPixels != nullptr ? backgroundPixels + row * backgroundStride : nullptr;
                Mask::forEachRun(bits, [this, target, source](int left, int right) {
                    const int from = firstDeviceColumn_[static_cast<std::size_t>(left)];
                    const int to = lastDeviceColumn_[static_cast<std::size_t>(right)];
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
        restoreChunks(pixels + row * stride,
                      backgroundPixels != nullptr ? backgroundPixels + row * backgroundStride : nullptr, bits);
    });
}

void DrawingSurface::clearAll() {
    ++changes_;
    finishPainting();
    if (hasBackground()) {
        image_ = background_.copy();
        image_.setDevicePixelRatio(scale_);
    } else {
        image_.fill(kWhite);
    }
    dirty_.clear();
    written_.markRect(0, kHeight - 1, 0, kWidth - 1);
}

void DrawingSurface::line(double x1, double y1, double x2, double y2, QRgb color) {
    ++changes_;
    if (drawWidth_ <= 1) {
        if (scale_ == 1.0) {
            thinLine(x1, y1, x2, y2, color);
        } else {
            scaledThinLine(x1, y1, x2, y2, color);
        }
        return;
    }
    Segment segment{x1, y1, x2, y2};
    const double reach = drawWidth_ / 2.0 + 2.0;
    const double margin = drawWidth_ + 2.0;
    if (!clipSegment(segment, -margin, -margin, kWidth + margin, kHeight + margin)) {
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

// Where the pixels of one-pixel lines go: the image's pixels in one colour, the two masks, and the
// first and last row written (to be included in the masks once the line is done).
struct DrawingSurface::ThinLineTarget {
    QRgb* pixels;
    std::size_t stride;
    QRgb value;
    Mask& dirty;
    Mask& written;
    int top = kHeight;
    int bottom = -1;
};

// Writes the pixels of one thin line whose major axis is x (XMajor) or y, and marks their chunks.
// `minorAt` yields the minor coordinate of each successive major position, from `from` to `to`;
// values outside 0..minorLimit are skipped.
template <bool XMajor, typename MinorSequence>
void DrawingSurface::writeThinLine(ThinLineTarget& target, int from, int to, int minorLimit, MinorSequence&& minorAt) {
    // Locals, so that the pixel stores (which may alias any int or QRgb) do not make the loop read
    // them back from the target at every pixel.
    QRgb* const pixels = target.pixels;
    const std::size_t stride = target.stride;
    const QRgb value = target.value;
    int top = target.top;
    int bottom = target.bottom;
    for (int major = from; major <= to; ++major) {
        const long long minor = minorAt();
        if (minor < 0 || minor > minorLimit) {
            continue;
        }
        const int x = XMajor ? major : static_cast<int>(minor);
        const int y = XMajor ? static_cast<int>(minor) : major;
        pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] = value;
        const Mask::Bits bit = Mask::pixelBit(x);
        target.dirty.setBits(y, bit);
        target.written.setBits(y, bit);
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
    }
    target.top = top;
    target.bottom = bottom;
}

namespace {

// The first major pixel from `from` to `to` at which `reached` holds, or to + 1; `reached` must hold
// from some pixel on (or nowhere).
template <typename Predicate>
int firstWhere(int from, int to, Predicate&& reached) {
    int low = from;
    int high = to + 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (reached(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// Narrows from..to to the major pixels whose minor coordinate lies in 0..minorLimit. `minorAt`
// moves one way only along the line (upwards when `rising`), so those pixels are one range, found
// by halving. False when there are none.
template <typename MinorAt>
bool clipToMinorRange(int& from, int& to, int minorLimit, bool rising, MinorAt&& minorAt) {
    const auto inside = [&](int major) {
        const auto minor = minorAt(major);
        return minor >= 0 && minor <= minorLimit;
    };
    if (inside(from) && inside(to)) {
        return true;
    }
    const int first = rising ? firstWhere(from, to, [&](int major) { return minorAt(major) >= 0; })
                             : firstWhere(from, to, [&](int major) { return minorAt(major) <= minorLimit; });
    const int end = rising ? firstWhere(first, to, [&](int major) { return minorAt(major) > minorLimit; })
                           : firstWhere(first, to, [&](int major) { return minorAt(major) < 0; });
    if (first >= end) {
        return false;
    }
    from = first;
    to = end - 1;
    return true;
}

}  // namespace

// Writes the pixels of a thin line with whole-number ends, from major pixel `from` (at minor
// coordinate `minor`) to `to`, all inside the image, stepping the pixel pointer; marks their chunks.
template <bool XMajor>
void DrawingSurface::writeExactThinLine(QRgb value, int from, int to, int minor, ExactLineStep position) {
    const auto stride = static_cast<std::ptrdiff_t>(image_.bytesPerLine() / 4);
    QRgb* pixel = reinterpret_cast<QRgb*>(image_.bits()) + (XMajor ? minor * stride + from : from * stride + minor);
    if (XMajor) {
        // The chunks of one row are gathered and marked when the line leaves the row.
        int y = minor;
        int top = y;
        int bottom = y;
        Mask::Bits bits = 0U;
        for (int x = from; x < to; ++x) {
            *pixel = value;
            bits |= Mask::pixelBit(x);
            ++pixel;
            const int change = position.advance();
            if (change != 0) {
                dirty_.setBits(y, bits);
                written_.setBits(y, bits);
                bits = 0U;
                y += change;
                pixel += change * stride;
            }
        }
        *pixel = value;
        bits |= Mask::pixelBit(to);
        dirty_.setBits(y, bits);
        written_.setBits(y, bits);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        dirty_.includeRows(top, bottom);
        written_.includeRows(top, bottom);
    } else {
        int x = minor;
        Mask::Bits bit = Mask::pixelBit(x);
        for (int y = from; y < to; ++y) {
            *pixel = value;
            dirty_.setBits(y, bit);
            written_.setBits(y, bit);
            pixel += stride;
            const int change = position.advance();
            if (change != 0) {
                x += change;
                pixel += change;
                bit = Mask::pixelBit(x);
            }
        }
        *pixel = value;
        dirty_.setBits(to, bit);
        written_.setBits(to, bit);
        dirty_.includeRows(from, to);
        written_.includeRows(from, to);
    }
}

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
    int from = static_cast<int>(first);
    int to = static_cast<int>(last);
    const QRgb value = 0xFF000000U | color;
    const auto whole = [](double v) { return std::abs(v) <= 1.0e8 && v == std::floor(v); };
    if (whole(majorStart) && whole(majorEnd) && whole(minorStart) && whole(minorEnd)) {
        const auto a = static_cast<long long>(majorStart);
        const auto b = static_cast<long long>(minorStart);
        const auto run = static_cast<long long>(majorEnd) - a;
        const auto rise = static_cast<long long>(minorEnd) - b;
        // minor = b + floor((2·(major − a)·rise + run) / (2·run)), exactly (a single point when run
        // is 0); |rise| ≤ run, so from one major pixel to the next it moves by one at most.
        const long long denominator = run == 0 ? 1 : 2 * run;
        const long long offset = run == 0 ? 0 : run;
        const auto numerator = [&](int major) { return 2 * (major - a) * rise + offset; };
        const auto minorAt = [&](int major) { return b + floorDivide(numerator(major), denominator); };
        if (!clipToMinorRange(from, to, minorLimit, rise >= 0, minorAt)) {
            return;
        }
        const ExactLineStep position(numerator(from), denominator, 2 * rise);
        const auto minor = static_cast<int>(b + position.quotient());
        if (xMajor) {
            writeExactThinLine<true>(value, from, to, minor, position);
        } else {
            writeExactThinLine<false>(value, from, to, minor, position);
        }
        return;
    }
    const double run = majorEnd - majorStart;
    const double slope = run == 0.0 ? 0.0 : (minorEnd - minorStart) / run;
    const auto minorAt = [&](int major) { return std::floor(minorStart + (major - majorStart) * slope + 0.5); };
    if (!clipToMinorRange(from, to, minorLimit, slope >= 0.0, minorAt)) {
        return;
    }
    ThinLineTarget target{reinterpret_cast<QRgb*>(image_.bits()), static_cast<std::size_t>(image_.bytesPerLine() / 4),
                          value, dirty_, written_};
    int major = from;
    const auto next = [&] {
        const double minor = minorAt(major);
        ++major;
        // Out-of-range values map to -1, which the writer skips.
        return minor >= 0.0 && minor <= minorLimit ? static_cast<long long>(minor) : -1LL;
    };
    if (xMajor) {
        writeThinLine<true>(target, from, to, minorLimit, next);
    } else {
        writeThinLine<false>(target, from, to, minorLimit, next);
    }
    if (target.top <= target.bottom) {
        dirty_.includeRows(target.top, target.bottom);
        written_.includeRows(target.top, target.bottom);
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
            const Mask::Bits bit = Mask::pixelBit(px);
            dirty_.setBits(py, bit);
            written_.setBits(py, bit);
        }
    };
    // The steps of the midpoint circle through one octant; step(x, y) stands for the eight pixels
    // (±x, ±y) and (±y, ±x) around the centre.
    const auto forEachStep = [r](auto&& step) {
        int x = r;
        int y = 0;
        int error = 1 - r;
        while (x >= y) {
            step(x, y);
            ++y;
            if (error < 0) {
                error += 2 * y + 1;
            } else {
                --x;
                error += 2 * (y - x) + 1;
            }
        }
    };
    if (cx - r >= 0 && cx + r < kWidth && cy - r >= 0 && cy + r < kHeight) {
        // Wholly inside: no pixel needs a check, and the two pixels of a row are marked together.
        QRgb* const centre = pixels + static_cast<std::size_t>(cy) * stride + static_cast<std::size_t>(cx);
        const auto rows = static_cast<std::ptrdiff_t>(stride);
        forEachStep([&](int x, int y) {
            QRgb* const below = centre + y * rows;
            QRgb* const above = centre - y * rows;
            QRgb* const farBelow = centre + x * rows;
            QRgb* const farAbove = centre - x * rows;
            below[x] = value;
            below[-x] = value;
            above[x] = value;
            above[-x] = value;
            farBelow[y] = value;
            farBelow[-y] = value;
            farAbove[y] = value;
            farAbove[-y] = value;
            const Mask::Bits wide = Mask::pixelBit(cx + x) | Mask::pixelBit(cx - x);
            const Mask::Bits narrow = Mask::pixelBit(cx + y) | Mask::pixelBit(cx - y);
            dirty_.setBits(cy + y, wide);
            dirty_.setBits(cy - y, wide);
            dirty_.setBits(cy + x, narrow);
            dirty_.setBits(cy - x, narrow);
            written_.setBits(cy + y, wide);
            written_.setBits(cy - y, wide);
            written_.setBits(cy + x, narrow);
            written_.setBits(cy - x, narrow);
        });
    } else {
        forEachStep([&](int x, int y) {
            plot(cx + x, cy + y);
            plot(cx - x, cy + y);
            plot(cx + x, cy - y);
            plot(cx - x, cy - y);
            plot(cx + y, cy + x);
            plot(cx - y, cy + x);
            plot(cx + y, cy - x);
            plot(cx - y, cy - x);
        });
    }
    const int top = std::max(cy - r, 0);
    const int bottom = std::min(cy + r, kHeight - 1);
    if (top <= bottom) {
        dirty_.includeRows(top, bottom);
        written_.includeRows(top, bottom);
    }
}

// At a device scale other than 1: the bands and rings of ThinShapes.h, marked in design pixels.
DrawingSurface::DeviceRuns DrawingSurface::beginDeviceRuns(QRgb color) {
    finishPainting();
    return {reinterpret_cast<QRgb*>(image_.bits()), static_cast<std::size_t>(image_.bytesPerLine() / 4),
            0xFF000000U | color, image_.height(), -1};
}

void DrawingSurface::scaledThinLine(double x1, double y1, double x2, double y2, QRgb color) {
    DeviceRuns runs = beginDeviceRuns(color);
    forEachThinBand(
        x1, y1, x2, y2, scale_, thickness_, image_.width(), image_.height(),
        [&](bool xMajor, int major, int low, int high) {
            if (xMajor) {
                for (int y = low; y <= high; ++y) {
                    runs.pixels[static_cast<std::size_t>(y) * runs.stride + static_cast<std::size_t>(major)] =
                        runs.value;
                    markDeviceSpan(y, major, major);
                }
                runs.top = std::min(runs.top, low);
                runs.bottom = std::max(runs.bottom, high);
            } else {
                writeDeviceRow(runs, major, low, high);
            }
        });
    endDeviceRuns(runs);
}

void DrawingSurface::scaledThinCircle(double centerX, double centerY, double radius, QRgb color) {
    DeviceRuns runs = beginDeviceRuns(color);
    forEachRingRun(centerX, centerY, radius, scale_, thickness_, image_.width(), image_.height(),
                   [&](int y, int left, int right) { writeDeviceRow(runs, y, left, right); });
    endDeviceRuns(runs);
}

void DrawingSurface::circle(double centerX, double centerY, double radius, QRgb color) {
    ++changes_;
    const double reach = radius + drawWidth_ / 2.0 + 2.0;
    if (!std::isfinite(centerX) || !std::isfinite(centerY) || centerX + reach < 0 || centerY + reach < 0 ||
        centerX - reach > kWidth || centerY - reach > kHeight) {
        return;  // wholly outside: nothing of it can reach the image
    }
    if (drawWidth_ <= 1 && fillStyle_ == FillStyle::Transparent) {
        if (scale_ == 1.0) {
            thinCircle(centerX, centerY, radius, color);
        } else {
            scaledThinCircle(centerX, centerY, radius, color);
        }
        return;
    }
    markRect(floorToInt(centerY - reach), floorToInt(centerY + reach) + 1, floorToInt(centerX - reach),
             floorToInt(centerX + reach) + 1);
    QPainter& p = painter();
    p.setPen(makePen(color, drawWidth_));
    if (fillStyle_ == FillStyle::Solid) {
        p.setBrush(QColor::fromRgb(fillColor_));
    } else {
        p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(QPointF(centerX, centerY), radius, radius);
}

bool DrawingSurface::floodFill(int x, int y, QRgb border) {
    ++changes_;
    finishPainting();
    if (scale_ != 1.0) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
            return false;
        }
        const QPoint seed = devicePixel(x, y);
        x = seed.x();
        y = seed.y();
    }
    if (fillStyle_ == FillStyle::Transparent) {
        return borderFill_.fill(image_, x, y, border, fillColor_, FillMode::FindOnly);
    }
    if (!borderFill_.fill(image_, x, y, border, fillColor_, FillMode::Paint)) {
        return false;
    }
    if (scale_ != 1.0) {
        for (const Span& span : borderFill_.lastRegion()) {
            markDeviceSpan(span.y, span.left, span.right);
            includeDeviceRows(span.y, span.y);
        }
        return true;
    }
    for (const Span& span : borderFill_.lastRegion()) {
        const Mask::Bits bits = Mask::spanBits(span.left, span.right);
        dirty_.setBits(span.y, bits);
        written_.setBits(span.y, bits);
        dirty_.includeRows(span.y, span.y);
        written_.includeRows(span.y, span.y);
    }
    return true;
}

bool DrawingSurface::setImage(const QImage& picture) {
    if (picture.size() != image_.size()) {
        return false;
    }
    finishPainting();
    ++changes_;
    image_ = picture.convertToFormat(QImage::Format_RGB32);
    image_.setDevicePixelRatio(scale_);
    dirty_.markRect(0, kHeight - 1, 0, kWidth - 1);
    written_.markRect(0, kHeight - 1, 0, kWidth - 1);
    return true;
}

void DrawingSurface::setBackgroundFromImage() {
    ++changes_;
    finishPainting();
    background_ = image_.copy();
    background_.setDevicePixelRatio(scale_);
    // Every pixel now equals the background by definition.
    dirty_.clear();
}

bool DrawingSurface::setBackground(const QImage& picture) {
    if (!picture.isNull() && picture.size() != image_.size()) {
        return false;
    }
    finishPainting();
    ++changes_;
    background_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    if (!background_.isNull()) {
        background_.setDevicePixelRatio(scale_);
    }
    // Any pixel may now differ from the background.
    dirty_.markRect(0, kHeight - 1, 0, kWidth - 1);
    return true;
}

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
