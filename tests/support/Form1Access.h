#pragma once
// The inside of the main window as the tests and the benchmarks reach it: the controls by their
// design names, the state record, the drawing surface and the handlers, which the window keeps
// private. Made from the window; a const Form1Access reads only (state and surface are const, no
// handler runs). The controls stay the window's: the pointers cannot be changed, the controls can
// be clicked as a user would.

#include "ui/window/Form1.h"

#include <array>
#include <memory>
#include <vector>

namespace testing {

class Form1Access {
public:
    // Not explicit, so that a helper taking a Form1Access takes the window itself.
    Form1Access(ui::Form1& form)  // NOLINT(google-explicit-constructor)
        : window(form),
          Label1(form.Label1),
          Command1(form.Command1),
          Command2(form.Command2),
          Command3(form.Command3),
          Command4(form.Command4),
          Command5(form.Command5),
          Command6(form.Command6),
          Command7(form.Command7),
          Option1(form.Option1),
          Option2(form.Option2),
          Check1(form.Check1),
          Check2(form.Check2),
          Check3(form.Check3),
          Combo1(form.Combo1),
          Label4(form.Label4),
          Label3(form.Label3),
          Label5(form.Label5),
          Label6(form.Label6),
          Label8(form.Label8),
          gamen(form.gamen),
          Line1(form.Line1),
          Line4(form.Line4),
          Line2(form.Line2),
          Line3(form.Line3),
          Label2(form.Label2),
          Label7(form.Label7),
          Shape1(form.Shape1),
          announcer(form.announcer_) {}

    ui::Form1& window;

    QLabel* const& Label1;
    QPushButton* const& Command1;
    QPushButton* const& Command2;
    QPushButton* const& Command3;
    QPushButton* const& Command4;
    QPushButton* const& Command5;
    QPushButton* const& Command6;
    QPushButton* const& Command7;
    const std::array<QRadioButton*, 12>& Option1;
    const std::array<QRadioButton*, 5>& Option2;
    const std::array<QCheckBox*, geometry::kMaxVertexCount>& Check1;
    const std::array<QCheckBox*, 2>& Check2;
    QCheckBox* const& Check3;
    QComboBox* const& Combo1;
    const std::array<QLabel*, 2>& Label4;
    const std::array<QLabel*, geometry::kRowCount>& Label3;
    const std::array<QLabel*, geometry::kRowCount>& Label5;
    const std::array<QLabel*, geometry::kRowCount>& Label6;
    const std::array<QLabel*, geometry::kRowCount>& Label8;
    ui::DrawingArea* const& gamen;
    const std::array<ui::OverlayLine*, geometry::kMaxVertexCount>& Line1;
    const std::array<ui::OverlayLine*, geometry::kMaxVertexCount>& Line4;
    const std::vector<ui::OverlayLine*>& Line2;
    const std::vector<ui::OverlayLine*>& Line3;
    const std::array<std::unique_ptr<ui::OverlayLabel>, geometry::kMaxVertexCount>& Label2;
    const std::unique_ptr<ui::OverlayLabel>& Label7;
    ui::OverlayShape* const& Shape1;
    ui::Announcer* const& announcer;

    geometry::FigureState& state() { return window.state(); }
    const geometry::FigureState& state() const { return window.state(); }
    const geometry::ReadoutCaptions& readoutCaptions() const { return window.readoutCaptions(); }
    render::DrawingSurface& surface() { return window.surface(); }
    const render::DrawingSurface& surface() const { return window.surface(); }
    int keyboardVertex() const { return window.keyboardVertex(); }
    ui::LessonHistory& history() { return *window.history_; }
    void endGesture() { window.endGesture(); }
    bool gestureInProgress() const { return window.gestureInProgress(); }
    bool keyboardCarry() const { return window.keyboardCarry_; }
    ui::PrintOutcome lastPrintOutcome() const { return window.lastPrintOutcome(); }

    // The moving explanations' frame counter, and the timer's tick that advances it.
    static constexpr int kProofFramesPerStep = ui::Form1::kProofFramesPerStep;
    int proofFrame() const { return window.proofFrame_; }
    void advanceProof() { window.advanceProof(); }
    const QTimer* proofTimer() const { return window.proofTimer_; }
    int proofFrameCount() const { return window.proofFrameCount(); }
    void restartProof() { window.setProofFrame(0); }

    void ComputeExteriorAngles() { window.ComputeExteriorAngles(); }
    void ResetScreen() { window.ResetScreen(); }
    void Command3_Click() { window.Command3_Click(); }
    void Command5_Click() { window.Command5_Click(); }
    void Command7_Click() { window.Command7_Click(); }
    void Combo1_Click() { window.Combo1_Click(); }
    void Check2_Click(int Index) { window.Check2_Click(Index); }
    void gamen_MouseDown(int Button, float X, float Y) { window.gamen_MouseDown(Button, X, Y); }
    void gamen_MouseMove(int Button, float X, float Y) { window.gamen_MouseMove(Button, X, Y); }
    void gamen_MouseUp(int Button, float X, float Y) { window.gamen_MouseUp(Button, X, Y); }
};

}  // namespace testing
