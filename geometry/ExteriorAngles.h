#pragma once
// Edge directions and exterior-angle readouts. Conventions: see FigureState.h (directions in degrees,
// counterclockwise with y up, pi taken as 3.14).

#include "geometry/FigureState.h"

#include <array>
#include <string_view>

namespace geometry {

// The text of one readout caption, held in place so that the per-move path never allocates. The
// longest text ever written is a last readout such as "-1440" or "1620"; 15 characters leave room.
class Caption {
public:
    Caption() = default;
    explicit Caption(std::string_view text) { assign(text); }

    void assign(std::string_view text);
    std::string_view view() const { return {characters_.data(), length_}; }
    const char* c_str() const { return characters_.data(); }
    friend bool operator==(const Caption& a, const Caption& b) { return a.view() == b.view(); }
    friend bool operator!=(const Caption& a, const Caption& b) { return !(a == b); }

private:
    std::array<char, 16> characters_{};
    std::size_t length_ = 0;
};

// The readout captions of the value labels, rows 0..7 for the vertices, row 8 for the total. These
// texts are the only store of the readout values: the last readout and the wedge radii are parsed
// back from them. Every row starts with the design text "33".
struct ReadoutCaptions {
    ReadoutCaptions();
    std::array<Caption, kRowCount> rows;
    friend bool operator==(const ReadoutCaptions& a, const ReadoutCaptions& b) { return a.rows == b.rows; }
    friend bool operator!=(const ReadoutCaptions& a, const ReadoutCaptions& b) { return !(a == b); }
};

constexpr int kTotalRow = 8;

// Direction from P to Q: exactly 0, 90, 180 or 270 along the axes, otherwise the arctangent of the
// rise over the run brought into its quadrant; `previous` when P and Q coincide.
double EdgeDirection(Point p, Point q, double previous);

// Whole-degree exterior angle of vertex i from its two stored directions: 180 - round-half-up(D),
// with D = Backward - Forward brought into 0..360 when negative. Range -180..180.
int ExteriorValue(const FigureState& state, int i);

// A caption parsed as a number: leading blanks skipped, an optional minus sign, then the decimal
// digits that follow. Anything else ends the number; no digits read as 0, and a run of digits too
// long for an int reads as the largest int (negated after a minus sign).
int parseCaption(std::string_view caption);

// " 82", " 0", "-27": a blank before a number of 0 or more.
Caption formatReadout(int value);
// "82", "-27": the closing readout of the last vertex, with no blank.
Caption formatClosingReadout(int value);

// Rows 0..n-1 of ForwardAngle and BackwardAngle and captions 0..n-1 and 8. Requires n in 3..8 and
// the closing row equal to row 0. Captions n..7 and rows n..8 of the tables are not touched.
void ComputeExteriorAngles(FigureState& state, ReadoutCaptions& captions);

}  // namespace geometry
