/*
 * Maps between design pixels and device pixels by where the pixel centres fall. At a scale other
 * than 1, setScale has to run first: it stores the scale and fills the tables that the header's
 * lookups read, one set for columns and one for rows. resample takes the stored scale as the new
 * one, while devicePixel computes its answer directly, without the tables.
 */
#include "render/DeviceGrid.h"

#include <algorithm>
#include <cmath>

namespace render {

// Rounds up, so that a fraction of a pixel at the right or bottom edge still gets a device pixel:
// 101 design columns at 1.25 make 126.25, hence 127.
QSize DeviceGrid::deviceSize(double scale) const {
    return {static_cast<int>(std::ceil(designWidth_ * scale)), static_cast<int>(std::ceil(designHeight_ * scale))};
}

void DeviceGrid::setScale(double scale) {
    scale_ = scale;
    thickness_ = std::max(1, static_cast<int>(std::lround(scale)));
    const QSize size = deviceSize(scale);
    const auto build = [this](int designCount, int deviceCount, std::vector<int>& designOf, std::vector<int>& first,
                              std::vector<int>& last) {
        designOf.assign(static_cast<std::size_t>(deviceCount), 0);
        first.assign(static_cast<std::size_t>(designCount), deviceCount);
        last.assign(static_cast<std::size_t>(designCount), -1);
        for (int d = 0; d < deviceCount; ++d) {
            // The clamp takes in the rounded-up last pixel: with 101 columns at 1.25, device
            // column 126 has its centre at 126.5 / 1.25 = 101.2 and goes to design column 100.
            const int design = std::clamp(static_cast<int>(std::floor((d + 0.5) / scale_)), 0, designCount - 1);
            designOf[static_cast<std::size_t>(d)] = design;
            first[static_cast<std::size_t>(design)] = std::min(first[static_cast<std::size_t>(design)], d);
            last[static_cast<std::size_t>(design)] = d;
        }
        // Above 1 every design pixel holds the centre of one device pixel or more; below 1 one that
        // holds none gets the empty range just after its left (upper) neighbour's, so that a run of
        // design pixels still covers exactly the device pixels whose centres lie in it.
        for (int i = 0; i < designCount; ++i) {
            // Works upward, since each empty range builds on the neighbour before it. At 0.5,
            // design pixel 2 holds no centre and pixel 1 ends at 0, so pixel 2 gets first 1, last
            // 0.
            if (last[static_cast<std::size_t>(i)] < 0) {
                first[static_cast<std::size_t>(i)] = i == 0 ? 0 : last[static_cast<std::size_t>(i - 1)] + 1;
                last[static_cast<std::size_t>(i)] = first[static_cast<std::size_t>(i)] - 1;
            }
        }
    };
    build(designWidth_, size.width(), designColumn_, firstDeviceColumn_, lastDeviceColumn_);
    build(designHeight_, size.height(), designRow_, firstDeviceRow_, lastDeviceRow_);
}

QImage DeviceGrid::resample(const QImage& source, double previousScale) const {
    const double ratio = previousScale / scale_;  // old device pixels per new one
    const QSize size = deviceSize(scale_);
    const auto sourceIndices = [ratio](int count, int sourceCount) {
        std::vector<int> indices(static_cast<std::size_t>(count));
        for (int d = 0; d < count; ++d) {
            // From scale 1 to 2 the ratio is 0.5: new pixels 0 and 1 take old pixel 0, new pixel 2
            // takes old pixel 1.
            indices[static_cast<std::size_t>(d)] =
                std::clamp(static_cast<int>(std::floor((d + 0.5) * ratio)), 0, sourceCount - 1);
        }
        return indices;
    };
    const QImage input = source.convertToFormat(QImage::Format_RGB32);
    const std::vector<int> columns = sourceIndices(size.width(), input.width());
    const std::vector<int> rows = sourceIndices(size.height(), input.height());
    QImage result(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(input.constScanLine(rows[static_cast<std::size_t>(y)]));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            to[x] = from[columns[static_cast<std::size_t>(x)]];
        }
    }
    result.setDevicePixelRatio(scale_);
    return result;
}

QPoint DeviceGrid::devicePixel(int x, int y) const {
    if (scale_ == 1.0) {
        return {x, y};
    }
    return {static_cast<int>(std::floor((x + 0.5) * scale_)), static_cast<int>(std::floor((y + 0.5) * scale_))};
}

}  // namespace render
