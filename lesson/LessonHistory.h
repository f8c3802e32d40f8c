#pragma once
// 元に戻す / やり直す: the lesson's steps on a QUndoStack.
//
// The history keeps the lesson as it stood after the last step (the record, a copy of the image,
// the background) and, when asked to record, compares the window with it: whatever changed becomes
// one step holding the record before and after and the changed pixels of the image and background
// (PictureDelta). The window records once each user action has ended (a release, a click, a key),
// so that a drag is one step however many moves it had. Only the pixels the surface wrote or
// restored since the last step (its step area) are compared, and only when it counts a change: a
// figure dropped among the wedges of 外角 mode costs its own wedge, not all of them. Steps of one
// kind that follow each other merge when they name the same merge key (the arrow-key moves of one
// vertex).
//
// Memory is bounded: at most kMaxSteps steps and kMaxBytes bytes of steps, the oldest dropped first.
// A change of the device scale (the window moved to another screen) starts the history afresh.

#include "lesson/LessonState.h"
#include "render/DrawingSurface.h"
#include "render/PictureDelta.h"

#include <QImage>
#include <QObject>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ui {

// What the history works on.
class LessonHost {
public:
    virtual ~LessonHost() = default;
    virtual LessonRecord captureRecord() const = 0;
    virtual void restoreRecord(const LessonRecord& record) = 0;
    virtual render::DrawingSurface& lessonSurface() = 0;
    // The image or the background was set anew: the screen shows it.
    virtual void pictureRestored() = 0;
};

class LessonHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxSteps = 100;
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20U;

    // Takes the host's lesson as it is now as the start.
    explicit LessonHistory(LessonHost& host, QObject* parent = nullptr);
    ~LessonHistory() override;

    // Records what changed since the last step as one step; nothing when nothing did. A step with
    // a merge key other than 0 joins the step before it when that has the same key.
    void record(int mergeKey = 0);
    // Forgets every step and takes the lesson as it is now as the start; with `forget` false, only
    // takes the lesson as it is now as the last step's (after an undo or redo).
    void restart(bool forget = true);

    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    void undo() { stack_.undo(); }
    void redo() { stack_.redo(); }
    int count() const { return stack_.count(); }
    int index() const { return stack_.index(); }
    // The bytes the steps hold, and the bytes of the copy of the last step's image.
    std::size_t stepBytes() const { return bytes_; }
    std::size_t baseBytes() const;
    QUndoStack& stack() { return stack_; }

signals:
    // A step was recorded and the oldest ones dropped to stay within the bounds: they can no longer
    // be undone.
    void oldestDropped();
    // A step was taken back (undone) or done again: the lesson before and after it, as it was
    // recorded; the window now shows `undone ? before : after`.
    void stepped(const LessonRecord& before, const LessonRecord& after, bool undone);

private:
    class Step;
    struct Change;
    void take();
    void take(LessonRecord record);
    void apply(const Change& change, bool forward);
    void push(std::unique_ptr<Step> step);
    bool drop();  // true when it dropped steps

    LessonHost& host_;
    QUndoStack stack_;
    LessonRecord record_;
    // What redoing the newest step brings back; it follows the pointer while only that moves.
    std::shared_ptr<LessonRecord> newestAfter_;
    render::RunPicture base_;  // the surface's image as it stood after the last step
    QImage background_;
    double scale_ = 1.0;
    std::uint64_t changes_ = 0;
    std::size_t bytes_ = 0;
    bool replaying_ = false;  // the stack is being rebuilt: no step runs, none merges
};

}  // namespace ui
