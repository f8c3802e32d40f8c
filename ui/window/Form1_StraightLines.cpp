// The straight-line tool: up to eight lines, each in a slot (a line object with its numbered box).

#include "ui/window/Form1.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace ui {

namespace {
constexpr geometry::PaletteIndex kLineColors[5] = {12, 10, 9, 0, 14};  // 赤 緑 青 黒 黄
constexpr double kParkedX = 1000.0;                                    // beyond the right edge of the drawing area
}  // namespace

void Form1::park(int slot) {
    OverlayLine* line = Line4[slot];
    line->setX1(kParkedX);
    line->setX2(kParkedX);
}

std::int16_t Form1::FirstFreeSlot(int boxes) const {
    for (int i = 0; i < boxes; ++i) {
        if (!Check1[i]->isChecked()) {
            return static_cast<std::int16_t>(i + 1);
        }
    }
    return 0;
}

void Form1::Command5_Click() {
    if (state_.LineMode == 0) {
        // Only boxes "1" to "6" are searched when the tool comes on.
        state_.LineSlot = FirstFreeSlot(6);
        if (state_.LineSlot == 0) {
            return;  // the tool stays off, and whatever the pointer is doing goes on
        }
        endGesture();
        SetOptionsEnabled(Option2, true);
        SetOptionsEnabled(Option1, false);
        Shape1->hide();
        Option2[3]->setChecked(true);
        state_.LineMode = 1;
        setToolFaces(false, true, false);
        state_.MemoMode = 0;
    } else {
        endGesture();
        SetOptionsEnabled(Option2, false);
        state_.LineMode = 0;
        setToolFaces(false, false, state_.ExteriorMode == 1);
    }
}

void Form1::Option2_Click(int Index) {
    if (Index < 0 || Index >= 5) {
        return;
    }
    Shape1->hide();
    state_.LineColor = kLineColors[Index];
}

void Form1::Check1_Click(int Index) {
    QCheckBox* box = Check1[Index];
    if (!box->isChecked()) {
        park(Index);
        box->setChecked(false);  // no change, so no further Click
    }
}

void Form1::lineStart(float X, float Y) {
    if (state_.LineSlot < 1 || state_.LineSlot > geometry::kMaxVertexCount) {
        return;
    }
    state_.LineDragging = 1;
    OverlayLine* line = Line4[state_.LineSlot - 1];
    lineBeforePress_ = {line->x1(), line->y1(), line->x2(), line->y2(), line->color()};
    line->setColor(QColor::fromRgb(geometry::paletteColor(state_.LineColor)));
    line->setPoints(X, Y, X, Y);
}

void Form1::dropLine() {
    if (state_.LineSlot >= 1 && state_.LineSlot <= geometry::kMaxVertexCount) {
        OverlayLine* line = Line4[state_.LineSlot - 1];
        const LineBeforePress& was = lineBeforePress_;
        line->setPoints(was.x1, was.y1, was.x2, was.y2);
        line->setColor(was.color);
    }
    state_.LineDragging = 0;
}

void Form1::lineStretch(float X, float Y) {
    if (state_.LineSlot < 1 || state_.LineSlot > geometry::kMaxVertexCount) {
        return;
    }
    Line4[state_.LineSlot - 1]->setEnd(X, Y);
}

void Form1::lineEnd(float X, float Y) {
    if (state_.LineSlot < 1 || state_.LineSlot > geometry::kMaxVertexCount) {
        state_.LineDragging = 0;
        return;
    }
    const int slot = state_.LineSlot - 1;
    Line4[slot]->setEnd(X, Y);
    Check1[slot]->setChecked(true);
    state_.LineDragging = 0;
    state_.LineSlot = FirstFreeSlot(8);
    if (state_.LineSlot == 0) {
        Command5_Click();
    }
}

}  // namespace ui
