// The readout toggles "angle" and "ANGLE" and the grid toggle "方眼". Each toggle decides its
// direction from its flag, never from a box's displayed value.

#include "ui/Form1.h"

#include <QLabel>
#include <QPushButton>

namespace ui {

// Index 1 drives the total's row and Index 0 the vertex rows; another index does nothing. The
// total branch recomputes the angles in both directions, the vertex branch only when it turns the
// rows on. In each, the flag is written last, after the labels have changed.
void Form1::Check2_Click(int Index) {
    if (Index == 1) {
        const bool show = state_.TotalReadoutShown == 0;
        Label3[8]->setVisible(show);
        Label8[8]->setVisible(show);
        Label5[8]->setVisible(show);
        Label6[8]->setVisible(show);
        ComputeExteriorAngles();
        state_.TotalReadoutShown = show ? 1 : 0;
    } else if (Index == 0) {
        if (state_.AngleReadoutShown == 0) {
            for (int i = 0; i < state_.VertexCount; ++i) {
                const auto row = static_cast<std::size_t>(i);
                Label3[row]->show();
                Label8[row]->show();
                Label5[row]->show();
                Label6[row]->show();
            }
            ComputeExteriorAngles();
            state_.AngleReadoutShown = 1;
        } else {
            // Hiding covers all eight rows, while showing stops at VertexCount. With five
            // vertices, rows 0 to 4 are shown but rows 0 to 7 are hidden, so none depends on the
            // current count.
            for (std::size_t row = 0; row < 8; ++row) {
                Label3[row]->hide();
                Label8[row]->hide();
                Label5[row]->hide();
                Label6[row]->hide();
            }
            state_.AngleReadoutShown = 0;
        }
    }
}

void Form1::Command4_Click() {
    const bool show = state_.GridShown == 0;
    for (OverlayLine* line : Line2) {
        line->setVisible(show);
    }
    for (OverlayLine* line : Line3) {
        line->setVisible(show);
    }
    SetBold(Command4, show);
    state_.GridShown = show ? 1 : 0;
}

}  // namespace ui
