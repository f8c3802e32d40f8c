#pragma once
// What assistive technology hears: the window read in the order the eye reads it (the title, the
// top row from left to right, the right column from top to bottom, then the drawing area), each
// readout row as one sentence, and roles for the window and the drawing area.

#include <QList>
#include <QString>

class QWidget;

namespace ui {

// Installs, once per process, the accessibility factory that gives the main window its reading
// order and the window role, and the drawing area the canvas role.
void installAccessibility();

// The sentence a readout row is read as, from its caption as the value label shows it:
// "∠Ａの外角 82度" for the rows 0..7, "外角の合計 360度" for the total row 8.
QString readoutSentence(int row, const QString& caption);

// The drawing area's description: the polygon by name and its number of vertices.
QString drawingAreaDescription(int vertexCount);

}  // namespace ui
