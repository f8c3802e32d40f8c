// The one-pixel lines and circle outlines of the drawing surface, written straight into its image
// (see DrawingSurface.h), and the bands and rings of ThinShapes.h at a device scale other than 1.

#include "render/DrawingSurface.h"
#include "render/ExactLineStep.h"
#include "render/ThinShapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace render {

// One-pixel lines are rasterized here rather than by QPainter: they are most of the work of every
// wedge, the pixels they touch are then known exactly for the dirty spans, and no painter has to
// be started. Along the line's major axis every whole pixel from the rounded first end to the
// rounded last end gets one pixel, at the ideal line's position rounded to the nearest pixel (halves
// upwards). The pixels depend only on the ideal line and that range, not on the direction or on
// which two of its points were given, so a line drawn over a collinear piece of another covers the
// same pixels; with whole-number ends the position is computed exactly. The chain is 8-connected
// and holds a 4-connected border fill. Only the part inside the image is visited, so far-away ends
// cost nothing.

// Where the pixels of one-pixel lines go: the image's pixels in one colour, the surface whose masks
// are marked, and the first and last row written (to be included in the masks once the line is
// done).
struct DrawingSurface::ThinLineTarget {
    QRgb* pixels;
    std::size_t stride;
    QRgb value;
    DrawingSurface& surface;  // whose masks are marked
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
        target.surface.markBits(y, bit);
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
                markBits(y, bits);
                bits = 0U;
                y += change;
                pixel += change * stride;
            }
        }
        *pixel = value;
        bits |= Mask::pixelBit(to);
        markBits(y, bits);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        markRows(top, bottom);
    } else {
        int x = minor;
        Mask::Bits bit = Mask::pixelBit(x);
        for (int y = from; y < to; ++y) {
            *pixel = value;
            markBits(y, bit);
            pixel += stride;
            const int change = position.advance();
            if (change != 0) {
                x += change;
                pixel += change;
                bit = Mask::pixelBit(x);
            }
        }
        *pixel = value;
        markBits(to, bit);
        markRows(from, to);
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
                          value, *this};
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
        markRows(target.top, target.bottom);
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
            markBits(py, bit);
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
            markBits(cy + y, wide);
            markBits(cy - y, wide);
            markBits(cy + x, narrow);
            markBits(cy - x, narrow);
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
        markRows(top, bottom);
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
        x1, y1, x2, y2, grid_.scale(), grid_.thickness(), image_.width(), image_.height(),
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
    forEachRingRun(centerX, centerY, radius, grid_.scale(), grid_.thickness(), image_.width(), image_.height(),
                   [&](int y, int left, int right) { writeDeviceRow(runs, y, left, right); });
    endDeviceRuns(runs);
}

}  // namespace render
