#pragma once
// Searches along one row of a 32-bit image for pixels of a border colour (RGB bits compared, the
// alpha byte ignored): the border fill's inner loops. Two versions with the same results: a portable
// one that looks at one pixel at a time, and on x86-64 one that compares four pixels per SSE2
// instruction. `Best` is the one the fill uses; both are public so that each can be checked.
//
// Every function takes an inclusive range [from, to] and returns an index in [from - 1, to + 1].

#include <QRgb>
#include <QtGlobal>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render::scan {

// Writes `value` into the `count` (at least 1) elements from `first` on. Short runs are the common
// case, so rather than a loop or a call, a few stores of 16, 8, 4, 2 or 1 bytes, the last one
// overlapping the one before it where the length is no multiple of the store's size.
template <class T>
Q_ALWAYS_INLINE void fillRun(T* first, int count, T value) {
    std::uint64_t block = 0;
    for (std::size_t i = 0; i < sizeof block / sizeof(T); ++i) {
        std::memcpy(reinterpret_cast<unsigned char*>(&block) + i * sizeof(T), &value, sizeof(T));
    }
    auto* bytes = reinterpret_cast<unsigned char*>(first);
    const auto length = static_cast<std::size_t>(count) * sizeof(T);
    if (length >= 16) {
        std::size_t at = 0;
        for (; at + 16 < length; at += 16) {
            std::memcpy(bytes + at, &block, 8);
            std::memcpy(bytes + at + 8, &block, 8);
        }
        std::memcpy(bytes + length - 16, &block, 8);
        std::memcpy(bytes + length - 8, &block, 8);
    } else if (length >= 8) {
        std::memcpy(bytes, &block, 8);
        std::memcpy(bytes + length - 8, &block, 8);
    } else if (length >= 4) {
        std::memcpy(bytes, &block, 4);
        std::memcpy(bytes + length - 4, &block, 4);
    } else if (length >= 2) {
        std::memcpy(bytes, &block, 2);
        std::memcpy(bytes + length - 2, &block, 2);
    } else {
        std::memcpy(bytes, &block, 1);
    }
}

struct Portable {
    static bool isBorder(QRgb pixel, QRgb borderRgb) { return (pixel & RGB_MASK) == borderRgb; }

    // The first border pixel in [from, to], or to + 1.
    static int firstBorder(const QRgb* row, int from, int to, QRgb borderRgb) {
        int x = from;
        while (x <= to && !isBorder(row[x], borderRgb)) {
            ++x;
        }
        return x;
    }
    // The first pixel in [from, to] that is not border, or to + 1.
    static int firstOpen(const QRgb* row, int from, int to, QRgb borderRgb) {
        int x = from;
        while (x <= to && isBorder(row[x], borderRgb)) {
            ++x;
        }
        return x;
    }
    // The last border pixel in [from, to], or from - 1.
    static int lastBorder(const QRgb* row, int from, int to, QRgb borderRgb) {
        int x = to;
        while (x >= from && !isBorder(row[x], borderRgb)) {
            --x;
        }
        return x;
    }
};

#if defined(__SSE2__)
struct Sse2 {
    // One bit per pixel of row[x .. x + 3], set where the pixel is of the border colour.
    static int borderBits(const QRgb* row, int x, __m128i rgbMask, __m128i border) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(pixels, rgbMask), border)));
    }

    static int firstBorder(const QRgb* row, int from, int to, QRgb borderRgb) {
        const __m128i rgbMask = _mm_set1_epi32(static_cast<int>(RGB_MASK));
        const __m128i border = _mm_set1_epi32(static_cast<int>(borderRgb));
        int x = from;
        for (; x + 3 <= to; x += 4) {
            if (const int bits = borderBits(row, x, rgbMask, border)) {
                return x + __builtin_ctz(static_cast<unsigned>(bits));
            }
        }
        return Portable::firstBorder(row, x, to, borderRgb);
    }
    static int firstOpen(const QRgb* row, int from, int to, QRgb borderRgb) {
        const __m128i rgbMask = _mm_set1_epi32(static_cast<int>(RGB_MASK));
        const __m128i border = _mm_set1_epi32(static_cast<int>(borderRgb));
        int x = from;
        for (; x + 3 <= to; x += 4) {
            if (const int open = ~borderBits(row, x, rgbMask, border) & 0xF) {
                return x + __builtin_ctz(static_cast<unsigned>(open));
            }
        }
        return Portable::firstOpen(row, x, to, borderRgb);
    }
    static int lastBorder(const QRgb* row, int from, int to, QRgb borderRgb) {
        const __m128i rgbMask = _mm_set1_epi32(static_cast<int>(RGB_MASK));
        const __m128i border = _mm_set1_epi32(static_cast<int>(borderRgb));
        int x = to;
        for (; x - 3 >= from; x -= 4) {
            if (const int bits = borderBits(row, x - 3, rgbMask, border)) {
                return x - 3 + (31 - __builtin_clz(static_cast<unsigned>(bits)));
            }
        }
        return Portable::lastBorder(row, from, x, borderRgb);
    }
};
using Best = Sse2;
#else
using Best = Portable;
#endif

}  // namespace render::scan
