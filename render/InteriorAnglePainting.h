#pragma once
// The interior angles beside the exterior wedges: at each vertex a thin black arc inside the angle
// and its whole-degree readout, and one line for their sum. Drawn with a painter over the drawing
// area (the image below is not touched, so the wedges and the picture stay as they are), in design
// pixels; the painter's own scale carries them to a screen of another device pixel ratio.

#include "geometry/FigureState.h"
#include "geometry/InteriorAngles.h"

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace render {

// The texts, in the interface's language.
struct InteriorAngleTexts {
    QString sumLine;        // "内角の和 180 × (5 − 2) = 540°"
    QString crossedNotice;  // shown instead of any number when the sides cross
};

constexpr int kInteriorArcRadius = 18;

// Where the sum line (or the crossing notice) stands: the drawing area's lower left corner.
QRectF InteriorSumBox();

// Where the readout of vertex i is centred: along the line halving its interior angle, further out
// the narrower the angle, so that the number clears the arc and the sides.
QPointF InteriorReadoutCentre(const geometry::FigureState& state, int i);

// Draws the arcs and readouts of every vertex, then the sum line; only the notice when the sides
// cross. Leaves the painter as it found it.
void PaintInteriorAngles(QPainter& painter, const geometry::FigureState& state,
                         const geometry::InteriorReadouts& readouts, const InteriorAngleTexts& texts,
                         const QFont& font);

}  // namespace render
