#pragma once
// Border flood fill on a 32-bit image.
//
// Contract (the classic border fill of the drawing area):
//  * The seed is a whole pixel. Nothing is filled, and false is returned, when the seed lies outside
//    the image or already has the border colour.
//  * The region is 4-connected: from a pixel the fill reaches its left, right, upper and lower
//    neighbours only, so a closed 8-connected outline (a one-pixel line or circle) holds it.
//  * A pixel belongs to the border when its RGB bits equal the border colour's exactly (the alpha
//    byte of an RGB32 pixel is ignored); every other colour is fillable. The image edges bound the
//    region.
//  * Which pixels are reached is decided by a visited mask, never by looking for the fill colour, so
//    a region that already holds the fill colour is bounded like any other.
//
// Stages:
//  1. Find: scanline spans. A span is grown left and right from its seed, then only the rows directly
//     above and below are scanned for new seeds, which go on an explicit stack (no recursion: a leaking
//     outline reaches the whole image).
//  2. Paint: every span found is written with the fill colour, unless painting is switched off (the
//     transparent fill style), and handed to the caller's sink.
//
// Cost: proportional to the region found. The visited mask and the span lists are kept between calls;
// the mask holds one byte per pixel stamped with a generation number, so a call clears nothing but
// once every 255 fills, and allocates nothing once the buffers have grown to the image's size.

#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

namespace render {

struct Span {
    int y;
    int left;   // first pixel, inclusive
    int right;  // last pixel, inclusive
};

class BorderFill {
public:
    // Fills from (x, y) on `image` (Format_RGB32 or ARGB32). Returns false when nothing could be
    // filled (seed outside or on the border). `paint` false finds the region without changing a pixel.
    // `onSpan`, when given, sees every span of the region.
    bool fill(QImage& image, int x, int y, QRgb border, QRgb fillColor, bool paint = true,
              const std::function<void(const Span&)>& onSpan = {});

    // The spans of the last successful fill, in the order found.
    const std::vector<Span>& lastRegion() const { return region_; }

private:
    void prepare(int width, int height);

    std::vector<std::uint8_t> stamps_;  // the generation that last reached each pixel
    std::size_t width_ = 0;
    std::size_t height_ = 0;
    std::uint8_t generation_ = 0;
    std::vector<Span> region_;
    struct Seed {
        int x;
        int y;
        int parentY;  // the row of the span that found this seed (-1 for the first seed)
        int parentLeft;
        int parentRight;
    };
    std::vector<Seed> pending_;  // seeds still to grow
};

}  // namespace render
