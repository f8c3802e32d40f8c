#include "render/FloodFill.h"

#include <algorithm>

namespace render {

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

bool BorderFill::fill(QImage& image, int x, int y, QRgb border, QRgb fillColor, bool paint,
                      const std::function<void(const Span&)>& onSpan) {
    const int width = image.width();
    const int height = image.height();
    if (x < 0 || y < 0 || x >= width || y >= height || image.depth() != 32) {
        return false;
    }
    const QRgb borderRgb = border & 0x00FFFFFFU;
    // Only read access during the search: constScanLine keeps a shared image from detaching twice.
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constBits());
    const auto stride = static_cast<std::size_t>(image.bytesPerLine() / 4);
    if ((pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] & 0x00FFFFFFU) == borderRgb) {
        return false;
    }

    prepare(width, height);
    const std::uint8_t generation = generation_;
    std::uint8_t* stamps = stamps_.data();
    const std::size_t maskStride = width_;
    pending_.push_back({x, y, -1, 0, -1});
    while (!pending_.empty()) {
        const Seed seed = pending_.back();
        pending_.pop_back();
        const int seedX = seed.x;
        const int seedY = seed.y;
        const QRgb* row = pixels + static_cast<std::size_t>(seedY) * stride;
        std::uint8_t* rowStamps = stamps + static_cast<std::size_t>(seedY) * maskStride;
        if (rowStamps[seedX] == generation || (row[seedX] & 0x00FFFFFFU) == borderRgb) {
            continue;
        }
        int left = seedX;
        while (left > 0 && (row[left - 1] & 0x00FFFFFFU) != borderRgb && rowStamps[left - 1] != generation) {
            --left;
        }
        int right = seedX;
        while (right + 1 < width && (row[right + 1] & 0x00FFFFFFU) != borderRgb && rowStamps[right + 1] != generation) {
            ++right;
        }
        std::fill(rowStamps + left, rowStamps + right + 1, generation);
        region_.push_back({seedY, left, right});

        // One new seed per run of fillable, unvisited pixels in each neighbouring row. The part of
        // the row this span was seeded from that lies under its parent span is visited already and
        // is not scanned again.
        for (const int rowY : {seedY - 1, seedY + 1}) {
            if (rowY < 0 || rowY >= height) {
                continue;
            }
            const QRgb* neighbour = pixels + static_cast<std::size_t>(rowY) * stride;
            const std::uint8_t* neighbourStamps = stamps + static_cast<std::size_t>(rowY) * maskStride;
            const bool parentRow = rowY == seed.parentY;
            const auto scan = [&](int from, int to) {
                bool inRun = false;
                for (int px = from; px <= to; ++px) {
                    const bool open = (neighbour[px] & 0x00FFFFFFU) != borderRgb && neighbourStamps[px] != generation;
                    if (open && !inRun) {
                        pending_.push_back({px, rowY, seedY, left, right});
                    }
                    inRun = open;
                }
            };
            if (parentRow) {
                scan(left, std::min(right, seed.parentLeft - 1));
                scan(std::max(left, seed.parentRight + 1), right);
            } else {
                scan(left, right);
            }
        }
    }

    if (paint) {
        const QRgb value = 0xFF000000U | (fillColor & 0x00FFFFFFU);
        auto* writable = reinterpret_cast<QRgb*>(image.bits());  // detaches a shared copy, once
        const auto writableStride = static_cast<std::size_t>(image.bytesPerLine() / 4);
        for (const Span& span : region_) {
            QRgb* row = writable + static_cast<std::size_t>(span.y) * writableStride;
            std::fill(row + span.left, row + span.right + 1, value);
        }
    }
    if (onSpan) {
        for (const Span& span : region_) {
            onSpan(span);
        }
    }
    return true;
}

}  // namespace render
