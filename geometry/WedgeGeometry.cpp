#include "geometry/WedgeGeometry.h"

#include <climits>
#include <cmath>

namespace geometry {

int previousVertex(const FigureState& state, int i) { return i >= 1 ? i - 1 : state.VertexCount - 1; }

Point ExtensionPoint(const FigureState& state, int i) {
    const Point here = state.vertex(i);
    const Point previous = state.vertex(previousVertex(state, i));
    return {2.0F * here.x - previous.x, 2.0F * here.y - previous.y};
}

double WedgeBisector(const FigureState& state, int i, WedgePlace place) {
    const int row = i;
    const double forward = state.ForwardAngle[row];
    const double backward = state.BackwardAngle[row];
    const double middle = (backward + forward) / 2.0;
    if (backward > forward) {
        return middle - 90.0;
    }
    if (backward < forward) {
        return middle + 90.0;
    }
    // Both neighbours in exactly the same direction: the angle is a full half-turn and either side
    // would do; a moved figure of vertex 0 takes the other one.
    return place == WedgePlace::MovedFigure && i == 0 ? middle - 90.0 : middle + 90.0;
}

int WedgeRadius(const ReadoutCaptions& captions, int i) {
    return parseCaption(captions.rows[i].view()) >= 40 ? 30 : 40;
}

namespace {

// Nearest whole number, halves to the even neighbour, saturated to the int range so that a figure
// dragged absurdly far away still yields a seed (one that lies outside the image).
int roundHalfToEven(double value) {
    if (!(value > static_cast<double>(INT_MIN))) {
        return INT_MIN;
    }
    if (!(value < static_cast<double>(INT_MAX))) {
        return INT_MAX;
    }
    const double whole = std::floor(value);
    const double fraction = value - whole;
    double rounded = whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        rounded = whole + 1.0;
    }
    return static_cast<int>(rounded);
}

}  // namespace

PixelPoint FillSeed(Point apex, double bisectorDegrees) {
    const double radians = kPi * bisectorDegrees / 180.0;
    const double x = static_cast<double>(apex.x) + 10.0 * std::cos(radians);
    const double y = static_cast<double>(apex.y) - 10.0 * std::sin(radians);
    return {roundHalfToEven(x), roundHalfToEven(y)};
}

PaletteIndex WedgeColor(int i) { return static_cast<PaletteIndex>(14 - i); }

void BuildAngleFigure(FigureState& state, int i) {
    AngleFigureRow& row = state.AngleFigure[i];
    row.Apex = state.vertex(i);
    row.SideEnd = state.vertex(i + 1);
    row.RayEnd = ExtensionPoint(state, i);
}

}  // namespace geometry
