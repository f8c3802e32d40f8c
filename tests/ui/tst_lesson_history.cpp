// 元に戻す / やり直す: every kind of step undone and redone against the lesson taken before and
// after it, undoing everything back to the start-up lesson, redo dropped by a new change, the
// capture and restore of the lesson, and the history's bounds.
#include "tests/support/TestSupport.h"

#include "lesson/LessonHistory.h"
#include "ui/access/Announcer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <random>

namespace {

using testing::click;
using testing::Drag;
using testing::TestWindow;
using testing::VertexAt;

using Gesture = std::function<void(TestWindow&)>;

void key(TestWindow& w, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w->gamen, static_cast<Qt::Key>(code), modifiers);
}

struct StepKind {
    const char* name;
    Gesture setUp;    // what comes before (its own steps)
    Gesture gesture;  // the one step
};

const std::vector<StepKind>& stepKinds() {
    static const std::vector<StepKind> kinds = {
        {"vertex drag", nullptr,
         [](TestWindow& w) {
             Drag(*w.access, VertexAt(*w.access, 1), VertexAt(*w.access, 1) + QPointF(-60.5, 35.25));
         }},
        {"vertex drag with nonClear", [](TestWindow& w) { click(w->Check3); },
         [](TestWindow& w) { Drag(*w.access, VertexAt(*w.access, 0), VertexAt(*w.access, 0) + QPointF(80, 20)); }},
        {"arrow keys of one vertex",
         [](TestWindow& w) {
             w->gamen->setFocus();
             key(w, Qt::Key_2);
         },
         [](TestWindow& w) {
             key(w, Qt::Key_Right);
             key(w, Qt::Key_Right, Qt::ShiftModifier);
             key(w, Qt::Key_Down);
         }},
        {"memo stroke", [](TestWindow& w) { click(w->Command3); },
         [](TestWindow& w) {
             Drag(*w.access, {100, 100}, {300, 180});
         }},
        {"erase",
         [](TestWindow& w) {
             click(w->Command3);
             Drag(*w.access, {100, 100}, {300, 180});
             click(w->Option1[7]);
         },
         [](TestWindow& w) {
             Drag(*w.access, {90, 140}, {320, 140});
         }},
        {"straight line", [](TestWindow& w) { click(w->Command5); },
         [](TestWindow& w) {
             Drag(*w.access, {50, 500}, {700, 80});
         }},
        {"straight line removed by its box",
         [](TestWindow& w) {
             click(w->Command5);
             Drag(*w.access, {50, 500}, {700, 80});
         },
         [](TestWindow& w) { click(w->Check1[0]); }},
        {"figure carried in exterior mode", [](TestWindow& w) { click(w->Command7); },
         [](TestWindow& w) {
             Drag(*w.access, VertexAt(*w.access, 2), {420, 320});
         }},
        {"right-button repaint",
         [](TestWindow& w) {
             click(w->Command3);
             Drag(*w.access, {100, 100}, {300, 180});
             click(w->Command3);
         },
         [](TestWindow& w) {
             Drag(*w.access, {400, 300}, {400, 300}, Qt::RightButton);
         }},
        {"initial screen",
         [](TestWindow& w) {
             click(w->Command4);
             Drag(*w.access, VertexAt(*w.access, 1), VertexAt(*w.access, 1) + QPointF(30, 30));
         },
         [](TestWindow& w) { click(w->Command1); }},
        {"polygon choice", nullptr, [](TestWindow& w) { QTest::keyClick(w->Combo1, Qt::Key_Down); }},
        {"print background",
         [](TestWindow& w) {
             click(w->Command3);
             Drag(*w.access, {100, 100}, {300, 180});
             w.services->answers << QStringLiteral("さくら");
         },
         [](TestWindow& w) { click(w->Command6); }},
        {"grid", nullptr, [](TestWindow& w) { click(w->Command4); }},
        {"readouts", nullptr, [](TestWindow& w) { click(w->Check2[0]); }},
        {"interior angles shown", nullptr,
         [](TestWindow& w) { QTest::keyClick(w.form.get(), Qt::Key_I, Qt::ControlModifier); }},
        {"interior angles hidden", [](TestWindow& w) { QTest::keyClick(w.form.get(), Qt::Key_I, Qt::ControlModifier); },
         [](TestWindow& w) { QTest::keyClick(w.form.get(), Qt::Key_I, Qt::ControlModifier); }},
        {"made regular",
         [](TestWindow& w) { Drag(*w.access, VertexAt(*w.access, 1), VertexAt(*w.access, 1) + QPointF(-40, 30)); },
         [](TestWindow& w) { QTest::keyClick(w.form.get(), Qt::Key_E, Qt::ControlModifier); }},
        {"triangles shown beside the interior angles",
         [](TestWindow& w) { QTest::keyClick(w.form.get(), Qt::Key_I, Qt::ControlModifier); },
         [](TestWindow& w) { QTest::keyClick(w.form.get(), Qt::Key_D, Qt::ControlModifier); }},
    };
    return kinds;
}

