#include "tests/support/TestSupport.h"

#include "ui/access/Announcer.h"

#include "geometry/WedgeGeometry.h"
#include "ui/window/Fonts.h"

#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <iterator>
#include <tuple>

namespace testing {

// With dialogWindows set, a real modal dialog runs its own event loop here until the timer accepts
// it, so the caller blocks for about dialogOpenMs. The window gets the keyboard back through a
// second timer that fires only after this function has returned, so the caller's next steps run
// before that activation.
void FakeServices::showDialog(QWidget* owner) const {
    if (!dialogWindows) {
        return;
    }
    QDialog dialog(owner);
    QTimer::singleShot(dialogOpenMs, &dialog, &QDialog::accept);
    dialog.exec();
    QWidget* window = owner->window();
    QTimer::singleShot(keyboardBackMs, Qt::PreciseTimer, window, [window] { window->activateWindow(); });
}

ui::SaveOutcome FakeServices::saveFile(QWidget* owner, const QString& /*title*/, const QString& suggestedPath,
                                       const QString& /*filter*/, const QByteArray& contents, QString* error) {
    // Recorded before the answer is looked at, so a cancelled save leaves its suggested path too.
    suggestedPaths.push_back(suggestedPath);
    showDialog(owner);
    if (saveAnswer.isEmpty()) {
        return ui::SaveOutcome::Cancelled;
    }
    return ui::writeWholeFile(saveAnswer, contents, error) ? ui::SaveOutcome::Saved : ui::SaveOutcome::Failed;
}

void FakeServices::openFile(QWidget* owner, const QString& /*title*/, const QString& /*folder*/,
                            const QString& /*filter*/, const ui::OpenedFile& opened) {
    showDialog(owner);
    // An empty answer plays the cancelled dialog: the callback is not run at all.
    if (openAnswer.isEmpty()) {
        return;
    }
    QByteArray contents;
    ui::readWholeFile(openAnswer, &contents, nullptr);
    opened(openAnswer, contents);
}

QString FakeServices::inputBox(QWidget* /*owner*/, const QString& prompt, const QString& title) {
    prompts.push_back(prompt);
    titles.push_back(title);
    // The hook runs before an answer is taken, so it may still append the one this call returns.
    // With no answers left the result is a null string.
    if (whileInputBoxOpen) {
        whileInputBoxOpen();
    }
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

ui::PrintOutcome FakeServices::printWindow(QWidget* window) {
    ++printRequests;
    // A set onPrint decides the outcome and the fixed one is ignored; the request is counted
    // either way.
    return onPrint ? onPrint(window) : outcome;
}

TestWindow::TestWindow() {
    auto fake = std::make_unique<FakeServices>();
    // Taken before the move, after which fake is null. The window receives ownership, so this
    // pointer is good only as long as the window keeps the object.
    services = fake.get();
    form = std::make_unique<ui::Form1>(std::move(fake));
    access = std::make_unique<Form1Access>(*form);
}

// The spy is connected before show(), so announcements made while the window opens are heard as
// well. Whether the window was exposed is stored for the test to check.
HeardWindow::HeardWindow() : said(access->announcer, &ui::Announcer::announced) {
    form->show();
    exposed = QTest::qWaitForWindowExposed(form.get());
}

// Not the opposite of RowHidden: a row with some labels shown and others hidden fails both.
// isHidden() is about the label itself, not about a parent that is not on screen.
bool RowShown(const Form1Access& form, int row) {
    return !form.Label3[row]->isHidden() && !form.Label8[row]->isHidden() && !form.Label5[row]->isHidden() &&
           !form.Label6[row]->isHidden();
}

bool RowHidden(const Form1Access& form, int row) {
    return form.Label3[row]->isHidden() && form.Label8[row]->isHidden() && form.Label5[row]->isHidden() &&
           form.Label6[row]->isHidden();
}

unsigned PixelRgb(const Form1Access& form, int x, int y) {
    // The device pixel at the centre of the design pixel: the pixel itself at a ratio of 1.
    const render::DrawingSurface& surface = form.surface();
    const QPoint pixel = surface.devicePixel(x, y);
    return ImageRgb(surface.image(), pixel.x(), pixel.y());
}

// The mask drops the alpha byte, so 0xFF00FF00 compares equal to the plain colour 0x00FF00.
unsigned ImageRgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFU; }

unsigned WedgeRgb(int i) { return geometry::paletteColor(geometry::WedgeColor(i)); }

// Writes one row more than there are points, closing the figure: with 3 points, row 3 takes
// points[3 % 3], the first vertex again. The list must not be empty, since its size is the
// divisor. Later rows and the angles keep their old values.
void SetFigure(geometry::FigureState& state, const QList<QPointF>& points) {
    state.VertexCount = static_cast<std::int16_t>(points.size());
    for (int row = 0; row <= points.size(); ++row) {
        const QPointF& point = points[row % points.size()];
        state.VertexX[row] = static_cast<float>(point.x());
        state.VertexY[row] = static_cast<float>(point.y());
    }
}

void prepareApplication() { ui::prepareApplication(); }

// QVERIFY returns from this helper only, so after a failure here the calling test runs on unless
// it checks for that itself.
void ShowActive(QWidget* window) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The button joins held_ before the event is sent and leaves it before the release is sent, as Qt
// reports buttons(): a press includes its own button, a release does not.
void Pointer::press(QPointF at, Qt::MouseButton button) {
    held_ |= button;
    send(QEvent::MouseButtonPress, at, button, held_);
}

void Pointer::move(QPointF to) { send(QEvent::MouseMove, to, Qt::NoButton, held_); }

void Pointer::release(QPointF at, Qt::MouseButton button) {
    held_ &= ~Qt::MouseButtons(button);
    send(QEvent::MouseButtonRelease, at, button, held_);
}

// sendEvent delivers at once, so the handlers have finished when this returns and the event can
// live on the stack. The position is in the area's own coordinates.
void Pointer::send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, area_->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(area_, &event);
}

