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
// clear cheap at every mouse move, the surface remembers, row by row, which 16-pixel runs any
// operation may have changed since the last clear (see RowChunkMask.h), and restores only those; the
// pixels outside them are known to equal the background already, so the result is the same as
// restoring all of it.
//
// The surface also reports what it wrote, in the same form: the runs of every pixel written or
// restored since the last forgetWrittenArea(), which the widget showing the image repaints.
//
// One-pixel lines and circle outlines, all that the wedges draw, are rasterized by the surface
// itself (8-connected, endpoints and centres rounded to whole pixels; ThinRasterizers.cpp), which
// keeps the per-move work small and the dirty spans exact.
//
// Device scale. The API is in design pixels (846 × 630, fractions kept), whatever the screen. With
// a device scale s other than 1 (a high-resolution screen) the image holds ceil(846·s) × ceil(630·s)
// device pixels and carries s as its device pixel ratio, so that the widget copies it to the screen
// one to one. Lines and circles of the design's one pixel are then bands and rings of
// k = max(1, round(s)) device pixels with steps of one device pixel, wide pens are drawn by QPainter
// in device pixels, their points and widths scaled by s (DevicePixels.h), and the border fill works
// on device pixels from the device pixel at the centre of the design seed (DeviceGrid.h holds the
// tables between the two grids). The masks stay in design pixels: a device pixel belongs to the
// design pixel that holds its centre, and a clear restores every device pixel of each dirty design
// pixel. Below 1 (a window shown smaller than its design) some design pixels hold no device pixel's
// centre and own none. At s = 1 every operation takes exactly the path it takes without a scale.
// Wider pens go through one QPainter that stays open across consecutive strokes and is ended
// before anything reads or writes the pixels directly; every public way to the image ends it
// first, so callers never see a half-finished state.

#include "render/DeviceGrid.h"
#include "render/ExactLineStep.h"
#include "render/FloodFill.h"
#include "render/RowChunkMask.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// How circles and the border fill treat the inside: transparent leaves it, solid paints it with the
// fill colour.
enum class FillStyle { Transparent, Solid };

class DrawingSurface {
public:
    static constexpr int kWidth = 846;
    static constexpr int kHeight = 630;
    // The device scale is kept from kMinDeviceScale to kMaxDeviceScale.
    static constexpr double kMinDeviceScale = 0.5;
    static constexpr double kMaxDeviceScale = 8.0;

    explicit DrawingSurface(double deviceScale = 1.0);
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // Device pixels per design pixel, and the image's size in device pixels.
    double deviceScale() const { return grid_.scale(); }
    static QSize deviceSize(double scale);
    // Changes the device scale (kept from kMinDeviceScale to kMaxDeviceScale). The picture is kept: image and
    // background are resampled to the new size, each new pixel taking the old one under its centre
    // (so every colour stays exact), and the whole image counts as changed; the next clear restores
    // the resampled background, and whatever is drawn after it is sharp.
    void setDeviceScale(double scale);
    // The thickness, in device pixels, of a line or circle outline of one design pixel.
    int thinThickness() const { return grid_.thickness(); }
    // The device pixel at the centre of a design pixel.
    QPoint devicePixel(int x, int y) const { return grid_.devicePixel(x, y); }

    // The image in device pixels (in design pixels at scale 1).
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

    FillStyle fillStyle() const { return fillStyle_; }
    void setFillStyle(FillStyle style) { fillStyle_ = style; }
    QRgb fillColor() const { return fillColor_; }
    void setFillColor(QRgb color) { fillColor_ = color; }

    // Border fill from the seed with the fill colour (see FloodFill.h); with the fill style
    // transparent the region is found but nothing is painted (nor marked). False when nothing could
    // be filled.
    bool floodFill(int x, int y, QRgb border);

    // Every pixel of the image from `picture`, which has the image's size in device pixels (false,
    // and nothing changed, when it has not). The background picture stays what it was.
    bool setImage(const QImage& picture);
    // The current image becomes the background picture that every later clear restores.
    void setBackgroundFromImage();
    // The background picture from `picture` (none when it is null), which has the image's size in
    // device pixels (false, and nothing changed, when it has not). The image stays what it is.
    bool setBackground(const QImage& picture);
    bool hasBackground() const { return !background_.isNull(); }
    const QImage& background() const { return background_; }

