#pragma once
// Geometry of one exterior-angle wedge: a circular sector centred on a vertex, between the side
// towards the next vertex and the extension of the side arriving from the previous vertex.
// Conventions: see FigureState.h. Nothing here draws; render/WedgePainting.h does.

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"

namespace geometry {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint& a, const PixelPoint& b) { return a.x == b.x && a.y == b.y; }
};

// Previous vertex of i: i - 1, and n - 1 for vertex 0.
int previousVertex(const FigureState& state, int i);

// 2·P(i) − P(prev(i)): beyond vertex i on the line of the previous side, as far as that side is
// long. May lie outside the drawing area.
Point ExtensionPoint(const FigureState& state, int i);

// Where a wedge is painted: at its vertex of the polygon, or at a moved angle figure (exterior-angle
// mode). Only the tie rule of vertex 0 tells them apart.
enum class WedgePlace { InPolygon, MovedFigure };

// Direction (degrees, not reduced to 0..360; between -90 and 450) halving the exterior angle of
// vertex i, pointing into it.
double WedgeBisector(const FigureState& state, int i, WedgePlace place);

// 30 pixels for a readout of 40 or more, otherwise 40 (narrow and reflex angles get the larger one).
// Reads the readout caption, so the closing readout of the last vertex decides for it.
int WedgeRadius(const ReadoutCaptions& captions, int i);

// 10 pixels from the apex along the bisector, each coordinate rounded to the nearest whole pixel with
// halves going to the even neighbour.
PixelPoint FillSeed(Point apex, double bisectorDegrees);

// PaletteIndex 14 − i: yellow, magenta, red, cyan, green, blue, grey, light grey.
PaletteIndex WedgeColor(int i);

// Row i of AngleFigure from the polygon: Apex = P(i), SideEnd = P(i+1), RayEnd = ExtensionPoint(i).
void BuildAngleFigure(FigureState& state, int i);

}  // namespace geometry
