// What a pupil does by accident must not cost work or mislead: a wheel turn over the polygon list
// chooses nothing, disabled options look disabled, and a press on the drawing area never outlives
// its tool, the window's attention or its own button.
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Everything a stray event could change: the record (but the last pointer position), the readout
// captions, the image and the place of every side and slot line with its box.
struct Look {
    geometry::FigureState state;
    QStringList readouts;
    QImage image;
    QList<QLineF> lines;  // Line1 then Line4
    QList<bool> boxes;
    int entry = -1;

    explicit Look(testing::Form1Access form)
        : state(form.state()), image(form.surface().image().copy()), entry(form.Combo1->currentIndex()) {
        state.LastX = 0;
        state.LastY = 0;
        for (const QLabel* value : form.Label5) {
            readouts << value->text();
        }
        for (const auto* objects : {&form.Line1, &form.Line4}) {
            for (const ui::OverlayLine* line : *objects) {
                lines << QLineF(line->x1(), line->y1(), line->x2(), line->y2());
            }
        }
        for (const QCheckBox* box : form.Check1) {
            boxes << box->isChecked();
        }
    }
};

// The differences between two looks, named; empty when they agree.
QStringList Differences(const Look& a, const Look& b) {
    QStringList found;
    const geometry::FigureState& s = a.state;
    const geometry::FigureState& t = b.state;
    if (s.VertexCount != t.VertexCount || s.VertexX != t.VertexX || s.VertexY != t.VertexY) {
        found << "vertices";
    }
    for (std::size_t i = 0; i < s.AngleFigure.size(); ++i) {
        const geometry::AngleFigureRow& f = s.AngleFigure[i];
        const geometry::AngleFigureRow& g = t.AngleFigure[i];
        if (f.Apex != g.Apex || f.SideEnd != g.SideEnd || f.RayEnd != g.RayEnd) {
            found << QStringLiteral("angle figure %1").arg(i);
        }
    }
    const std::pair<const char*, std::pair<int, int>> fields[] = {{"MemoMode", {s.MemoMode, t.MemoMode}},
                                                                  {"PenDown", {s.PenDown, t.PenDown}},
                                                                  {"LineMode", {s.LineMode, t.LineMode}},
                                                                  {"LineDragging", {s.LineDragging, t.LineDragging}},
                                                                  {"LineSlot", {s.LineSlot, t.LineSlot}},
                                                                  {"GrabbedVertex", {s.GrabbedVertex, t.GrabbedVertex}},
                                                                  {"ExteriorMode", {s.ExteriorMode, t.ExteriorMode}},
                                                                  {"PenColor", {s.PenColor, t.PenColor}},
                                                                  {"LineColor", {s.LineColor, t.LineColor}}};
    for (const auto& [name, values] : fields) {
        if (values.first != values.second) {
            found << QStringLiteral("%1 %2 -> %3").arg(QLatin1String(name)).arg(values.first).arg(values.second);
        }
    }
    if (a.readouts != b.readouts) {
        found << "readouts";
    }
    if (a.image != b.image) {
        found << "image";
    }
    for (int i = 0; i < a.lines.size(); ++i) {
        if (a.lines[i] != b.lines[i]) {
            found << QStringLiteral("%1(%2)").arg(i < 8 ? "Line1" : "Line4").arg(i % 8);
        }
    }
    if (a.boxes != b.boxes) {
        found << "slot boxes";
    }
    if (a.entry != b.entry) {
        found << "list entry";
    }
    return found;
}

#define COMPARE_LOOKS(actual, expected)                                                      \
    do {                                                                                     \
        const QStringList differences = Differences((expected), (actual));                   \
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral(", ")))); \
    } while (false)

// A move with no button held, as the window system sends it when the pointer just passes by.
void BareMove(testing::Form1Access form, QPointF to) {
    QMouseEvent event(QEvent::MouseMove, to, form.gamen->mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.gamen, &event);
}

void ShowActive(testing::Form1Access form) {
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    form.window.activateWindow();
    QTRY_VERIFY(form.window.isActiveWindow());
}

enum class Gesture { VertexDrag, FigureDrag, PenStroke, LineStretch };

