#include "render/WedgeRepaint.h"

#include "render/SegmentClipping.h"

#include <array>
#include <cmath>

namespace render {

namespace {

using Mask = DrawingSurface::Mask;

// Within this many design pixels of its ideal position every pixel a one-pixel stroke lights lies.
// At scale 1 a line's pixel is its ideal position rounded along one axis, its ends rounded to whole
// pixels, and a circle's centre and radius are rounded: half a pixel at most. At other scales a
// band of round(s) device pixels reaches half a design pixel either side, and a device pixel
// belongs to the design pixel holding its centre: a pixel and a half at most.
double strokeReach(double scale) { return scale == 1.0 ? 1.0 : 2.0; }

bool finite(const Segment& s) {
    return std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) && std::isfinite(s.y2);
}

bool finite(const WedgeStrokes& wedge) {
    return finite(wedge.side) && finite(wedge.extension) && std::isfinite(wedge.apex.x) && std::isfinite(wedge.apex.y);
}

// Marks every chunk the part may write.
void markPart(Mask& mask, const WedgeStrokes& wedge, WedgePart part, double reach) {
    if (part == WedgePart::Sector) {
        const double outer = wedge.radius + reach;
        mask.markRect(Mask::floorToInt(wedge.apex.y - outer), Mask::floorToInt(wedge.apex.y + outer) + 1,
                      Mask::floorToInt(wedge.apex.x - outer), Mask::floorToInt(wedge.apex.x + outer) + 1);
        return;
    }
    Segment segment = part == WedgePart::Side ? wedge.side : wedge.extension;
    if (!clipSegment(segment, -reach, -reach, DrawingSurface::kWidth + reach, DrawingSurface::kHeight + reach)) {
        return;
    }
    const bool any = Mask::forEachRowGroup(
        segment.x1, segment.y1, segment.x2, segment.y2, reach, 1,
        [&mask](int first, int /*last*/, int left, int right) { mask.setBits(first, Mask::spanBits(left, right)); });
    if (any) {
        mask.includeRows(
            std::max(Mask::floorToInt(std::min(segment.y1, segment.y2) - reach), 0),
            std::min(Mask::floorToInt(std::max(segment.y1, segment.y2) + reach) + 1, DrawingSurface::kHeight - 1));
    }
}

bool samePart(const WedgeStrokes& a, const WedgeStrokes& b, WedgePart part) {
    switch (part) {
    case WedgePart::Side:
        return a.side.x1 == b.side.x1 && a.side.y1 == b.side.y1 && a.side.x2 == b.side.x2 && a.side.y2 == b.side.y2;
    case WedgePart::Extension:
        return a.extension.x1 == b.extension.x1 && a.extension.y1 == b.extension.y1 &&
               a.extension.x2 == b.extension.x2 && a.extension.y2 == b.extension.y2;
    case WedgePart::Sector:
        return a.sameSector(b);
    }
    return false;
}

}  // namespace

WedgeRepaint::Kind WedgeRepaint::repaint(DrawingSurface& surface, const geometry::FigureState& state,
                                         const geometry::ReadoutCaptions& captions) {
    WedgeStrokeList after = PlanExteriorWedges(state, captions);
    const bool partial = surface_ == &surface && surface.changeCount() == changeCount_ &&
                         after.size() == strokes_.size() && repaintChanged(surface, after);
    if (!partial) {
        surface.clear();
        for (const WedgeStrokes& wedge : after) {
            for (const WedgePart part : kWedgeParts) {
                PaintWedgeStrokes(surface, wedge, part);
            }
        }
    }
    strokes_ = std::move(after);
    if (!partial) {
        markAllParts(surface.deviceScale());
    }
    surface_ = &surface;
    changeCount_ = surface.changeCount();
    return partial ? Kind::Partial : Kind::Whole;
}

void WedgeRepaint::markAllParts(double scale) {
    masks_.resize(strokes_.size());
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
        for (std::size_t p = 0; p < kWedgeParts.size(); ++p) {
            masks_[i][p].clear();
            if (finite(strokes_[i])) {  // else no partial repaint follows
                markPart(masks_[i][p], strokes_[i], kWedgeParts[p], strokeReach(scale));
            }
        }
    }
}

bool WedgeRepaint::repaintChanged(DrawingSurface& surface, const WedgeStrokeList& after) {
    const std::size_t count = after.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!finite(after[i]) || !finite(strokes_[i])) {
            return false;
        }
    }
    const double reach = strokeReach(surface.deviceScale());
    // The moved parts where they were and where they are now; their masks become the new ones.
    area_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t p = 0; p < kWedgeParts.size(); ++p) {
            if (!samePart(strokes_[i], after[i], kWedgeParts[p])) {
                DrawingSurface::Mask& mask = masks_[i][p];
                area_.unite(mask);
                mask.clear();
                markPart(mask, after[i], kWedgeParts[p], reach);
                area_.unite(mask);
            }
        }
    }
    if (area_.isEmpty()) {
        return true;  // nothing moved: the image is the whole repaint's already
    }
    constexpr std::size_t kSector = 2;
    static_assert(kWedgeParts[kSector] == WedgePart::Sector, "the sector is the wedge's last part");
    // Sectors reaching the area are taken in whole, until no more reach it.
    std::array<bool, geometry::kMaxVertexCount> whole{};
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!whole[i] && masks_[i][kSector].intersects(area_)) {
                area_.unite(masks_[i][kSector]);
                whole[i] = true;
                grew = true;
            }
        }
    }
    // Every part that reaches the area is drawn again; it may write anywhere along its stroke.
    reach_ = area_;
    std::array<std::array<bool, kWedgeParts.size()>, geometry::kMaxVertexCount> redraw{};
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t p = 0; p < kWedgeParts.size(); ++p) {
            if (masks_[i][p].intersects(area_)) {
                redraw[i][p] = true;
                reach_.unite(masks_[i][p]);
            }
        }
    }
    surface.beginConfined(area_, reach_);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t p = 0; p < kWedgeParts.size(); ++p) {
            if (redraw[i][p]) {
                PaintWedgeStrokes(surface, after[i], kWedgeParts[p]);
            }
        }
    }
    return surface.endConfined();
}

}  // namespace render
