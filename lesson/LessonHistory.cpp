/*
 * Turns the differences between the lesson's last recorded state and its present one into undo
 * steps, and plays them back onto the host. record() compares the host with the kept record, base_
 * and background_, then pushes a Step; undo and redo run its changes through apply(), restore the
 * record and retake the baseline with restart(false). That baseline must match the surface as the
 * last step left it, or the next difference starts from the wrong pixels.
 */
#include "lesson/LessonHistory.h"

#include "render/PictureDelta.h"

#include <QUndoCommand>

#include <utility>
#include <vector>

namespace ui {

namespace {

// An opaque white image of the same size stands in for a missing background, so that a delta has
// two images to compare.
QImage whiteLike(const QImage& image) {
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(0xFFFFFFFFU);
    return white;
}

}  // namespace

// What one recorded action changed of the pictures.
struct LessonHistory::Change {
    render::PictureDelta image;
    bool backgroundChanged = false;
    bool hadBackground = false;
    bool hasBackground = false;
    render::PictureDelta background;  // between the old and the new one, a missing one taken as white
    std::size_t bytes() const { return image.bytes() + background.bytes(); }
};

class LessonHistory::Step : public QUndoCommand {
public:
    Step(LessonHistory& history, LessonRecord before, std::shared_ptr<LessonRecord> after, int key)
        : history_(history), before_(std::move(before)), after_(std::move(after)), key_(key) {}

    void redo() override {
        // QUndoStack::push calls redo() at once, so the first call must do nothing; only a redo
        // after an undo applies the changes.
        if (fresh_ || history_.replaying_) {
            fresh_ = false;  // recorded after the fact: the window already shows it
            return;
        }
        for (const auto& change : changes_) {
            history_.apply(*change, true);
        }
        history_.host_.restoreRecord(*after_);
        history_.host_.pictureRestored();
        // Comes after the host is restored, since it captures the record and surface as the
        // baseline for the next step.
        history_.restart(false);
        emit history_.stepped(before_, *after_, false);
    }
    void undo() override {
        // Merged changes are undone newest first: after A to B and B to C, the picture at C needs
        // the second delta before the first.
        for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
            history_.apply(**change, false);
        }
        history_.host_.restoreRecord(before_);
        history_.host_.pictureRestored();
        history_.restart(false);
        emit history_.stepped(before_, *after_, true);
    }
    // -1 tells QUndoStack not to merge, so steps pushed again by drop() stay separate.
    int id() const override { return key_ == 0 || history_.replaying_ ? -1 : key_; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = dynamic_cast<const Step*>(other);
        if (next == nullptr || next->key_ != key_) {
            return false;
        }
        changes_.insert(changes_.end(), next->changes_.begin(), next->changes_.end());
        // Sharing the pointer, not copying the record, keeps newestAfter_ tied to the merged step.
        after_ = next->after_;
        return true;
    }
    std::size_t bytes() const {
        std::size_t total = sizeof(*this);
        for (const auto& change : changes_) {
            total += change->bytes();
        }
        return total;
    }
    // A copy that will not run when pushed again.
    std::unique_ptr<Step> replica() const {
        auto copy = std::make_unique<Step>(history_, before_, after_, key_);
        copy->changes_ = changes_;
        return copy;
    }

    std::vector<std::shared_ptr<const Change>> changes_;

private:
    LessonHistory& history_;
    LessonRecord before_;
    std::shared_ptr<LessonRecord> after_;  // the history's newestAfter_ while this is the newest step
    int key_;
    bool fresh_ = true;
};

LessonHistory::LessonHistory(LessonHost& host, QObject* parent) : QObject(parent), host_(host) {
    // QUndoStack accepts a limit only while it is empty.
    stack_.setUndoLimit(kMaxSteps);
    restart();
}

LessonHistory::~LessonHistory() {
    replaying_ = true;
    stack_.clear();
}

std::size_t LessonHistory::baseBytes() const { return base_.bytes(); }

void LessonHistory::restart(bool forget) {
    // An undo or redo passes false: clearing here would delete the step that is still running.
    if (forget) {
        replaying_ = true;
        stack_.clear();
        replaying_ = false;
        bytes_ = 0;
    }
    base_ = render::RunPicture(host_.lessonSurface().image());
    take();
}

void LessonHistory::take() { take(host_.captureRecord()); }

// Leaves base_ alone: restart() rebuilds it, and record() hands it to recordInto().
void LessonHistory::take(LessonRecord record) {
    render::DrawingSurface& surface = host_.lessonSurface();
    record_ = std::move(record);
    background_ = surface.background();
    scale_ = surface.deviceScale();
    changes_ = surface.changeCount();
    surface.forgetStepArea();
}

