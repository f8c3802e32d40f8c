/*
 * Works out the lines and sector of each exterior-angle wedge from the figure and its readouts,
 * then draws them on the surface. Planning is kept apart from painting, so a planned list can be
 * compared with an earlier one and its parts drawn singly. Both the polygon's wedges and a moved
 * one end in the same sector fill, which needs the two black lines already in place because the
 * fill stops at black. The callers set a width of one pixel around the drawing and put the old
 * width back.
 */
#include "render/WedgePainting.h"

#include "geometry/WedgeGeometry.h"
#include "render/SegmentClipping.h"

#include <cmath>

namespace render {

using geometry::FigureState;
using geometry::paletteColor;
using geometry::Point;
using geometry::ReadoutCaptions;

namespace {

const QRgb kBlackRgb = paletteColor(geometry::kBlack);
const QRgb kWhiteRgb = paletteColor(geometry::kWhite);

// The part every wedge shares once its two black lines are drawn: the black circle, the solid fill
// from the seed inside the sector, the white circle over the outline.
void fillSector(DrawingSurface& surface, Point apex, int radius, geometry::PixelPoint seed, QRgb color) {
    // The black circle closes the open side of the sector and so has to precede the fill. The
    // white one after it uses the same centre and radius, so it covers that same outline.
    surface.circle(apex.x, apex.y, radius, kBlackRgb);
    surface.setFillStyle(FillStyle::Solid);
    surface.setFillColor(color);
    surface.floodFill(seed.x, seed.y, kBlackRgb);
    surface.setFillStyle(FillStyle::Transparent);
    surface.circle(apex.x, apex.y, radius, kWhiteRgb);
}

// Compares exactly and in order: a segment with its ends swapped counts as different, and one with
// a NaN coordinate differs even from itself.
bool sameSegment(const Segment& a, const Segment& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

}  // namespace

bool operator==(const WedgeStrokes& a, const WedgeStrokes& b) {
    return sameSegment(a.side, b.side) && sameSegment(a.extension, b.extension) && a.sameSector(b);
}

// Covers just the values fillSector works from, so a wedge whose lines moved can still have an
// unchanged sector.
bool WedgeStrokes::sameSector(const WedgeStrokes& other) const {
    return apex == other.apex && radius == other.radius && seed == other.seed && color == other.color;
}

WedgeStrokeList PlanExteriorWedges(const FigureState& state, const ReadoutCaptions& captions) {
    WedgeStrokeList strokes;
    const int n = state.VertexCount;
    if (n < geometry::kMinVertexCount || n > geometry::kMaxVertexCount) {
        return strokes;
    }
    const auto sector = [&](WedgeStrokes& wedge, int i, Point apex) {
        wedge.apex = apex;
        // The readout is read again, as the outline was drawn from it.
        wedge.radius = geometry::WedgeRadius(captions, i);
        wedge.seed = geometry::FillSeed(apex, geometry::WedgeBisector(state, i, geometry::WedgePlace::InPolygon));
        wedge.color = paletteColor(geometry::WedgeColor(i));
    };
    // Vertex 0: its next side, then the extension alone, taken from the closing row.
    const Point first = state.vertex(0);
    // With the count in range there is always a vertex 1 and a row n − 1. Row n has to repeat
    // vertex 0, or the extension below would miss the apex of this wedge.
    const Point second = state.vertex(1);
    const Point closing = state.vertex(n);
    const Point beforeClosing = state.vertex(n - 1);
    // This reference is last used before the loop appends again, since a growing vector may move
    // its elements.
    WedgeStrokes& zero = strokes.emplace_back();
    zero.side = {first.x, first.y, second.x, second.y};
    // The point before the closing row mirrored through it: from (60, 50) to (100, 50) the
    // extension starts at 2·100 − 60 = 140, so at (140, 50). The side arriving at vertex 0 isn't
    // part of this stroke; it comes as the side of vertex n − 1.
    zero.extension = {2.0F * closing.x - beforeClosing.x, 2.0F * closing.y - beforeClosing.y, closing.x, closing.y};
    sector(zero, 0, first);
    for (int i = 1; i < n; ++i) {
        const Point here = state.vertex(i);
        // For the last vertex, i = n − 1, this reads the closing row, so its side completes the
        // outline.
        const Point next = state.vertex(i + 1);
        const Point previous = state.vertex(i - 1);
        const Point extension = geometry::ExtensionPoint(state, i);
        WedgeStrokes& wedge = strokes.emplace_back();
        wedge.side = {here.x, here.y, next.x, next.y};
        // One straight line through the vertex: the extension and, once more, the previous side.
        wedge.extension = {extension.x, extension.y, previous.x, previous.y};
        sector(wedge, i, here);
    }
    return strokes;
}

// Saves and restores the width on every call, so parts can be drawn singly. Their order is up to
// the caller: a sector drawn before its two lines would have no border there to stop the fill.
void PaintWedgeStrokes(DrawingSurface& surface, const WedgeStrokes& wedge, WedgePart part) {
    const int widthInForce = surface.drawWidth();
    surface.setDrawWidth(1);
    switch (part) {
    case WedgePart::Side:
        surface.line(wedge.side.x1, wedge.side.y1, wedge.side.x2, wedge.side.y2, kBlackRgb);
        break;
    case WedgePart::Extension:
        surface.line(wedge.extension.x1, wedge.extension.y1, wedge.extension.x2, wedge.extension.y2, kBlackRgb);
        break;
    case WedgePart::Sector:
        fillSector(surface, wedge.apex, wedge.radius, wedge.seed, wedge.color);
        break;
    }
    surface.setDrawWidth(widthInForce);
}

void PaintExteriorWedges(DrawingSurface& surface, const FigureState& state, const ReadoutCaptions& captions) {
    // Wedges are finished one at a time in list order, so where two overlap the later one writes
    // over the earlier.
    for (const WedgeStrokes& wedge : PlanExteriorWedges(state, captions)) {
        for (const WedgePart part : kWedgeParts) {
            PaintWedgeStrokes(surface, wedge, part);
        }
    }
}

// An index outside the polygon's vertices draws nothing. The lines come from row k of the angle
// figures, and the bisector is asked for that moved figure, so the seed matches the lines drawn
// here and not those at the polygon's vertex.
void PaintMovedWedge(DrawingSurface& surface, const FigureState& state, const ReadoutCaptions& captions, int k) {
    if (k < 0 || k >= state.VertexCount) {
        return;
    }
    const geometry::AngleFigureRow& figure = state.AngleFigure[static_cast<std::size_t>(k)];
    const Point apex = figure.Apex;
    const Point side = figure.SideEnd;
    const Point ray = figure.RayEnd;
    const int widthInForce = surface.drawWidth();
    surface.setDrawWidth(1);
    surface.line(apex.x, apex.y, side.x, side.y, kBlackRgb);
    surface.line(apex.x, apex.y, ray.x, ray.y, kBlackRgb);
    fillSector(surface, apex, geometry::WedgeRadius(captions, k),
               geometry::FillSeed(apex, geometry::WedgeBisector(state, k, geometry::WedgePlace::MovedFigure)),
               paletteColor(geometry::WedgeColor(k)));
    // The lines turn white only once the fill is done, since until then they are its border. The
    // same end points in the same order light the same pixels as the black lines did.
    surface.line(apex.x, apex.y, side.x, side.y, kWhiteRgb);
    surface.line(apex.x, apex.y, ray.x, ray.y, kWhiteRgb);
    surface.setDrawWidth(widthInForce);
}

}  // namespace render
