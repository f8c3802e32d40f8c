// The scale --fit opens the window at, and where the frame goes, for screens teachers meet.
#include "app/FitToScreen.h"

#include <QTest>

// Checks the arithmetic that sizes and places the window, using numbers alone and opening no
// window. Qt Test runs each test slot once per row laid out by the slot of the same name ending in
// _data, and QFETCH finds a column by its name and type, so the two halves of a pair must change
// together. The design is 1024 x 687 throughout and scales move in steps of 0.05. The tests share
// no state, so rows can be added in any order.
class FitToScreenTest : public QObject {
    Q_OBJECT
private slots:
    void scale_data();
    void scale();
    void frameCorner_data();
    void frameCorner();
    void page_data();
    void page();
    void deviceAlignedCorner_data();
    void deviceAlignedCorner();
};

// The expected scale is the smaller of the two ratios once the decorations are taken off, cut down
// to a multiple of 0.05. minimumSteps is the floor counted in those steps: 20 means 1.00 and 1
// means 0.05.
void FitToScreenTest::scale_data() {
    QTest::addColumn<int>("availableWidth");
    QTest::addColumn<int>("availableHeight");
    QTest::addColumn<int>("decorationWidth");
    QTest::addColumn<int>("decorationHeight");
    QTest::addColumn<int>("minimumSteps");
    QTest::addColumn<double>("expected");
    // The height decides on every usual screen: 687 / 1024 is flatter than 9 / 16.
    QTest::newRow("1024x768") << 1024 << 768 << 0 << 0 << 20 << 1.00;
    QTest::newRow("1280x1024") << 1280 << 1024 << 0 << 0 << 20 << 1.25;                        // width: 1280 / 1024
    QTest::newRow("1920x1080") << 1920 << 1080 << 0 << 0 << 20 << 1.55;                        // 1080 / 687 = 1.572
    // The width would allow 1918 / 1024 = 1.87, so the height decides. 1.479 is cut to 1.45
    // although 1.50 is nearer, because 1.50 would not fit.
    QTest::newRow("1920x1080, panel and title bar") << 1920 << 1053 << 2 << 37 << 20 << 1.45;  // 1016 / 687
    QTest::newRow("2560x1440") << 2560 << 1440 << 0 << 0 << 20 << 2.05;                        // 1440 / 687 = 2.096
    QTest::newRow("3840x2160") << 3840 << 2160 << 0 << 0 << 20 << 3.10;                        // 2160 / 687 = 3.144
    QTest::newRow("3840x2160, title bar") << 3840 << 2160 << 0 << 30 << 20 << 3.10;            // 2130 / 687 = 3.100
    QTest::newRow("3840x2160, title bar 31") << 3840 << 2160 << 0 << 31 << 20 << 3.05;  // 3.0990: one pixel short
    // Both ratios are exactly 2 here, so a rounding error in the division must not drop the result
    // to 1.95. The next row takes away one pixel of width and does lose the step.
    QTest::newRow("exactly twice the frame") << 2048 + 4 << 1374 + 30 << 4 << 30 << 20 << 2.00;
    QTest::newRow("one pixel short of twice") << 2048 + 3 << 1374 + 30 << 4 << 30 << 20 << 1.95;
    QTest::newRow("portrait 1080x1920") << 1080 << 1920 << 0 << 0 << 20 << 1.05;  // width: 1080 / 1024
    // Smaller than the design: the window keeps its designed size rather than shrinking.
    QTest::newRow("800x600") << 800 << 600 << 0 << 0 << 20 << 1.00;
    // The room left is negative, -160 by -120, and the floor still holds.
    QTest::newRow("decorations larger than the screen") << 640 << 480 << 800 << 600 << 20 << 1.00;
    // A browser's page may shrink the window, down to one step; above the design size it fits as a
    // screen does.
    QTest::newRow("page 800x600") << 800 << 600 << 0 << 0 << 1 << 0.75;  // 800 / 1024 = 0.78
    QTest::newRow("page 810x1080 (portrait tablet)") << 810 << 1080 << 0 << 0 << 1 << 0.75;
    QTest::newRow("page 1366x768") << 1366 << 768 << 0 << 0 << 1 << 1.10;  // 768 / 687 = 1.118
    // 20 / 1024 = 0.02 is less than one step; the floor of one step keeps the scale above 0.
    QTest::newRow("page 20x20") << 20 << 20 << 0 << 0 << 1 << 0.05;
    QTest::newRow("page 0x0") << 0 << 0 << 0 << 0 << 1 << 0.05;
}

void FitToScreenTest::scale() {
    QFETCH(int, availableWidth);
    QFETCH(int, availableHeight);
    QFETCH(int, decorationWidth);
    QFETCH(int, decorationHeight);
    QFETCH(int, minimumSteps);
    QFETCH(double, expected);
    const double scale =
        app::FitScale(availableWidth, availableHeight, 1024, 687, decorationWidth, decorationHeight, minimumSteps);
    QCOMPARE(scale, expected);
    // At the floor the window may be larger than the room, as 1.00 is on 800 x 600, so the fit is
    // checked only above it.
    if (scale > minimumSteps / 20.0) {
        // It fits, and the next step would not.
        QVERIFY(1024 * scale + decorationWidth <= availableWidth + 1e-9);
        // Most multiples of 0.05 have no exact binary form; the 1e-9 absorbs a product that comes
        // out a hair too large.
        QVERIFY(687 * scale + decorationHeight <= availableHeight + 1e-9);
        const double next = scale + 0.05;
        // One side running over is enough: at 1920 x 1080 the step to 1.60 needs 1099.2 pixels of
        // height, while the width would still fit.
        QVERIFY(1024 * next + decorationWidth > availableWidth || 687 * next + decorationHeight > availableHeight);
    }
}