// False also when the map list cannot be opened, as on systems without /proc. The match is on a
// substring, so part of a library's path is enough.
bool isMapped(const char* path) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return false;
    }
    return maps.readAll().contains(path);
}

}  // namespace testing

namespace geometry {

// Qt Test finds this overload through the namespace of FigureState when a comparison fails, and
// frees the result with delete[], hence qstrdup. Every row is printed, including those beyond
// VertexCount.
char* toString(const FigureState& s) {
    QStringList vertices;
    for (std::size_t row = 0; row < static_cast<std::size_t>(kRowCount); ++row) {
        vertices << QStringLiteral("(%1, %2)").arg(double(s.VertexX[row])).arg(double(s.VertexY[row]));
    }
    QStringList directions;
    for (std::size_t row = 0; row < static_cast<std::size_t>(kRowCount); ++row) {
        directions << QStringLiteral("%1/%2").arg(s.ForwardAngle[row]).arg(s.BackwardAngle[row]);
    }
    QStringList figures;
    for (const AngleFigureRow& f : s.AngleFigure) {
        figures << QStringLiteral("(%1, %2)-(%3, %4)-(%5, %6)")
                       .arg(double(f.Apex.x))
                       .arg(double(f.Apex.y))
                       .arg(double(f.SideEnd.x))
                       .arg(double(f.SideEnd.y))
                       .arg(double(f.RayEnd.x))
                       .arg(double(f.RayEnd.y));
    }
    // Each arg() fills the lowest marker still left, so the calls must stay in the order of the
    // numbers; a new field needs both a marker and a call at the same place.
    const QString text =
        QStringLiteral(
            "VertexCount %1; vertices %2; forward/backward %3; angle figures %4; MemoMode %5 PenDown %6 "
            "LineMode %7 LineDragging %8 LineSlot %9 GrabbedVertex %10 PenColor %11 LineColor %12 "
            "GridShown %13 ExteriorMode %14 AngleReadoutShown %15 TotalReadoutShown %16 Last (%17, %18)")
            .arg(s.VertexCount)
            .arg(vertices.join(QLatin1Char(' ')))
            .arg(directions.join(QLatin1Char(' ')))
            .arg(figures.join(QLatin1Char(' ')))
            .arg(s.MemoMode)
            .arg(s.PenDown)
            .arg(s.LineMode)
            .arg(s.LineDragging)
            .arg(s.LineSlot)
            .arg(s.GrabbedVertex)
            .arg(s.PenColor)
            .arg(s.LineColor)
            .arg(s.GridShown)
            .arg(s.ExteriorMode)
            .arg(s.AngleReadoutShown)
            .arg(s.TotalReadoutShown)
            .arg(double(s.LastX))
            .arg(double(s.LastY));
    return qstrdup(text.toUtf8().constData());
}

}  // namespace geometry

