#pragma once
// The note of the regular polygon, "一つの外角 = 360 ÷ 7 ≈ 51.4度", drawn with a painter over the
// drawing area like the other views (see InteriorAnglePainting.h), above their sum lines.

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace render {

// The drawing area's lower left corner, above the triangles' and the interior angles' lines.
QRectF RegularNoteBox();

void PaintRegularNote(QPainter& painter, const QString& note, const QFont& font);

}  // namespace render
