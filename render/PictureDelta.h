#pragma once
// The difference between two pictures of one size, kept small: on each row where they differ, the
// span from the first to the last differing pixel, with the pixels of both sides as runs of one
// colour. Applied to a picture that holds one side, it gives the other, pixel for pixel.
//
// The undo history keeps one of these for every change of the drawing area's image. The pictures
// of the drawing area are mostly runs of one colour (white, the wedges' fills, the background), so
// a whole repaint of the wedges costs a few kilobytes rather than the image's megabytes.

#include "render/DrawingSurface.h"

#include <QImage>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// One colour repeated.
struct PixelRun {
    QRgb value;
    std::uint32_t length;
};

// A picture kept as runs of one colour, row by row: small for the drawing area's pictures, and
// compared with an image by reading the image alone.
class RunPicture {
public:
    RunPicture() = default;
    explicit RunPicture(const QImage& image);
    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t bytes() const;

private:
    friend class PictureDelta;
    int width_ = 0;
    int height_ = 0;
    // Every row's runs one after another, top to bottom, so that a walk down the picture reads
    // memory in order: row y's are runs_[starts_[y], starts_[y + 1]).
    std::vector<PixelRun> runs_;
    std::vector<std::uint32_t> starts_;
    std::vector<PixelRun> spare_;  // the storage of the next runs_, kept between records
};

class PictureDelta {
public:
    using Mask = DrawingSurface::Mask;

    // `base` holds the before side, `after` (32-bit pixels, the same size) the after side; `base`
    // is made to hold the after side. Only the pixels of the design pixels that `first` or
    // `second` names are compared (a device row or column belongs to every design one it overlaps
    // at `scale`); every pixel when `first` is null.
    static PictureDelta recordInto(RunPicture& base, const QImage& after, const Mask* first = nullptr,
                                   const Mask* second = nullptr, double scale = 1.0);
    // The same between two images, every pixel compared.
    static PictureDelta between(const QImage& before, const QImage& after);

    bool isEmpty() const { return rows_.empty(); }
    // `image` holds the after side (the before side): it is made to hold the other. False, and
    // nothing written, when its size is not the one compared.
    bool toBefore(QImage& image) const { return write(image, true); }
    bool toAfter(QImage& image) const { return write(image, false); }
    // The memory this delta holds.
    std::size_t bytes() const {
        return sizeof(*this) + rows_.capacity() * sizeof(Row) + runs_.capacity() * sizeof(Run);
    }

private:
    using Run = PixelRun;
    // The span [left, left + width) of device row y; its before runs are runs_[first, middle), its
    // after runs runs_[middle, end).
    struct Row {
        int y;
        int left;
        std::uint32_t first;
        std::uint32_t middle;
        std::uint32_t end;
    };
    void encode(const QRgb* pixels, int count);
    bool write(QImage& image, bool before) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Row> rows_;
    std::vector<Run> runs_;
};

}  // namespace render
