// What assistive technology finds through Qt's accessibility interface: the role, name and
// description of the controls, the readout sentences after a drag, the reading order of the
// window's children, the mode buttons' checked state, the sentences the window announces, and the
// menu items' shortcuts.
#include "tests/support/TestSupport.h"

#include "lesson/LessonFile.h"
#include "ui/access/Announcer.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QAccessibleInterface* Interface(testing::Form1Access form, const QString& name) {
    QObject* object =
        name == form.window.objectName() ? static_cast<QObject*>(&form.window) : form.window.findChild<QWidget*>(name);
    return object == nullptr ? nullptr : QAccessible::queryAccessibleInterface(object);
}

// The polygon chosen as a user chooses it: the entry becomes current, then the list is activated.
void ChoosePolygon(testing::Form1Access form, const QString& name) {
    const int index = form.Combo1->findText(name);
    QVERIFY(index >= 0);
    form.Combo1->setCurrentIndex(index);
    emit form.Combo1->activated(index);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void readoutSentencesFollowADrag();
    void readingOrder_data();
    void readingOrder();
    void modeButtonsAreCheckedWhileOn_data();
    void modeButtonsAreCheckedWhileOn();
    void thePolygonListIsLabelled();
    void announcements_data();
    void announcements();
    void aHeldKeyIsSaidOnce_data();
    void aHeldKeyIsSaidOnce();
    void theRoundingIsExplainedOnce();
    void gatheredFiguresCloseToAFullTurn();
    void aDialogsSentenceWaitsForTheWindow_data();
    void aDialogsSentenceWaitsForTheWindow();
    void aWaitingSentenceIsBounded_data();
    void aWaitingSentenceIsBounded();
    void menuItemsCarryTheirShortcut_data();
    void menuItemsCarryTheirShortcut();
};

void AccessibilityTest::controls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");  // its beginning; empty: none
    QTest::newRow("window") << "Form1" << int(QAccessible::Window) << "多角形と角 (by t.Wabri)"
                            << "";
    QTest::newRow("drawing area") << "gamen" << int(QAccessible::Canvas) << "多角形の図"
                                  << "五角形、頂点 5 個。";
    QTest::newRow("line colour red") << "Option2_0" << int(QAccessible::RadioButton) << "直線の色 赤"
                                     << "";
    QTest::newRow("line colour black") << "Option2_3" << int(QAccessible::RadioButton) << "直線の色 黒"
                                       << "";
    QTest::newRow("thick red") << "Option1_4" << int(QAccessible::RadioButton) << "太字 赤"
                               << "";
    QTest::newRow("thin red") << "Option1_0" << int(QAccessible::RadioButton) << "細字 赤"
                              << "";
    QTest::newRow("thin eraser") << "Option1_3" << int(QAccessible::RadioButton) << "細字 消しゴム"
                                 << "";
    QTest::newRow("thick eraser") << "Option1_7" << int(QAccessible::RadioButton) << "太字 消しゴム"
                                  << "";
    QTest::newRow("thick purple") << "Option1_11" << int(QAccessible::RadioButton) << "太字 紫"
                                  << "";
    QTest::newRow("slot 1") << "Check1_0" << int(QAccessible::CheckBox) << "直線 1"
                            << "直線 1 が引かれているとき";
    QTest::newRow("slot 8") << "Check1_7" << int(QAccessible::CheckBox) << "直線 8"
                            << "直線 8 が引かれているとき";
    QTest::newRow("straight line") << "Command5" << int(QAccessible::Button) << "直線 オフ"
                                   << "直線を引く";
    QTest::newRow("exit") << "Command2" << int(QAccessible::Button) << "終了"
                          << "終了する";
    // On Linux Qt names a list by its current entry; its label says what it is (polygonList).
    QTest::newRow("polygon list") << "Combo1" << int(QAccessible::ComboBox) << "五角形"
                                  << "三角形から八角形まで";
    QTest::newRow("angle") << "Check2_0" << int(QAccessible::CheckBox) << "外角を表示 (angle)"
                           << "";
    QTest::newRow("ANGLE") << "Check2_1" << int(QAccessible::CheckBox) << "外角の合計を表示 (ANGLE)"
                           << "";
    QTest::newRow("nonClear") << "Check3" << int(QAccessible::CheckBox) << "動かした跡を残す (nonClear)"
                              << "";
    QTest::newRow("title") << "Label1" << int(QAccessible::Heading) << "多角形の外角"
                           << "";
    QTest::newRow("row A name") << "Label3_0" << int(QAccessible::StaticText) << "∠Ａの外角 82度"
                                << "";
    QTest::newRow("row E name") << "Label3_4" << int(QAccessible::StaticText) << "∠Ｅの外角 82度"
                                << "";
    QTest::newRow("total name") << "Label3_8" << int(QAccessible::StaticText) << "外角の合計 360度"
                                << "";
    QTest::newRow("row A value") << "Label5_0" << int(QAccessible::StaticText) << "外角の値"
                                 << "";
    QTest::newRow("degree sign") << "Label6_0" << int(QAccessible::StaticText) << "度"
                                 << "";
}

