// Reset to the initial screen and the choice of a polygon.

#include "ui/window/Form1.h"

#include "text/Sentences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ui {

// The letter of a vertex stands to its left in the left part of the drawing area and to its right
// elsewhere, above it in the upper part and below it in the lower part. Fractions are kept.
void Form1::placeLetter(int i) {
    const double x = state_.VertexX[i];
    const double y = state_.VertexY[i];
    double left;
    if (x < 400) {
        left = x - 40;
    } else if (x <= 450) {
        left = x + 10;
    } else {
        left = x + 20;
    }
    double top;
    if (y < 300) {
        top = y - 30;
    } else if (y <= 350) {
        top = y - 10;
    } else {
        top = y + 10;
    }
    Label2[i]->setPlace(left, top);
}

void Form1::ResetScreen() {
    endGesture();
    render::DrawingSurface& surface = gamen->surface();
    surface.setDrawWidth(3);
    surface.clear();
    Shape1->hide();
    SetOptionsEnabled(Option1, false);
    SetOptionsEnabled(Option2, false);
    for (QCheckBox* box : Check1) {
        box->setChecked(false);  // a box that was ticked runs its Click, which parks its line
    }
    setToolFaces(false, false, false);
    state_.MemoMode = 0;
    state_.LineMode = 0;
    state_.LineSlot = 0;
    state_.GrabbedVertex = 0;
    state_.ExteriorMode = 0;

    // The grid goes too, so that its flag, the face of its button and its lines always agree.
    state_.GridShown = 0;
    setBold(Command4, false);
    for (OverlayLine* line : Line2) {
        line->hide();
    }
    for (OverlayLine* line : Line3) {
        line->hide();
    }

    ComputeExteriorAngles();
    PaintExteriorWedges();

    const int n = state_.VertexCount;
    for (int i = 0; i < n; ++i) {
        const int row = i;
        OverlayLine* side = Line1[row];
        side->show();
        side->setPoints(state_.VertexX[row], state_.VertexY[row], state_.VertexX[row + 1], state_.VertexY[row + 1]);
        Label2[row]->setVisible(true);
        placeLetter(i);
    }
    for (int i = n; i < geometry::kMaxVertexCount; ++i) {
        Line1[i]->hide();
        Label2[i]->setVisible(false);
    }
    for (int i = 0; i < geometry::kMaxVertexCount; ++i) {
        park(i);
    }
    gamen->showImageChanges();
    describeDrawingArea();
}

void Form1::Command1_Click() { ResetScreen(); }

void Form1::Combo1_Click() {
    for (int vertices = geometry::kMinVertexCount; vertices <= geometry::kMaxVertexCount; ++vertices) {
        if (Combo1->currentText() == polygonListEntry(vertices)) {
            state_.VertexCount = static_cast<std::int16_t>(vertices);
            geometry::LoadDefaultPolygon(state_);
        }
    }
    const int n = state_.VertexCount;
    if (Check2[0]->isChecked()) {
        for (int i = 0; i < n; ++i) {
            SetReadoutRowVisible(i, true);
        }
    }
    // The suffix "外角の" of the total row is left alone: the toggle shows and hides it with the others.
    const bool total = Check2[1]->isChecked();
    Label3[geometry::kTotalRow]->setVisible(total);
    Label5[geometry::kTotalRow]->setVisible(total);
    Label6[geometry::kTotalRow]->setVisible(total);
    for (int i = n; i < geometry::kMaxVertexCount; ++i) {
        SetReadoutRowVisible(i, false);
    }
    ResetScreen();
}

}  // namespace ui
