#pragma once
// How the drawing surface's design pixels lie on its device pixels at a device scale s: which
// design pixel each device column and row belongs to (the one holding its centre), which device
// columns and rows each design pixel owns, and the resampling of a picture from one scale to
// another. At s = 1 the two grids are the same and no table is built.

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstddef>
#include <vector>

namespace render {

class DeviceGrid {
public:
    DeviceGrid(int designWidth, int designHeight) : designWidth_(designWidth), designHeight_(designHeight) {}

    double scale() const { return scale_; }
    // The thickness, in device pixels, of a line or circle outline of one design pixel.
    int thickness() const { return thickness_; }
    // The image's size in device pixels at a scale.
    QSize deviceSize(double scale) const;

    // Takes the scale and builds the tables for it.
    void setScale(double scale);
    // The picture (of the previous scale's device size) at the current scale: each new pixel takes
    // the old pixel under its centre, so every colour stays exact, a band of the old thickness is
    // never skipped, and going back to the old scale gives the old picture again.
    QImage resample(const QImage& source, double previousScale) const;

    // The device pixel at the centre of a design pixel.
    QPoint devicePixel(int x, int y) const;

    // At a scale other than 1: the design column and row of a device column and row, and the first
    // and last device column and row of a design column and row (an empty range, last < first, for a
    // design pixel that holds no device pixel's centre).
    int designColumn(int deviceX) const { return designColumn_[static_cast<std::size_t>(deviceX)]; }
    int designRow(int deviceY) const { return designRow_[static_cast<std::size_t>(deviceY)]; }
    int firstDeviceColumn(int x) const { return firstDeviceColumn_[static_cast<std::size_t>(x)]; }
    int lastDeviceColumn(int x) const { return lastDeviceColumn_[static_cast<std::size_t>(x)]; }
    int firstDeviceRow(int y) const { return firstDeviceRow_[static_cast<std::size_t>(y)]; }
    int lastDeviceRow(int y) const { return lastDeviceRow_[static_cast<std::size_t>(y)]; }

private:
    int designWidth_;
    int designHeight_;
    double scale_ = 1.0;
    int thickness_ = 1;
    std::vector<int> designColumn_;
    std::vector<int> designRow_;
    std::vector<int> firstDeviceColumn_;
    std::vector<int> lastDeviceColumn_;
    std::vector<int> firstDeviceRow_;
    std::vector<int> lastDeviceRow_;
};

}  // namespace render
