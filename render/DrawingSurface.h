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
// clear cheap at every mouse move, the surface remembers, row by row, the span of pixels that any
// operation may have changed since the last clear, and restores only those; the pixels outside the
// spans are known to equal the background already, so the result is the same as restoring all of it.

#include "render/FloodFill.h"

#include <QImage>
#include <QRect>
#include <QRgb>

#include <array>
#include <cstdint>

namespace render {

class DrawingSurface {
public:
    static constexpr int kWidth = 846;
    static constexpr int kHeight = 630;

    DrawingSurface();

    const QImage& image() const { return image_; }

    // Restores the background: white, or the background picture once one is set.
    void clear();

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

    // The area of the image changed since the previous call (empty when none), for the screen.
    QRect takeChangedArea();
    // Every pixel that may differ from the background, as a bounding box (empty after a clear).
    QRect dirtyBounds() const;

private:
    void markRows(int top, int bottom, int left, int right);
    void markSegment(double x1, double y1, double x2, double y2, double reach);
    void noteChanged(const QRect& area) { changed_ = changed_.united(area); }

    QImage image_;
    QImage background_;
    BorderFill borderFill_;
    int drawWidth_ = 1;
    bool fillSolid_ = false;
    QRgb fillColor_ = 0xFF000000U;

    // Per row: the span [dirtyLeft_, dirtyRight_] may differ from the background; left > right: clean.
    std::array<std::int16_t, kHeight> dirtyLeft_{};
    std::array<std::int16_t, kHeight> dirtyRight_{};
    int dirtyTop_ = kHeight;
    int dirtyBottom_ = -1;
    QRect changed_;
};

}  // namespace render