void LessonHistory::apply(const Change& change, bool forward) {
    render::DrawingSurface& surface = host_.lessonSurface();
    if (change.backgroundChanged) {
        if (forward ? change.hasBackground : change.hadBackground) {
            // The delta was made against white where there was no background, so white is the
            // start here too.
            QImage background = surface.hasBackground() ? surface.background().copy() : whiteLike(surface.image());
            if (forward) {
                change.background.toAfter(background);
            } else {
                change.background.toBefore(background);
            }
            surface.setBackground(background);
        } else {
            surface.setBackground(QImage());
        }
    }
    if (change.image.isEmpty()) {
        return;
    }
    QImage picture = surface.image();
    if (forward) {
        change.image.toAfter(picture);
    } else {
        change.image.toBefore(picture);
    }
    surface.setImage(picture);
}

void LessonHistory::record(int mergeKey) {
    render::DrawingSurface& surface = host_.lessonSurface();
    // Deltas hold device pixels of the old scale and cannot be applied to a picture at another
    // one, so the steps are all forgotten.
    if (surface.deviceScale() != scale_) {
        restart();
        return;
    }
    LessonRecord now = host_.captureRecord();
    const bool pictureMoved = surface.changeCount() != changes_;
    if (!pictureMoved && now.sameLesson(record_)) {
        // Only the pointer moved since the last step: redoing that step brings back where it is now.
        if (newestAfter_ && stack_.count() > 0 && stack_.index() == stack_.count()) {
            *newestAfter_ = now;
        }
        record_ = std::move(now);
        return;
    }
    auto change = std::make_shared<Change>();
    if (pictureMoved) {
        const QImage& current = surface.image();
        if (surface.background().cacheKey() != background_.cacheKey()) {
            change->backgroundChanged = true;
            change->hadBackground = !background_.isNull();
            change->hasBackground = surface.hasBackground();
            change->background =
                render::PictureDelta::between(change->hadBackground ? background_ : whiteLike(current),
                                              change->hasBackground ? surface.background() : whiteLike(current));
            // A new background empties the dirty area: every pixel is compared.
            change->image = render::PictureDelta::recordInto(base_, current);
        } else {
            const render::DrawingSurface::Mask written = surface.stepArea();
            change->image = render::PictureDelta::recordInto(base_, current, &written, nullptr, surface.deviceScale());
        }
    }
    // Pixels may have been written with their old values; that makes no step, but the change count
    // and step area still start afresh.
    if (change->image.isEmpty() && !change->backgroundChanged && now.sameLesson(record_)) {
        take(std::move(now));
        return;
    }
    newestAfter_ = std::make_shared<LessonRecord>(now);
    // record_ is moved from here, so take() must refill it before push(), whose signals may lead
    // back into this object.
    auto step = std::make_unique<Step>(*this, std::move(record_), newestAfter_, mergeKey);
    step->changes_.push_back(std::move(change));
    take(std::move(now));
    push(std::move(step));
}

void LessonHistory::push(std::unique_ptr<Step> step) {
    // A push drops the steps that could be redone; past the count bound the stack drops its oldest.
    const bool full = stack_.index() >= kMaxSteps;
    stack_.push(step.release());
    if (drop() || full) {
        emit oldestDropped();
    }
}

bool LessonHistory::drop() {
    const auto stepAt = [this](int i) { return static_cast<const Step*>(stack_.command(i)); };
    std::size_t total = 0;
    for (int i = 0; i < stack_.count(); ++i) {
        total += stepAt(i)->bytes();
    }
    int first = 0;
    // The newest step stays even if it alone exceeds the bound. With steps of 30, 30 and 20 MiB
    // the total of 80 is over 64, so the first goes and 50 remains.
    while (total > kMaxBytes && first < stack_.count() - 1) {
        total -= stepAt(first)->bytes();
        ++first;
    }
    bytes_ = total;
    if (first == 0) {
        return false;
    }
    // QUndoStack drops its oldest steps only by count: the stack is built again without them. The
    // steps dropped come before the current one (a push leaves no step to redo).
    std::vector<std::unique_ptr<Step>> kept;
    for (int i = first; i < stack_.count(); ++i) {
        kept.push_back(stepAt(i)->replica());
    }
    // Makes redo() and id() inert while the replicas are pushed: nothing is applied and none
    // merge. The replicas are made before clear(), which deletes the originals.
    replaying_ = true;
    stack_.clear();
    for (auto& step : kept) {
        stack_.push(step.release());
    }
    replaying_ = false;
    return true;
}

}  // namespace ui