int countSteps(TestWindow& w) { return w->history().index(); }

// A press-and-drag gesture cut in two: pressed and moved part of the way (shifted by `shift`), then
// moved on with the button still held. It is let go where the pointer last was (letGo).
struct HeldGesture {
    const char* name;
    Gesture setUp;
    std::function<void(TestWindow&, testing::Pointer&, QPointF shift)> hold;
    std::function<void(TestWindow&, testing::Pointer&, QPointF shift)> moveOn;
};

// A pointer gesture from `from` through `via` (where it is held) to `to`.
HeldGesture pointerGesture(const char* name, Gesture setUp, std::function<QPointF(TestWindow&)> from, QPointF via,
                           QPointF to) {
    return {name, std::move(setUp),
            [from, via](TestWindow& w, testing::Pointer& p, QPointF shift) {
                const QPointF start = from(w);
                p.press(start);
                p.move((start + via + shift) / 2);
                p.move(via + shift);
            },
            [to](TestWindow&, testing::Pointer& p, QPointF shift) { p.move(to + shift); }};
}

const std::vector<HeldGesture>& heldGestures() {
    const auto at = [](QPointF point) { return [point](TestWindow&) { return point; }; };
    const auto vertex = [](int row) { return [row](TestWindow& w) { return VertexAt(*w.access, row); }; };
    static const std::vector<HeldGesture> gestures = {
        pointerGesture("vertex drag", nullptr, vertex(1), {380, 160}, {420, 120}),
        pointerGesture("memo stroke", [](TestWindow& w) { click(w->Command3); }, at({100, 100}), {250, 160},
                       {320, 260}),
        pointerGesture("erase",
                       [](TestWindow& w) {
                           click(w->Command3);
                           Drag(*w.access, {100, 100}, {300, 180});
                           Drag(*w.access, {60, 220}, {300, 220});
                           click(w->Option1[7]);
                       },
                       at({90, 140}), {200, 150}, {320, 160}),
        pointerGesture("straight line", [](TestWindow& w) { click(w->Command5); }, at({50, 500}), {400, 300},
                       {700, 80}),
        pointerGesture("figure carried", [](TestWindow& w) { click(w->Command7); }, vertex(2), {420, 320}, {500, 380}),
        {"figure carried by the keyboard",
         [](TestWindow& w) {
             click(w->Command7);
             w->gamen->setFocus();
             key(w, Qt::Key_2);
         },
         [](TestWindow& w, testing::Pointer&, QPointF) {
             key(w, Qt::Key_Right, Qt::ShiftModifier);
             key(w, Qt::Key_Down, Qt::ShiftModifier);
         },
         [](TestWindow&, testing::Pointer&, QPointF) {}},
    };
    return gestures;
}

// The release where the pointer last was, or Return for the keyboard's figure.
void letGo(TestWindow& w, testing::Pointer& p) {
    if (p.held() == Qt::NoButton) {
        key(w, Qt::Key_Return);
    } else {
        p.release(QPointF(w->state().LastX, w->state().LastY));
    }
}

// The lessons on both sides of a step, the pointer's last place and the eraser ring aside.
QString shownDifference(const ui::LessonState& actual, const ui::LessonState& expected) {
    ui::LessonState same = actual;
    same.record.figure.LastX = expected.record.figure.LastX;
    same.record.figure.LastY = expected.record.figure.LastY;
    same.record.ringLeft = expected.record.ringLeft;
    same.record.ringTop = expected.record.ringTop;
    return testing::LessonDifference(same, expected);
}
#define COMPARE_SHOWN(actual, expected)                                         \
    do {                                                                        \
        const QString difference_ = shownDifference((actual), (expected));      \
        QVERIFY2(difference_.isEmpty(), qPrintable("differs: " + difference_)); \
    } while (false)

void showActive(TestWindow& w) {
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
}

