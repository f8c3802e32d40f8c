#pragma once
// The clear and repaint of every wedge after a vertex moves, drawn over only what the move changed.
//
// Moving vertex k changes its two sides, the lines along them through k and k + 1, and the sectors
// at k − 1, k and k + 1 (their radius and bisector follow the angles there). When the surface still
// holds exactly what the last repaint left (nothing drawn, cleared, rescaled or given a background
// since), the image differs from the whole repaint's only where those strokes lay before or lie
// now. That area is restored to the background and every stroke that reaches it is drawn again,
// in the whole repaint's order, confined to it (DrawingSurface::beginConfined); so every pixel in
// it goes through the same writes as in the whole repaint.
//
// Lines and circles light the same pixels whatever lies below them; only a fill depends on what it
// meets. A sector's fill starts 10 pixels from its apex, inside its own circle of 30 or 40, and is
// closed in by that circle, so it never leaves the circle's square: a sector whose square reaches
// the area is taken in whole, and every fill drawn again meets, inside its circle, exactly what it
// met in the whole repaint. Fills outside the area meet what they met last time.
//
// Anywhere that cannot be shown equal the repaint is whole, as before: the first repaint, another
// vertex count, any change of the surface in between, a stroke with a coordinate that is not a
// number, and (a safety net) any drawing that wrote outside the reach it was given.

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"
#include "render/DrawingSurface.h"
#include "render/WedgePainting.h"

#include <array>
#include <cstdint>
#include <vector>

namespace render {

class WedgeRepaint {
public:
    enum class Kind { Whole, Partial };
    // Clears the surface and paints every wedge of the figure, or the same over the changed area
    // alone; says which.
    Kind repaint(DrawingSurface& surface, const geometry::FigureState& state,
                 const geometry::ReadoutCaptions& captions);
    // The next repaint is whole.
    void forget() { surface_ = nullptr; }

private:
    bool repaintChanged(DrawingSurface& surface, const WedgeStrokeList& after);

    using PartMasks = std::array<DrawingSurface::Mask, kWedgeParts.size()>;
    // The chunks every part of the wedges may write, of those last painted: a part that did not move
    // keeps its mask, so that a move works out only the masks of what it moved.
    void markAllParts(double scale);

    const DrawingSurface* surface_ = nullptr;
    std::uint64_t changeCount_ = 0;
    WedgeStrokeList strokes_;
    std::vector<PartMasks> masks_;
    DrawingSurface::Mask area_;  // reused by every repaint
    DrawingSurface::Mask reach_;
};

}  // namespace render