// Switches on the gesture's tool, presses and drags, and leaves the left button held.
void Begin(testing::Form1Access form, Gesture gesture) {
    switch (gesture) {
    case Gesture::VertexDrag:
        break;
    case Gesture::FigureDrag:
        testing::click(form.Command7);
        break;
    case Gesture::PenStroke:
        testing::click(form.Command3);
        break;
    case Gesture::LineStretch:
        testing::click(form.Command5);
        break;
    }
    // Vertex 2 of the pentagon lies at (275, 500).
    testing::press(form, QPoint(280, 495));
    testing::moveHeld(form, QPoint(300, 470));
    testing::moveHeld(form, QPoint(333, 431));
}

QList<QPoint> LaterMoves() { return {{360, 400}, {420, 250}, {150, 200}, {500, 560}}; }

// What the keyboard, the desktop or the toolkit may do while the left button is held on the drawing
// area. "own tool" switches the gesture's own tool off (for a vertex drag: the straight-line tool
// on); "other tool" switches another one on.
void Interrupt(testing::Form1Access form, Gesture gesture, const QString& interruption) {
    QPushButton* own = gesture == Gesture::FigureDrag || gesture == Gesture::PenStroke ? form.Command3 : form.Command5;
    QPushButton* other = gesture == Gesture::VertexDrag    ? form.Command7
                         : gesture == Gesture::LineStretch ? form.Command3
                                                           : form.Command5;
    if (interruption == "own tool") {
        QTest::keyClick(own, Qt::Key_Space);
    } else if (interruption == "other tool") {
        QTest::keyClick(other, Qt::Key_Space);
    } else if (interruption == "reset") {
        QTest::keyClick(form.Command1, Qt::Key_Space);
    } else if (interruption == "list choice") {
        QTest::keyClick(form.Combo1, Qt::Key_Down);
        QCOMPARE(int(form.state().VertexCount), 6);
    } else if (interruption == "name box") {
        QTest::keyClick(form.Command6, Qt::Key_Space);  // cancelled: the fake box answers ""
    } else if (interruption == "modal box") {
        QDialog box(&form.window);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.hide();
        form.window.activateWindow();
    } else if (interruption == "deactivated") {
        QWidget elsewhere;
        elsewhere.resize(200, 100);
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        elsewhere.activateWindow();
        QTRY_VERIFY(!form.window.isActiveWindow());
        elsewhere.hide();
        form.window.activateWindow();
    } else if (interruption == "grab lost") {
        form.Combo1->showPopup();
        QTRY_VERIFY(form.Combo1->view()->isVisible());
        QVERIFY(QApplication::activePopupWidget() != nullptr);
        form.Combo1->hidePopup();
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    } else if (interruption == "lost release") {
        BareMove(form, QPointF(333, 431));
    } else {
        QFAIL("unknown interruption");
    }
    QCoreApplication::processEvents();
}

}  // namespace

Q_DECLARE_METATYPE(Gesture)

class AccidentalInputTest : public QObject {
    Q_OBJECT
private slots:
    void wheelOverTheListChangesNothing_data();
    void wheelOverTheListChangesNothing();
    void optionCaptions_data();
    void optionCaptions();
    void interruptedGesture_data();
    void interruptedGesture();
};

void AccidentalInputTest::wheelOverTheListChangesNothing_data() {
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("delta");
    QTest::newRow("unfocused, towards the hexagon") << false << -120;
    QTest::newRow("unfocused, towards the quadrilateral") << false << 120;
    QTest::newRow("focused, three notches") << true << -360;
    QTest::newRow("focused, towards the quadrilateral") << true << 120;
}

