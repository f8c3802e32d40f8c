// The two moving explanations of why the exterior angles make 360, switched from the lesson menu and
// by their keys, played, paused, taken a step at a time and at three speeds, heard step by step.

#include "ui/window/Form1.h"

#include "geometry/ProofAnimations.h"
#include "render/ProofPainting.h"
#include "text/ProofSentences.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// Reads the sum back from the caption text of the total row, so what the shrinking animation says
// and paints agrees with the readout.
int shownTotal(const geometry::ReadoutCaptions& captions) {
    return geometry::parseCaption(captions.rows[geometry::kTotalRow].view());
}

}  // namespace

// Their keys, like the views', are none a browser keeps for itself.
void Form1::buildProofAnimations() {
    // Creates a lesson action through addLessonAction and gives it an object name by which it can
    // be looked up.
    const auto add = [this](const char* text, const char* name, QKeySequence key, void (Form1::*run)()) {
        QAction* action = addLessonAction(text, {key}, run);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    // Index 0 is the walk and index 1 the shrinking; toggleProof sets the checks by these
    // positions.
    proofActions_[0] =
        add(QT_TR_NOOP("歩いて一回り"), "walkAction", QKeySequence(Qt::CTRL | Qt::Key_K), &Form1::toggleWalk);
    proofActions_[1] =
        add(QT_TR_NOOP("縮めて一点に"), "shrinkAction", QKeySequence(Qt::CTRL | Qt::Key_J), &Form1::toggleShrink);
    for (QAction* action : proofActions_) {
        action->setCheckable(true);
    }
    proofControls_[0] =
        add(QT_TR_NOOP("再生／一時停止"), "playAction", QKeySequence(Qt::CTRL | Qt::Key_G), &Form1::playOrPauseProof);
    proofControls_[1] =
        add(QT_TR_NOOP("一歩進める"), "stepAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), &Form1::stepProof);
    proofControls_[2] =
        add(QT_TR_NOOP("速さを変える"), "speedAction", QKeySequence(Qt::CTRL | Qt::Key_U), &Form1::changeProofSpeed);
    // With no animation chosen there is nothing to control; toggleProof enables these three once
    // one is.
    for (QAction* action : proofControls_) {
        action->setEnabled(false);
    }
    lessonMenu_->addSeparator();
    // The window owns the timer as its parent. It is not started here, only by playOrPauseProof.
    proofTimer_ = new QTimer(this);
    proofTimer_->setInterval(kProofTickIntervals[static_cast<std::size_t>(proofSpeed_)]);
    connect(proofTimer_, &QTimer::timeout, this, &Form1::advanceProof);
}

// Choosing the animation already on turns it off; choosing the other one switches straight over,
// without passing through None.
void Form1::toggleProof(Proof proof) {
    // Read before proof_ changes, because followViewPainter is handed the state from before the
    // switch.
    const bool anyBefore = anyViewShown();
    proof_ = proof_ == proof ? Proof::None : proof;
    proofTimer_->stop();
    // Set directly, not through setProofFrame, which would announce steps and mark areas for a
    // plan that has just been replaced.
    proofFrame_ = 0;
    // The action toggles its own check before it runs; the other one is set here.
    proofActions_[0]->setChecked(proof_ == Proof::Walk);
    proofActions_[1]->setChecked(proof_ == Proof::Shrink);
    for (QAction* action : proofControls_) {
        action->setEnabled(proof_ != Proof::None);
    }
    followViewPainter(anyBefore);
    // It starts still, at its first frame: the teacher says what is to come, and a screen reader
    // says where the pencil stands, before anything moves.
    switch (proof_) {
    case Proof::Walk:
        announce(walkStartSentence());
        break;
    case Proof::Shrink:
        announce(shrinkStartSentence());
        break;
    case Proof::None:
        announce(animationStoppedSentence());
        break;
    }
}

// Plans afresh from the current figure at each call, so the count follows a changed polygon. The
// walk's plan also takes the readout captions.
int Form1::proofFrameCount() const {
    switch (proof_) {
    case Proof::Walk:
        return geometry::PlanWalk(state_, captions_, kProofFramesPerStep).frames.frameCount();
    case Proof::Shrink:
        return geometry::PlanShrink(state_, kProofFramesPerStep).frames.frameCount();
    case Proof::None:
        break;
    }
    // One frame when nothing is chosen makes the last index 0, which keeps the clamp in
    // setProofFrame valid.
    return 1;
}

void Form1::playOrPauseProof() {
    if (proof_ == Proof::None) {
        return;
    }
    // The running timer is itself the mark of playing; no separate flag has to be kept in step
    // with it.
    if (proofTimer_->isActive()) {
        proofTimer_->stop();
        announce(animationPausedSentence());
        return;
    }
    // Played from its end, it starts again.
    if (proofFrame_ >= proofFrameCount() - 1) {
        setProofFrame(0);
    }
    announce(animationPlayingSentence());
    proofTimer_->start();
}

void Form1::stepProof() {
    if (proof_ == Proof::None) {
        return;
    }
    // A step also ends playing, otherwise the next tick would move on from the frame reached here.
    proofTimer_->stop();
    if (proofFrame_ >= proofFrameCount() - 1) {
        setProofFrame(0);
        // Going back to frame 0 passes no step end, so setProofFrame stays silent and the opening
        // sentence is spoken here.
        announce(proof_ == Proof::Walk ? walkStartSentence() : shrinkStartSentence());
        return;
    }
    // Integer division finds the step under way, and the target is its end. If a step had 10
    // frames, frame 13 would go to 20, and frame 20 to 30.
    setProofFrame((proofFrame_ / kProofFramesPerStep + 1) * kProofFramesPerStep);
}

void Form1::changeProofSpeed() {
    // Wraps round after the last entry: with three speeds the index runs 0, 1, 2, 0.
    proofSpeed_ = (proofSpeed_ + 1) % static_cast<int>(kProofTickIntervals.size());
    // A running timer goes on at the new interval; a stopped one stays stopped.
    proofTimer_->setInterval(kProofTickIntervals[static_cast<std::size_t>(proofSpeed_)]);
    announce(animationSpeedSentence(proofSpeed_));
}

void Form1::advanceProof() { setProofFrame(proofFrame_ + 1); }

// Playing, stepping and rewinding all come through here, so the clamping, the stop at the end, the
// repaint and the spoken step are the same for each.
void Form1::setProofFrame(int frame) {
    const int last = proofFrameCount() - 1;
    const int from = proofFrame_;
    proofFrame_ = std::clamp(frame, 0, last);
    if (proofFrame_ == last) {
        proofTimer_->stop();
    }
    // Both frames are marked: the old one to be wiped, the new one to be drawn.
    markProofFrames(from, proofFrame_);
    gamen->showImageChanges();
    // The step whose end this frame reaches, or passes last: each step is heard once it is seen done.
    if (proofFrame_ / kProofFramesPerStep > from / kProofFramesPerStep) {
        // Steps count from 0, hence the minus one. With 10 frames a step, moving from 19 to 20
        // compares 2 with 1 and announces step 1, the second.
        announce(proofStepSentence(proofFrame_ / kProofFramesPerStep - 1));
    }
}

void Form1::markProofFrames(int from, int to) {
    std::vector<render::FrameMarks> marks;
    if (proof_ == Proof::Walk) {
        const geometry::WalkPlan plan = geometry::PlanWalk(state_, captions_, kProofFramesPerStep);
        // One call covers both poses of the walk, while the shrinking below needs a set of marks
        // for each frame.
        marks.push_back(render::WalkFrameMarks(geometry::WalkPoseAt(plan, from), geometry::WalkPoseAt(plan, to)));
    } else if (proof_ == Proof::Shrink) {
        const geometry::ShrinkPlan plan = geometry::PlanShrink(state_, kProofFramesPerStep);
        marks.push_back(render::ShrinkFrameMarks(plan, geometry::ShrinkFrameAt(plan, from)));
        marks.push_back(render::ShrinkFrameMarks(plan, geometry::ShrinkFrameAt(plan, to)));
    }
    for (const render::FrameMarks& frame : marks) {
        for (const QRectF& area : frame.areas) {
            gamen->updateArea(area);
        }
        for (const QLineF& line : frame.lines) {
            gamen->updateLine(line.x1(), line.y1(), line.x2(), line.y2(), frame.lineMargin);
        }
    }
}

QString Form1::proofStepSentence(int step) const {
    const int n = state_.VertexCount;
    // The step is the last when its end reaches the final frame: with 10 frames a step and 61
    // frames in all, step 5 ends at 60.
    const bool last = (step + 1) * kProofFramesPerStep >= proofFrameCount() - 1;
    if (proof_ == Proof::Walk) {
        const geometry::WalkPlan plan = geometry::PlanWalk(state_, captions_, kProofFramesPerStep);
        const int vertex = geometry::WalkTurnVertex(plan, step);
        // The pose is taken at the end of the step, so the spoken sum is the one shown when the
        // step is done.
        const geometry::WalkPose pose = geometry::WalkPoseAt(plan, (step + 1) * kProofFramesPerStep);
        const QString done =
            vertex < 0 ? walkSideSentence(step / 2, n)
                       : walkTurnSentence(vertex, plan.readouts[static_cast<std::size_t>(vertex)], pose.readoutSum);
        return last ? done + QStringLiteral("。") + walkEndSentence(pose.readoutSum) : done;
    }
    const int sum = shownTotal(captions_);
    return last ? shrinkEndSentence(sum) : shrinkStepSentence(step, sum);
}

void Form1::paintProof(QPainter& painter) const {
    if (proof_ == Proof::None) {
        return;
    }
    QFont font = Label8[0]->font();
    // Unhinted glyphs are not fitted to the pixel grid, so the text keeps its proportions when the
    // painter is scaled.
    font.setHintingPreference(QFont::PreferNoHinting);
    if (proof_ == Proof::Walk) {
        // The plan is made again at each paint, so nothing cached can lag behind the figure or its
        // captions.
        const geometry::WalkPlan plan = geometry::PlanWalk(state_, captions_, kProofFramesPerStep);
        const geometry::WalkPose pose = geometry::WalkPoseAt(plan, proofFrame_);
        render::PaintWalkFrame(painter, plan, pose, walkSumLine(pose.readoutSum), font);
    } else {
        const geometry::ShrinkPlan plan = geometry::PlanShrink(state_, kProofFramesPerStep);
        render::PaintShrinkFrame(painter, plan, geometry::ShrinkFrameAt(plan, proofFrame_),
                                 shrinkSumLine(shownTotal(captions_)), font);
    }
}

}  // namespace ui