void AccessibilityTest::controls() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    testing::TestWindow window;
    QAccessibleInterface* iface = Interface(*window.form, control);
    QVERIFY(iface != nullptr);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    const QString actual = iface->text(QAccessible::Description);
    if (description.isEmpty()) {
        QVERIFY2(actual.isEmpty(), qPrintable(actual));
    } else {
        QVERIFY2(actual.startsWith(description), qPrintable(actual));
    }
}

void AccessibilityTest::readoutSentencesFollowADrag() {
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    window->Check2[0]->setChecked(true);
    window->Check2[1]->setChecked(true);
    // Vertex A of the pentagon from (400, 100) to (300, 160): the angles at E, A and B change.
    testing::press(*window.form, QPoint(400, 100));
    testing::moveHeld(*window.form, QPoint(350, 130));
    testing::moveHeld(*window.form, QPoint(300, 160));
    testing::release(*window.form, QPoint(300, 160));

    const QStringList letters = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ"};
    QStringList sentences;
    for (int row = 0; row < 5; ++row) {
        sentences << Interface(*window.form, QStringLiteral("Label3_%1").arg(row))->text(QAccessible::Name);
    }
    sentences << Interface(*window.form, QStringLiteral("Label3_8"))->text(QAccessible::Name);
    QStringList expected;
    for (int row = 0; row < 5; ++row) {
        expected << QStringLiteral("∠%1の外角 %2度").arg(letters[row], window->Label5[row]->text().trimmed());
    }
    expected << QStringLiteral("外角の合計 360度");
    QCOMPARE(sentences, expected);
    QVERIFY2(window->Label5[0]->text() != QStringLiteral(" 82"), "the drag did not change the angle at A");
    // The offscreen platform has no accessibility bridge, so the change events are checked on the
    // real bus (tests/system/accessibility_bus.sh).
}

void AccessibilityTest::readingOrder_data() {
    QTest::addColumn<QString>("polygon");
    QTest::addColumn<bool>("angle");
    QTest::addColumn<bool>("total");
    QTest::addColumn<QStringList>("readouts");  // what the right column holds
    QTest::newRow("no readouts") << "五角形" << false << false << QStringList{};
    QTest::newRow("angle") << "五角形" << true << false
                           << QStringList{"Label3_0", "Label3_1", "Label3_2", "Label3_3", "Label3_4"};
    QTest::newRow("ANGLE") << "五角形" << false << true << QStringList{"Label3_8"};
    QTest::newRow("both, triangle") << "三角形" << true << true
                                    << QStringList{"Label3_0", "Label3_1", "Label3_2", "Label3_8"};
}

