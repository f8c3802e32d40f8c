// The readout boxes "angle" and "ANGLE" and the grid button "方眼": what each shows and hides, and
// that each goes the way its flag says.
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Rows shown as a bit set, row 8 (the total) included; -1 when some row is only partly shown.
int ShownRows(const testing::Form1Access& form) {
    int rows = 0;
    for (int row = 0; row < 9; ++row) {
        if (testing::RowShown(form, row)) {
            rows |= 1 << row;
        } else if (!testing::RowHidden(form, row)) {
            return -1;
        }
    }
    return rows;
}

constexpr int kTotalRow = 1 << 8;
constexpr int FirstRows(int n) { return (1 << n) - 1; }

void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

}  // namespace

class TogglesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readoutRows_data();
    void readoutRows();
    void hidingClearsAllEightRows();
    void flagsDecideTheDirection();
    void readoutsAreRecomputedWhenShown();
    void grid();

private:
    std::unique_ptr<testing::TestWindow> window_;
};

void TogglesTest::init() {
    window_ = std::make_unique<testing::TestWindow>();
    window_->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_->form.get()));
}

void TogglesTest::readoutRows_data() {
    QTest::addColumn<int>("polygon");         // entry of the list, 0 = triangle
    QTest::addColumn<QStringList>("clicks");  // "angle" or "ANGLE", in order
    QTest::addColumn<int>("rows");
    QTest::newRow("angle, pentagon") << 2 << QStringList{"angle"} << FirstRows(5);
    // Fewer vertices than rows: only as many rows as vertices.
    QTest::newRow("angle, triangle") << 0 << QStringList{"angle"} << FirstRows(3);
    QTest::newRow("angle, octagon") << 5 << QStringList{"angle"} << FirstRows(8);
    QTest::newRow("ANGLE alone") << 2 << QStringList{"ANGLE"} << kTotalRow;
    QTest::newRow("both") << 3 << QStringList{"angle", "ANGLE"} << (FirstRows(6) | kTotalRow);
    // Each box leaves the other's rows alone.
    QTest::newRow("angle off, total stays") << 2 << QStringList{"ANGLE", "angle", "angle"} << kTotalRow;
    QTest::newRow("ANGLE off, vertices stay") << 2 << QStringList{"angle", "ANGLE", "ANGLE"} << FirstRows(5);
    QTest::newRow("both off") << 2 << QStringList{"angle", "ANGLE", "ANGLE", "angle"} << 0;
}

void TogglesTest::readoutRows() {
    QFETCH(int, polygon);
    QFETCH(QStringList, clicks);
    QFETCH(int, rows);
    testing::Form1Access form = *window_->form;
    while (form.Combo1->currentIndex() != polygon) {
        QTest::keyClick(form.Combo1, polygon < form.Combo1->currentIndex() ? Qt::Key_Up : Qt::Key_Down);
    }
    QCOMPARE(int(form.state().VertexCount), polygon + 3);
    for (const QString& box : clicks) {
        Click(box == "angle" ? form.Check2[0] : form.Check2[1]);
    }
    QCOMPARE(ShownRows(form), rows);
    // Flags and boxes stay in step.
    QCOMPARE(form.state().AngleReadoutShown, static_cast<std::int16_t>(form.Check2[0]->isChecked() ? 1 : 0));
    QCOMPARE(form.state().TotalReadoutShown, static_cast<std::int16_t>(form.Check2[1]->isChecked() ? 1 : 0));
    QCOMPARE(bool(rows & 1), form.Check2[0]->isChecked());
    QCOMPARE(bool(rows & kTotalRow), form.Check2[1]->isChecked());
}

void TogglesTest::hidingClearsAllEightRows() {
    // Rows beyond the polygon can only be seen if something left them shown; unticking "angle"
    // hides all eight whatever the vertex count.
    testing::Form1Access form = *window_->form;
    QTest::keyClick(form.Combo1, Qt::Key_Home);  // triangle
    Click(form.Check2[0]);
    QCOMPARE(ShownRows(form), FirstRows(3));
    for (int row = 3; row < 8; ++row) {
        form.Label3[row]->show();
        form.Label8[row]->show();
        form.Label5[row]->show();
        form.Label6[row]->show();
    }
    Click(form.Check2[0]);
    QCOMPARE(ShownRows(form), 0);
}

void TogglesTest::flagsDecideTheDirection() {
    // The Click reads the flag, not the box: run it with the box never touched.
    testing::Form1Access form = *window_->form;
    form.Check2_Click(0);
    QCOMPARE(ShownRows(form), FirstRows(5));
    QCOMPARE(form.state().AngleReadoutShown, std::int16_t{1});
    QVERIFY(!form.Check2[0]->isChecked());
    form.Check2_Click(0);
    QCOMPARE(ShownRows(form), 0);

    form.state().TotalReadoutShown = 1;  // as if shown: the next Click hides
    form.Label3[8]->show();
    form.Check2_Click(1);
    QCOMPARE(ShownRows(form), 0);
    QCOMPARE(form.state().TotalReadoutShown, std::int16_t{0});
}

void TogglesTest::readoutsAreRecomputedWhenShown() {
    // Showing a row set writes the current values; the figure here changed with no recomputation.
    testing::Form1Access form = *window_->form;
    geometry::FigureState& state = form.state();
    state.VertexX[4] = 420;
    state.VertexY[4] = 300;
    QCOMPARE(form.Label5[4]->text(), QStringLiteral("82"));
    Click(form.Check2[1]);
    QCOMPARE(form.Label5[4]->text(), QStringLiteral("-27"));
    QCOMPARE(form.Label5[8]->text(), QStringLiteral("360"));

    state.VertexX[4] = 650;
    state.VertexY[4] = 250;
    Click(form.Check2[0]);
    QCOMPARE(form.Label5[0]->text(), QStringLiteral(" 82"));
    QCOMPARE(form.Label5[4]->text(), QStringLiteral("82"));
}

void TogglesTest::grid() {
    testing::Form1Access form = *window_->form;
    const auto countShown = [&form] {
        int shown = 0;
        for (const auto* lines : {&form.Line2, &form.Line3}) {
            for (const ui::OverlayLine* line : *lines) {
                shown += line->isVisible() ? 1 : 0;
            }
        }
        return shown;
    };
    QTest::mouseClick(form.Command4, Qt::LeftButton);
    QCOMPARE(countShown(), 62);
    QVERIFY(ui::isBold(form.Command4));
    QCOMPARE(form.state().GridShown, std::int16_t{1});
    // The lines lie above the image: a grid pixel in an empty part of the area shows grey.
    const QImage shot = form.gamen->grab().toImage();
    QCOMPARE(QColor(shot.pixel(110, 25)), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(QColor(shot.pixel(110, 30)), QColor(Qt::white));

    QTest::mouseClick(form.Command4, Qt::LeftButton);
    QCOMPARE(countShown(), 0);
    QVERIFY(!ui::isBold(form.Command4));
    QCOMPARE(form.state().GridShown, std::int16_t{0});

    // The button decides by its flag alone: with the flag set and the lines hidden, it hides.
    form.state().GridShown = 1;
    QTest::mouseClick(form.Command4, Qt::LeftButton);
    QCOMPARE(countShown(), 0);
    QCOMPARE(form.state().GridShown, std::int16_t{0});
}

EXTERIOR_ANGLES_TEST_MAIN(TogglesTest)
#include "tst_toggles.moc"
