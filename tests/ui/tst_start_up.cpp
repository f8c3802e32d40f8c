// What the window's start leaves out and asks for directly: libcups is opened only when the print
// service is first asked, the state record holds the pentagon and every tool off, and the interface
// fonts are asked for by the installed families' own names, which give the same faces as the
// substituted design names.

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"
#include "platform/PrintService.h"
#include "render/DrawingSurface.h"
#include "render/WedgePainting.h"
#include "tests/support/TestSupport.h"
#include "ui/window/Fonts.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QTest>

#include <cmath>

using geometry::kRowCount;

class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A print service that does not exist answers at once; libcups reads this on first use.
        qputenv("CUPS_SERVER", QByteArrayLiteral("/nonexistent/exterior-angles-test/cups.sock"));
    }

    // Runs first (slots run in declaration order): nothing before it has asked the print service.
    void libcupsOpensOnlyWhenThePrintServiceIsAsked() {
        {
            testing::TestWindow window;
            window.form->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
            QVERIFY2(!testing::isMapped("libcups.so"), "libcups is loaded by the window's start");
        }
        const ui::PrintServiceState state = ui::askPrintService(2000);
        QVERIFY(testing::isMapped("libcups.so"));
        QCOMPARE(state.answer, ui::PrintServiceState::Answer::NoAnswer);
        // The service's own words for the failed request, not the library's absence.
        const QString error = ui::lastServiceError();
        QVERIFY(!error.isEmpty());
        const QString unopened =
            QCoreApplication::translate("ui::PrintService", "印刷サービスのライブラリ (libcups) を開けませんでした：");
        QVERIFY2(!error.startsWith(unopened), qPrintable(error));
    }

    // The record right after start-up: the pentagon loaded, its directions computed, rows above
    // it still 0, every tool off, red pen, black line.
    void startUpLeavesThePentagon() {
        testing::TestWindow window;
        const geometry::FigureState& state = window->state();
        QCOMPARE(state.VertexCount, 5);
        const QList<QPointF> pentagon = {{400, 100}, {200, 350}, {275, 500}, {550, 500}, {650, 250},
                                         {400, 100}, {0, 0},     {0, 0},     {0, 0}};
        QList<QPointF> rows;
        for (std::size_t row = 0; row < kRowCount; ++row) {
            rows.append(QPointF(state.VertexX[row], state.VertexY[row]));
        }
        QCOMPARE(rows, pentagon);
        QVERIFY(std::abs(state.ForwardAngle[0] - 231.37) < 0.005);
        QVERIFY(std::abs(state.BackwardAngle[4] - 248.23) < 0.005);
        for (std::size_t row = 5; row < kRowCount; ++row) {
            QCOMPARE(state.ForwardAngle[row], 0.0);
            QCOMPARE(state.BackwardAngle[row], 0.0);
        }
        for (const geometry::AngleFigureRow& figure : state.AngleFigure) {
            QCOMPARE(figure.Apex, geometry::Point{});
            QCOMPARE(figure.SideEnd, geometry::Point{});
            QCOMPARE(figure.RayEnd, geometry::Point{});
        }
        QCOMPARE(state.PenColor, geometry::kRed);
        QCOMPARE(state.LineColor, geometry::kBlack);
        const int tools[] = {state.MemoMode,          state.PenDown,          state.LineMode,  state.LineDragging,
                             state.LineSlot,          state.GrabbedVertex,    state.GridShown, state.ExteriorMode,
                             state.AngleReadoutShown, state.TotalReadoutShown};
        for (int value : tools) {
            QCOMPARE(value, 0);
        }
    }

    // The start-up image is the pentagon's wedges as the painting routines paint them, and nothing
    // else (what those hold is checked in tests/render).
    void startUpImageIsThePentagonsWedges() {
        testing::TestWindow window;
        geometry::FigureState pentagon;
        pentagon.VertexCount = 5;
        geometry::LoadDefaultPolygon(pentagon);
        geometry::ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(pentagon, captions);
        render::DrawingSurface painted;
        render::PaintExteriorWedges(painted, pentagon, captions);
        QCOMPARE(window->readoutCaptions(), captions);
        QVERIFY(window->surface().image() == painted.image());
    }

    void interfaceFamilies_data() {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("installed");
        QTest::newRow("gothic") << ui::kGothic << QStringLiteral("IPAPGothic");
        QTest::newRow("mincho") << ui::kMincho << QStringLiteral("IPAPMincho");
    }
    void interfaceFamilies() {
        QFETCH(QString, design);
        QFETCH(QString, installed);
        if (!QFontDatabase::families().contains(installed)) {
            QSKIP(qPrintable(installed + QStringLiteral(" is not installed (tools/setup.sh test installs it)")));
        }
        QCOMPARE(ui::interfaceFamily(design), installed);
        // The face asked for by its own name is the one the design's name reaches through the
        // substitutions, with the same metrics at every size the window uses.
        for (const double points : {9.0, 12.0, 18.0, 20.25, 21.75, 36.0}) {
            for (const bool bold : {false, true}) {
                QFont byDesign(design);
                QFont byFamily(ui::interfaceFamily(design));
                for (QFont* font : {&byDesign, &byFamily}) {
                    font->setPointSizeF(points);
                    font->setBold(bold);
                }
                QCOMPARE(QFontInfo(byFamily).family(), QFontInfo(byDesign).family());
                const QString text = QStringLiteral("多角形の外角 ∠Ａ 360°");
                QCOMPARE(QFontMetricsF(byFamily).horizontalAdvance(text),
                         QFontMetricsF(byDesign).horizontalAdvance(text));
                QCOMPARE(QFontMetricsF(byFamily).height(), QFontMetricsF(byDesign).height());
            }
        }
    }

    void otherNamesAreGivenBack() {
        QCOMPARE(ui::interfaceFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
        QCOMPARE(ui::interfaceFamily(QString()), QString());
    }

    void defaultFontIsTheInstalledGothic() {
        const QString gothic = ui::interfaceFamily(ui::kGothic);
        QCOMPARE(QApplication::font().family(), gothic);
        QCOMPARE(QApplication::font().pointSizeF(), 9.0);
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    testing::prepareApplication();
    StartUpTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_start_up.moc"