void AccessibilityTest::readingOrder() {
    QFETCH(QString, polygon);
    QFETCH(bool, angle);
    QFETCH(bool, total);
    QFETCH(QStringList, readouts);
    testing::TestWindow window;
    window->Check2[0]->setChecked(angle);
    window->Check2[1]->setChecked(total);
    ChoosePolygon(*window.form, polygon);
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));

    QAccessibleInterface* iface = Interface(*window.form, QStringLiteral("Form1"));
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        QVERIFY(child != nullptr);
        QCOMPARE(iface->indexOfChild(child), i);
        QCOMPARE(child->parent()->object(), static_cast<QObject*>(window.form.get()));
        names << child->object()->objectName();
    }
    const QStringList head = {"Label1",    "Command5",  "Option2_0",  "Option2_4",  "Option2_2", "Option2_1",
                              "Option2_3", "Check1_0",  "Check1_1",   "Check1_2",   "Check1_3",  "Check1_4",
                              "Check1_5",  "Check1_6",  "Check1_7",   "Command3",   "Label4_0",  "Option1_4",
                              "Option1_5", "Option1_6", "Option1_10", "Option1_11", "Option1_7", "Label4_1",
                              "Option1_0", "Option1_1", "Option1_2",  "Option1_8",  "Option1_9", "Option1_3",
                              "Command1",  "Command7",  "Command4",   "Combo1"};
    const QStringList tail = {"Check2_0", "Check2_1", "Check3", "Command6", "Command2", "gamen"};
    // Each row once, by its sentence, only while it is shown; the shown children the order does not
    // name (the overlay-free window has none) come last.
    QCOMPARE(names, head + readouts + tail);
    for (const QString& row : readouts) {
        const QString sentence = Interface(*window.form, row)->text(QAccessible::Name);
        QVERIFY2(sentence.startsWith(row == "Label3_8" ? QStringLiteral("外角の合計 ") : QStringLiteral("∠")),
                 qPrintable(sentence));
        QVERIFY2(sentence.endsWith(QStringLiteral("度")), qPrintable(sentence));
    }
}

void AccessibilityTest::modeButtonsAreCheckedWhileOn_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("直線") << "Command5";
    QTest::newRow("メモ") << "Command3";
    QTest::newRow("外角") << "Command7";
    QTest::newRow("方眼") << "Command4";
}

void AccessibilityTest::modeButtonsAreCheckedWhileOn() {
    QFETCH(QString, button);
    testing::TestWindow window;
    auto* control = window.form->findChild<QPushButton*>(button);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    QCOMPARE(int(iface->role()), int(QAccessible::Button));
    // The name says the state, which a screen reader says on focus (of a push button's checked
    // state it says nothing).
    QCOMPARE(iface->text(QAccessible::Name), control->text() + QStringLiteral(" オフ"));
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    // Pressed through its accessible action, as assistive technology presses it.
    QVERIFY(iface->actionInterface() != nullptr);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(ui::isBold(control));
    QVERIFY(iface->state().checked);
    QCOMPARE(iface->text(QAccessible::Name), control->text() + QStringLiteral(" オン"));
    testing::click(control);
    QVERIFY(!ui::isBold(control));
    QVERIFY(!iface->state().checked);
    QCOMPARE(iface->text(QAccessible::Name), control->text() + QStringLiteral(" オフ"));
    // The other buttons are plain buttons.
    QVERIFY(!QAccessible::queryAccessibleInterface(window->Command1)->state().checkable);
}

void AccessibilityTest::thePolygonListIsLabelled() {
    testing::TestWindow window;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window->Combo1);
    const auto labels = list->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("多角形の種類、五角形"));
    ChoosePolygon(*window.form, QStringLiteral("八角形"));
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("多角形の種類、八角形"));
    // Undo puts the list back without its signals: the label follows all the same.
    window.form->undo();
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("五角形"));
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("多角形の種類、五角形"));
}

