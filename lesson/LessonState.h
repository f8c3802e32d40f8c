#pragma once
// The whole state of a lesson as one value: what the undo history steps between and what a lesson
// file holds. The main window captures it and restores it (Form1::captureLesson, restoreLesson);
// a restored state captures again as the same value, field by field and pixel for pixel.

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <array>
#include <tuple>
#include <vector>

namespace ui {

// The grid: a line every kGridPitch pixels, 26 across (Line2) and 36 down (Line3), member 0 of each
// never shown.
constexpr int kGridPitch = 25;
constexpr int kGridLinesAcross = 26;
constexpr int kGridLinesDown = 36;

struct LineState {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QRgb color = 0;
    int width = 0;
    bool visible = false;
    auto fields() const { return std::tie(x1, y1, x2, y2, color, width, visible); }
    friend bool operator==(const LineState& a, const LineState& b) { return a.fields() == b.fields(); }
    friend bool operator!=(const LineState& a, const LineState& b) { return !(a == b); }
};

struct LabelState {
    double left = 0, top = 0;
    bool visible = false;
    QString caption;
    auto fields() const { return std::tie(left, top, visible, caption); }
    friend bool operator==(const LabelState& a, const LabelState& b) { return a.fields() == b.fields(); }
    friend bool operator!=(const LabelState& a, const LabelState& b) { return !(a == b); }
};

// Everything but the pictures: the state record, the overlay objects, the controls' values and the
// drawing surface's pen.
struct LessonRecord {
    geometry::FigureState figure;
    geometry::ReadoutCaptions captions;
    std::array<LineState, geometry::kMaxVertexCount> sides{};  // Line1: the polygon's sides (carried sides in 外角)
    std::array<LineState, geometry::kMaxVertexCount> slotLines{};  // Line4: the straight lines in their slots, the rays
    std::vector<bool> gridAcross;                                  // Line2: shown or not, member by member
    std::vector<bool> gridDown;                                    // Line3
    double ringLeft = 0, ringTop = 0, ringWidth = 0;               // Shape1, the eraser's ring
    bool ringVisible = false;
    std::array<LabelState, geometry::kMaxVertexCount> letters{};          // Label2
    LabelState name;                                                      // Label7
    std::array<bool, geometry::kMaxVertexCount> slotBoxes{};              // Check1
    std::array<bool, 2> readoutBoxes{};                                   // Check2
    bool nonClear = false;                                                // Check3
    std::array<bool, 12> penChecked{}, penEnabled{};                      // Option1
    std::array<bool, 5> lineColorChecked{}, lineColorEnabled{};           // Option2
    std::array<bool, 4> bold{};                                           // Command3, Command4, Command5, Command7
    int polygonIndex = 0;                                                 // Combo1
    std::array<std::array<bool, 4>, geometry::kRowCount> readoutShown{};  // Label3, Label8, Label5, Label6 of each row
    int drawWidth = 1;
    int fillStyle = 0;
    QRgb fillColor = 0;
    // The lesson's views over the figure, each off unless switched on.
    bool interiorShown = false;     // 内角も表示
    bool trianglesShown = false;    // 三角形に分ける
    bool regularNoteShown = false;  // 一つの外角を表示

    auto fields() const {
        return std::tie(figure, captions, sides, slotLines, gridAcross, gridDown, ringLeft, ringTop, ringWidth,
                        ringVisible, letters, name, slotBoxes, readoutBoxes, nonClear, penChecked, penEnabled,
                        lineColorChecked, lineColorEnabled, bold, polygonIndex, readoutShown, drawWidth, fillStyle,
                        fillColor, interiorShown, trianglesShown, regularNoteShown);
    }
    friend bool operator==(const LessonRecord& a, const LessonRecord& b) { return a.fields() == b.fields(); }
    friend bool operator!=(const LessonRecord& a, const LessonRecord& b) { return !(a == b); }

    // The same lesson, leaving out what only follows the pointer (its last place, the eraser's ring
    // place): a change there alone is no step of the lesson.
    bool sameLesson(const LessonRecord& other) const;
};

struct LessonState {
    LessonRecord record;
    QImage picture;     // the drawing area's image, in device pixels
    QImage background;  // the background picture a print left; null when none
    double deviceScale = 1.0;

    friend bool operator==(const LessonState& a, const LessonState& b) {
        return a.record == b.record && a.deviceScale == b.deviceScale && a.picture == b.picture &&
               a.background.isNull() == b.background.isNull() && a.background == b.background;
    }
    friend bool operator!=(const LessonState& a, const LessonState& b) { return !(a == b); }
};

}  // namespace ui
