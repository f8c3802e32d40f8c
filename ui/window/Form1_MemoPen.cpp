// The memo pen and the two erasers: strokes go straight into the drawing area's image.

#include "ui/window/Form1.h"

#include <QPushButton>
#include <QRadioButton>

namespace ui {

namespace {

struct Pen {
    geometry::PaletteIndex color;
    int width;
    bool eraser;
};

// Index of Option1 -> pen. Thin pens are 3 wide, thick ones 6; the erasers paint white.
constexpr Pen kPens[12] = {
    {12, 3, false}, {14, 3, false}, {9, 3, false},  {15, 15, true}, {12, 6, false}, {14, 6, false},
    {9, 6, false},  {15, 25, true}, {10, 3, false}, {13, 3, false}, {10, 6, false}, {13, 6, false},
};

}  // namespace

void Form1::Command3_Click() {
    endGesture();
    if (state_.MemoMode == 0) {
        SetOptionsEnabled(Option1, true);
        SetOptionsEnabled(Option2, false, 4);  // "黄", the fifth, keeps the state it had
        Option1[0]->setChecked(true);
        state_.MemoMode = 1;
        setToolFaces(true, false, false);
        state_.LineMode = 0;
    } else {
        SetOptionsEnabled(Option1, false);
        state_.MemoMode = 0;
        setToolFaces(false, false, state_.ExteriorMode == 1);
        Shape1->hide();
        state_.LineMode = 0;
    }
}

void Form1::Option1_Click(int Index) {
    if (Index < 0 || Index >= 12) {
        return;
    }
    Shape1->hide();
    const Pen& pen = kPens[Index];
    state_.PenColor = pen.color;
    gamen->surface().setDrawWidth(pen.width);
    if (pen.eraser) {
        Shape1->setWidth(pen.width);
        Shape1->show();
    }
}

void Form1::penStroke(float X, float Y) {
    gamen->surface().line(state_.LastX, state_.LastY, X, Y, geometry::paletteColor(state_.PenColor));
}

}  // namespace ui
