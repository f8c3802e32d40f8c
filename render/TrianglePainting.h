#pragma once
// The polygon cut into triangles from one vertex: the triangles tinted in turn, the diagonals
// dashed, the line "180 × (n − 2) = S" and the table of n = 3 … 8 beside it. Drawn with a painter
// over the drawing area like the interior angles (see InteriorAnglePainting.h).

#include "geometry/FigureState.h"
#include "geometry/InteriorAngles.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>

namespace render {

struct TriangleTexts {
    QString sumLine;           // "180 × (5 − 2) = 540"
    QString impossibleNotice;  // shown when no vertex's diagonals all lie inside
    QStringList tableHeader;   // four column titles
};

// Tints of the triangles, taken in turn: pale enough that the wedges and sides show through.
constexpr std::array<QRgb, 3> kTriangleTints = {qRgba(255, 170, 0, 70), qRgba(0, 150, 255, 70), qRgba(0, 190, 90, 70)};

// Where the sum line (or the notice) stands: above the interior angles' sum line.
QRectF TriangleSumBox();
// The table's box: the drawing area's upper right corner.
QRectF TriangleTableBox();

// `fan` from geometry::TriangulateFrom; when it does not lie inside, only the notice is drawn (and
// the table, its row of the current polygon in bold).
void PaintTriangles(QPainter& painter, const geometry::FigureState& state, const geometry::FanTriangulation& fan,
                    const TriangleTexts& texts, const QFont& font);

}  // namespace render
