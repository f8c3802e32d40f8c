// The window by keyboard: the Tab order, Return and Enter on buttons, the focus ring that only
// keyboard use shows, and vertex moves by the arrow keys, which must leave the same state and
// image as the mouse drag of the same distance.
#include "tests/support/TestSupport.h"

#include "ui/access/KeyboardAccess.h"
#include "ui/canvas/DrawingArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The flag is one bit that no key code uses, so adding it to a key equals setting it. "key &
// kShift" reads it back and "key & ~kShift" gives the plain key again. Bit 30 also keeps the sum
// positive in a 32-bit int.
constexpr int kShift = 0x40000000;  // above every Qt::Key

// The tests send keys to QApplication::focusWidget(), which is null while no window of the program
// is active, hence the wait. A failed QVERIFY here returns from this helper only: the test is
// marked as failed, but its caller runs on.
void ShowActive(testing::Form1Access form) {
    form.window.show();
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
}

// Everything a drag changes: the figure, the readouts, the letters, the image of the drawing area.
struct Snapshot {
    // One entry more than the figure has vertices, because the closing row is taken too.
    QList<QPointF> vertices;
    QStringList readouts;
    QList<QPointF> letters;
    // The picture held by the surface. The mark of the chosen vertex is not part of it.
    QImage image;
    // The drawing area as the user sees it, with what is drawn over the picture, such as that
    // mark.
    QImage screen;
};

// Counts the pixels of exactly the ring's colour, with the alpha byte masked off on both sides. A
// blended or slightly different shade does not count, so the result can be compared with an exact
// area.
int RingPixels(const QImage& shot) {
    int count = 0;
    const QRgb ring = ui::FocusRing::color().rgb() & 0xFFFFFF;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            count += (shot.pixel(x, y) & 0xFFFFFF) == ring ? 1 : 0;
        }
    }
    return count;
}

Snapshot Take(testing::Form1Access form) {
    Snapshot s;
    const auto& state = form.state();
    // The bound is inclusive: a figure of five vertices gives six points, the last being the
    // closing row that repeats the first. A move that forgot that row would show up as a
    // difference.
    for (int i = 0; i <= state.VertexCount; ++i) {
        s.vertices << QPointF(state.VertexX[i], state.VertexY[i]);
    }
    for (QLabel* label : form.Label5) {
        s.readouts << label->text();
    }
    for (const auto& letter : form.Label2) {
        s.letters << QPointF(letter->left(), letter->top());
    }
    // A deep copy, so that later painting on the surface cannot change a snapshot already taken.
    s.image = form.surface().image().copy();
    // Lets events still in the queue run first, so that the grab shows the settled state.
    QCoreApplication::processEvents();
    s.screen = form.gamen->grab().toImage();
    return s;
}

// The pointer's way from `start` for each key (Qt::Key, kShift added for Shift).
QList<QPoint> PointerPath(QPoint start, const QList<int>& keys) {
    // Each entry is an absolute position after one key, not an offset. From (400, 100), Right and
    // then Shift+Down give (401, 100) and (401, 125). An empty key list gives an empty path, on
    // which the callers' path.last() would not be valid.
    QList<QPoint> path;
    QPoint pointer = start;
    for (const int key : keys) {
        // These have to be the same distances as the program's own arrow steps, or the mouse
        // window and the keyboard window would end in different places.
        const int step = (key & kShift) != 0 ? 25 : 1;
        switch (key & ~kShift) {
        case Qt::Key_Left:
            pointer.rx() -= step;
            break;
        case Qt::Key_Right:
            pointer.rx() += step;
            break;
        case Qt::Key_Up:
            pointer.ry() -= step;
            break;
        // Stands for Qt::Key_Down, but any other key would also move the pointer down, so the
        // lists may hold arrow keys only.
        default:
            pointer.ry() += step;
            break;
        }
        path << pointer;
    }
    return path;
}

