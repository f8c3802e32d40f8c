#pragma once
// Shared pieces of the test suite: an application set up as the program sets itself up (style,
// interface fonts), a main window whose platform services the test answers, and small helpers.

#include "tests/support/Form1Access.h"
#include "ui/print/WindowPrinting.h"
#include "ui/window/Form1.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace testing {

// Answers the input box, records print requests and exit requests instead of reaching the desktop.
class FakeServices : public ui::PlatformServices {
public:
    QStringList answers;  // the next input-box answers, taken from the front; "" when none left
    QStringList prompts;  // every prompt asked, as given
    QStringList titles;
    int printRequests = 0;
    int exitRequests = 0;
    ui::PrintOutcome outcome = ui::PrintOutcome::Printed;
    std::function<ui::PrintOutcome(QWidget*)> onPrint;  // optional: do the printing
    std::function<void()> whileInputBoxOpen;            // optional: look at the window while the box is up

    // The box: records the prompt and title and gives the next answer.
    QString inputBox(QWidget* owner, const QString& prompt, const QString& title);
    void askText(QWidget* owner, const QString& prompt, const QString& title,
                 std::function<void(const QString&)> answered) override {
        answered(inputBox(owner, prompt, title));
    }
    ui::PrintOutcome printWindow(QWidget* window) override;
    void endProgram() override { ++exitRequests; }
    QStringList notices;  // "title: text" of every notice shown
    void showNotice(QWidget* /*owner*/, const QString& title, const QString& text) override {
        notices.push_back(title + QStringLiteral(": ") + text);
    }
    // The save dialog's answer (empty: cancelled); the file is written as the desktop writes it.
    QString saveAnswer;
    QStringList suggestedPaths;  // every path the save dialog was opened at
    ui::SaveOutcome saveFile(QWidget* owner, const QString& title, const QString& suggestedPath, const QString& filter,
                             const QByteArray& contents, QString* error) override;
    // The open dialog's answer (empty: cancelled); the file is read as the desktop reads it.
    QString openAnswer;
    void openFile(QWidget* owner, const QString& title, const QString& folder, const QString& filter,
                  const ui::OpenedFile& opened) override;
    // As a desktop's: the save and open dialogs are windows of their own, modal, which have the
    // keyboard for dialogOpenMs before they close with the answer; the window manager gives the
    // keyboard back to the owner's window keyboardBackMs after that.
    bool dialogWindows = false;
    int dialogOpenMs = 200;
    int keyboardBackMs = 300;
    bool dialogsTakeTheKeyboard() const override { return dialogWindows; }
    void showDialog(QWidget* owner) const;
    QList<QImage> copied;  // every image put on the clipboard
    QString copyRefusal;   // optional: the clipboard refuses every copy, with this reason
    void copyImage(const QImage& image, std::function<void(const QString&)> done) override {
        if (copyRefusal.isEmpty()) {
            copied.push_back(image);
        }
        done(copyRefusal);
    }
};

// A main window wired to fake services; `services` stays owned by the window. The arrow reaches
// the window's inside (Form1Access); `form` is the widget.
struct TestWindow {
    TestWindow();
    std::unique_ptr<ui::Form1> form;
    FakeServices* services = nullptr;
    std::unique_ptr<Form1Access> access;
    Form1Access* operator->() const { return access.get(); }
};

// A test window shown on the screen, with a record of every sentence it announces: the fixture of
// the tests that watch a view and listen to it. `exposed` tells whether the window came up.
struct HeardWindow : TestWindow {
    HeardWindow();
    bool exposed = false;
    QSignalSpy said;
    // The sentence the window announced last, empty before the first.
    QString lastSaid() const { return said.isEmpty() ? QString() : said.last().at(0).toString(); }
};

// Answers the print path's boxes and records what it was told: the PDF offer is taken when `save`
// is set, and the file chosen then is `file`.
struct PrintAnswers {
    bool save = false;
    QString file;
    QStringList offered;
    QStringList told;
    ui::PrintDialogs dialogs() {
        ui::PrintDialogs d;
        d.offerPdf = [this](QWidget*, const QString& message) {
            offered.push_back(message);
            return save;
        };
        d.choosePdfFile = [this](QWidget*) { return file; };
        d.tell = [this](QWidget*, const QString& message) { told.push_back(message); };
        return d;
    }
};

// Whether all four labels of readout row `row` (name, suffix, value, degree sign) are shown, or all hidden.
bool RowShown(const Form1Access& form, int row);
bool RowHidden(const Form1Access& form, int row);

