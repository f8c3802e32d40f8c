#pragma once
// The scale at which the window fills a screen, and where its frame goes. Plain C++ on device
// pixels (the screen's own pixels, whatever scale the program runs at).

namespace app {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

// Scales are chosen in steps of 1/kFitSteps (0.05).
constexpr int kFitSteps = 20;

// The largest multiple of 0.05 at which an inner area of innerWidth x innerHeight, grown by the
// window manager's decorations (decorationWidth x decorationHeight, which do not scale), fits in an
// available area of availableWidth x availableHeight; never below `minimumSteps` steps: 1, the size
// the window was designed at, for a desktop, where a screen too small for it gets the window at that
// size. A browser's page, which cannot be moved about like a window, may shrink the window as far
// as to one step.
double FitScale(int availableWidth, int availableHeight, int innerWidth, int innerHeight, int decorationWidth,
                int decorationHeight, int minimumSteps = kFitSteps);

// A browser's page fitted to its viewport of cssWidth x cssHeight CSS pixels at `ratio` device
// pixels to one: the window's scale in device pixels (FitScale on the viewport's device pixels,
// down to one step), the factor in CSS pixels that makes, and whether the window is legible at it.
struct PageFit {
    double scale = 1;
    double factor = 1;
    bool legible = true;
};
// Below this factor the window's smallest captions are too small to read: the page says so
// instead of showing the window.
constexpr double kSmallestLegibleFactor = 0.5;
PageFit FitPage(int cssWidth, int cssHeight, double ratio, int innerWidth, int innerHeight);

// A page's window corner along one side, in window pixels, at or next to `centred`: one whose place
// in CSS pixels (window pixels times `factor`, rounded to whole CSS pixels as the browser's window
// is placed) is a whole number of device pixels at `ratio`. Off the device grid, the browser shows
// the window's canvas resampled a fraction of a pixel off, blurred. At ratios 1 and 2 every CSS
// pixel is on the grid: `centred` itself. Never moves further from the centre than twice
// `centred`, the room there is on that side.
int DeviceAlignedCorner(int centred, double factor, double ratio);

// The top-left corner of a frame of frameWidth x frameHeight centred in `available`; along a side
// where the frame is larger, the frame starts at the available area's edge, so that the title bar
// stays on the screen.
Point CentredFrame(const Rect& available, int frameWidth, int frameHeight);

}  // namespace app
