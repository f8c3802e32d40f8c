#pragma once
// Which pixels of an image may hold a change, kept row by row as one bit for each run of 16 pixels
// (a chunk). Coarse enough that marking a pixel is one OR, fine enough that a long diagonal line or
// two far-apart sides in one row do not make the whole row dirty.
//
// Every set bit lies in the rows top() to bottom(), so a walk over the mask visits only those. The
// low-level setBits() leaves the row bounds alone, for loops that track them themselves; such a
// caller must call includeRows() with every row it set bits in before anyone reads the mask.

#include <QtAlgorithms>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace render {

template <int Width, int Height>
class RowChunkMask {
public:
    using Bits = std::uint64_t;
    static constexpr int kChunkShift = 4;
    static constexpr int kChunkWidth = 1 << kChunkShift;
    // The top bit stays free, so that a run of set bits always ends below it.
    static_assert((Width + kChunkWidth - 1) / kChunkWidth < 64, "a row's chunks fit in 63 bits");

    bool isEmpty() const { return top_ > bottom_; }
    int top() const { return top_; }
    int bottom() const { return bottom_; }
    Bits row(int y) const { return rows_[static_cast<std::size_t>(y)]; }

    // The bit of the chunk holding column x, and the bits of the chunks from column left to right.
    static Bits pixelBit(int x) { return Bits{1} << (static_cast<unsigned>(x) >> kChunkShift); }
    static Bits spanBits(int left, int right) {
        const unsigned first = static_cast<unsigned>(left) >> kChunkShift;
        const unsigned last = static_cast<unsigned>(right) >> kChunkShift;
        const Bits upTo = last >= 63 ? ~Bits{0} : ((Bits{1} << (last + 1)) - 1U);
        return upTo & ~((Bits{1} << first) - 1U);
    }

    void setBits(int y, Bits bits) { rows_[static_cast<std::size_t>(y)] |= bits; }
    void includeRows(int first, int last) {
        top_ = std::min(first, top_);
        bottom_ = std::max(last, bottom_);
    }
    // Columns left to right of row y, within the image.
    void markSpan(int y, int left, int right) {
        setBits(y, spanBits(left, right));
        includeRows(y, y);
    }
    // The rectangle, clamped to the image.
    void markRect(int top, int bottom, int left, int right) {
        top = std::max(top, 0);
        bottom = std::min(bottom, Height - 1);
        left = std::max(left, 0);
        right = std::min(right, Width - 1);
        if (top > bottom || left > right) {
            return;
        }
        const Bits bits = spanBits(left, right);
        for (int y = top; y <= bottom; ++y) {
            setBits(y, bits);
        }
        includeRows(top, bottom);
    }

    // Calls visit(y, bits) for every row y that holds set bits, top to bottom, and unmarks it: when
    // it is done the mask is empty.
    template <typename Visit>
    void drain(Visit&& visit) {
        for (int y = std::max(top_, 0); y <= bottom_; ++y) {
            const Bits bits = rows_[static_cast<std::size_t>(y)];
            if (bits != 0U) {
                rows_[static_cast<std::size_t>(y)] = 0U;
                visit(y, bits);
            }
        }
        top_ = Height;
        bottom_ = -1;
    }
    // Marks everything `other` marks as well.
    void unite(const RowChunkMask& other) {
        if (other.isEmpty()) {
            return;
        }
        for (int y = other.top_; y <= other.bottom_; ++y) {
            rows_[static_cast<std::size_t>(y)] |= other.rows_[static_cast<std::size_t>(y)];
        }
        includeRows(other.top_, other.bottom_);
    }
    // Unmarks everything `other` marks. The row bounds stay: they may now be wider than the bits.
    void subtract(const RowChunkMask& other) {
        const int first = std::max(top_, other.top_);
        const int last = std::min(bottom_, other.bottom_);
        for (int y = first; y <= last; ++y) {
            rows_[static_cast<std::size_t>(y)] &= ~other.rows_[static_cast<std::size_t>(y)];
        }
    }
    // Whether some chunk is marked in both.
    bool intersects(const RowChunkMask& other) const {
        const int first = std::max(top_, other.top_);
        const int last = std::min(bottom_, other.bottom_);
        for (int y = first; y <= last; ++y) {
            if ((rows_[static_cast<std::size_t>(y)] & other.rows_[static_cast<std::size_t>(y)]) != 0U) {
                return true;
            }
        }
        return false;
    }
    // Whether every marked chunk is marked in `other` too.
    bool within(const RowChunkMask& other) const {
        for (int y = std::max(top_, 0); y <= bottom_; ++y) {
            if ((rows_[static_cast<std::size_t>(y)] & ~other.rows_[static_cast<std::size_t>(y)]) != 0U) {
                return false;
            }
        }
        return true;
    }
    // Unmarks everything.
    void clear() {
        for (int y = std::max(top_, 0); y <= bottom_; ++y) {
            rows_[static_cast<std::size_t>(y)] = 0U;
        }
        top_ = Height;
        bottom_ = -1;
    }
    // Calls run(left, right) for each run of neighbouring set chunks of `bits`, left to right, with
    // the first and last pixel columns of the run (the last one clamped to the image).
    template <typename Run>
    static void forEachRun(Bits bits, Run&& run) {
        while (bits != 0U) {
            const auto first = static_cast<int>(qCountTrailingZeroBits(bits));
            const auto length = static_cast<int>(qCountTrailingZeroBits(~(bits >> first)));
            run(first << kChunkShift, std::min(((first + length) << kChunkShift) - 1, Width - 1));
            bits &= ~(((Bits{1} << length) - 1U) << first);
        }
    }

    // Columns of the first and last set chunk of `bits` (which must not be 0).
    static int firstColumn(Bits bits) { return static_cast<int>(qCountTrailingZeroBits(bits)) << kChunkShift; }
    static int lastColumn(Bits bits) {
        return std::min(((64 - static_cast<int>(qCountLeadingZeroBits(bits))) << kChunkShift) - 1, Width - 1);
    }

    // For the rows within `reach` of the segment, taken `group` rows at a time (groups aligned to
    // multiples of `group`), calls mark(firstRow, lastRow, left, right) with the columns, clamped to
    // the image, that lie within reach of the part of the centre line near those rows. Returns whether
    // any row lies in the image. The row loop does no division and no library call: it runs for every
    // wide stroke and every overlay line that moves. Callers clip the segment to a few widths around
    // the image first, so the values stay far inside int.
    template <typename Mark>
    static bool forEachRowGroup(double x1, double y1, double x2, double y2, double reach, int group, Mark&& mark) {
        const double lowY = std::min(y1, y2);
        const double highY = std::max(y1, y2);
        const int top = std::max(floorToInt(lowY - reach), 0);
        const int bottom = std::min(floorToInt(highY + reach) + 1, Height - 1);
        if (top > bottom) {
            return false;
        }
        const double dy = y2 - y1;
        const bool level = std::abs(dy) < 1e-9;
        const double slope = level ? 0.0 : (x2 - x1) / dy;  // x per unit of y along the centre line
        const double lowestX = std::min(x1, x2);
        const double highestX = std::max(x1, x2);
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
            const int r = std::min(fastFloor(right + reach) + 1, Width - 1);
            if (l <= r) {
                mark(first, last, l, r);
            }
        }
        return true;
    }

    static int floorToInt(double value) { return static_cast<int>(std::clamp(std::floor(value), -1.0e9, 1.0e9)); }

private:
    std::array<Bits, Height> rows_{};
    int top_ = Height;
    int bottom_ = -1;
};

}  // namespace render