// Colour of a pixel of the drawing area's image as 0xRRGGBB.
unsigned PixelRgb(const Form1Access& form, int x, int y);
// The colour of an image's pixel, without its alpha.
unsigned ImageRgb(const QImage& image, int x, int y);
// The colour of wedge i (from 1), without alpha.
unsigned WedgeRgb(int i);

// Prepares the application the way the program's main does (Fusion style, interface fonts).
void prepareApplication();

// Whether a file whose path contains `path` is mapped into this process (a shared library loaded).
bool isMapped(const char* path);

// Rows 0..n-1 of the vertex tables from the points, row n the closing copy of row 0.
void SetFigure(geometry::FigureState& state, const QList<QPointF>& points);

// Real mouse events on the drawing area at positions in its pixels, fractional if need be (a QPoint
// converts), with the buttons held tracked as the window system tracks them. One pointer per test
// or per window; the free functions below share one for each call.
class Pointer {
public:
    explicit Pointer(QWidget* area) : area_(area) {}
    explicit Pointer(const Form1Access& form) : area_(form.gamen) {}
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton);
    void move(QPointF to);  // with whatever buttons are held
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton);
    // Any mouse event, `held` as given (the pointer's own tracking is left alone).
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held);
    Qt::MouseButtons held() const { return held_; }

private:
    QWidget* area_;
    Qt::MouseButtons held_;
};

// One event each: a press, a move with the left button held, a move with no button, a release.
inline void press(const Form1Access& form, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    Pointer(form).press(at, button);
}
inline void moveHeld(const Form1Access& form, QPointF to) {
    Pointer(form).send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
}
inline void hover(const Form1Access& form, QPointF to) {
    Pointer(form).send(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
}
inline void release(const Form1Access& form, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    Pointer(form).send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// Answers the modal box of type Box that a call about to be made shows: `answer` runs once, with the
// box, as soon as it is shown (looked for every 10 ms while the returned timer lives).
template <typename Box, typename Answer>
std::unique_ptr<QTimer> AnswerModalBox(Answer answer) {
    auto poll = std::make_unique<QTimer>();
    QTimer* timer = poll.get();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        timer->stop();
        answer(box);
    });
    timer->start();
    return poll;
}

// What differs between two lesson states, by field ("figure, picture (12 pixels)"); empty when
// they are equal.
QString LessonDifference(const ui::LessonState& actual, const ui::LessonState& expected);
#define COMPARE_LESSONS(actual, expected)                                              \
    do {                                                                               \
        const QString difference_ = ::testing::LessonDifference((actual), (expected)); \
        QVERIFY2(difference_.isEmpty() && (actual) == (expected),                      \
                 qPrintable(QStringLiteral("differs: ") + difference_));               \
    } while (false)

// A press at `from`, four moves to `to` and the release there, with `button`.
void Drag(const Form1Access& form, QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton);
// Where vertex `row` of the state record stands.
inline QPointF VertexAt(const Form1Access& form, int row) {
    return {form.state().VertexX[row], form.state().VertexY[row]};
}

// Shows the window and waits until it is exposed and active (it then gets the keys).
void ShowActive(QWidget* window);

// A click on any control.
inline void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// The window's pixels as the screen has them: the backing store's own image, in device pixels, after
// the pending events; and a fresh rendering of the whole window, to hold it against.
QImage ScreenOf(QWidget& window);
QImage FreshOf(QWidget& window);
// Where the two pictures differ, as "N pixels, first at (x, y)"; empty when they do not.
QString PictureDifference(const QImage& actual, const QImage& expected);

}  // namespace testing

namespace geometry {
// How QCOMPARE shows a state record that differs: the polygon and every flag and number.
char* toString(const FigureState& state);
}  // namespace geometry

// Directions and angles are given to two decimals.
#define COMPARE_TO_TWO_DECIMALS(actual, expected)      \
    QVERIFY2(std::abs((actual) - (expected)) <= 0.005, \
             qPrintable(QStringLiteral("%1 is not %2 to two decimals").arg((actual), 0, 'f', 6).arg(expected)))

// Like QTEST_MAIN, with the application prepared as the program prepares it.
#define EXTERIOR_ANGLES_TEST_MAIN(TestClass)    \
    int main(int argc, char** argv) {           \
        QApplication application(argc, argv);   \
        ::testing::prepareApplication();        \
        TestClass test;                         \
        QTEST_SET_MAIN_SOURCE_PATH              \
        return QTest::qExec(&test, argc, argv); \
    }