namespace testing {

namespace {

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        // A count cannot be given for different sizes; LessonDifference then prints -1 pixels.
        return -1;
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

void Drag(const Form1Access& form, QPointF from, QPointF to, Qt::MouseButton button) {
    Pointer pointer(form);
    pointer.press(from, button);
    // Four equal steps, the last one exactly on the target before the release: from x = 0 to x =
    // 40 the moves go to 10, 20, 30 and 40.
    for (int i = 1; i <= 4; ++i) {
        pointer.move(from + (to - from) * i / 4.0);
    }
    pointer.release(to, button);
}

QString LessonDifference(const ui::LessonState& actual, const ui::LessonState& expected) {
    static const char* const kNames[] = {
        "figure",           "captions",      "sides",          "slotLines",       "gridAcross", "gridDown",
        "ringLeft",         "ringTop",       "ringWidth",      "ringVisible",     "letters",    "name",
        "slotBoxes",        "readoutBoxes",  "nonClear",       "penChecked",      "penEnabled", "lineColorChecked",
        "lineColorEnabled", "bold",          "polygonIndex",   "readoutShown",    "drawWidth",  "fillStyle",
        "fillColor",        "interiorShown", "trianglesShown", "regularNoteShown"};
    // Catches a missing or surplus name but not a wrong order: the names must follow the order of
    // fields().
    static_assert(std::size(kNames) == std::tuple_size_v<decltype(ui::LessonRecord().fields())>,
                  "a field of the lesson record without its name here");
    QStringList parts;
    const auto a = actual.record.fields();
    const auto b = expected.record.fields();
    std::size_t index = 0;
    std::apply(
        [&](const auto&... x) {
            // The two tuples are unpacked one inside the other so that x and y expand in step. The
            // comma fold runs left to right, which keeps index on the name of the pair being
            // compared.
            std::apply(
                [&](const auto&... y) {
                    ((x == y ? void() : void(parts << QString::fromLatin1(kNames[index])), ++index), ...);
                },
                b);
        },
        a);
    if (actual.deviceScale != expected.deviceScale) {
        parts << QStringLiteral("deviceScale");
    }
    for (const auto& [name, x, y] : {std::tuple{"picture", &actual.picture, &expected.picture},
                                     std::tuple{"background", &actual.background, &expected.background}}) {
        // One picture missing is reported as such, before a pixel count that would mean nothing.
        if (x->isNull() != y->isNull()) {
            parts << QStringLiteral("%1 (one is missing)").arg(QLatin1String(name));
        } else if (*x != *y) {
            parts << QStringLiteral("%1 (%2 pixels)").arg(QLatin1String(name)).arg(differingPixels(*x, *y));
        }
    }
    return parts.join(QStringLiteral(", "));
}

// The window's pixels as the screen has them: the backing store's own image, in device pixels.
QImage ScreenOf(QWidget& window) {
    // Lets pending repaints reach the backing store before it is read. The window must already
    // have a store, so it has to be shown first.
    QCoreApplication::processEvents();
    const auto* pixels = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
    // A copy of its own: a conversion to the format the store already has would share the store's
    // pixels, and the picture would change with the screen.
    return pixels == nullptr ? QImage() : pixels->convertToFormat(QImage::Format_RGB32).copy();
}

// Paints the widgets anew instead of reading the store, so a difference from ScreenOf points at
// pixels on screen that were not brought up to date.
QImage FreshOf(QWidget& window) { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Where the two pictures differ, as "N pixels, first at (x, y)"; empty when they do not.
QString PictureDifference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size()) {
        return QStringLiteral("sizes differ: %1x%2 against %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    int count = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            // count++ is reached only for a differing pixel and is zero only for the first, so
            // first keeps the leftmost one in the topmost differing row while count goes on to the
            // total.
            if (actual.pixel(x, y) != expected.pixel(x, y) && count++ == 0) {
                first = QPoint(x, y);
            }
        }
    }
    return count == 0 ? QString()
                      : QStringLiteral("%1 pixels, first at (%2, %3)").arg(count).arg(first.x()).arg(first.y());
}

}  // namespace testing
