// When the Click of a check box or option button runs: once for every change of its value, whether
// the user clicks or code sets it; never when the value stays; never for the option that loses its
// selection. All seventeen options are one exclusive group.
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

QRadioButton* Option(testing::Form1Access form, const QString& name) {
    auto* option = form.window.findChild<QRadioButton*>(name);
    Q_ASSERT(option != nullptr);
    return option;
}

int SelectedCount(const testing::Form1Access& form) {
    int selected = 0;
    for (const QRadioButton* option : form.window.findChildren<QRadioButton*>()) {
        selected += option->isChecked() ? 1 : 0;
    }
    return selected;
}

}  // namespace

class ClickSemanticsTest : public QObject {
    Q_OBJECT
private slots:
    void checkBoxSetFromCode();
    void checkBoxUserClick();
    void optionSetFromCode();
    void optionUserClick();
    void oneGroupOfSeventeen_data();
    void oneGroupOfSeventeen();
};

// The Click of "ANGLE" flips TotalReadoutShown, so the flag tells how often it ran: a second run
// (say from both a change and a click notification) would flip it back.
void ClickSemanticsTest::checkBoxSetFromCode() {
    testing::TestWindow window;
    QCheckBox* total = window->Check2[1];
    total->setChecked(true);
    QCOMPARE(window->state().TotalReadoutShown, std::int16_t{1});
    QVERIFY(!window->Label5[8]->isHidden());

    total->setChecked(true);  // no change: nothing runs
    QCOMPARE(window->state().TotalReadoutShown, std::int16_t{1});

    total->setChecked(false);
    QCOMPARE(window->state().TotalReadoutShown, std::int16_t{0});
    QVERIFY(window->Label5[8]->isHidden());
    total->setChecked(false);
    QCOMPARE(window->state().TotalReadoutShown, std::int16_t{0});
}

void ClickSemanticsTest::checkBoxUserClick() {
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    QCheckBox* angle = window->Check2[0];
    QTest::mouseClick(angle, Qt::LeftButton, {}, QPoint(8, angle->height() / 2));
    QVERIFY(angle->isChecked());
    QCOMPARE(window->state().AngleReadoutShown, std::int16_t{1});
    QVERIFY(window->Label3[4]->isVisible());
    QTest::mouseClick(angle, Qt::LeftButton, {}, QPoint(8, angle->height() / 2));
    QVERIFY(!angle->isChecked());
    QCOMPARE(window->state().AngleReadoutShown, std::int16_t{0});
    QVERIFY(window->Label3[4]->isHidden());
}

void ClickSemanticsTest::optionSetFromCode() {
    testing::TestWindow window;
    geometry::FigureState& state = window->state();
    // "緑" of the line colours: its Click sets the line colour.
    state.LineColor = 7;
    window->Option2[1]->setChecked(true);
    QCOMPARE(state.LineColor, std::int16_t{10});
    // Selecting it again changes nothing, so its Click does not run.
    state.LineColor = 7;
    window->Option2[1]->setChecked(true);
    QCOMPARE(state.LineColor, std::int16_t{7});
    // The thin eraser of the pen rows: colour white, width 15, circle shown.
    window->Option1[3]->setChecked(true);
    QCOMPARE(state.PenColor, std::int16_t{15});
    QCOMPARE(window->surface().drawWidth(), 15);
    QVERIFY(window->Shape1->isVisible());
}

void ClickSemanticsTest::optionUserClick() {
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    QTest::mouseClick(window->Command3, Qt::LeftButton);  // "メモ" enables the pens
    QVERIFY(window->Option1[6]->isEnabled());
    geometry::FigureState& state = window->state();
    state.PenColor = 3;
    QRadioButton* blueThick = window->Option1[6];
    QTest::mouseClick(blueThick, Qt::LeftButton, {}, QPoint(8, blueThick->height() / 2));
    QVERIFY(blueThick->isChecked());
    QCOMPARE(state.PenColor, std::int16_t{9});
    QCOMPARE(window->surface().drawWidth(), 6);
    // A click on the option already selected changes nothing and runs nothing.
    state.PenColor = 3;
    QTest::mouseClick(blueThick, Qt::LeftButton, {}, QPoint(8, blueThick->height() / 2));
    QCOMPARE(state.PenColor, std::int16_t{3});
}

void ClickSemanticsTest::oneGroupOfSeventeen_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("colour");  // what the Click of `after` sets
    QTest::newRow("line colour after pen") << "Option1_4"
                                           << "Option2_2" << 9;
    QTest::newRow("pen after line colour") << "Option2_0"
                                           << "Option1_11" << 13;
    QTest::newRow("pen after pen, other row") << "Option1_0"
                                              << "Option1_7" << 15;
    QTest::newRow("line colour after line colour") << "Option2_4"
                                                   << "Option2_1" << 10;
}

// Whichever option loses its selection runs nothing: the fields its Click would set keep the
// sentinel values written between the two selections.
void ClickSemanticsTest::oneGroupOfSeventeen() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, colour);
    testing::TestWindow window;
    QRadioButton* first = Option(*window.form, before);
    QRadioButton* second = Option(*window.form, after);
    first->setChecked(true);
    QCOMPARE(SelectedCount(*window.form), 1);

    geometry::FigureState& state = window->state();
    const bool secondIsPen = after.startsWith(QStringLiteral("Option1"));
    // Sentinels in whatever the losing option's Click would write.
    state.PenColor = 4;
    state.LineColor = 5;
    window->surface().setDrawWidth(2);
    second->setChecked(true);

    QVERIFY(!first->isChecked());
    QVERIFY(second->isChecked());
    QCOMPARE(SelectedCount(*window.form), 1);
    if (secondIsPen) {
        QCOMPARE(state.LineColor, std::int16_t{5});
        QCOMPARE(state.PenColor, colour);
    } else {
        QCOMPARE(state.PenColor, std::int16_t{4});
        QCOMPARE(window->surface().drawWidth(), 2);
        QCOMPARE(state.LineColor, colour);
    }
}

EXTERIOR_ANGLES_TEST_MAIN(ClickSemanticsTest)
#include "tst_click_semantics.moc"
