#include "app/FitToScreen.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The number of 0.05 steps s with extent * s / 20 <= room, in integers so that 1.55 is not
// 1.5499999 and a frame of exactly the room still fits.
int StepsThatFit(int room, int extent) {
    if (room <= 0 || extent <= 0) {
        return 0;
    }
    return static_cast<int>(static_cast<long long>(room) * kFitSteps / extent);
}

int CentredStart(int start, int room, int size) { return size >= room ? start : start + (room - size) / 2; }

}  // namespace

double FitScale(int availableWidth, int availableHeight, int innerWidth, int innerHeight, int decorationWidth,
                int decorationHeight, int minimumSteps) {
    const int steps = std::min(StepsThatFit(availableWidth - decorationWidth, innerWidth),
                               StepsThatFit(availableHeight - decorationHeight, innerHeight));
    return static_cast<double>(std::max({steps, minimumSteps, 1})) / kFitSteps;
}

PageFit FitPage(int cssWidth, int cssHeight, double ratio, int innerWidth, int innerHeight) {
    const auto device = [ratio](int css) { return static_cast<int>(std::floor(css * ratio)); };
    PageFit fit;
    fit.scale = FitScale(device(cssWidth), device(cssHeight), innerWidth, innerHeight, 0, 0, 1);
    fit.factor = fit.scale / ratio;
    // Compared in the steps' own integers, so that a factor of exactly one half is legible.
    fit.legible = fit.factor * kFitSteps + 1e-9 >= kSmallestLegibleFactor * kFitSteps;
    return fit;
}

int DeviceAlignedCorner(int centred, double factor, double ratio) {
    const auto onGrid = [factor, ratio](int corner) {
        const double device = static_cast<double>(std::lround(corner * factor)) * ratio;
        return std::abs(device - std::round(device)) < 1e-6;
    };
    // Nearest first, the smaller of two equally near first; a ratio of n/4 (1.25, 1.75) repeats
    // every four CSS pixels, and a factor below 1 takes no more than a window pixel to each.
    for (int offset = 0; offset <= 8; ++offset) {
        for (const int corner : {centred - offset, centred + offset}) {
            if (corner >= 0 && corner <= 2 * centred && onGrid(corner)) {
                return corner;
            }
        }
    }
    return centred;
}

Point CentredFrame(const Rect& available, int frameWidth, int frameHeight) {
    return {CentredStart(available.left, available.width, frameWidth),
            CentredStart(available.top, available.height, frameHeight)};
}

}  // namespace app
