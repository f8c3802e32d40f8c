// The whole window at scale factors below and above 1, checked as a whole: its size, every control
// in its place and drawn as Qt draws that control at that factor, the vertex letters as glyphs, and
// the figure's pixels as a drawing surface at that factor draws them, before and after a drag, a
// memo stroke and a change of factor. Below 1 the window is shown through the program's own view
// (ScaledWindow, on a screen at a ratio of 1); registered once more for each factor above 1, where
// Qt scales the window itself (QT_SCALE_FACTOR).

#include "tests/support/TestSupport.h"

#include "render/DrawingSurface.h"
#include "render/WedgePainting.h"
#include "ui/window/ScaledWindow.h"

#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// The ratio Qt runs at, as the environment sets it.
double qtRatio() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0.0 ? factor : 1.0;
}

int scaled(int design, double factor) { return static_cast<int>(std::ceil(design * factor)); }

// The window at `factor` as the program shows it: through the view below 1, by itself otherwise.
class ShownWindow {
public:
    ShownWindow(testing::TestWindow& window, double factor, bool shownBefore) : window_(window) {
        if (shownBefore) {
            // As a page made smaller: the window was on the screen by itself first.
            window.form->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
        }
        if (factor < 1.0) {
            view_ = std::make_unique<ui::ScaledWindow>(*window.form, factor);
            view_->show();
            QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        } else {
            window.form->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
        }
    }
    ~ShownWindow() {
        view_.reset();
        window_.form->hide();
    }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    ui::ScaledWindow* view() const { return view_.get(); }
    // As a page grown back to a factor of 1: the view gives the window back, shown by itself.
    void leaveView() {
        view_.reset();
        window_.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.form.get()));
    }
    // What the screen shows, in device pixels.
    QImage picture() const {
        QCoreApplication::processEvents();
        const QPixmap shot = view_ ? view_->viewport()->grab() : window_.form->grab();
        QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1.0);
        return image;
    }
    // Where a point of the drawing area, in its pixels, lies for the pointer: in the view's
    // viewport, or in the area itself.
    QWidget* pointerTarget() const { return view_ ? view_->viewport() : window_->gamen; }
    QPointF pointerAt(QPointF design) const {
        if (!view_) {
            return design;
        }
        return (QPointF(window_->gamen->mapTo(window_.form.get(), QPoint(0, 0))) + design) * view_->scale();
    }

private:
    testing::TestWindow& window_;
    std::unique_ptr<ui::ScaledWindow> view_;
};

