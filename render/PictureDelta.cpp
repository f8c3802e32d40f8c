#include "render/PictureDelta.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace render {

namespace {

// The device rows (or columns) that overlap design row (or column) `index` at `scale`, clamped.
int firstDevice(int index, double scale) { return static_cast<int>(std::floor(index * scale)); }
int lastDevice(int index, double scale, int limit) {
    return std::min(static_cast<int>(std::ceil((index + 1) * scale)) - 1, limit - 1);
}

}  // namespace

void PictureDelta::encode(const QRgb* pixels, int count) {
    int i = 0;
    while (i < count) {
        const QRgb value = pixels[i];
        int j = i + 1;
        while (j < count && pixels[j] == value) {
            ++j;
        }
        runs_.push_back({value, static_cast<std::uint32_t>(j - i)});
        i = j;
    }
}

PictureDelta PictureDelta::between(const QImage& before, const QImage& after, const Mask* first, const Mask* second,
                                   double scale) {
    PictureDelta delta;
    delta.width_ = after.width();
    delta.height_ = after.height();
    if (before.size() != after.size() || before.depth() != 32 || after.depth() != 32) {
        return delta;
    }
    const int width = after.width();
    const int height = after.height();
    // The columns to compare on each device row.
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(height), {INT_MAX, -1});
    if (first == nullptr) {
        std::fill(spans.begin(), spans.end(), std::pair<int, int>{0, width - 1});
    } else {
        const int top = std::min(first->top(), second != nullptr ? second->top() : DrawingSurface::kHeight);
        const int bottom = std::max(first->bottom(), second != nullptr ? second->bottom() : -1);
        for (int y = std::max(top, 0); y <= bottom; ++y) {
            const Mask::Bits bits = first->row(y) | (second != nullptr ? second->row(y) : 0U);
            if (bits == 0U) {
                continue;
            }
            const int left = std::max(firstDevice(Mask::firstColumn(bits), scale), 0);
            const int right = lastDevice(Mask::lastColumn(bits), scale, width);
            for (int d = firstDevice(y, scale); d <= lastDevice(y, scale, height); ++d) {
                auto& span = spans[static_cast<std::size_t>(d)];
                span.first = std::min(span.first, left);
                span.second = std::max(span.second, right);
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        const auto [left, right] = spans[static_cast<std::size_t>(y)];
        if (left > right) {
            continue;
        }
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        if (std::memcmp(a + left, b + left, static_cast<std::size_t>(right - left + 1) * sizeof(QRgb)) == 0) {
            continue;
        }
        int from = left;
        while (a[from] == b[from]) {
            ++from;
        }
        int to = right;
        while (a[to] == b[to]) {
            --to;
        }
        Row row{y, from, static_cast<std::uint32_t>(delta.runs_.size()), 0, 0};
        delta.encode(a + from, to - from + 1);
        row.middle = static_cast<std::uint32_t>(delta.runs_.size());
        delta.encode(b + from, to - from + 1);
        row.end = static_cast<std::uint32_t>(delta.runs_.size());
        delta.rows_.push_back(row);
    }
    delta.rows_.shrink_to_fit();
    delta.runs_.shrink_to_fit();
    return delta;
}

bool PictureDelta::write(QImage& image, bool before) const {
    if (image.width() != width_ || image.height() != height_ || image.depth() != 32) {
        return false;
    }
    for (const Row& row : rows_) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(row.y)) + row.left;
        const std::uint32_t from = before ? row.first : row.middle;
        const std::uint32_t to = before ? row.middle : row.end;
        for (std::uint32_t r = from; r < to; ++r) {
            pixel = std::fill_n(pixel, runs_[r].length, runs_[r].value);
        }
    }
    return true;
}

}  // namespace render