    // The mask of one image of the surface's size.
    using Mask = RowChunkMask<kWidth, kHeight>;
    // The pixels written or restored since the last forgetWrittenArea(), for the screen to repaint.
    const Mask& writtenArea() const { return written_; }
    void forgetWrittenArea() {
        stepWritten_.unite(written_);
        written_.clear();
    }
    // The pixels written or restored since the last forgetStepArea(), whatever the screen took in
    // between: all that the undo history has to compare with its last step. It may name a few
    // pixels the history has seen already (those the screen had not taken yet at the last
    // forgetStepArea()), never fewer than changed.
    Mask stepArea() const {
        Mask area = stepWritten_;
        area.unite(written_);
        return area;
    }
    void forgetStepArea() { stepWritten_.clear(); }
    // Drawing confined to an area, for redrawing part of a picture. beginConfined() restores every
    // pixel of `area` to the background and keeps what the pixels of `reach` outside it hold;
    // endConfined() gives those back, so that what was drawn in between remains only inside the area,
    // and the written area gains the area alone. `reach` must hold every pixel the drawing in between
    // may write: when it wrote outside, endConfined() gives nothing back and returns false, with the
    // masks naming all it wrote, and the picture has to be drawn again whole (a clear restores all of
    // it). Nothing may change the background or the device scale in between.
    void beginConfined(const Mask& area, const Mask& reach);
    bool endConfined();
    // Every pixel that may differ from the background (in design pixels).
    const Mask& dirtyArea() const { return dirty_; }
    // Counts every operation that may have changed the image or the background: when it has not
    // moved, neither has changed.
    std::uint64_t changeCount() const { return changes_; }
    // Every pixel that may differ from the background, as a bounding box (empty after a clear).
    QRect dirtyBounds() const;

private:
    // Where the pixels of a one-pixel line go (defined with the writer).
    struct ThinLineTarget;
    template <bool XMajor, typename MinorSequence>
    static void writeThinLine(ThinLineTarget& target, int from, int to, int minorLimit, MinorSequence&& minorAt);
    template <bool XMajor>
    void writeExactThinLine(QRgb value, int from, int to, int minor, ExactLineStep position);

    // Marks the rectangle, clamped to the image, as dirty and as written.
    void markRect(int top, int bottom, int left, int right);
    // Marks every pixel within `reach` of the segment, row by row.
    void markSegment(double x1, double y1, double x2, double y2, double reach);
    void thinLine(double x1, double y1, double x2, double y2, QRgb color);
    void thinCircle(double centerX, double centerY, double radius, QRgb color);
    // The same at a device scale other than 1.
    void scaledThinLine(double x1, double y1, double x2, double y2, QRgb color);
    void scaledThinCircle(double centerX, double centerY, double radius, QRgb color);
    // Every pixel written is marked in both masks at once, dirty and written, by these two: the
    // chunks of one row (the caller includes the rows), and the rows from first to last.
    void markBits(int y, Mask::Bits bits) {
        dirty_.setBits(y, bits);
        written_.setBits(y, bits);
    }
    void markRows(int first, int last) {
        dirty_.includeRows(first, last);
        written_.includeRows(first, last);
    }
    // Marks device pixels left to right of device row y as dirty and written (in design pixels);
    // the caller includes the design rows.
    void markDeviceSpan(int y, int left, int right) {
        markBits(grid_.designRow(y), Mask::spanBits(grid_.designColumn(left), grid_.designColumn(right)));
    }
    void includeDeviceRows(int top, int bottom) { markRows(grid_.designRow(top), grid_.designRow(bottom)); }
    // Device pixels written in one colour by a thin shape at a scale other than 1, and the device
    // rows it reached, which endDeviceRuns() includes in the masks.
    struct DeviceRuns {
        QRgb* pixels;
        std::size_t stride;
        QRgb value;
        int top;
        int bottom;
    };
    DeviceRuns beginDeviceRuns(QRgb color);
    // Device pixels left to right of device row y, written and marked.
    void writeDeviceRow(DeviceRuns& runs, int y, int left, int right) {
        QRgb* row = runs.pixels + static_cast<std::size_t>(y) * runs.stride;
        std::fill(row + left, row + right + 1, runs.value);
        markDeviceSpan(y, left, right);
        runs.top = std::min(runs.top, y);
        runs.bottom = std::max(runs.bottom, y);
    }
    void endDeviceRuns(const DeviceRuns& runs) {
        if (runs.top <= runs.bottom) {
            includeDeviceRows(runs.top, runs.bottom);
        }
    }
    // Calls run(deviceRow, from, to) for the device pixels of every run of marked chunks of `mask`:
    // the columns from to to of device row deviceRow.
    template <typename Run>
    void forEachDeviceRun(const Mask& mask, Run&& run) const;
    QPainter& painter();
    void finishPainting() const {
        if (painter_.isActive()) {
            painter_.end();
        }
    }

    DeviceGrid grid_{kWidth, kHeight};
    QImage image_;
    QImage background_;
    mutable QPainter painter_;  // after image_: ended before the image goes
    BorderFill borderFill_;
    int drawWidth_ = 1;
    FillStyle fillStyle_ = FillStyle::Transparent;
    QRgb fillColor_ = 0xFF000000U;

    std::uint64_t changes_ = 0;
    Mask dirty_;    // may differ from the background
    Mask written_;  // written or restored since forgetWrittenArea()
    // Written or restored before the last forgetWrittenArea() and since the last forgetStepArea():
    // the screen's mask is folded in when it is forgotten, so the drawing stays one mark a pixel.
    Mask stepWritten_;
    // Between beginConfined() and endConfined(): the area, the reach outside it whose pixels are
    // kept (in kept_, run by run), and the written area from before.
    Mask confinedArea_;
    Mask keptReach_;
    Mask writtenBefore_;
    std::vector<QRgb> kept_;
};

}  // namespace render
