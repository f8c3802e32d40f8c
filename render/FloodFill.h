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
//    a region that already holds the fill colour, or a fill in the border colour, is bounded like
//    any other.
//
// Stages, each its own function, in one pass over the region:
//  1. growSpan widens a seed into its run of non-border pixels in its row and marks the run visited.
//     The run is found by looking for the border colour alone (several pixels per comparison, see
//     BorderScan.h): runs are only ever visited whole, so a seed that is not yet visited lies in a
//     run none of whose pixels is. The part of the run that the neighbour scan which found the seed
//     has seen, and the ends it met, are not looked at again.
//  2. paintSpan writes the fill colour into the run at once, unless the mode is FindOnly (the
//     transparent fill style). The visited mask, not the colour, decides what is still open, so
//     painting cannot change the region; a run painted in the border colour reads as border, and
//     as visited it would be passed over anyway.
//  3. seedNeighbourRow scans only the rows directly above and below the run, and only the part of
//     the parent's row not under the parent span, for runs of non-border pixels, and pushes one seed
//     for each one not yet visited (its first pixel tells) onto an explicit stack (no recursion: a
//     leaking outline reaches the whole image).
// Cost: every pixel of the region is read about once by the neighbour scans (twice where the rows
// above and below both scan it) and by growSpan only where no scan has seen it, written once into
// the mask and once by the paint, plus the border pixels around it; the mask is read once per run.
// Nothing outside the region and its outline is touched.
// The spans stay available from lastRegion() until the next fill.
//
// Memory: the visited mask and the span lists are kept between calls; the mask holds one byte per
// pixel stamped with a generation number, so a call clears nothing but once every 255 fills, and
// then only the part of each row that those fills stamped. Nothing is allocated once the buffers
// have grown to the image's size. The mask is taken from the system already zeroed, never written
// to clear it, so only the pages of it that fills have reached take up memory: small sectors keep
// it to a few pages where the whole would be a byte for every pixel of the image.

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace render {

struct Span {
    int y;
    int left;   // first pixel, inclusive
    int right;  // last pixel, inclusive
};

// Paint: find the region and write the fill colour into it. FindOnly: find it, change no pixel.
enum class FillMode { Paint, FindOnly };

class BorderFill {
public:
    // Fills from (x, y) on `image` (Format_RGB32 or ARGB32). Returns false when nothing could be
    // filled (seed outside or on the border); otherwise lastRegion() holds the region.
    bool fill(QImage& image, int x, int y, QRgb border, QRgb fillColor, FillMode mode = FillMode::Paint);

    // The spans of the last successful fill, in the order found.
    const std::vector<Span>& lastRegion() const { return region_; }

private:
    struct Seed {
        int x;
        int y;
        int parentY;  // the row of the span that found this seed (-1 for the first seed)
        int parentLeft;
        int parentRight;
        int openTo;      // the last pixel from x on known to lie in the seed's run
        bool leftEnds;   // x is the run's first pixel
        bool rightEnds;  // openTo is the run's last pixel
    };
    // The image being searched, the border colour's RGB bits and the visited mask.
    struct Search;
    // The part of a row of the mask that fills have stamped since it was last cleared.
    struct StampedRun {
        int left;
        int right;  // less than left: none
    };

    void prepare(int width, int height);
    void findRegion(const Search& search, int x, int y);
    Span growSpan(const Search& search, const Seed& seed);
    void seedNeighbourRow(const Search& search, const Span& span, int rowY, int from, int to);
    static void paintSpan(const Search& search, const Span& span);

    struct FreeMask {
        void operator()(std::uint8_t* mask) const { std::free(mask); }
    };
    std::unique_ptr<std::uint8_t[], FreeMask> stamps_;  // the generation that last reached each pixel
    std::vector<StampedRun> stamped_;                   // one per row
    std::size_t width_ = 0;
    std::size_t height_ = 0;
    std::uint8_t generation_ = 0;
    std::vector<Span> region_;
    std::vector<Seed> pending_;  // seeds still to grow
};

}  // namespace render
