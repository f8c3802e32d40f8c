#pragma once
// Painting of the exterior-angle wedges into the drawing area's image.
//
// One pattern for every wedge: outline its sector in black (its two lines and its circle), border
// fill from the seed inside the sector with the wedge's colour, then draw the circle again in white
// so that only the coloured sector and the black lines remain. The overlay objects showing sides and
// rays are invisible to the fill, so the painting draws its own black lines to close the sector.
// Neither routine clears the image; the fill style is transparent on entry and on return.

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"
#include "geometry/WedgeGeometry.h"
#include "render/DrawingSurface.h"
#include "render/SegmentClipping.h"

#include <QRgb>

#include <array>
#include <vector>

namespace render {

// What PaintExteriorWedges draws for one vertex, in the order it draws it: the side to the next
// vertex, the line through the vertex along the previous side and its extension, then the sector
// (black circle, fill from the seed, white circle). A repaint after a move compares these to find
// what changed (see WedgeRepaint.h).
struct WedgeStrokes {
    Segment side{};
    Segment extension{};
    geometry::Point apex;
    int radius = 0;
    geometry::PixelPoint seed;
    QRgb color = 0;
    bool sameSector(const WedgeStrokes& other) const;
};
bool operator==(const WedgeStrokes& a, const WedgeStrokes& b);
inline bool operator!=(const WedgeStrokes& a, const WedgeStrokes& b) { return !(a == b); }
using WedgeStrokeList = std::vector<WedgeStrokes>;

enum class WedgePart { Side, Extension, Sector };
inline constexpr std::array<WedgePart, 3> kWedgeParts{WedgePart::Side, WedgePart::Extension, WedgePart::Sector};

// The strokes of every vertex's wedge, vertex 0 first; none when the vertex count is out of range.
// Needs ComputeExteriorAngles to have run on the figure.
WedgeStrokeList PlanExteriorWedges(const geometry::FigureState& state, const geometry::ReadoutCaptions& captions);
// One part of a wedge, in one-pixel lines whatever draw width is in force (restored afterwards).
void PaintWedgeStrokes(DrawingSurface& surface, const WedgeStrokes& wedge, WedgePart part);

// The wedges of all vertices of the polygon, in one-pixel lines whatever draw width is in force;
// the draw width is restored afterwards. Needs ComputeExteriorAngles to have run on the figure.
void PaintExteriorWedges(DrawingSurface& surface, const geometry::FigureState& state,
                         const geometry::ReadoutCaptions& captions);

// The wedge of angle figure k where it now lies (row k of AngleFigure), with the bisector, radius and
// colour of vertex k. Its black lines and circle are drawn over in white afterwards, so only the
// coloured sector stays. Painted in one-pixel lines as well, restoring the draw width in force: in a
// wide eraser width the seed of a moved wedge would fall inside its own outline and stay uncoloured.
void PaintMovedWedge(DrawingSurface& surface, const geometry::FigureState& state,
                     const geometry::ReadoutCaptions& captions, int k);

}  // namespace render
