// The readout toggles "angle" and "ANGLE" and the grid toggle "方眼". Each toggle decides its
// direction from its flag, never from a box's displayed value.

#include "ui/window/Form1.h"

#include <QPushButton>

namespace ui {

void Form1::Check2_Click(int Index) {
    if (Index == 1) {
        const bool show = state_.TotalReadoutShown == 0;
        SetReadoutRowVisible(8, show);
        ComputeExteriorAngles();
        state_.TotalReadoutShown = show ? 1 : 0;
    } else if (Index == 0) {
        if (state_.AngleReadoutShown == 0) {
            for (int i = 0; i < state_.VertexCount; ++i) {
                SetReadoutRowVisible(i, true);
            }
            ComputeExteriorAngles();
            state_.AngleReadoutShown = 1;
        } else {
            for (int i = 0; i < geometry::kMaxVertexCount; ++i) {
                SetReadoutRowVisible(i, false);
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
    setBold(Command4, show);
    state_.GridShown = show ? 1 : 0;
}

}  // namespace ui