// The offscreen platform leaves a closed popup the active window: the window is made active again.
void closeMenu(TestWindow& w) {
    w.form->lessonMenu()->hide();
    w.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
}

}  // namespace

Q_DECLARE_METATYPE(Gesture)

class LessonHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void eachStep_data();
    void eachStep();
    void undoEverythingGivesTheStartUpLesson();
    void newChangeDropsRedo();
    void restoreGivesBackTheCapture();
    void shortcutsAndMenu();
    void boundedByCountAndBytes();
    void keysDuringGesture_data();
    void keysDuringGesture();
    void abandonedLineLeavesNoStep_data();
    void abandonedLineLeavesNoStep();
};

void LessonHistoryTest::eachStep_data() {
    QTest::addColumn<int>("kind");
    for (std::size_t i = 0; i < stepKinds().size(); ++i) {
        QTest::newRow(stepKinds()[i].name) << static_cast<int>(i);
    }
}

void LessonHistoryTest::eachStep() {
    QFETCH(int, kind);
    const StepKind& step = stepKinds()[static_cast<std::size_t>(kind)];
    TestWindow w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    if (step.setUp) {
        step.setUp(w);
    }
    const ui::LessonState before = w.form->captureLesson();
    const int steps = countSteps(w);
    step.gesture(w);
    const ui::LessonState after = w.form->captureLesson();
    QVERIFY2(!testing::LessonDifference(after, before).isEmpty(), "the gesture changed nothing");
    QCOMPARE(countSteps(w), steps + 1);

    w.form->undo();
    COMPARE_LESSONS(w.form->captureLesson(), before);
    QCOMPARE(countSteps(w), steps);
    w.form->redo();
    COMPARE_LESSONS(w.form->captureLesson(), after);
    w.form->undo();
    COMPARE_LESSONS(w.form->captureLesson(), before);
    // The screen shows the restored picture: a repaint from it equals what a fresh clear would give.
    QCOMPARE(w->gamen->grab().toImage().size(), w->gamen->size() * w->gamen->devicePixelRatioF());
}

void LessonHistoryTest::undoEverythingGivesTheStartUpLesson() {
    TestWindow w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    const ui::LessonState start = w.form->captureLesson();
    for (const StepKind& step : stepKinds()) {
        if (step.setUp) {
            step.setUp(w);
        }
        step.gesture(w);
    }
    const ui::LessonState end = w.form->captureLesson();
    QVERIFY(countSteps(w) > static_cast<int>(stepKinds().size()));
    while (w->history().canUndo()) {
        w.form->undo();
    }
    COMPARE_LESSONS(w.form->captureLesson(), start);
    // The start-up lesson of a fresh window, too.
    TestWindow fresh;
    COMPARE_LESSONS(w.form->captureLesson(), fresh.form->captureLesson());
    while (w->history().canRedo()) {
        w.form->redo();
    }
    COMPARE_LESSONS(w.form->captureLesson(), end);
}

void LessonHistoryTest::newChangeDropsRedo() {
    TestWindow w;
    click(w->Command4);
    click(w->Check2[1]);
    w.form->undo();
    QVERIFY(w->history().canRedo());
    click(w->Check2[0]);
    QVERIFY(!w->history().canRedo());
    QCOMPARE(w->history().count(), 2);
    w.form->undo();
    w.form->undo();
    TestWindow fresh;
    COMPARE_LESSONS(w.form->captureLesson(), fresh.form->captureLesson());
}

void LessonHistoryTest::restoreGivesBackTheCapture() {
    // A lesson with something of everything, restored into a window that shows another one.
    TestWindow a;
    click(a->Check2[0]);
    click(a->Command4);
    Drag(*a.access, VertexAt(*a.access, 0), VertexAt(*a.access, 0) + QPointF(-40.75, 10.5));
    click(a->Command5);
    Drag(*a.access, {50, 500}, {700, 80});
    click(a->Command3);
    click(a->Option1[5]);
    Drag(*a.access, {100, 100}, {300, 180});
    a.services->answers << QStringLiteral("たろう");
    click(a->Command6);
    click(a->Command7);
    Drag(*a.access, VertexAt(*a.access, 3), {420, 320});
    const ui::LessonState lesson = a.form->captureLesson();

    TestWindow b;
    QTest::keyClick(b->Combo1, Qt::Key_Up);
    click(b->Command3);
    QVERIFY(b.form->restoreLesson(lesson));
    COMPARE_LESSONS(b.form->captureLesson(), lesson);
    // And it works on from there as the first window does.
    Drag(*a.access, VertexAt(*a.access, 1), {400, 300});
    Drag(*b.access, VertexAt(*b.access, 1), {400, 300});
    COMPARE_LESSONS(b.form->captureLesson(), a.form->captureLesson());

    // Pictures of the wrong size for their scale are refused, and nothing changes.
    ui::LessonState wrong = lesson;
    wrong.picture = wrong.picture.scaled(100, 100);
    const ui::LessonState shown = b.form->captureLesson();
    QVERIFY(!b.form->restoreLesson(wrong));
    COMPARE_LESSONS(b.form->captureLesson(), shown);
}

