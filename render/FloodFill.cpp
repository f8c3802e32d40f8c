#include "render/FloodFill.h"

#include <algorithm>

namespace render {

struct BorderFill::Search {
    const QRgb* pixels;
    std::size_t stride;
    QRgb borderRgb;
    std::uint8_t* stamps;
    std::size_t stampStride;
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

void BorderFill::prepare(int width, int height) {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    if (w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        stamps_.assign(w * h, std::uint8_t{0});
        generation_ = 0;
    }
    ++generation_;
    if (generation_ == 0) {
        // The one-byte stamp wrapped: start the mask afresh, once every 255 fills.
        std::fill(stamps_.begin(), stamps_.end(), std::uint8_t{0});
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
    // Only read access during the search: constBits keeps a shared image from detaching twice.
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constBits());
    const auto stride = static_cast<std::size_t>(image.bytesPerLine() / 4);
    const QRgb borderRgb = border & RGB_MASK;
    if ((pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] & RGB_MASK) == borderRgb) {
        return false;
    }
    prepare(width, height);
    findRegion(Search{pixels, stride, borderRgb, stamps_.data(), width_, generation_, width, height}, x, y);
    if (mode == FillMode::Paint) {
        paintRegion(image, fillColor);
    }
    return true;
}

// The stages below run per span of every wedge at every move of a drag: inlined into the search.
Q_ALWAYS_INLINE Span BorderFill::growSpan(const Search& search, int seedX, int seedY) {
    const QRgb* row = search.pixelRow(seedY);
    std::uint8_t* rowStamps = search.stampRow(seedY);
    int left = seedX;
    while (left > 0 && search.isOpen(row, rowStamps, left - 1)) {
        --left;
    }
    int right = seedX;
    while (right + 1 < search.width && search.isOpen(row, rowStamps, right + 1)) {
        ++right;
    }
    std::fill(rowStamps + left, rowStamps + right + 1, search.generation);
    return {seedY, left, right};
}

// One new seed, found by `span`, for each run of open pixels of row rowY between from and to.
Q_ALWAYS_INLINE void BorderFill::seedNeighbourRow(const Search& search, const Span& span, int rowY, int from, int to) {
    const QRgb* row = search.pixelRow(rowY);
    const std::uint8_t* rowStamps = search.stampRow(rowY);
    bool inRun = false;
    for (int x = from; x <= to; ++x) {
        const bool open = search.isOpen(row, rowStamps, x);
        if (open && !inRun) {
            pending_.push_back({x, rowY, span.y, span.left, span.right});
        }
        inRun = open;
    }
}

void BorderFill::findRegion(const Search& target, int x, int y) {
    // A copy the compiler can keep in registers: the stamp writes could otherwise alias it.
    const Search search = target;
    pending_.push_back({x, y, -1, 0, -1});
    while (!pending_.empty()) {
        const Seed seed = pending_.back();
        pending_.pop_back();
        if (!search.isOpen(search.pixelRow(seed.y), search.stampRow(seed.y), seed.x)) {
            continue;  // reached by another span since it was pushed
        }
        const Span span = growSpan(search, seed.x, seed.y);
        region_.push_back(span);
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

void BorderFill::paintRegion(QImage& image, QRgb fillColor) const {
    const QRgb value = 0xFF000000U | (fillColor & RGB_MASK);
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());  // detaches a shared copy, once
    const auto stride = static_cast<std::size_t>(image.bytesPerLine() / 4);
    for (const Span& span : region_) {
        QRgb* row = pixels + static_cast<std::size_t>(span.y) * stride;
        std::fill(row + span.left, row + span.right + 1, value);
    }
}

}  // namespace render
