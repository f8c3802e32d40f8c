/*
 * Draws one line of note text in a fixed box, leaving the caller's painter state as it was.
 */
#include "render/RegularNotePainting.h"

#include "render/DrawingSurface.h"

#include <QPen>

namespace render {

// Spans y from kHeight − 80 to kHeight − 56.
QRectF RegularNoteBox() { return {8.0, DrawingSurface::kHeight - 80.0, 520.0, 24.0}; }

void PaintRegularNote(QPainter& painter, const QString& note, const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawText(RegularNoteBox(), Qt::AlignLeft | Qt::AlignVCenter, note);
    painter.restore();
}

}  // namespace render