// Each entry becomes a full press and release, with the kShift bit turned into the real Shift
// modifier. No key is held from one entry to the next.
void PressKeys(QWidget* target, const QList<int>& keys) {
    for (const int key : keys) {
        QTest::keyClick(target, Qt::Key(key & ~kShift), (key & kShift) != 0 ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

}  // namespace

// Each test builds its own TestWindow, so none depends on what another has left behind. Several of
// them build two windows and treat one with the keys and the other with the mouse, so that the
// mouse's result is the expected value and no coordinates or images need to be stored.
class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void tabOrder_data();
    void tabOrder();
    void returnPressesTheButton_data();
    void returnPressesTheButton();
    void focusRingOnlyForTheKeyboard();
    void arrowKeysMoveAVertexAsTheMouseDoes_data();
    void arrowKeysMoveAVertexAsTheMouseDoes();
    void theChosenVertexMovesWhereAnotherIsNearer();
    void noVertexMoveInATool_data();
    void noVertexMoveInATool();
    void arrowKeysCarryAFigureAsTheMouseDoes_data();
    void arrowKeysCarryAFigureAsTheMouseDoes();
    void aCarriedFigureIsPutDownWhenTheKeyboardLetsGo_data();
    void aCarriedFigureIsPutDownWhenTheKeyboardLetsGo();
    void theMarkShowsTheChoiceOnlyWithTheFocus();
};

void KeyboardTest::tabOrder_data() {
    QTest::addColumn<bool>("optionsEnabled");
    QTest::addColumn<QStringList>("order");
    // Object names in the order in which Tab must reach them. The rows join these lists, so a
    // control that moves in the order is changed in one place.
    const QStringList slotBoxes = {"Check1_0", "Check1_1", "Check1_2", "Check1_3",
                                   "Check1_4", "Check1_5", "Check1_6", "Check1_7"};
    const QStringList right = {"Command1", "Command7", "Command4", "Combo1",   "Check2_0",
                               "Check2_1", "Check3",   "Command6", "Command2", "gamen"};
    // The list is a cycle written from Command5, which has the focus at the start. After "gamen",
    // the last entry, Tab must come round to Command5.
    QTest::newRow("initial screen, options disabled")
        << false << QStringList{"Command5"} + slotBoxes + QStringList{"Command3"} + right;
    // The seventeen option buttons are one exclusive group: one Tab stop, the arrow keys within.
    QTest::newRow("every option enabled")
        << true << QStringList{"Command5", "Option2_0"} + slotBoxes + QStringList{"Command3"} + right;
}

void KeyboardTest::tabOrder() {
    QFETCH(bool, optionsEnabled);
    QFETCH(QStringList, order);
    testing::TestWindow window;
    ShowActive(*window.form);
    // Where the focus sits when the window opens.
    QCOMPARE(QApplication::focusWidget(), window->Command5);
    if (optionsEnabled) {
        // Enabled directly and not through the pen button, so that the rest of the window stays as
        // on the initial screen.
        for (QRadioButton* option : window->Option1)
            option->setEnabled(true);
        for (QRadioButton* option : window->Option2)
            option->setEnabled(true);
    }
    QStringList forward;
    // The name is read before Tab is sent, so the first entry is the widget that had the focus
    // already. The last Tab leaves "gamen" and must close the circle.
    for (int i = 0; i < order.size(); ++i) {
        forward << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(forward, order);
    QCOMPARE(QApplication::focusWidget(), window->Command5);  // round again
    QStringList backward;
    // Here the key comes first and the name after it. The first step back from Command5 lands on
    // "gamen", the last on Command5, and prepending turns the reversed walk into the same list as
    // the forward one.
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(backward, order);
}

void KeyboardTest::returnPressesTheButton_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Each control gets two rows, since Return and the keypad's Enter are different Qt keys, and
    // the second carries the keypad modifier as a real press does.
    for (const char* name :
         {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7", "Check2_0", "Check3"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 Return").arg(name)))
            << name << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow(qPrintable(QStringLiteral("%1 Enter").arg(name)))
            << name << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    QTest::newRow("thick red pen, Return") << "Option1_4" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("slot 3, Enter") << "Check1_2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void KeyboardTest::returnPressesTheButton() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    testing::TestWindow window;
    ShowActive(*window.form);
    // This also switches the memo mode on. The checks for Command1 and Command3 below, which
    // expect MemoMode 0, therefore see a real change and not the initial value.
    window->Command3_Click();  // the pen options enabled
    auto* button = window.form->findChild<QAbstractButton*>(control);
    QVERIFY(button != nullptr && button->isEnabled());
    button->setFocus(Qt::TabFocusReason);
    // A copy of the state, kept so that the pen colour can be compared after the click.
    const geometry::FigureState before = window->state();
    // Made after the focus is set, so that it counts only what the keys below cause.
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicks.count(), 1);
    // The Click ran, as a mouse click runs it.
    if (control == QLatin1String("Command2")) {
        QCOMPARE(window.services->exitRequests, 1);
    } else if (control == QLatin1String("Command6")) {
        QCOMPARE(window.services->prompts.size(), 1);
    } else if (control == QLatin1String("Command3")) {
        QCOMPARE(int(window->state().MemoMode), 0);  // pressed again: the pen off
    } else if (control == QLatin1String("Command4")) {
        QCOMPARE(int(window->state().GridShown), 1);
    } else if (control == QLatin1String("Command5")) {
        QCOMPARE(int(window->state().LineMode), 1);
    } else if (control == QLatin1String("Command7")) {
        QCOMPARE(int(window->state().ExteriorMode), 1);
    } else if (control == QLatin1String("Command1")) {
        QCOMPARE(int(window->state().MemoMode), 0);
    } else if (control == QLatin1String("Check2_0")) {
        QCOMPARE(int(window->state().AngleReadoutShown), 1);
    } else if (control == QLatin1String("Option1_4")) {
        QVERIFY(button->isChecked());
        // Either change is enough: another colour, or a line width that is no longer 3.
        QVERIFY(window->state().PenColor != before.PenColor || window->surface().drawWidth() != 3);
    } else {
        // Check3 and Check1_2 come here. Both are check boxes that start unchecked, so one click
        // must leave them checked.
        QVERIFY(static_cast<QCheckBox*>(button)->isChecked());
    }
    // A held Return sends repeats; the button clicks once, on the release.
    clicks.clear();
    // Two presses with no release between them stand for a key held down. Clicking on the press
    // would give a count of one or two here, where zero is expected.
    QTest::keyPress(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyEvent(QTest::Press, button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicks.count(), 0);
    QTest::keyRelease(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicks.count(), 1);
}

