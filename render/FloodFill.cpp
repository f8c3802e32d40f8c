#include "render/FloodFill.h"

#include "render/BorderScan.h"

#include <algorithm>
#include <new>
#include <utility>

namespace render {

struct BorderFill::Search {
    const QRgb* pixels;
    QRgb* paint;  // the same pixels, writable, when the fill paints; else null
    std::size_t stride;
    QRgb borderRgb;
    QRgb paintValue;
    std::uint8_t* stamps;
    std::size_t stampStride;
    StampedRun* stamped;
    std::uint8_t generation;
    int width;
    int height;

    const QRgb* pixelRow(int y) const { return pixels + static_cast<std::size_t>(y) * stride; }
    std::uint8_t* stampRow(int y) const { return stamps + static_cast<std::size_t>(y) * stampStride; }
    // A pixel the fill may still reach: not of the border colour and not visited in this fill.
    Q_ALWAYS_INLINE bool isOpen(const QRgb* row, const std::uint8_t* rowStamps, int x) const {
        return (row[x] & RGB_MASK) != borderRgb && rowStamps[x] != generation;
    }
};

using RowScan = scan::Best;

void BorderFill::prepare(int width, int height) {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    if (w != width_ || h != height_) {
        // calloc, not a zero-filled vector: the zeroes come with the fresh pages, unwritten.
        std::unique_ptr<std::uint8_t[], FreeMask> stamps(static_cast<std::uint8_t*>(std::calloc(w * h, 1)));
        if (!stamps && w * h != 0) {
            throw std::bad_alloc();
        }
        stamps_ = std::move(stamps);
        width_ = w;
        height_ = h;
        stamped_.assign(h, StampedRun{width, -1});
        generation_ = 0;
    }
    ++generation_;
    if (generation_ == 0) {
        // The one-byte stamp wrapped, once every 255 fills: clear what those fills stamped, no more.
        for (std::size_t y = 0; y < h; ++y) {
            StampedRun& run = stamped_[y];
            if (run.left <= run.right) {
                std::uint8_t* row = stamps_.get() + y * w;
                std::fill(row + run.left, row + run.right + 1, std::uint8_t{0});
                run = StampedRun{width, -1};
            }
        }
        generation_ = 1;
    }
    region_.clear();
    pending_.clear();
}

bool BorderFill::fill(QImage& image, int x, int y, QRgb border, QRgb fillColor, FillMode mode) {
    const int width = image.width();
    const int height = image.height();
    if (x < 0 || y < 0 || x >= width || y >= height || image.depth() != 32) {
        return false;
    }
    // Read only until the seed is known to be fillable: a refused fill leaves a shared image shared.
    const QRgb borderRgb = border & RGB_MASK;
    const auto* seedRow = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    if ((seedRow[x] & RGB_MASK) == borderRgb) {
        return false;
    }
    prepare(width, height);
    // Painting detaches a shared image here, once, before the search takes its pointer.
    QRgb* paint = mode == FillMode::Paint ? reinterpret_cast<QRgb*>(image.bits()) : nullptr;
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constBits());
    // After the detach: its copy may have rows of another length than the shared image had.
    const auto stride = static_cast<std::size_t>(image.bytesPerLine() / 4);
    const QRgb paintValue = 0xFF000000U | (fillColor & RGB_MASK);
    findRegion(Search{pixels, paint, stride, borderRgb, paintValue, stamps_.get(), width_, stamped_.data(), generation_,
                      width, height},
               x, y);
    return true;
}

// The stages below run per span of every wedge at every move of a drag: inlined into the search.
Q_ALWAYS_INLINE Span BorderFill::growSpan(const Search& search, const Seed& seed) {
    const QRgb* row = search.pixelRow(seed.y);
    std::uint8_t* rowStamps = search.stampRow(seed.y);
    // Runs are visited whole, so the open seed's run holds no visited pixel: only the border ends it.
    // What the neighbour scan that found the seed saw of the run is not looked at again.
    const int left = seed.leftEnds ? seed.x : RowScan::lastBorder(row, 0, seed.x - 1, search.borderRgb) + 1;
    const int right = seed.rightEnds
                          ? seed.openTo
                          : RowScan::firstBorder(row, seed.openTo + 1, search.width - 1, search.borderRgb) - 1;
    scan::fillRun(rowStamps + left, right - left + 1, search.generation);
    StampedRun& stamped = search.stamped[seed.y];
    stamped.left = std::min(stamped.left, left);
    stamped.right = std::max(stamped.right, right);
    return {seed.y, left, right};
}

// One new seed, found by `span`, for each run of open pixels of row rowY between from and to.
Q_ALWAYS_INLINE void BorderFill::seedNeighbourRow(const Search& search, const Span& span, int rowY, int from, int to) {
    const QRgb* row = search.pixelRow(rowY);
    const std::uint8_t* rowStamps = search.stampRow(rowY);
    // A run of non-border pixels is visited whole or not at all: its first pixel tells which. A run
    // painted in the border colour reads as border and is passed over like one.
    int x = RowScan::firstOpen(row, from, to, search.borderRgb);
    while (x <= to) {
        const int end = RowScan::firstBorder(row, x + 1, to, search.borderRgb);
        if (rowStamps[x] != search.generation) {
            // The run's left end is known when a border pixel (or the image edge) was seen before it,
            // its right end when the scan met the border before `to`.
            pending_.push_back({x, rowY, span.y, span.left, span.right, end - 1, x > from || x == 0, end <= to});
        }
        x = RowScan::firstOpen(row, end, to, search.borderRgb);
    }
}

void BorderFill::findRegion(const Search& target, int x, int y) {
    // A copy the compiler can keep in registers: the stamp writes could otherwise alias it.
    const Search search = target;
    pending_.push_back({x, y, -1, 0, -1, x, false, false});
    while (!pending_.empty()) {
        const Seed seed = pending_.back();
        pending_.pop_back();
        if (!search.isOpen(search.pixelRow(seed.y), search.stampRow(seed.y), seed.x)) {
            continue;  // reached by another span since it was pushed
        }
        const Span span = growSpan(search, seed);
        region_.push_back(span);
        if (search.paint != nullptr) {
            paintSpan(search, span);
        }
        // The part of the parent's row under the parent span is visited already: not scanned again.
        for (const int rowY : {span.y - 1, span.y + 1}) {
            if (rowY < 0 || rowY >= search.height) {
                continue;
            }
            if (rowY == seed.parentY) {
                seedNeighbourRow(search, span, rowY, span.left, std::min(span.right, seed.parentLeft - 1));
                seedNeighbourRow(search, span, rowY, std::max(span.left, seed.parentRight + 1), span.right);
            } else {
                seedNeighbourRow(search, span, rowY, span.left, span.right);
            }
        }
    }
}

// The span is stamped visited before it is painted, and the neighbour scans decide by the stamps (or,
// when the fill colour is the border colour, see the painted run as border): painting as the spans
// are found cannot change which pixels the fill reaches.
Q_ALWAYS_INLINE void BorderFill::paintSpan(const Search& search, const Span& span) {
    QRgb* row = search.paint + static_cast<std::size_t>(span.y) * search.stride;
    scan::fillRun(row + span.left, span.right - span.left + 1, search.paintValue);
}

}  // namespace render
