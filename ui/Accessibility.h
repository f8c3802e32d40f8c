#pragma once
// What assistive technology hears: the window read in the order the eye reads it (the title as a
// heading, the top row from left to right, the right column from top to bottom, then the drawing
// area), each readout row shown as one sentence and nothing else of it, the mode buttons with their
// on and off as a checked state, and the sentences the window announces when the figure or a mode
// changes (see Announcer.h).

#include <QList>
#include <QString>

class QPushButton;
class QWidget;

namespace ui {

// Installs, once per process, the accessibility factory that gives the main window its reading
// order and the window role, the drawing area the canvas role, the title the heading role, the mode
// buttons their checked state, and the announcements the notification role.
void installAccessibility();

// Makes the accessible interface of `widget` anew, so that the factory sees it as it is now (its
// object name); call before the window is first shown.
void refreshAccessibleInterface(QWidget* widget);

// Tells assistive technology that the checked state of a mode button (its bold face) changed.
void notifyModeButtonChanged(QPushButton* button);

// The letter of vertex `index` (0..7) in the figure and its readouts, "Ａ" to "Ｈ" in either language.
QString figureLetter(int index);
// The letter of vertex `index` (0..7) in a sentence, "Ａ" to "Ｈ" ("A" to "H" in English).
QString vertexLetter(int index);

// The polygon with `vertexCount` vertices (3..8) by name: "三角形" ... "八角形", as the list shows it.
QString polygonName(int vertexCount);
// The same polygon as the list of polygons shows it, in the room of three Japanese characters.
QString polygonListEntry(int vertexCount);

// What joins the items of a spoken list: "、" ("; " in English).
QString listSeparator();

// The sentence a readout row is read as, from its caption as the value label shows it:
// "∠Ａの外角 82度" for the rows 0..7, "外角の合計 360度" for the total row 8.
QString readoutSentence(int row, const QString& caption);

// The drawing area's description: the polygon by name, its number of vertices and the keys.
QString drawingAreaDescription(int vertexCount);

// A vertex and its exterior angle, "頂点Ａ、外角 82度", then the other exterior angles that changed
// with it, "。ほかに変わった外角：∠Ｂ 72度、∠Ｅ 90度" (each `others` entry a row and its caption).
QString vertexSentence(int vertex, const QString& caption, const QList<QPair<int, QString>>& others = {});

// Where the angle figure of vertex `figure` was put down, in pixels of the drawing area; `together`
// figures (itself included) now have their apex at that point, of `count`; all of them together
// close to a full turn.
QString figureDropSentence(int figure, double x, double y, int together, int count);

// A mode button's new state: "直線 オン", "方眼 オフ".
QString modeSentence(const QString& caption, bool on);

}  // namespace ui