// What the window announces, each change by the user's own way of making it.
void AccessibilityTest::announcements_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QStringList>("expected");  // the sentences, as regular expressions, in order
    QTest::newRow("digit") << "1" << QStringList{"^頂点Ａ、外角 82度$"};
    QTest::newRow("key move")
        << "1 shift+Down"
        << QStringList{"^頂点Ａ、外角 82度$",
                       "^頂点Ａ、外角 \\d+度。ほかに変わった外角：∠Ｂ \\d+度、∠Ｅ \\d+度。左から 400、上から 125$"};
    // A move says where the vertex is, and when it is at an edge of the drawing area or beyond.
    QTest::newRow("to the top edge and beyond")
        << "1 shift+Up shift+Up shift+Up shift+Up shift+Up" << QStringList{"^頂点Ａ、外角 82度$",
                                                                           "。左から 400、上から 75$",
                                                                           "。左から 400、上から 50$",
                                                                           "。左から 400、上から 25$",
                                                                           "。左から 400、上から 0、上の端$",
                                                                           "。左から 400、上から -25、上の端より外$"};
    QTest::newRow("let go") << "2 Escape" << QStringList{"^頂点Ｂ、外角 65度$", "^頂点Ｂを放した$"};
    QTest::newRow("total") << "T" << QStringList{"^外角の合計 360度$"};
    QTest::newRow("mouse drag") << "drag"
                                << QStringList{"^頂点Ａ、外角 \\d+度。ほかに変わった外角：∠Ｂ \\d+度、∠Ｅ \\d+度$"};
    QTest::newRow("angle") << "Check2_0"
                           << QStringList{
                                  "^∠Ａの外角 82度、∠Ｂの外角 65度、∠Ｃの外角 63度、∠Ｄの外角 68度、∠Ｅの外角 82度$"};
    QTest::newRow("ANGLE") << "Check2_1" << QStringList{"^外角の合計 360度$"};
    QTest::newRow("grid") << "Command4 Command4" << QStringList{"^方眼 オン$", "^方眼 オフ$"};
    QTest::newRow("memo, then lines") << "Command3 Command5" << QStringList{"^メモ オン$", "^直線 オン$"};
    QTest::newRow("list") << "八角形" << QStringList{"^八角形、頂点 8 個$"};
    QTest::newRow("figure carried and dropped")
        << "Command7 1 Right Return"
        << QStringList{"^外角 オン$", "^頂点Ａの外角の図。", "^x 401、y 100$", "^∠Ａの外角を x 401、y 100 に置いた$"};
    // Undo and redo say what they took back or did again, and the state they leave.
    QTest::newRow("memo back on by undo")
        << "Command3 Command3 undo" << QStringList{"^メモ オン$", "^メモ オフ$", "^元に戻した：メモ オフ。メモ オン$"};
    QTest::newRow("key moves undone, redone") << "1 shift+Down shift+Down undo redo"
                                              << QStringList{"^頂点Ａ、外角 82度$", "^頂点Ａ、外角 ", "^頂点Ａ、外角 ",
                                                             "^元に戻した：頂点Ａの移動。∠Ａの外角 82度$",
                                                             "^やり直した：頂点Ａの移動。∠Ａの外角 (?!82)\\d+度$"};
    QTest::newRow("polygon undone") << "八角形 undo"
                                    << QStringList{"^八角形、頂点 8 個$", "^元に戻した：多角形の変更。五角形$"};
    QTest::newRow("figure undone") << "Command7 1 Right Return undo"
                                   << QStringList{"^外角 オン$", "^頂点Ａの外角の図。", "^x 401、y 100$",
                                                  "^∠Ａの外角を x 401、y 100 に置いた$",
                                                  "^元に戻した：∠Ａの外角の図の移動。∠Ａの外角の図 x 400、y 100$"};
    QTest::newRow("angle box undone") << "Check2_0 undo"
                                      << QStringList{
                                             "^∠Ａの外角 82度、",
                                             "^元に戻した：外角を表示 \\(angle\\) オン。外角を表示 \\(angle\\) オフ$"};
    QTest::newRow("nothing to undo") << "undo" << QStringList{};
    // Where the keys do not draw, they say so.
    QTest::newRow("arrows with the memo pen")
        << "Command3 1 Right" << QStringList{"^メモ オン$", "^頂点Ａ、外角 82度$", "^メモはマウスで書く。"};
    QTest::newRow("arrows with the straight line")
        << "Command5 1 Left" << QStringList{"^直線 オン$", "^頂点Ａ、外角 82度$", "^直線はマウスで引く。"};
    // A figure taken says where it is (the coordinates explained once) and the way to where another
    // was put down, which G carries it to.
    QTest::newRow("the way to the figures put down")
        << "Command7 1 Right Return 2 G Return"
        << QStringList{"^外角 オン$",
                       "^頂点Ａの外角の図。矢印キーで運び、Enter で置く。x 400、y 100（x は左の端から右へ、y "
                       "は上の端から下へ数える）$",
                       "^x 401、y 100$",
                       "^∠Ａの外角を x 401、y 100 に置いた$",
                       "^頂点Ｂの外角の図。矢印キーで運び、Enter で置く。x 200、y 350。置いた図の点まで 右へ 201、上へ "
                       "250。G でそこへ運ぶ$",
                       "^x 401、y 100$",
                       "^∠Ｂの外角を x 401、y 100 に置いた。この点に外角が 2 個集まった$"};
    // The tools that change nothing on the screen say what they did.
    QTest::newRow("初期画面") << "1 Right Command1"
                              << QStringList{"^頂点Ａ、外角 82度$", "^頂点Ａ、",
                                             "^初期画面に戻した。五角形、頂点 5 個$"};
    QTest::newRow("copy") << "copy" << QStringList{"^図をコピーした$"};
    QTest::newRow("open") << "八角形 open"
                          << QStringList{"^八角形、頂点 8 個$", "^lesson を開いた。五角形、頂点 5 個$"};
    QTest::newRow("G with nothing put down")
        << "Command7 1 G" << QStringList{"^外角 オン$", "^頂点Ａの外角の図。", "^まだ置いた外角の図がない$"};
}