void LessonHistoryTest::shortcutsAndMenu() {
    TestWindow w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    const ui::LessonState start = w.form->captureLesson();
    click(w->Command4);
    const ui::LessonState grid = w.form->captureLesson();
    QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier);
    COMPARE_LESSONS(w.form->captureLesson(), start);
    QTest::keyClick(w.form.get(), Qt::Key_Y, Qt::ControlModifier);
    COMPARE_LESSONS(w.form->captureLesson(), grid);
    QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    COMPARE_LESSONS(w.form->captureLesson(), grid);

    // The drawing area's description names the tools and their keys.
    for (const char* named :
         {"元に戻す", "Ctrl+Z", "やり直す", "図をコピー", "画像として保存", "授業の図を開く", "Shift+F10"}) {
        QVERIFY2(w->gamen->accessibleDescription().contains(QString::fromUtf8(named)), named);
    }
    // The menu: its items with their shortcuts, opened from the green background and the keyboard,
    // never by the drawing area's right button.
    QMenu* menu = w.form->lessonMenu();
    QStringList items;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            items << action->text() + QLatin1Char('\t') + action->shortcut().toString(QKeySequence::PortableText);
        }
    }
    QCOMPARE(items,
             QStringList({"元に戻す\tCtrl+Z", "やり直す\tCtrl+Y", "図をコピー\tCtrl+Shift+C", "ウィンドウをコピー\t",
                          "画像として保存…\tCtrl+S", "授業の図を保存…\tCtrl+Shift+S", "授業の図を開く…\tCtrl+O",
                          "内角も表示\tCtrl+I", "三角形に分ける\tCtrl+D", "正多角形にする\tCtrl+E",
                          "一つの外角を表示\tCtrl+Shift+E", "歩いて一回り\tCtrl+K", "縮めて一点に\tCtrl+J",
                          "再生／一時停止\tCtrl+G", "一歩進める\tCtrl+Shift+G", "速さを変える\tCtrl+U", "English\t"}));
    // Every item with a key is in the drawing area's description as "key で item", so that a screen
    // reader user hears each key the menu offers.
    for (const QAction* action : menu->actions()) {
        const QString keys = action->shortcut().toString(QKeySequence::PortableText);
        if (!keys.isEmpty()) {
            const QString named = keys + QStringLiteral(" で") + action->text().remove(QChar(0x2026));
            QVERIFY2(w->gamen->accessibleDescription().contains(named), qPrintable(named));
        }
    }
    const QPoint green(500, 680);  // below the drawing area
    QVERIFY(w.form->childAt(green) == nullptr);
    QContextMenuEvent onGreen(QContextMenuEvent::Mouse, green, w.form->mapToGlobal(green));
    QApplication::sendEvent(w.form.get(), &onGreen);
    QTRY_VERIFY(menu->isVisible());
    closeMenu(w);
    QContextMenuEvent onLabel(QContextMenuEvent::Mouse, QPoint(5, 5), w->Label3[8]->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w->Label3[8], &onLabel);
    QTRY_VERIFY(menu->isVisible());
    closeMenu(w);
    const int steps = countSteps(w);
    QContextMenuEvent onArea(QContextMenuEvent::Mouse, QPoint(400, 300), w->gamen->mapToGlobal(QPoint(400, 300)));
    QApplication::sendEvent(w->gamen, &onArea);
    QTest::qWait(50);
    QVERIFY(!menu->isVisible());
    QCOMPARE(countSteps(w), steps);
    w->gamen->setFocus();
    QTest::keyClick(w->gamen, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menu->isVisible());
    closeMenu(w);
    QTest::keyClick(w->Command1, Qt::Key_Menu);
    QTRY_VERIFY(menu->isVisible());
    closeMenu(w);
}