void KeyboardTest::focusRingOnlyForTheKeyboard() {
    testing::TestWindow window;
    ShowActive(*window.form);
    auto* ring = window.form->findChild<ui::FocusRing*>();
    QVERIFY(ring != nullptr);
    QCoreApplication::processEvents();
    // Taken before any key is sent and counted at the end of the test, as proof that the untouched
    // window holds no pixel of the ring's colour that could upset the other counts.
    const QImage mouseOnly = window.form->grab().toImage();
    // The focus sits on 直線 from the start, and no ring shows before the keyboard is used.
    QVERIFY(!ring->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The option buttons are still disabled, so the first stop after Command5 is the first slot
    // box.
    QCOMPARE(QApplication::focusWidget(), window->Check1[0]);
    QVERIFY(ring->isVisible());
    QCOMPARE(ring->widget(), window->Check1[0]);
    // Tab on to 外角: a ring of FocusRing::kWidth pixels right round the button, in its colour.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Ten Tabs from Check1_0: seven to Check1_7, then Command3, Command1 and Command7.
    QCOMPARE(QApplication::focusWidget(), window->Command7);
    QCoreApplication::processEvents();
    const QImage shot = window.form->grab().toImage();
    const QRect button = window->Command7->geometry();
    const QColor ringColor = ui::FocusRing::color();
    // Points of the ring outside the button: its innermost and outermost rows above, the left
    // side, and the lower right corner. QRect::right() and bottom() are the last pixels inside, so
    // adding 3 gives the third pixel outside. The corner must be filled, not rounded off.
    for (const QPoint& at :
         {QPoint(button.center().x(), button.top() - 1),
          QPoint(button.center().x(), button.top() - ui::FocusRing::kWidth),
          QPoint(button.left() - 2, button.center().y()), QPoint(button.right() + 3, button.bottom() + 3)}) {
        QCOMPARE(QColor(shot.pixel(at)), ringColor);
    }
    // One pixel further out the ring has ended, and the next check shows that the button itself is
    // not painted over.
    QVERIFY(QColor(shot.pixel(button.center().x(), button.top() - ui::FocusRing::kWidth - 1)) != ringColor);
    QVERIFY(QColor(shot.pixel(button.center())) != ringColor);
    // The area of the frame: the outer rectangle less the button, (w + 2k)(h + 2k) - wh = 2k(w + h
    // + 2k). With w = 100, h = 30 and k = 3 that is 3816 - 3000 = 816. As the whole window is
    // counted, a second ring anywhere would break the equality.
    QCOMPARE(RingPixels(shot),
             ui::FocusRing::kWidth * 2 * (button.width() + button.height() + 2 * ui::FocusRing::kWidth));
    // A mouse press ends keyboard use and the ring goes.
    testing::press(*window.form, QPoint(700, 600));
    testing::release(*window.form, QPoint(700, 600));
    QVERIFY(!ring->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(RingPixels(window.form->grab().toImage()), 0);
    // Used by the mouse alone (buttons, a box, a drag), the window never shows the ring.
    testing::TestWindow mouseUser;
    // A fresh window, because the first one has already seen keyboard use.
    ShowActive(*mouseUser.form);
    testing::click(mouseUser->Command4);
    testing::click(mouseUser->Check2[0]);
    testing::press(*mouseUser.form, QPoint(400, 100));
    testing::moveHeld(*mouseUser.form, QPoint(420, 130));
    testing::release(*mouseUser.form, QPoint(420, 130));
    testing::click(mouseUser->Command3);
    QCoreApplication::processEvents();
    QVERIFY(!mouseUser.form->findChild<ui::FocusRing*>()->isVisible());
    QCOMPARE(RingPixels(mouseUser.form->grab().toImage()), 0);
    QCOMPARE(RingPixels(mouseOnly), 0);
}

void KeyboardTest::arrowKeysMoveAVertexAsTheMouseDoes_data() {
    // Counted from 1, like the digit that chooses the vertex. The arrays of the state count from
    // 0, hence the "vertex - 1" in the test.
    QTest::addColumn<int>("vertex");
    QTest::addColumn<QList<int>>("keys");  // Qt::Key, with kShift added for Shift
    QTest::addColumn<bool>("nonClear");
    constexpr int shift = kShift;
    QTest::newRow("A right 3") << 1 << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << false;
    QTest::newRow("C shift down 2, left")
        << 3 << QList<int>{shift + Qt::Key_Down, shift + Qt::Key_Down, Qt::Key_Left} << false;
    QTest::newRow("E up 4, nonClear trails") << 5 << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up} << true;
    QTest::newRow("B shift left 3, nonClear trails")
        << 2 << QList<int>{shift + Qt::Key_Left, shift + Qt::Key_Left, shift + Qt::Key_Up} << true;
}

void KeyboardTest::arrowKeysMoveAVertexAsTheMouseDoes() {
    QFETCH(int, vertex);
    QFETCH(QList<int>, keys);
    QFETCH(bool, nonClear);
    testing::TestWindow byKeys;
    testing::TestWindow byMouse;
    for (testing::TestWindow* window : {&byKeys, &byMouse}) {
        ShowActive(*window->form);
        (*window)->Check2[0]->setChecked(true);
        (*window)->Check2[1]->setChecked(true);
        (*window)->Check3->setChecked(nonClear);
    }
    // Only needed to prove that something moved: two windows that both ignored their input would
    // otherwise agree.
    const Snapshot start = Take(*byKeys.form);

    // The mouse: one press on the vertex, one move per step, one release.
    const QPoint at(qRound(byMouse->state().VertexX[vertex - 1]), qRound(byMouse->state().VertexY[vertex - 1]));
    // The vertex coordinates are rounded to whole pixels, since a mouse position has no fractions.
    testing::press(*byMouse.form, at);
    // The pointer makes one move for each key and does not jump to the end, so whatever is painted
    // on the way is painted in both windows.
    const QList<QPoint> path = PointerPath(at, keys);
    for (const QPoint& pointer : path) {
        testing::moveHeld(*byMouse.form, pointer);
    }
    testing::release(*byMouse.form, path.last());

    // The keyboard: Tab to the drawing area, the digit, the arrows, Escape.
    byKeys->gamen->setFocus(Qt::TabFocusReason);
    // Turns the number into its digit key, 3 into '3'. This holds for vertices 1 to 9.
    QTest::keyClick(byKeys->gamen, char('0' + vertex));
    QCOMPARE(byKeys->keyboardVertex(), vertex);
    for (const int key : keys) {
        PressKeys(byKeys->gamen, {key});
        QCOMPARE(int(byKeys->state().GrabbedVertex), 0);  // no drag is left open between keys
    }
    // Escape drops the choice and with it the mark, which would otherwise be in the keyboard
    // window's screen image only and make the last comparison fail.
    QTest::keyClick(byKeys->gamen, Qt::Key_Escape);
    QCOMPARE(byKeys->keyboardVertex(), 0);

    const Snapshot keyed = Take(*byKeys.form);
    const Snapshot dragged = Take(*byMouse.form);
    QVERIFY(keyed.vertices != start.vertices);
    QCOMPARE(keyed.vertices, dragged.vertices);
    QCOMPARE(keyed.readouts, dragged.readouts);
    QCOMPARE(keyed.letters, dragged.letters);
    QVERIFY(keyed.image == dragged.image);
    QVERIFY(keyed.screen == dragged.screen);
}

void KeyboardTest::theChosenVertexMovesWhereAnotherIsNearer() {
    // B lies within the press's reach of A: a press at A grabs B, the higher index. The keyboard
    // moves the vertex it named.
    testing::TestWindow window;
    ShowActive(*window.form);
    // A and B are 30 and 20 pixels apart, about 36 in a straight line, close enough for one press
    // to reach both.
    testing::SetFigure(window->state(), {{400, 100}, {430, 120}, {275, 500}, {550, 500}, {650, 250}});
    // The vertices were written straight into the state, so the values derived from them are
    // brought up to date before the keys are used.
    window->ComputeExteriorAngles();
    window->gamen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->gamen, '1');
    QTest::keyClick(window->gamen, Qt::Key_Down, Qt::ShiftModifier);
    // One Shift step down, from y = 100 to 125, while B stays where it was.
    QCOMPARE(QPointF(window->state().VertexX[0], window->state().VertexY[0]), QPointF(400, 125));
    QCOMPARE(QPointF(window->state().VertexX[1], window->state().VertexY[1]), QPointF(430, 120));
    // Index 5 repeats vertex A of the five-sided figure. It has to move along with index 0, or the
    // outline would no longer close.
    QCOMPARE(QPointF(window->state().VertexX[5], window->state().VertexY[5]), QPointF(400, 125));  // the closing row
    // A digit beyond the figure's vertices chooses nothing.
    QTest::keyClick(window->gamen, '7');
    // The refused digit does not clear the earlier choice either: A is still chosen.
    QCOMPARE(window->keyboardVertex(), 1);
}