void AccessibilityTest::announcements() {
    QFETCH(QString, gesture);
    QFETCH(QStringList, expected);
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    const QByteArray opened = ui::encodeLessonFile(window.form->captureLesson());
    QSignalSpy spy(window->announcer, &ui::Announcer::announced);
    window->gamen->setFocus(Qt::TabFocusReason);
    for (const QString& step : gesture.split(' ')) {
        if (step == QLatin1String("drag")) {
            testing::press(*window.form, QPoint(400, 100));
            testing::moveHeld(*window.form, QPoint(350, 130));
            testing::release(*window.form, QPoint(350, 130));
        } else if (step.startsWith(QLatin1String("Command")) || step.startsWith(QLatin1String("Check"))) {
            testing::click(window.form->findChild<QAbstractButton*>(step));
        } else if (step == QLatin1String("copy")) {
            QTest::keyClick(window->gamen, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (step == QLatin1String("open")) {
            // The lesson as it started, from a file, as the open dialog or a drop opens it.
            QTemporaryDir folder;
            QFile file(folder.filePath(QStringLiteral("lesson.gaikaku")));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(opened) == opened.size());
            file.close();
            QVERIFY(window.form->openLessonFile(file.fileName()));
        } else if (step == QLatin1String("undo") || step == QLatin1String("redo")) {
            // By their shortcuts, Ctrl+Z and Ctrl+Y.
            QTest::keyClick(window->gamen, step == QLatin1String("undo") ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
        } else if (step.endsWith(QStringLiteral("角形"))) {
            QTest::keyClick(window->Combo1, Qt::Key_End);  // the list by the keyboard: its last entry
        } else {
            const bool shift = step.startsWith(QLatin1String("shift+"));
            const QKeySequence key(shift ? step.mid(6) : step);
            QTest::keyClick(window->gamen, Qt::Key(key[0].key()), shift ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    QStringList said;
    for (const QList<QVariant>& arguments : spy) {
        said << arguments.at(0).toString();
    }
    QCOMPARE(said.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QVERIFY2(QRegularExpression(expected[i]).match(said[i]).hasMatch(), qPrintable(said[i]));
    }
}

// An arrow key held down: its first press is said, its repeats are not, and the last move is said
// once, with the readouts changed since the repeats began, when the key is let go or the repeats stop.
void AccessibilityTest::aHeldKeyIsSaidOnce_data() {
    QTest::addColumn<bool>("exterior");  // a figure carried in 外角 mode, else vertex A moved
    QTest::addColumn<bool>("letGo");     // the key's release ends it, else a pause
    QTest::addColumn<QString>("last");   // what the one sentence after the repeats ends with
    QTest::newRow("vertex, let go") << false << true << "。左から 406、上から 100";
    QTest::newRow("vertex, pause") << false << false << "。左から 406、上から 100";
    QTest::newRow("figure, let go") << true << true << "x 406、y 100";
}

void AccessibilityTest::aHeldKeyIsSaidOnce() {
    QFETCH(bool, exterior);
    QFETCH(bool, letGo);
    QFETCH(QString, last);
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    if (exterior) {
        testing::click(window->Command7);
    }
    window->gamen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->gamen, Qt::Key_1);
    QSignalSpy spy(window->announcer, &ui::Announcer::announced);
    const auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent key(type, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(window->gamen, &key);
    };
    send(QEvent::KeyPress, false);
    QCOMPARE(spy.size(), 1);
    for (int i = 0; i < 5; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    QCOMPARE(spy.size(), 1);
    QElapsedTimer waited;
    waited.start();
    if (letGo) {
        send(QEvent::KeyRelease, false);
    }
    QVERIFY(spy.wait(5 * 400));
    // Let go, it is said sooner than when the repeats only pause.
    QVERIFY2(waited.elapsed() < (letGo ? 400 : 1000), qPrintable(QString::number(waited.elapsed())));
    QVERIFY(waited.elapsed() >= (letGo ? 100 : 350));
    QCOMPARE(spy.size(), 2);
    const QString sentence = spy.at(1).at(0).toString();
    QVERIFY2(sentence.endsWith(last), qPrintable(sentence));
    if (!exterior) {
        // The readouts of B and E changed over the repeats, though one pixel changes no degree.
        QVERIFY2(sentence.contains(QStringLiteral("ほかに変わった外角：∠Ｂ")), qPrintable(sentence));
    }
    QTest::qWait(2 * 400);
    QCOMPARE(spy.size(), 2);  // said once, and nothing more
}

void AccessibilityTest::theRoundingIsExplainedOnce() {
    // B moved down, then left, by 25 pixels: the last row, no neighbour of B, takes up the rounding
    // now and then.
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    QSignalSpy spy(window->announcer, &ui::Announcer::announced);
    window->gamen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->gamen, Qt::Key_2);
    int explained = 0;
    int roundedMoves = 0;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(window->gamen, Qt::Key_Down, Qt::ShiftModifier);
    }
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(window->gamen, Qt::Key_Left, Qt::ShiftModifier);
    }
    for (const QList<QVariant>& arguments : spy) {
        const QString sentence = arguments.at(0).toString();
        explained += sentence.contains(QStringLiteral("∠Ｅ は、合計が 360度 になるように端数を受け持つ")) ? 1 : 0;
        roundedMoves +=
            sentence.contains(QStringLiteral("ほかに変わった外角：")) && sentence.contains(QStringLiteral("∠Ｅ ")) ? 1
                                                                                                                   : 0;
    }
    QVERIFY2(roundedMoves >= 2, "no two moves of B changed E: the case does not show the rounding");
    QCOMPARE(explained, 1);
}

void AccessibilityTest::gatheredFiguresCloseToAFullTurn() {
    // Every figure of the triangle carried onto the apex of the first: the last drop says so.
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    ChoosePolygon(*window.form, QStringLiteral("三角形"));
    testing::click(window->Command7);
    QSignalSpy spy(window->announcer, &ui::Announcer::announced);
    const auto& figures = window->state().AngleFigure;
    const geometry::Point target = figures[0].Apex;
    for (int k = 1; k < 3; ++k) {
        const QPoint at(qRound(window->state().VertexX[k]), qRound(window->state().VertexY[k]));
        const QPoint to(at.x() + qRound(target.x - figures[k].Apex.x), at.y() + qRound(target.y - figures[k].Apex.y));
        testing::press(*window.form, at);
        testing::moveHeld(*window.form, to);
        testing::release(*window.form, to);
    }
    QCOMPARE(spy.size(), 2);
    QVERIFY2(spy.at(0).at(0).toString().endsWith(QStringLiteral("この点に外角が 2 個集まった")),
             qPrintable(spy.at(0).at(0).toString()));
    QVERIFY2(spy.at(1).at(0).toString().endsWith(
                 QStringLiteral("すべての外角が一点に集まり、すき間なく一回りした。外角の和は 360度")),
             qPrintable(spy.at(1).at(0).toString()));
}

// Each item of the lesson menu as a screen reader finds it: its name as shown, and its shortcut in
// the key binding's accelerator place ("mnemonic;path;accelerator"), where an AT-SPI reader says it.
void AccessibilityTest::menuItemsCarryTheirShortcut_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("binding");
    QTest::newRow("one shortcut") << QStringLiteral("元に戻す") << QStringLiteral(";;Ctrl+Z");
    QTest::newRow("the first of two") << QStringLiteral("図をコピー") << QStringLiteral(";;Ctrl+Shift+C");
    QTest::newRow("none") << QStringLiteral("ウィンドウをコピー") << QString();
}

void AccessibilityTest::menuItemsCarryTheirShortcut() {
    QFETCH(QString, item);
    QFETCH(QString, binding);
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    QAction* action = nullptr;
    for (QAction* candidate : window.form->lessonMenu()->actions()) {
        if (candidate->text() == item) {
            action = candidate;
        }
    }
    QVERIFY(action != nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(action);
    QVERIFY(iface != nullptr && iface->actionInterface() != nullptr);
    QCOMPARE(iface->role(), QAccessible::MenuItem);
    QCOMPARE(iface->text(QAccessible::Name), item);
    QCOMPARE(iface->parent()->object(), window.form->lessonMenu());
    const QStringList bindings =
        iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(bindings.join(QLatin1Char(';')), binding);
}

// What a file dialog did is said once the window has the keyboard back and the dialog's events are
// over, once; where the dialogs are no windows of their own (a page's), at once.
void AccessibilityTest::aDialogsSentenceWaitsForTheWindow_data() {
    QTest::addColumn<QString>("tool");  // the key that opens the dialog
    QTest::addColumn<bool>("dialogWindows");
    QTest::addColumn<QString>("expected");
    for (const bool windows : {true, false}) {
        const char* side = windows ? "desktop" : "page";
        QTest::addRow("lesson saved, %s", side) << "ctrl+shift+s" << windows << "^授業の図を保存した$";
        QTest::addRow("lesson opened, %s", side) << "ctrl+o" << windows << "^lesson を開いた。五角形、頂点 5 個$";
        QTest::addRow("picture saved, %s", side) << "ctrl+s" << windows << "^図を画像として保存した$";
        // 印刷 with no printer: the page saved as a PDF file through the file dialog.
        QTest::addRow("page saved as a PDF file, %s", side) << "print" << windows << "^PDF ファイルに保存した$";
    }
}

void AccessibilityTest::aDialogsSentenceWaitsForTheWindow() {
    QFETCH(QString, tool);
    QFETCH(bool, dialogWindows);
    QFETCH(QString, expected);
    // One clock for every moment below. The quiet counts from the last change of the focused
    // window, which this test sees before the window's own announcer does: it is connected first.
    QElapsedTimer clock;
    clock.start();
    qint64 lastFocusChange = -1;
    QObject watcher;
    connect(qApp, &QGuiApplication::focusWindowChanged, &watcher, [&] { lastFocusChange = clock.nsecsElapsed(); });
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    window.form->activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), window.form->windowHandle());
    QTemporaryDir folder;
    const QString path = folder.filePath(tool == QLatin1String("ctrl+s") ? QStringLiteral("picture.png")
                                                                         : QStringLiteral("lesson.gaikaku"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(ui::encodeLessonFile(window.form->captureLesson())) > 0);
    file.close();
    window.services->saveAnswer = path;
    window.services->openAnswer = path;
    window.services->dialogWindows = dialogWindows;
    QSignalSpy spy(window->announcer, &ui::Announcer::announced);
    // Whether the window had the keyboard when each sentence was said, and when it was said.
    QList<bool> withKeyboard;
    qint64 saidAt = -1;
    qint64 focusChangeBefore = -1;
    connect(window->announcer, &ui::Announcer::announced, this, [&] {
        withKeyboard << (QGuiApplication::focusWindow() == window.form->windowHandle());
        saidAt = clock.nsecsElapsed();
        focusChangeBefore = lastFocusChange;
    });
    testing::FakeServices* services = window.services;
    services->answers = QStringList{QStringLiteral("Taro")};
    services->onPrint = [services](QWidget* owner) {
        services->showDialog(owner);
        return ui::PrintOutcome::SavedAsPdf;
    };
    window->gamen->setFocus(Qt::TabFocusReason);
    const qint64 asked = clock.nsecsElapsed();  // the sentence is asked for after this, within the key
    lastFocusChange = -1;
    if (tool == QLatin1String("print")) {
        window->Command6->click();
    } else {
        const QKeySequence key(tool);
        QTest::keyClick(window->gamen, Qt::Key(key[0].key()), key[0].keyboardModifiers());
    }
    if (dialogWindows) {
        QCOMPARE(spy.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, ui::Announcer::kLongest + 1000);
        QCOMPARE(withKeyboard, QList<bool>{true});
        // The keyboard came back, then a full quiet passed; and well within the bound.
        QVERIFY(focusChangeBefore >= 0);
        const qint64 quietMs = (saidAt - focusChangeBefore) / 1000000;
        QVERIFY2(quietMs >= ui::Announcer::kQuiet, qPrintable(QStringLiteral("%1 ms").arg(quietMs)));
        const qint64 sinceAskedMs = (saidAt - asked) / 1000000;
        QVERIFY2(sinceAskedMs < ui::Announcer::kLongest, qPrintable(QStringLiteral("%1 ms").arg(sinceAskedMs)));
    }
    QCOMPARE(spy.size(), 1);
    QVERIFY2(QRegularExpression(expected).match(spy.first().at(0).toString()).hasMatch(),
             qPrintable(spy.first().at(0).toString()));
    QTest::qWait(ui::Announcer::kQuiet + 200);
    QCOMPARE(spy.size(), 1);
}

// A sentence waiting for a window that does not get the keyboard back is said all the same, at the
// latest kLongest after it was asked for; one still waiting is said before the next.
void AccessibilityTest::aWaitingSentenceIsBounded_data() {
    QTest::addColumn<bool>("dialogStaysOpen");
    QTest::addColumn<QStringList>("sentences");
    QTest::addColumn<int>("soonest");  // ms after the request
    QTest::addColumn<int>("latest");
    QTest::newRow("a dialog left open") << true << QStringList{"授業の図を保存した"} << ui::Announcer::kLongest
                                        << ui::Announcer::kLongest + 500;
    QTest::newRow("the window has the keyboard")
        << false << QStringList{"授業の図を保存した"} << ui::Announcer::kQuiet << ui::Announcer::kQuiet + 500;
    QTest::newRow("two in a row") << false << QStringList{"図を画像として保存した", "授業の図を保存した"} << 0
                                  << ui::Announcer::kQuiet + 500;
}

void AccessibilityTest::aWaitingSentenceIsBounded() {
    QFETCH(bool, dialogStaysOpen);
    QFETCH(QStringList, sentences);
    QFETCH(int, soonest);
    QFETCH(int, latest);
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
    auto* announcer = new ui::Announcer(&window);
    QDialog dialog(&window);
    if (dialogStaysOpen) {
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    QSignalSpy spy(announcer, &ui::Announcer::announced);
    QElapsedTimer since;
    since.start();
    for (const QString& sentence : sentences) {
        announcer->announceWhenBack(sentence);
    }
    // The earlier one at once, as the later one comes.
    QCOMPARE(spy.size(), sentences.size() - 1);
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), sentences.size(), latest + 1000);
    const qint64 elapsed = since.elapsed();
    QVERIFY2(elapsed >= soonest && elapsed <= latest, qPrintable(QString::number(elapsed)));
    for (int i = 0; i < sentences.size(); ++i) {
        QCOMPARE(spy.at(i).at(0).toString(), sentences.at(i));
    }
    QTest::qWait(ui::Announcer::kQuiet + 200);
    QCOMPARE(spy.size(), sentences.size());
}

EXTERIOR_ANGLES_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
