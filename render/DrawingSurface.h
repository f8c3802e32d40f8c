#pragma once
// The persistent image of the drawing area and the operations drawn into it.
//
// Everything that strokes, fills or wedges leave behind lives only as pixels of this image; the
// widget that shows it only copies it to the screen and draws the overlay objects above it.
//
// Rasterization is aliased (no antialiasing), so that a border colour written by an outline stays
// exact and the border fill can stop at it. Pens wider than one pixel have round caps and joins.
//
// Clearing restores the background (white, or the background picture once one is set). To keep a
// clear cheap at every mouse move, the surface remembers, row by row, which 32-pixel runs any
// operation may have changed since the last clear, and restores only those; the pixels outside them
// are known to equal the background already, so the result is the same as restoring all of it.
//
// The screen is told what changed in the same way: the runs of every pixel written since the last
// takeChangedRegion(), handed over as rectangles of bands of rows rather than one bounding box, so
// that a long diagonal line does not make the whole area repaint.
//
// One-pixel lines and circle outlines, all that the wedges draw, are rasterized by the surface
// itself (8-connected, endpoints and centres rounded to whole pixels), which keeps the per-move
// work small and the dirty spans exact. Wider pens go through one QPainter that stays open across
// consecutive strokes and is ended before anything reads or writes the pixels directly; every
// public way to the image ends it first, so callers never see a half-finished state.

#include "render/FloodFill.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QRgb>

#include <array>
#include <cstdint>
#include <vector>

namespace render {

class DrawingSurface {
public:
    static constexpr int kWidth = 846;
    static constexpr int kHeight = 630;

    DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    const QImage& image() const {
        finishPainting();
        return image_;
    }

    // Restores the background: white, or the background picture once one is set.
    void clear();
    // Restores every pixel of the background, whatever the dirty spans say. Same result as clear();
    // there as a reference for checking the dirty tracking.
    void clearAll();

    // A straight line from (x1, y1) to (x2, y2) in the current draw width.
    void line(double x1, double y1, double x2, double y2, QRgb color);
    // The outline of a circle of the given radius in the current draw width; with the fill style
    // solid its inside is filled with the fill colour as well.
    void circle(double centerX, double centerY, double radius, QRgb color);

    int drawWidth() const { return drawWidth_; }
    void setDrawWidth(int width) { drawWidth_ = width < 1 ? 1 : width; }

    bool fillSolid() const { return fillSolid_; }
    void setFillSolid(bool solid) { fillSolid_ = solid; }
    QRgb fillColor() const { return fillColor_; }
    void setFillColor(QRgb color) { fillColor_ = color; }

    // Border fill from the seed with the fill colour (see FloodFill.h); with the fill style
    // transparent the region is found but nothing is painted. False when nothing could be filled.
    bool floodFill(int x, int y, QRgb border);

    // The current image becomes the background picture that every later clear restores.
    void setBackgroundFromImage();
    bool hasBackground() const { return !background_.isNull(); }
    const QImage& background() const { return background_; }

    // The pixels of the image that may have changed since the previous call (empty when none), as
    // bands of rows for the screen; covers every pixel written or restored in between.
    QRegion takeChangedRegion();
    // The same as one bounding rectangle.
    QRect takeChangedArea() { return takeChangedRegion().boundingRect(); }
    // Areas of the screen to repaint although the image did not change there (overlay objects that
    // moved); they come back with the next takeChangedRegion().
    void markScreenArea(const QRect& area);
    void markScreenSegment(double x1, double y1, double x2, double y2, double reach);
    // Every pixel that may differ from the background, as a bounding box (empty after a clear).
    QRect dirtyBounds() const;

private:
    // Per row, a bit for each run of 16 pixels that may hold a change. Coarse enough that marking a
    // pixel is one OR, fine enough that a long diagonal line or two far-apart sides in one row do not
    // make the whole row dirty.
    using ChunkMask = std::uint64_t;
    struct ChunkRows {
        static constexpr int kChunkShift = 4;
        static constexpr int kChunkWidth = 1 << kChunkShift;
        std::array<ChunkMask, kHeight> rows{};
        int top = kHeight;
        int bottom = -1;
        void reset();
        void markPixel(int x, int y) { rows[static_cast<std::size_t>(y)] |= ChunkMask{1} << (static_cast<unsigned>(x) >> kChunkShift); }
        void markSpan(int y, int left, int right) { rows[static_cast<std::size_t>(y)] |= SpanMask(left, right); }
        void markRows(int firstRow, int lastRow) {
            top = firstRow < top ? firstRow : top;
            bottom = lastRow > bottom ? lastRow : bottom;
        }
        static ChunkMask SpanMask(int left, int right) {
            const unsigned first = static_cast<unsigned>(left) >> kChunkShift;
            const unsigned last = static_cast<unsigned>(right) >> kChunkShift;
            const ChunkMask upTo = last >= 63 ? ~ChunkMask{0} : ((ChunkMask{1} << (last + 1)) - 1U);
            return upTo & ~((ChunkMask{1} << first) - 1U);
        }
    };
    // The top bit stays free, so that a run of set bits always ends below it.
    static_assert((kWidth + ChunkRows::kChunkWidth - 1) / ChunkRows::kChunkWidth < 64, "a row's chunks fit in 63 bits");

    // Marks the rectangle, clamped to the image, in both the dirty and the changed spans.
    void markRect(int top, int bottom, int left, int right);
    void markSegment(double x1, double y1, double x2, double y2, double reach);
    void thinLine(double x1, double y1, double x2, double y2, QRgb color);
    void thinCircle(double centerX, double centerY, double radius, QRgb color);
    QPainter& painter();
    void finishPainting() const {
        if (painter_.isActive()) {
            painter_.end();
        }
    }

    QImage image_;
    QImage background_;
    mutable QPainter painter_;  // after image_: ended before the image goes
    BorderFill borderFill_;
    int drawWidth_ = 1;
    bool fillSolid_ = false;
    QRgb fillColor_ = 0xFF000000U;

    ChunkRows dirty_;    // may differ from the background
    ChunkRows changed_;  // written since the screen last asked
    std::vector<QRect> regionRects_;  // reused by takeChangedRegion()
};

}  // namespace render