void KeyboardTest::noVertexMoveInATool_data() {
    QTest::addColumn<QString>("tool");
    QTest::newRow("memo pen") << "Command3";
    QTest::newRow("straight line") << "Command5";
    QTest::newRow("exterior-angle mode") << "Command7";
}

void KeyboardTest::noVertexMoveInATool() {
    QFETCH(QString, tool);
    testing::TestWindow window;
    ShowActive(*window.form);
    testing::click(window.form->findChild<QPushButton*>(tool));
    // Taken after the tool is switched on, so that anything the click itself changes is not
    // counted against the keys.
    const Snapshot before = Take(*window.form);
    window->gamen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->gamen, '1');
    QTest::keyClick(window->gamen, Qt::Key_Right);
    QTest::keyClick(window->gamen, Qt::Key_Down, Qt::ShiftModifier);
    const Snapshot after = Take(*window.form);
    // In the exterior-angle mode the arrows do lift a figure, but the polygon stays and nothing is
    // painted until the figure is put down. No drop follows here, so the vertices and the picture
    // must still be equal.
    QCOMPARE(after.vertices, before.vertices);
    QVERIFY(after.image == before.image);
}

void KeyboardTest::arrowKeysCarryAFigureAsTheMouseDoes_data() {
    QTest::addColumn<int>("vertex");
    QTest::addColumn<QList<QList<int>>>("carries");  // each carry: its arrow keys, then a drop
    QTest::addColumn<int>("drop");                   // Return, Space or Escape
    constexpr int shift = kShift;
    QTest::newRow("A right 3, Return") << 1 << QList<QList<int>>{{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}}
                                       << int(Qt::Key_Return);
    // The way is 25 up twice, 25 left and 1 down: 25 left and 49 up in all.
    QTest::newRow("C far, Space") << 3
                                  << QList<QList<int>>{{shift + Qt::Key_Up, shift + Qt::Key_Up, shift + Qt::Key_Left,
                                                        Qt::Key_Down}}
                                  << int(Qt::Key_Space);
    // Two carries of the same vertex, each starting at the vertex of the polygon: the first ends
    // 50 pixels to its left, the second 1 to the right and 25 below.
    QTest::newRow("E twice, Escape") << 5
                                     << QList<QList<int>>{{shift + Qt::Key_Left, shift + Qt::Key_Left},
                                                          {shift + Qt::Key_Down, Qt::Key_Right}}
                                     << int(Qt::Key_Escape);
}