// Real mouse events where the user's pointer arrives: the view's viewport below 1.
void drag(const ShownWindow& shown, const QList<QPointF>& path) {
    QWidget* target = shown.pointerTarget();
    const auto send = [target](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, shown.pointerAt(path.front()), Qt::LeftButton, Qt::LeftButton);
    for (const QPointF& at : path) {
        send(QEvent::MouseMove, shown.pointerAt(at), Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, shown.pointerAt(path.back()), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
}

// The window as Qt draws it at `factor`: every widget's own painting through a painter at that
// scale, on an image of the window's device size.
QImage expectedWindow(QWidget& form, double factor) {
    QImage image(scaled(form.width(), factor), scaled(form.height(), factor), QImage::Format_RGB32);
    image.fill(form.palette().color(form.backgroundRole()));
    if (factor >= 1.0) {
        image.setDevicePixelRatio(factor);
        form.render(&image);
    } else {
        QPainter painter(&image);
        painter.scale(factor, factor);
        form.render(&painter);
    }
    image.setDevicePixelRatio(1.0);
    return image;
}

unsigned rgb(const QImage& image, int x, int y) { return testing::ImageRgb(image, x, y); }

// Every device pixel of `rect` (device pixels) the same in both, or a description of the first
// that is not.
QString sameIn(const QImage& shown, const QImage& expected, const QRect& rect, const QString& what) {
    const QRect inside = rect.intersected(expected.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (rgb(shown, x, y) != rgb(expected, x, y)) {
                return QStringLiteral("%1: device (%2, %3) shows %4, expected %5")
                    .arg(what)
                    .arg(x)
                    .arg(y)
                    .arg(rgb(shown, x, y), 6, 16, QLatin1Char('0'))
                    .arg(rgb(expected, x, y), 6, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

// The window's device rectangle of a child widget.
QRect deviceRect(const QWidget& child, const QWidget& form, double factor) {
    const QRect logical(child.mapTo(&form, QPoint(0, 0)), child.size());
    return {static_cast<int>(std::floor(logical.left() * factor)), static_cast<int>(std::floor(logical.top() * factor)),
            scaled(logical.width(), factor), scaled(logical.height(), factor)};
}

}  // namespace

class ScaledWindowTest : public QObject {
    Q_OBJECT

private slots:
    void wholeWindowAtEveryFactor_data();
    void wholeWindowAtEveryFactor();

private:
    // Checks the shown window against Qt's drawing of it at `factor` and the figure against a
    // surface's at that factor; `step` names the moment in the messages.
    void checkWholeWindow(const ShownWindow& shown, testing::TestWindow& window, double factor, const QString& step);
};

void ScaledWindowTest::wholeWindowAtEveryFactor_data() {
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("refitTo");    // a second factor the running window is changed to (0: none)
    QTest::addColumn<bool>("shownBefore");  // the window was shown by itself before the view took it
    const double ratio = qtRatio();
    if (ratio != 1.0) {
        QTest::addRow("%.2f", ratio) << ratio << 0.0 << false;
        return;
    }
    QTest::newRow("0.50") << 0.5 << 0.8 << false;
    QTest::newRow("0.60") << 0.6 << 0.0 << false;
    QTest::newRow("0.75") << 0.75 << 0.5 << false;
    QTest::newRow("0.80") << 0.8 << 0.95 << false;
    QTest::newRow("0.80, shown at 1 before") << 0.8 << 0.0 << true;
    QTest::newRow("0.95") << 0.95 << 0.6 << false;
    QTest::newRow("1") << 1.0 << 0.0 << false;
}

void ScaledWindowTest::checkWholeWindow(const ShownWindow& shown, testing::TestWindow& window, double factor,
                                        const QString& step) {
    ui::Form1& form = *window.form;
    const QImage picture = shown.picture();
    QCOMPARE(picture.size(), QSize(scaled(1024, factor), scaled(687, factor)));
    const QImage expected = expectedWindow(form, factor);
    ui::DrawingArea& area = *window->gamen;
    const QRect areaRect = deviceRect(area, form, factor);

    // The figure: the surface holds it at the factor, as a surface at that factor draws it...
    render::DrawingSurface& surface = window->surface();
    QCOMPARE(surface.deviceScale(), factor);
    QCOMPARE(surface.image().size(), render::DrawingSurface::deviceSize(factor));
    // ...and the screen shows the surface's pixels one to one, but for the sides and the letters
    // drawn above them, which the window's own drawing at the factor has in the same places.
    QString problem = sameIn(picture, expected, areaRect, step + QStringLiteral(", drawing area"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QPoint origin = areaRect.topLeft();
    int oneToOne = 0;
    for (int y = 0; y < surface.image().height(); y += 3) {
        for (int x = 0; x < surface.image().width(); x += 3) {
            const QPoint at = origin + QPoint(x, y);
            if (picture.rect().contains(at) && rgb(picture, at.x(), at.y()) == rgb(surface.image(), x, y)) {
                ++oneToOne;
            }
        }
    }
    const int sampled = ((surface.image().height() + 2) / 3) * ((surface.image().width() + 2) / 3);
    QVERIFY2(oneToOne > sampled * 95 / 100,
             qPrintable(QStringLiteral("%1: only %2 of %3 sampled pixels of the image reach the screen one to one")
                            .arg(step)
                            .arg(oneToOne)
                            .arg(sampled)));

    // Every control in its place, drawn as Qt draws it at the factor; and nothing but the window's
    // own background between them (no band, nothing cut off).
    problem = sameIn(picture, expected, picture.rect(), step + QStringLiteral(", the window"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    int controls = 0;
    for (const QWidget* child : form.findChildren<QWidget*>()) {
        if (!child->isVisible() || child->objectName().isEmpty() || child == &area) {
            continue;
        }
        const QRect rect = deviceRect(*child, form, factor);
        QVERIFY2(picture.rect().contains(rect.adjusted(0, 0, -1, -1)),
                 qPrintable(QStringLiteral("%1: %2 lies outside the window").arg(step, child->objectName())));
        ++controls;
    }
    QVERIFY(controls > 20);

    // The vertex letters: glyphs, dark strokes on the white of the area, not boxes.
    for (int i = 0; i < window->state().VertexCount; ++i) {
        const QRect rect = deviceRect(*window->Label2[static_cast<std::size_t>(i)]->widget(), form, factor)
                               .intersected(picture.rect());
        int dark = 0;
        int light = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const unsigned c = rgb(picture, x, y);
                dark += qGray(c) < 64 ? 1 : 0;
                light += qGray(c) > 224 ? 1 : 0;
            }
        }
        const int all = rect.width() * rect.height();
        QVERIFY2(dark > 0 && dark < all / 2 && light > all / 5,
                 qPrintable(QStringLiteral("%1: letter %2 has %3 dark and %4 light of %5 pixels")
                                .arg(step)
                                .arg(i)
                                .arg(dark)
                                .arg(light)
                                .arg(all)));
    }
}

void ScaledWindowTest::wholeWindowAtEveryFactor() {
    QFETCH(double, factor);
    QFETCH(double, refitTo);
    QFETCH(bool, shownBefore);
    // As the program does; a window shown at 1 first starts there and is resampled when it shrinks.
    ui::ScaledWindow::startWith(factor < 1.0 && !shownBefore ? factor : 1.0);
    testing::TestWindow window;
    ShownWindow shown(window, factor, shownBefore);
    checkWholeWindow(shown, window, factor, QStringLiteral("at the start"));
    // The start's figure as a fresh surface at the factor draws it (resampled, when it was shown
    // before: the drag below draws it anew).
    if (!shownBefore) {
        render::DrawingSurface fresh(factor);
        render::PaintExteriorWedges(fresh, window->state(), window->readoutCaptions());
        QVERIFY(window->surface().image() == fresh.image());
    }

    // A drag of vertex Ａ: the old sides leave nothing behind.
    const geometry::Point a = window->state().vertex(0);
    const QPointF from(double{a.x}, double{a.y});
    drag(shown, {from, from + QPointF(-20, 14), from + QPointF(-41, 27)});
    QVERIFY(std::abs(double{window->state().vertex(0).x} - (from.x() - 41)) < 1.5);
    {
        render::DrawingSurface fresh(factor);
        render::PaintExteriorWedges(fresh, window->state(), window->readoutCaptions());
        QVERIFY2(window->surface().image() == fresh.image(), "the drag left pixels a fresh drawing does not have");
    }
    checkWholeWindow(shown, window, factor, QStringLiteral("after a drag"));

    // A memo stroke.
    window->Command3_Click();  // memo pen on
    drag(shown, {QPointF(120, 500), QPointF(300, 420), QPointF(610, 560)});
    window->Command3_Click();  // memo pen off
    QVERIFY(window->surface().image() != render::DrawingSurface(factor).image());
    checkWholeWindow(shown, window, factor, QStringLiteral("after a memo stroke"));

    if (refitTo > 0.0) {
        // The running window made smaller or larger: the next drag repaints it sharp at the new factor.
        shown.view()->setScale(refitTo);
        checkWholeWindow(shown, window, refitTo, QStringLiteral("after the refit"));
        const geometry::Point b = window->state().vertex(1);
        drag(shown, {QPointF(double{b.x}, double{b.y}), QPointF(double{b.x} + 9, double{b.y} - 4)});
        checkWholeWindow(shown, window, refitTo, QStringLiteral("after a drag at the new factor"));
    }
    if (factor < 1.0) {
        // Back to 1, the window by itself: the next drag draws it as a window that never left.
        shown.leaveView();
        const geometry::Point c = window->state().vertex(2);
        drag(shown, {QPointF(double{c.x}, double{c.y}), QPointF(double{c.x} - 6, double{c.y} + 5)});
        render::DrawingSurface fresh(1.0);
        render::PaintExteriorWedges(fresh, window->state(), window->readoutCaptions());
        QVERIFY(window->surface().image() == fresh.image());
        checkWholeWindow(shown, window, 1.0, QStringLiteral("shown by itself again"));
    }
}

EXTERIOR_ANGLES_TEST_MAIN(ScaledWindowTest)
#include "tst_scaled_window.moc"
