#pragma once
// The texts of the lesson's views over the figure, shown and heard, in the interface's language.

#include "geometry/InteriorAngles.h"

#include <QString>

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

}  // namespace ui