void KeyboardTest::arrowKeysCarryAFigureAsTheMouseDoes() {
    QFETCH(int, vertex);
    QFETCH(QList<QList<int>>, carries);
    QFETCH(int, drop);
    testing::TestWindow byKeys;
    testing::TestWindow byMouse;
    for (testing::TestWindow* window : {&byKeys, &byMouse}) {
        ShowActive(*window->form);
        testing::click((*window)->Command7);
    }
    const Snapshot start = Take(*byKeys.form);
    const geometry::FigureState startState = byKeys->state();

    // The mouse: each carry is a press at the vertex of the polygon, one move per step, a release.
    const QPoint at(qRound(byMouse->state().VertexX[vertex - 1]), qRound(byMouse->state().VertexY[vertex - 1]));
    // The same point serves for each press, because the polygon does not follow the figure carried
    // away from it.
    for (const QList<int>& keys : carries) {
        testing::press(*byMouse.form, at);
        const QList<QPoint> path = PointerPath(at, keys);
        for (const QPoint& pointer : path) {
            testing::moveHeld(*byMouse.form, pointer);
        }
        testing::release(*byMouse.form, path.last());
    }

    byKeys->gamen->setFocus(Qt::TabFocusReason);
    for (const QList<int>& keys : carries) {
        // Return and Space put the figure down but keep the vertex chosen, so the digit is needed
        // only for the first carry and after an Escape. The loop works for all three drops in this
        // way.
        if (byKeys->keyboardVertex() == 0) {
            QTest::keyClick(byKeys->gamen, char('0' + vertex));  // Escape let go of the choice too
        }
        const QImage before = byKeys->surface().image().copy();
        PressKeys(byKeys->gamen, keys);
        // Held between keys, and nothing painted until it is put down.
        QVERIFY(byKeys->keyboardCarry());
        // Unlike a vertex move, which closes its drag after every key, a carry stays open from the
        // first arrow until the drop.
        QCOMPARE(int(byKeys->state().GrabbedVertex), vertex);
        QVERIFY(byKeys->surface().image() == before);
        QTest::keyClick(byKeys->gamen, Qt::Key(drop));
        QVERIFY(!byKeys->keyboardCarry());
        QCOMPARE(int(byKeys->state().GrabbedVertex), 0);
        // The drop is what paints, so the picture must differ from the one taken before this
        // carry.
        QVERIFY(byKeys->surface().image() != before);
    }
    // Let go of the choice, so that its mark leaves the screen.
    if (drop != Qt::Key_Escape) {
        QTest::keyClick(byKeys->gamen, Qt::Key_Escape);
    }
    QCOMPARE(byKeys->keyboardVertex(), 0);

    // Guards the next comparison: without it, two windows in which nothing had happened would
    // pass.
    QVERIFY(byKeys->state() != startState);
    QVERIFY(byKeys->state() == byMouse->state());
    // Gathers the four coordinates of an overlay line into one value, so that a single QCOMPARE
    // covers both ends.
    const auto ends = [](const ui::OverlayLine* line) {
        return QLineF(line->x1(), line->y1(), line->x2(), line->y2());
    };
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(ends(byKeys->Line1[i]), ends(byMouse->Line1[i]));
        QCOMPARE(ends(byKeys->Line4[i]), ends(byMouse->Line4[i]));
    }
    const Snapshot keyed = Take(*byKeys.form);
    const Snapshot dragged = Take(*byMouse.form);
    QVERIFY(keyed.image != start.image);
    QVERIFY(keyed.image == dragged.image);
    QVERIFY(keyed.screen == dragged.screen);
}