void AccidentalInputTest::wheelOverTheListChangesNothing() {
    QFETCH(bool, focused);
    QFETCH(int, delta);
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    ShowActive(form);
    // Work worth keeping: a dragged vertex and a pen stroke.
    testing::press(form, QPoint(280, 495));
    testing::moveHeld(form, QPoint(330, 430));
    testing::release(form, QPoint(330, 430));
    testing::click(form.Command3);
    testing::press(form, QPoint(100, 100));
    testing::moveHeld(form, QPoint(200, 150));
    testing::release(form, QPoint(200, 150));
    if (focused) {
        form.Combo1->setFocus();
        QTRY_VERIFY(form.Combo1->hasFocus());
    }
    QSignalSpy activated(form.Combo1, qOverload<int>(&QComboBox::activated));
    const Look before(form);

    const QPointF at = form.Combo1->rect().center();
    QWheelEvent wheel(at, form.Combo1->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form.Combo1, &wheel);
    QCoreApplication::processEvents();

    QCOMPARE(activated.count(), 0);
    COMPARE_LOOKS(Look(form), before);
    QCOMPARE(form.Combo1->currentText(), QStringLiteral("五角形"));
    // The keyboard still chooses while the list has the focus.
    QTest::keyClick(form.Combo1, Qt::Key_Down);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(int(form.state().VertexCount), 6);
}

void AccidentalInputTest::optionCaptions_data() {
    QTest::addColumn<QString>("tool");  // "" leaves every option disabled, as at start-up
    QTest::addColumn<bool>("pens");     // Option1 rather than Option2
    QTest::newRow("pens disabled") << "" << true;
    QTest::newRow("line colours disabled") << "" << false;
    QTest::newRow("pens enabled") << "memo" << true;
    QTest::newRow("line colours enabled") << "line" << false;
}

// The caption's colour as drawn: every pixel of the caption's box is the background, the text
// colour or a blend of the two (the glyphs' smoothed edges), and the strokes cover some pixels
// mostly (the thin strokes of a 9-point glyph cover none whole).
void AccidentalInputTest::optionCaptions() {
    QFETCH(QString, tool);
    QFETCH(bool, pens);
    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    ShowActive(form);
    if (tool == "memo") {
        testing::click(form.Command3);
    } else if (tool == "line") {
        testing::click(form.Command5);
    }
    const bool enabled = !tool.isEmpty();
    const QColor disabledText = form.window.style()->standardPalette().color(QPalette::Disabled, QPalette::WindowText);
    QVERIFY(disabledText.lightness() > 100);  // the style's disabled text is a grey, far from black
    const QColor text = enabled ? QColor(Qt::black) : disabledText;
    const QColor background(0xC0, 0xFF, 0xC0);
    QList<QRadioButton*> options;
    if (pens) {
        options = QList<QRadioButton*>(form.Option1.begin(), form.Option1.end());
    } else {
        options = QList<QRadioButton*>(form.Option2.begin(), form.Option2.end());
    }
    // The channel that tells text from background best gives each pixel's coverage.
    const int channel = 1;  // green: 0xFF in the background, far lower in either text colour
    const auto part = [](const QColor& c, int i) { return i == 0 ? c.red() : i == 1 ? c.green() : c.blue(); };
    for (QRadioButton* option : options) {
        QCOMPARE(option->isEnabled(), enabled);
        QStyleOptionButton styleOption;
        styleOption.initFrom(option);
        styleOption.text = option->text();
        const QRect caption =
            option->style()->subElementRect(QStyle::SE_RadioButtonContents, &styleOption, option) & option->rect();
        const QImage shot = option->grab().toImage();
        QCOMPARE(shot.size(), option->size());  // device pixel ratio 1
        double fullest = 0;
        for (int y = caption.top(); y <= caption.bottom(); ++y) {
            for (int x = caption.left(); x <= caption.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                const double coverage = double(part(background, channel) - part(pixel, channel)) /
                                        double(part(background, channel) - part(text, channel));
                fullest = std::max(fullest, coverage);
                for (int i = 0; i < 3; ++i) {
                    const double blend = part(background, i) + coverage * (part(text, i) - part(background, i));
                    QVERIFY2(coverage >= -0.02 && coverage <= 1.02 && std::abs(part(pixel, i) - blend) <= 3.0,
                             qPrintable(QStringLiteral("%1 \"%2\": pixel %3 at (%4, %5) is no blend of %6 text on %7")
                                            .arg(option->objectName(), option->text(), pixel.name())
                                            .arg(x)
                                            .arg(y)
                                            .arg(text.name(), background.name())));
                }
            }
        }
        QVERIFY2(
            fullest >= 0.75,
            qPrintable(
                QStringLiteral("%1: no caption stroke drawn (coverage %2)").arg(option->objectName()).arg(fullest)));
    }
}

