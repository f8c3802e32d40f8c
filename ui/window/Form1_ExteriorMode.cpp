// Exterior-angle mode: every vertex's angle figure (its next side and the extension ray) can be
// carried away as one rigid piece and is painted where it is dropped.

#include "ui/window/Form1.h"

#include "geometry/WedgeGeometry.h"

#include <QCheckBox>
#include <QPushButton>

namespace ui {

// Switches on a mode in which each vertex's figure, an apex with two end points, has coordinates
// of its own in state_.AngleFigure, apart from the polygon's. Entering ends an open gesture,
// rebuilds the figures and then lays the rays, which are read from them; a press while the mode is
// on resets the screen instead. A drag shifts one figure's points and the lines drawn through
// them, and the drop paints its wedge and announces it.
void Form1::Command7_Click() {
    if (state_.ExteriorMode != 0) {
        ResetScreen();
        return;
    }
    endGesture();
    state_.ExteriorMode = 1;
    state_.LineMode = 0;
    setToolFaces(false, false, true);
    for (int i = 0; i < geometry::kMaxVertexCount; ++i) {
        park(i);
        Check1[i]->setChecked(false);
        geometry::BuildAngleFigure(state_, i);
    }
    LayExteriorRays();
}

void Form1::LayExteriorRays() {
    const QColor red = QColor::fromRgb(geometry::paletteColor(geometry::kRed));
    for (int i = 0; i < state_.VertexCount; ++i) {
        const int row = i;
        const geometry::AngleFigureRow& figure = state_.AngleFigure[row];
        Line4[row]->setColor(red);
        Line4[row]->setPoints(figure.Apex.x, figure.Apex.y, figure.RayEnd.x, figure.RayEnd.y);
        Check1[row]->setChecked(true);
    }
}

void Form1::figureDrag(float X, float Y) {
    const int row = state_.GrabbedVertex - 1;
    const float dx = X - state_.LastX;
    const float dy = Y - state_.LastY;
    geometry::AngleFigureRow& figure = state_.AngleFigure[row];
    // The same offset goes to apex and both ends, so the figure neither turns nor stretches. LastX
    // and LastY are only read here, not advanced.
    for (geometry::Point* point : {&figure.Apex, &figure.SideEnd, &figure.RayEnd}) {
        point->x = point->x + dx;
        point->y = point->y + dy;
    }
    Line1[row]->setPoints(figure.Apex.x, figure.Apex.y, figure.SideEnd.x, figure.SideEnd.y);
    Line4[row]->setPoints(figure.Apex.x, figure.Apex.y, figure.RayEnd.x, figure.RayEnd.y);
}

void Form1::figureDrop() {
    PaintMovedWedge(state_.GrabbedVertex - 1);
    announceDrop(state_.GrabbedVertex - 1);
}

}  // namespace ui