void KeyboardTest::aCarriedFigureIsPutDownWhenTheKeyboardLetsGo_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("another digit") << "digit";
    QTest::newRow("the focus leaves") << "focus";
    QTest::newRow("a mouse press") << "press";
}

void KeyboardTest::aCarriedFigureIsPutDownWhenTheKeyboardLetsGo() {
    QFETCH(QString, how);
    testing::TestWindow window;
    ShowActive(*window.form);
    testing::click(window->Command7);
    window->gamen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->gamen, '2');
    QTest::keyClick(window->gamen, Qt::Key_Right, Qt::ShiftModifier);
    // Read after the arrow key, so this is the carried position and not the starting one. Index 1
    // belongs to vertex 2.
    const geometry::Point apex = window->state().AngleFigure[1].Apex;
    const QImage before = window->surface().image().copy();
    QVERIFY(window->keyboardCarry());
    if (how == QLatin1String("digit")) {
        // Choosing vertex 3 must first put down the figure of vertex 2. No arrow follows, so no
        // new carry begins and the checks below hold for this row too.
        QTest::keyClick(window->gamen, '3');
        QCOMPARE(window->keyboardVertex(), 3);
    } else if (how == QLatin1String("focus")) {
        window->Command4->setFocus(Qt::TabFocusReason);
    } else {
        // Far from every vertex: the press takes nothing.
        testing::press(*window.form, QPoint(20, 600));
        testing::release(*window.form, QPoint(20, 600));
    }
    QVERIFY(!window->keyboardCarry());
    QCOMPARE(int(window->state().GrabbedVertex), 0);
    // Letting go leaves the figure where the keys had brought it and does not send it back to its
    // vertex.
    QVERIFY(window->state().AngleFigure[1].Apex == apex);
    QVERIFY(window->surface().image() != before);  // painted where it was put down
}