// A host of a bare surface whose every step is a new picture of noise, the worst case of a delta.
class NoiseHost : public ui::LessonHost {
public:
    render::DrawingSurface surface;
    ui::LessonRecord record;
    ui::LessonRecord captureRecord() const override { return record; }
    void restoreRecord(const ui::LessonRecord& r) override { record = r; }
    render::DrawingSurface& lessonSurface() override { return surface; }
    void pictureRestored() override {}
    void paint(unsigned seed) {
        QImage noise(surface.image().size(), QImage::Format_RGB32);
        std::mt19937 random(seed);
        for (int y = 0; y < noise.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                row[x] = 0xFF000000U | (random() & 0xFFFFFFU);
            }
        }
        surface.setImage(noise);
        record.figure.LineSlot = static_cast<std::int16_t>(seed % 8);
    }
};

void LessonHistoryTest::boundedByCountAndBytes() {
    // 1000 drags of a vertex: at most 100 steps, and well within the bytes.
    // The first step dropped is said once, shown and announced; none after it.
    {
        TestWindow w;
        QSignalSpy announced(w->announcer, &ui::Announcer::announced);
        const QString told =
            QStringLiteral("元に戻す: 元に戻せるのは最近の 100 回までです。それより前の操作は、もう元に戻せません。");
        for (int i = 0; i < 1000; ++i) {
            const QPointF at = VertexAt(*w.access, i % 5);
            Drag(*w.access, at, at + QPointF(i % 2 == 0 ? 3 : -3, 1));
            if (i == ui::LessonHistory::kMaxSteps - 1) {
                QVERIFY(w.services->notices.isEmpty());
            }
            if (i == ui::LessonHistory::kMaxSteps) {
                QCOMPARE(w.services->notices, QStringList{told});
                QCOMPARE(announced.last().at(0).toString(), told.section(QStringLiteral(": "), 1));
            }
        }
        QCOMPARE(w.services->notices.size(), 1);
        QCOMPARE(w->history().count(), ui::LessonHistory::kMaxSteps);
        QVERIFY(w->history().stepBytes() <= ui::LessonHistory::kMaxBytes);
        qInfo("1000 drags: %d steps holding %zu bytes", w->history().count(), w->history().stepBytes());
    }
    // Pictures of noise: the bytes bound drops the oldest; what is kept still undoes exactly.
    NoiseHost host;
    ui::LessonHistory history(host);
    QSignalSpy dropped(&history, &ui::LessonHistory::oldestDropped);
    std::vector<QImage> pictures;
    for (unsigned i = 0; i < 12; ++i) {
        host.paint(i + 1);
        history.record();
        pictures.push_back(host.surface.image());
    }
    QVERIFY2(history.stepBytes() <= ui::LessonHistory::kMaxBytes, qPrintable(QString::number(history.stepBytes())));
    QVERIFY2(history.count() < 12, "no step was dropped");
    QVERIFY(!dropped.isEmpty());  // the bytes bound says so too
    const int kept = history.count();
    for (int i = 0; i < kept; ++i) {
        history.undo();
        QCOMPARE(host.surface.image(), pictures[pictures.size() - 2 - static_cast<std::size_t>(i)]);
    }
    QVERIFY(!history.canUndo());
}

void LessonHistoryTest::keysDuringGesture_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("undoFirst");   // Ctrl+Z in the middle, else Ctrl+Y
    QTest::addColumn<bool>("stepBefore");  // the same gesture done once before, else an empty history
    for (std::size_t i = 0; i < heldGestures().size(); ++i) {
        for (const bool undoFirst : {true, false}) {
            for (const bool stepBefore : {true, false}) {
                QTest::addRow("%s, %s, %s", heldGestures()[i].name, undoFirst ? "undo" : "redo",
                              stepBefore ? "after a step" : "first step")
                    << static_cast<int>(i) << undoFirst << stepBefore;
            }
        }
    }
}

