#include "render/WedgePainting.h"

#include "geometry/WedgeGeometry.h"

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
void fillSector(DrawingSurface& surface, const ReadoutCaptions& captions, int vertex, Point apex, double bisector) {
    surface.circle(apex.x, apex.y, geometry::WedgeRadius(captions, vertex), kBlackRgb);
    surface.setFillStyle(FillStyle::Solid);
    surface.setFillColor(paletteColor(geometry::WedgeColor(vertex)));
    const geometry::PixelPoint seed = geometry::FillSeed(apex, bisector);
    surface.floodFill(seed.x, seed.y, kBlackRgb);
    surface.setFillStyle(FillStyle::Transparent);
    // The readout is read again, as the outline was drawn from it.
    surface.circle(apex.x, apex.y, geometry::WedgeRadius(captions, vertex), kWhiteRgb);
}

}  // namespace

void PaintExteriorWedges(DrawingSurface& surface, const FigureState& state, const ReadoutCaptions& captions) {
    const int n = state.VertexCount;
    if (n < geometry::kMinVertexCount || n > geometry::kMaxVertexCount) {
        return;
    }
    const int widthInForce = surface.drawWidth();
    surface.setDrawWidth(1);

    // Vertex 0: its next side, then the extension alone, taken from the closing row.
    const Point first = state.vertex(0);
    const Point second = state.vertex(1);
    const Point closing = state.vertex(n);
    const Point beforeClosing = state.vertex(n - 1);
    surface.line(first.x, first.y, second.x, second.y, kBlackRgb);
    surface.line(2.0F * closing.x - beforeClosing.x, 2.0F * closing.y - beforeClosing.y, closing.x, closing.y,
                 kBlackRgb);
    fillSector(surface, captions, 0, first, geometry::WedgeBisector(state, 0, geometry::WedgePlace::InPolygon));

    for (int i = 1; i < n; ++i) {
        const Point here = state.vertex(i);
        const Point next = state.vertex(i + 1);
        const Point previous = state.vertex(i - 1);
        const Point extension = geometry::ExtensionPoint(state, i);
        surface.line(here.x, here.y, next.x, next.y, kBlackRgb);
        // One straight line through the vertex: the extension and, once more, the previous side.
        surface.line(extension.x, extension.y, previous.x, previous.y, kBlackRgb);
        fillSector(surface, captions, i, here, geometry::WedgeBisector(state, i, geometry::WedgePlace::InPolygon));
    }
    surface.setDrawWidth(widthInForce);
}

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
    fillSector(surface, captions, k, apex, geometry::WedgeBisector(state, k, geometry::WedgePlace::MovedFigure));
    surface.line(apex.x, apex.y, side.x, side.y, kWhiteRgb);
    surface.line(apex.x, apex.y, ray.x, ray.y, kWhiteRgb);
    surface.setDrawWidth(widthInForce);
}

}  // namespace render
