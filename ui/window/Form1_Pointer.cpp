// Pointer handling of the drawing area: the dispatch of every press, move and release, the hit
// test and the vertex drag. The branches of the tools sit here with their conditions; what they do
// lives beside each tool.

#include "ui/window/Form1.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>

#include <cmath>

namespace ui {

void Form1::gamen_MouseDown(int Button, float X, float Y) {
    const StepScope step(*this);  // the right button's repaint; a press that starts a gesture waits
    if (keyboardCarry_) {
        endGesture();  // the pointer takes over from the keyboard: the figure it held is put down
    }
    if (Button == 1) {
        if (state_.MemoMode == 0 && state_.LineMode == 0) {
            // Hit test: a square reaching 50 pixels either way, border included; the highest index wins.
            state_.GrabbedVertex = 0;
            for (int i = 0; i < state_.VertexCount; ++i) {
                const int row = i;
                if (std::fabs(X - state_.VertexX[row]) <= 50.0F && std::fabs(Y - state_.VertexY[row]) <= 50.0F) {
                    state_.GrabbedVertex = static_cast<std::int16_t>(i + 1);
                }
            }
            if (state_.GrabbedVertex != 0) {
                pressCaptions_ = captions_;
                pressX_ = state_.VertexX[state_.GrabbedVertex - 1];
                pressY_ = state_.VertexY[state_.GrabbedVertex - 1];
            }
        }
        if (state_.MemoMode == 1) {
            state_.PenDown = 1;
        }
        if (state_.LineMode == 1) {
            lineStart(X, Y);
        }
    }
    if (Button == 2) {
        gamen->surface().clear();
        PaintExteriorWedges();
    }
    state_.LastX = X;
    state_.LastY = Y;
}

void Form1::gamen_MouseMove(int /*Button*/, float X, float Y) {
    Shape1->setTop(static_cast<double>(Y) - Shape1->height() / 2.0);
    Shape1->setLeft(static_cast<double>(X) - Shape1->width() / 2.0);
    if (state_.GrabbedVertex != 0 && state_.ExteriorMode == 1) {
        figureDrag(X, Y);
    } else if (state_.GrabbedVertex != 0 && state_.LineMode == 0 && state_.MemoMode == 0) {
        vertexDrag(X, Y);
    } else {
        if (state_.MemoMode == 1 && state_.PenDown == 1) {
            penStroke(X, Y);
        }
        if (state_.LineMode == 1 && state_.LineDragging == 1) {
            lineStretch(X, Y);
        }
    }
    state_.LastX = X;
    state_.LastY = Y;
}

void Form1::gamen_MouseUp(int /*Button*/, float X, float Y) {
    const StepScope step(*this);
    if (state_.MemoMode == 0 && state_.LineMode == 0) {
        if (state_.GrabbedVertex != 0 && state_.ExteriorMode == 1) {
            figureDrop();
        } else if (state_.GrabbedVertex != 0) {
            const int row = state_.GrabbedVertex - 1;
            if (state_.VertexX[row] != pressX_ || state_.VertexY[row] != pressY_) {
                if (keyMoving_) {
                    // A key held down: the readouts that changed since it began to repeat.
                    if (gamen->keyRepeating() && heldMove_.isEmpty()) {
                        heldCaptions_ = pressCaptions_;
                    }
                    const geometry::ReadoutCaptions& before = heldMove_.isEmpty() ? pressCaptions_ : heldCaptions_;
                    announceMove(vertexMoveSentence(row, before) + vertexPlace(row));
                } else {
                    announce(vertexMoveSentence(row, pressCaptions_));
                }
            }
        }
        state_.GrabbedVertex = 0;
        return;
    }
    if (state_.MemoMode == 1 && state_.PenDown == 1) {
        state_.PenDown = 0;
    }
    if (state_.LineMode == 1 && state_.LineDragging == 1) {
        lineEnd(X, Y);
    }
}

void Form1::endGesture() {
    bool painted = false;
    if (state_.GrabbedVertex != 0) {
        if (state_.ExteriorMode == 1) {
            figureDrop();
            painted = true;
        }
        state_.GrabbedVertex = 0;
    }
    keyboardCarry_ = false;
    state_.PenDown = 0;
    if (state_.LineDragging == 1) {
        dropLine();
    }
    if (painted) {
        gamen->showImageChanges();
    }
    enableHistoryActions();
}

void Form1::pointerLost() {
    const StepScope step(*this);
    endGesture();
}

bool Form1::event(QEvent* event) {
    // A modal box or another window now has the keyboard and the pointer: the release of a press
    // on the drawing area would go there.
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::WindowBlocked) {
        const StepScope step(*this);
        endGesture();
    }
    return QWidget::event(event);
}

void Form1::vertexDrag(float X, float Y) {
    const int k = state_.GrabbedVertex - 1;
    const int n = state_.VertexCount;
    const int row = k;
    const float dx = X - state_.LastX;
    const float dy = Y - state_.LastY;
    state_.VertexX[row] = state_.VertexX[row] + dx;
    state_.VertexY[row] = state_.VertexY[row] + dy;
    state_.VertexX[n] = state_.VertexX[0];
    state_.VertexY[n] = state_.VertexY[0];

    OverlayLabel& letter = *Label2[row];
    letter.setPlace(letter.left() + static_cast<double>(dx), letter.top() + static_cast<double>(dy));

    Line1[row]->setStart(state_.VertexX[row], state_.VertexY[row]);
    Line1[(k + n - 1) % n]->setEnd(state_.VertexX[row], state_.VertexY[row]);

    ComputeExteriorAngles();
    if (Check3->isChecked()) {
        PaintExteriorWedges();  // over the trails, which stay
    } else {
        wedgeRepaint_.repaint(gamen->surface(), state_, captions_);
    }
}

}  // namespace ui