void KeyboardTest::theMarkShowsTheChoiceOnlyWithTheFocus() {
    testing::TestWindow window;
    ShowActive(*window.form);
    const QImage image = window->surface().image().copy();
    // Counts the ring-coloured pixels in a square around a point of the drawing area, from a new
    // grab each time, so each call tells whether the mark is there at that moment.
    const auto ringNear = [&](double x, double y) {
        QCoreApplication::processEvents();
        const QImage shot = window->gamen->grab().toImage();
        // The mark's radius and 4 pixels more on each side, so that the whole mark fits into the
        // square.
        const int reach = int(ui::DrawingArea::kMarkRadius) + 4;
        return RingPixels(shot.copy(QRect(int(x) - reach, int(y) - reach, 2 * reach, 2 * reach)));
    };
    window->gamen->setFocus(Qt::TabFocusReason);
    // The focus alone draws no mark: no vertex has been chosen yet.
    QCOMPARE(ringNear(400, 100), 0);
    QTest::keyClick(window->gamen, '1');  // A at (400, 100)
    QVERIFY(ringNear(400, 100) > 20);
    QTest::keyClick(window->gamen, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(window->gamen, Qt::Key_Down, Qt::ShiftModifier);
    // Two Shift steps bring A from y = 100 to 150. The mark must go with it and leave nothing at
    // the old place.
    QCOMPARE(ringNear(400, 100), 0);
    QVERIFY(ringNear(400, 150) > 20);
    // Not in the picture, nor in a grab of the picture (as a print takes it), and gone from the
    // screen with the focus.
    QVERIFY(RingPixels(window->surface().image()) == RingPixels(image));
    {
        // Works by its lifetime: the mark is hidden while this object exists and is back once the
        // block ends, which the check after the block confirms.
        const ui::DrawingArea::WithoutMark pictureOnly(window->gamen);
        QCOMPARE(ringNear(400, 150), 0);
    }
    QVERIFY(ringNear(400, 150) > 20);
    window->Command4->setFocus(Qt::TabFocusReason);
    QCOMPARE(ringNear(400, 150), 0);
    window->gamen->setFocus(Qt::TabFocusReason);
    // The mark returns with the focus although no digit is pressed again, so losing the focus
    // hides the choice but does not drop it.
    QVERIFY(ringNear(400, 150) > 20);
    QTest::keyClick(window->gamen, Qt::Key_Escape);
    // Here the focus is still on the drawing area: it is the dropped choice that removes the mark.
    QCOMPARE(ringNear(400, 150), 0);
}

EXTERIOR_ANGLES_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