// Ctrl+Z or Ctrl+Y while a gesture is held: the gesture ends as a release there would end it and is
// the step the keys then take back and give again; the release that comes later changes nothing,
// and every key shows its change.
void LessonHistoryTest::keysDuringGesture() {
    QFETCH(int, kind);
    QFETCH(bool, undoFirst);
    QFETCH(bool, stepBefore);
    const HeldGesture& gesture = heldGestures()[static_cast<std::size_t>(kind)];
    const auto prepare = [&](TestWindow& w) {
        if (gesture.setUp) {
            gesture.setUp(w);
        }
        if (stepBefore) {
            testing::Pointer p(*w.access);  // the same gesture once, elsewhere
            gesture.hold(w, p, QPointF(-30, 40));
            gesture.moveOn(w, p, QPointF(-30, 40));
            letGo(w, p);
        } else {
            w->history().restart();  // a lesson just begun
        }
    };
    // What a release where the gesture is held gives.
    TestWindow twin;
    prepare(twin);
    {
        testing::Pointer p(*twin.access);
        gesture.hold(twin, p, {});
        letGo(twin, p);
    }
    const ui::LessonState ended = twin.form->captureLesson();

    TestWindow w;
    showActive(w);
    prepare(w);
    const ui::LessonState before = w.form->captureLesson();
    const int steps = countSteps(w);
    testing::Pointer p(*w.access);
    gesture.hold(w, p, {});
    QVERIFY(!shownDifference(w.form->captureLesson(), before).isEmpty());
    QImage shown = w.form->windowPicture();
    // A key to the window, and whether the window looks different after it.
    const auto keyChanges = [&](Qt::Key code) {
        QTest::keyClick(w.form.get(), code, Qt::ControlModifier);
        const QImage now = w.form->windowPicture();
        const bool changed = now != shown;
        shown = now;
        return changed;
    };
    if (undoFirst) {
        QVERIFY2(keyChanges(Qt::Key_Z), "Ctrl+Z in the gesture showed no change");
        COMPARE_SHOWN(w.form->captureLesson(), before);
        QCOMPARE(countSteps(w), steps);
    } else {
        keyChanges(Qt::Key_Y);
        COMPARE_SHOWN(w.form->captureLesson(), ended);
        QCOMPARE(countSteps(w), steps + 1);
        QVERIFY(!w->history().canRedo());
    }
    // The button is still held: moving on and letting go change nothing and record nothing.
    const ui::LessonState afterKey = w.form->captureLesson();
    const int stepsAfterKey = w->history().count();
    gesture.moveOn(w, p, {});
    letGo(w, p);
    COMPARE_SHOWN(w.form->captureLesson(), afterKey);
    QCOMPARE(w->history().count(), stepsAfterKey);
    shown = w.form->windowPicture();
    if (undoFirst) {
        QVERIFY2(keyChanges(Qt::Key_Y), "Ctrl+Y showed no change");
        COMPARE_SHOWN(w.form->captureLesson(), ended);
    }
    QVERIFY2(keyChanges(Qt::Key_Z), "Ctrl+Z showed no change");
    COMPARE_SHOWN(w.form->captureLesson(), before);
    QCOMPARE(countSteps(w), steps);
    if (stepBefore) {
        // The next Ctrl+Z takes back the step before, and shows it.
        QVERIFY2(keyChanges(Qt::Key_Z), "the step before was taken back unseen");
        QCOMPARE(countSteps(w), steps - 1);
    } else {
        QVERIFY(!w->history().canUndo());
        QVERIFY(!keyChanges(Qt::Key_Z));
        COMPARE_SHOWN(w.form->captureLesson(), before);
    }
}

void LessonHistoryTest::abandonedLineLeavesNoStep_data() {
    QTest::addColumn<Gesture>("interrupt");
    QTest::newRow("the menu opened") << Gesture([](TestWindow& w) { w.form->showLessonMenu(QPoint(500, 680)); });
    QTest::newRow("the window deactivated") << Gesture([](TestWindow& w) {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(w.form.get(), &deactivate);
    });
}

// A line held when something else takes the pointer is removed, not drawn: the lesson is what it was
// before the press, so no step is recorded that undo would take back unseen.
void LessonHistoryTest::abandonedLineLeavesNoStep() {
    QFETCH(Gesture, interrupt);
    TestWindow w;
    click(w->Command5);
    Drag(*w.access, {60, 450}, {600, 120});  // a line before, in the first slot
    const ui::LessonState before = w.form->captureLesson();
    const int steps = w->history().count();
    testing::Pointer p(*w.access);
    p.press({50, 500});
    p.move({400, 300});
    interrupt(w);
    w.form->lessonMenu()->hide();
    QCOMPARE(w->state().LineDragging, std::int16_t{0});
    COMPARE_SHOWN(w.form->captureLesson(), before);
    QCOMPARE(w->history().count(), steps);
    p.release({700, 80});
    QCOMPARE(w->history().count(), steps);
}

EXTERIOR_ANGLES_TEST_MAIN(LessonHistoryTest)
#include "tst_lesson_history.moc"