// The room is counted in device pixels, CSS size times ratio, and the scale is cut to a step
// there. Legibility depends on scale / ratio, the CSS pixels given to one design pixel; the rows
// put the limit at 0.5, which itself still counts as legible.
void FitToScreenTest::page_data() {
    QTest::addColumn<int>("cssWidth");
    QTest::addColumn<int>("cssHeight");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("legible");
    QTest::newRow("1366x655 Chromebook") << 1366 << 655 << 1.0 << 0.95 << true;
    QTest::newRow("820x1180 portrait tablet") << 820 << 1180 << 1.0 << 0.80 << true;
    QTest::newRow("800x1280 at 2") << 800 << 1280 << 2.0 << 1.55 << true;      // 1600 / 1024 = 1.56
    QTest::newRow("1920x970 at 1.25") << 1920 << 970 << 1.25 << 1.75 << true;  // 1212 / 687 = 1.76
    QTest::newRow("exactly half") << 512 << 400 << 1.0 << 0.50 << true;
    QTest::newRow("one pixel short of half") << 511 << 400 << 1.0 << 0.45 << false;
    // 1170 device pixels across give 1170 / 1024 = 1.14, cut to 1.10. A scale above 1 is not
    // enough when three device pixels make one CSS pixel.
    QTest::newRow("phone 390x660 at 3") << 390 << 660 << 3.0 << 1.10 << false;         // 0.37 CSS pixels each
    QTest::newRow("phone 660x390 at 3, turned") << 660 << 390 << 3.0 << 1.70 << true;  // 0.567
}

void FitToScreenTest::page() {
    QFETCH(int, cssWidth);
    QFETCH(int, cssHeight);
    QFETCH(double, ratio);
    QFETCH(double, scale);
    QFETCH(bool, legible);
    const app::PageFit fit = app::FitPage(cssWidth, cssHeight, ratio, 1024, 687);
    QCOMPARE(fit.scale, scale);
    QCOMPARE(fit.factor, scale / ratio);
    QCOMPARE(fit.legible, legible);
}

// The corners of the page's window in a 1366 x 655 viewport, worked out by hand: the CSS pixel a
// corner lands on (rounded) times the ratio must be whole.
void FitToScreenTest::deviceAlignedCorner_data() {
    QTest::addColumn<int>("centred");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("corner");
    QTest::newRow("ratio 1: as centred") << 206 << 0.95 << 1.0 << 206;
    QTest::newRow("ratio 2: as centred") << 173 << 1.4 << 2.0 << 173;
    QTest::newRow("1.25, already whole") << 230 << 1.15 / 1.25 << 1.25 << 230;  // 212 CSS, 265 device
    // 12 x 0.92 = 11.04 rounds to 11 and fails; 13 x 0.92 = 11.96 rounds to 12, and 12 x 1.25 = 15
    // is whole.
    QTest::newRow("1.25, one further") << 12 << 1.15 / 1.25 << 1.25 << 13;      // 11 CSS is 13.75
    QTest::newRow("1.5, one nearer the edge") << 7 << 1.4 / 1.5 << 1.5 << 6;    // 7 CSS is 10.5
    // Corners 7, 6 and 8 all fail, so the answer lies two away: 5 x 0.8 = 4 CSS pixels, which are
    // 5 device pixels.
    QTest::newRow("1.25 through the view (0.8)") << 7 << 0.8 << 1.25 << 5;      // 6, 5 and 6 CSS are off
    QTest::newRow("no room: to the edge, not past") << 1 << 1.15 / 1.25 << 1.25 << 0;
    QTest::newRow("at the edge") << 0 << 1.15 / 1.25 << 1.25 << 0;
}

void FitToScreenTest::deviceAlignedCorner() {
    QFETCH(int, centred);
    QFETCH(double, factor);
    QFETCH(double, ratio);
    QFETCH(int, corner);
    QCOMPARE(app::DeviceAlignedCorner(centred, factor, ratio), corner);
}

// Half the spare room goes before the frame, counted from the rectangle's own left and top. A
// frame larger than the room starts at that edge, not before it.
void FitToScreenTest::frameCorner_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("frameHeight");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("centred") << 0 << 0 << 3840 << 2160 << 3174 << 2130 << 333 << 15;
    QTest::newRow("below a top panel") << 0 << 27 << 1920 << 1053 << 1486 << 1058 << 217 << 27;
    // x is 1920 + 256 / 2 = 2048, so the screen's offset counts; y is 337 / 2 = 168.5 with the
    // half dropped.
    QTest::newRow("second screen") << 1920 << 0 << 1280 << 1024 << 1024 << 687 << 2048 << 168;
    QTest::newRow("too wide: starts at the left edge") << 0 << 0 << 800 << 800 << 1024 << 687 << 0 << 56;
    QTest::newRow("too high: the title bar stays") << 0 << 30 << 1280 << 600 << 1030 << 720 << 125 << 30;
}

void FitToScreenTest::frameCorner() {
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, frameWidth);
    QFETCH(int, frameHeight);
    QFETCH(int, x);
    QFETCH(int, y);
    const app::Point corner = app::CentredFrame({left, top, width, height}, frameWidth, frameHeight);
    QCOMPARE(corner.x, x);
    QCOMPARE(corner.y, y);
}

// No application object is created, since the functions under test take nothing but numbers.
QTEST_APPLESS_MAIN(FitToScreenTest)
#include "tst_fit_to_screen.moc"
