// The window comes up on its initial screen: a first check that the suite's plumbing works.
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QtTest>

class SmokeTest : public QObject {
    Q_OBJECT
private slots:
    void startsOnThePentagon() {
        testing::TestWindow window;
        QCOMPARE(window->state().VertexCount, 5);
        QCOMPARE(window->Label5[8]->text(), QStringLiteral("360"));
        QCOMPARE(testing::PixelRgb(*window.form, 390, 102), 0xFFFF00U);  // vertex A's yellow wedge
    }
};

EXTERIOR_ANGLES_TEST_MAIN(SmokeTest)
#include "tst_smoke.moc"
