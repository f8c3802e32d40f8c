#pragma once
// The sentences assistive technology hears of the figure and the modes, and the names of the
// vertices and polygons in them, in the interface's language.

#include <QList>
#include <QPair>
#include <QString>

namespace ui {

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
