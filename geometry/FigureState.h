#pragma once
// The state record of the figure and of the tools.
//
// Conventions used throughout geometry/:
//  * Coordinates are pixels of the drawing area, origin at its top-left corner, x to the right and
//    y DOWNWARDS (screen convention), held in single precision like the vertex tables.
//  * Directions are degrees in [0, 360), counterclockwise from the positive x axis with y taken
//    UPWARDS (mathematical convention): 0 points right, 90 points up the screen.
//  * The degree/radian conversion uses 3.14 for pi everywhere (see kPi), on purpose: the readouts a
//    pupil sees are defined with that value.
//  * Every table has 9 rows. With n = VertexCount, rows 0..n-1 are the vertices and, in the vertex
//    tables, row n is the closing row: a copy of row 0.
//  * Flags are 16-bit integers holding 0 or 1; numbers counted from 1 (GrabbedVertex, LineSlot) use 0
//    for "none".

#include <array>
#include <cstdint>
#include <tuple>

namespace geometry {

constexpr int kRowCount = 9;
constexpr int kMinVertexCount = 3;
constexpr int kMaxVertexCount = 8;
constexpr double kPi = 3.14;

using Flag = std::int16_t;
using PaletteIndex = std::int16_t;

struct Point {
    float x = 0.0F;
    float y = 0.0F;
    friend bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Point& a, const Point& b) { return !(a == b); }
};

// One movable exterior-angle figure: its corner, the far end of its side and the far end of its ray.
struct AngleFigureRow {
    Point Apex;
    Point SideEnd;
    Point RayEnd;
    friend bool operator==(const AngleFigureRow& a, const AngleFigureRow& b) {
        return a.Apex == b.Apex && a.SideEnd == b.SideEnd && a.RayEnd == b.RayEnd;
    }
    friend bool operator!=(const AngleFigureRow& a, const AngleFigureRow& b) { return !(a == b); }
};

struct FigureState {
    std::int16_t VertexCount = 0;
    std::array<float, kRowCount> VertexX{};
    std::array<float, kRowCount> VertexY{};
    std::array<double, kRowCount> ForwardAngle{};
    std::array<double, kRowCount> BackwardAngle{};
    std::array<AngleFigureRow, kRowCount> AngleFigure{};

    Flag MemoMode = 0;
    Flag PenDown = 0;
    Flag LineMode = 0;
    Flag LineDragging = 0;
    std::int16_t LineSlot = 0;       // 1..8, 0 = no slot
    std::int16_t GrabbedVertex = 0;  // 1..n, 0 = none
    PaletteIndex PenColor = 0;
    PaletteIndex LineColor = 0;
    Flag GridShown = 0;
    Flag ExteriorMode = 0;
    Flag AngleReadoutShown = 0;
    Flag TotalReadoutShown = 0;

    float LastX = 0.0F;
    float LastY = 0.0F;

    Point vertex(int row) const { return {VertexX[row], VertexY[row]}; }

    // Every field, in declaration order: the one list that comparisons go through.
    auto fields() const {
        return std::tie(VertexCount, VertexX, VertexY, ForwardAngle, BackwardAngle, AngleFigure, MemoMode, PenDown,
                        LineMode, LineDragging, LineSlot, GrabbedVertex, PenColor, LineColor, GridShown, ExteriorMode,
                        AngleReadoutShown, TotalReadoutShown, LastX, LastY);
    }
    // Field by field; numbers compare as numbers (0.0 equals -0.0).
    friend bool operator==(const FigureState& a, const FigureState& b) { return a.fields() == b.fields(); }
    friend bool operator!=(const FigureState& a, const FigureState& b) { return !(a == b); }
};

// A field added to the record must be added to fields() as well: the record's size (as the 64-bit
// Linux compilers lay it out) stops this from compiling until it is.
static_assert(sizeof(FigureState) == 472, "FigureState changed: add the new field to fields(), then update this size");

// Writes rows 0..n of the vertex tables with the fixed default figure of n = VertexCount, x before y,
// row by row. Rows above n keep what they held. A VertexCount outside 3..8 writes nothing.
void LoadDefaultPolygon(FigureState& state);

// The fixed 16-colour palette, as 0xRRGGBB.
constexpr std::array<std::uint32_t, 16> kPalette = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                    0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                    0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

constexpr PaletteIndex kBlack = 0;
constexpr PaletteIndex kRed = 12;
constexpr PaletteIndex kWhite = 15;

// Colour of a palette index; indexes outside 0..15 fold into the table rather than read past it.
constexpr std::uint32_t paletteColor(int index) { return kPalette[static_cast<std::size_t>(index) & 15U]; }

}  // namespace geometry
