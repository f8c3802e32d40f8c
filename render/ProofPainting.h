#pragma once
// The two moving explanations of why the exterior angles make 360, one frame each: the pencil
// walking round the polygon with its turns gathered at one corner, and the polygon shrunk towards a
// point with its wedges. Drawn with a painter over the drawing area like the interior angles (see
// InteriorAnglePainting.h): the image below is not touched. The frame itself comes from
// geometry/ProofAnimations.h.

#include "geometry/ProofAnimations.h"

#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <vector>

namespace render {

// The pencil: a thick arrow from where it stands, pointing the way it faces.
// Orange, which no wedge, side or letter has.
constexpr double kPencilLength = 44.0;
constexpr QRgb kPencilColor = qRgb(255, 120, 0);

// The turns gathered so far stand as slices of one disc in the drawing area's lower right corner,
// away from the table of triangles (upper right) and the sum lines (lower left).
QPointF WalkSectorCentre();
constexpr double kWalkSectorRadius = 50.0;
// The line of the readouts gathered so far, to the left of the disc.
QRectF WalkSumBox();

// The wedges of the shrinking polygon, at every vertex and at the end all round the point.
constexpr double kShrinkWedgeRadius = 36.0;
// The line of the sum, under the point once the wedges have met there.
QRectF ShrinkSumBox(const geometry::ShrinkPlan& plan);

// A wedge's colour, as the window's wedges have it.
QRgb ProofWedgeColor(int vertex);

// What a frame draws on, for the repaint when it comes or goes: boxes, and lines with `lineMargin`
// pixels either side (the sides of the shrinking figure), so that a frame repaints no more of the
// drawing area than a drag move does.
struct FrameMarks {
    std::vector<QRectF> areas;
    std::vector<QLineF> lines;
    double lineMargin = 2.0;
};
// From the frame `from` to `to`: the pencil where it was and where it is, the disc and its line
// only when a turn changed them.
FrameMarks WalkFrameMarks(const geometry::WalkPose& from, const geometry::WalkPose& to);
FrameMarks ShrinkFrameMarks(const geometry::ShrinkPlan& plan, const geometry::ShrinkFrame& frame);

// `sumLine` is the line of the gathered readouts ("曲がった角の和 144°"), in the interface's language.
void PaintWalkFrame(QPainter& painter, const geometry::WalkPlan& plan, const geometry::WalkPose& pose,
                    const QString& sumLine, const QFont& font);

// `sumLine` ("外角の和 360°") is drawn from the frame the wedges meet at the point to the end.
void PaintShrinkFrame(QPainter& painter, const geometry::ShrinkPlan& plan, const geometry::ShrinkFrame& frame,
                      const QString& sumLine, const QFont& font);

}  // namespace render
