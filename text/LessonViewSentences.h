#pragma once
// The texts of the lesson's views over the figure, shown and heard, in the interface's language.

#include "geometry/InteriorAngles.h"

#include <QString>
#include <QStringList>

namespace ui {

// "内角の和 180 × (5 − 2) = 540°": the sum line drawn under the figure.
QString interiorSumLine(int vertexCount);

// Shown instead of the interior readouts, and said, while two sides cross.
QString interiorCrossedNotice();

// Said when the interior angles are shown: the sum, then each vertex's readout (a reflex one named as
// such), or the crossing notice.
QString interiorShownSentence(const geometry::InteriorReadouts& readouts);
QString interiorHiddenSentence();

// Added to the sentence of a moved vertex while the interior angles are shown: "。内角 115度", with
// "、180度より大きい" at a reflex vertex, or the crossing notice.
QString interiorVertexSentence(const geometry::InteriorReadouts& readouts, int vertex);

// "180 × (5 − 2) = 540": the line beside the triangles.
QString trianglesSumLine(int vertexCount);
// Shown, and said, when no vertex's diagonals all lie inside (the sides cross, or a dent hides
// vertices from every vertex).
QString trianglesImpossibleNotice();
// The columns of the table of n = 3 … 8: n, triangles, interior sum, exterior sum.
QStringList trianglesTableHeader();
// Said when the triangles are shown: from which vertex, how many diagonals and triangles, the sum.
QString trianglesShownSentence(const geometry::FanTriangulation& fan);
QString trianglesHiddenSentence();

// "正多角形にした。一つの外角 = 360 ÷ 7 ≈ 51.4度" ("= 360 ÷ 5 = 72度" where it is whole): why the
// readouts of a regular heptagon read 51, 52 or 54 while each angle is the same.
QString regularSentence(int vertexCount);
// "一つの外角 = 360 ÷ 7 ≈ 51.4度" ("= 360 ÷ 5 = 72度" where it is whole): the note shown, and said,
// by 一つの外角を表示, for the regular polygon of the current number of vertices.
QString regularNoteLine(int vertexCount);
QString regularNoteHiddenSentence();
// Said instead when a mode is on and the vertices cannot be moved.
QString regularRefusedSentence();

}  // namespace ui