void AccidentalInputTest::interruptedGesture_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QString>("interruption");
    const std::pair<const char*, Gesture> gestures[] = {{"vertex drag", Gesture::VertexDrag},
                                                        {"figure drag", Gesture::FigureDrag},
                                                        {"pen stroke", Gesture::PenStroke},
                                                        {"line stretch", Gesture::LineStretch}};
    const char* interruptions[] = {"own tool",  "other tool",  "reset",     "list choice", "name box",
                                   "modal box", "deactivated", "grab lost", "lost release"};
    for (const auto& [name, gesture] : gestures) {
        for (const char* interruption : interruptions) {
            QTest::addRow("%s, %s", name, interruption) << gesture << QString::fromLatin1(interruption);
        }
    }
}

void AccidentalInputTest::interruptedGesture() {
    QFETCH(Gesture, gesture);
    QFETCH(QString, interruption);

    // The same gesture released where the interruption catches it, then interrupted the same way:
    // what the interruption must leave behind.
    testing::TestWindow released;
    ShowActive(*released.form);
    Begin(*released.form, gesture);
    testing::release(*released.form, QPoint(333, 431));
    Interrupt(*released.form, gesture, interruption);
    const Look asReleased(*released.form);
    released.form->hide();

    testing::TestWindow window;
    testing::Form1Access form = *window.form;
    ShowActive(form);
    Begin(form, gesture);
    const geometry::FigureState& s = form.state();
    QVERIFY(s.GrabbedVertex != 0 || s.PenDown != 0 || s.LineDragging != 0);
    QString duringBox;
    window.services->whileInputBoxOpen = [&] {
        duringBox = QStringLiteral("%1 %2 %3").arg(s.GrabbedVertex).arg(s.PenDown).arg(s.LineDragging);
    };
    Interrupt(form, gesture, interruption);
    if (interruption == "name box") {
        QCOMPARE(window.services->prompts.size(), 1);
        QCOMPARE(duringBox, QStringLiteral("0 0 0"));  // ended before the box came up
    }

    QCOMPARE(int(s.GrabbedVertex), 0);
    QCOMPARE(int(s.PenDown), 0);
    QCOMPARE(int(s.LineDragging), 0);
    // Where it stands: the vertex, the figure and the picture that a release there gives, a
    // dropped figure's wedge included. Only a stretching line goes instead of being laid.
    Look expected = asReleased;
    const Look actual(form);
    if (gesture == Gesture::LineStretch) {
        QCOMPARE(form.Line4[0]->x1(), 1000.0);
        QCOMPARE(form.Line4[0]->x2(), 1000.0);
        QVERIFY(!form.Check1[0]->isChecked());  // never ticked: the slot stays free
        if (s.LineMode == 1) {
            QCOMPARE(int(s.LineSlot), 1);
        }
        expected.lines[8] = actual.lines[8];
        expected.boxes[0] = false;
        expected.state.LineSlot = s.LineSlot;
    }
    COMPARE_LOOKS(actual, expected);

    // Whatever the pointer does next changes nothing until a new press.
    const bool buttonStillHeld = interruption != "lost release";
    for (const QPoint& to : LaterMoves()) {
        if (buttonStillHeld) {
            testing::moveHeld(form, to);
        } else {
            BareMove(form, to);
        }
    }
    testing::release(form, LaterMoves().back());
    for (const QPoint& to : LaterMoves()) {
        BareMove(form, to);
    }
    COMPARE_LOOKS(Look(form), actual);
    if (gesture == Gesture::LineStretch && s.LineMode == 1) {
        // The free slot takes the next line.
        testing::press(form, QPoint(50, 60));
        testing::moveHeld(form, QPoint(90, 120));
        testing::release(form, QPoint(90, 120));
        QVERIFY(form.Check1[0]->isChecked());
        QCOMPARE(QLineF(form.Line4[0]->x1(), form.Line4[0]->y1(), form.Line4[0]->x2(), form.Line4[0]->y2()),
                 QLineF(50, 60, 90, 120));
    }
}

EXTERIOR_ANGLES_TEST_MAIN(AccidentalInputTest)
#include "tst_accidental_input.moc"
