// The interior arcs and readouts as painted: each arc inside its own angle (the reflex one too, the
// long way round), each readout inside the polygon, at ratio 1 and 2.
#include "render/InteriorAnglePainting.h"

#include "geometry/ExteriorAngles.h"
#include "tests/support/LessonFigures.h"
#include "tests/support/TestSupport.h"

#include <QPolygonF>
#include <QtTest>

#include <cmath>

namespace {

QImage Painted(const geometry::FigureState& state, const geometry::InteriorReadouts& readouts, double scale) {
    QImage image(QSize(846, 630) * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    render::PaintInteriorAngles(painter, state, readouts, {QStringLiteral("sum"), QStringLiteral("crossed")}, QFont());
    return image;
}

bool DarkNear(const QImage& image, QPointF at) {
    const double scale = image.devicePixelRatio();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(int(std::lround(at.x() * scale)) + dx, int(std::lround(at.y() * scale)) + dy);
            if (image.rect().contains(p) && qGray(image.pixel(p)) < 160) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class InteriorAnglePaintingTest : public QObject {
    Q_OBJECT
private slots:
    void arcsInsideTheirAngles_data() {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<double>("scale");
        const QList<QPointF> dented{{400, 100}, {200, 350}, {275, 500}, {550, 500}, {420, 300}};
        const QList<QPointF> pentagon = testing::LessonFigures(0)[2].points;
        QTest::newRow("dented pentagon, 1") << dented << 1.0;
        QTest::newRow("dented pentagon, 2") << dented << 2.0;
        QTest::newRow("default pentagon, 1") << pentagon << 1.0;
    }
    // Round each vertex at the arc's radius: ink at the middle of the inside, none at the middle of
    // the outside; the readout's centre inside the polygon.
    void arcsInsideTheirAngles() {
        QFETCH(QList<QPointF>, points);
        QFETCH(double, scale);
        geometry::FigureState state;
        testing::SetFigure(state, points);
        geometry::ReadoutCaptions captions;
        geometry::ComputeExteriorAngles(state, captions);
        const geometry::InteriorReadouts readouts = geometry::ComputeInteriorReadouts(state, captions);
        const QImage image = Painted(state, readouts, scale);
        const QPolygonF polygon(points.toVector());
        const int n = static_cast<int>(points.size());
        for (int i = 0; i < n; ++i) {
            const QPointF here = points[i];
            const QPointF a = points[(i + 1) % n] - here;
            const QPointF b = points[(i + n - 1) % n] - here;
            QPointF inside = a / std::hypot(a.x(), a.y()) + b / std::hypot(b.x(), b.y());
            inside /= std::hypot(inside.x(), inside.y());
            if (!polygon.containsPoint(here + inside * 5, Qt::OddEvenFill)) {
                inside = -inside;  // a reflex vertex: the inside is the long way round
            }
            const double r = render::kInteriorArcRadius;
            QVERIFY2(DarkNear(image, here + inside * r), qPrintable(QStringLiteral("inside of %1").arg(i)));
            QVERIFY2(!DarkNear(image, here - inside * r), qPrintable(QStringLiteral("outside of %1").arg(i)));
            QVERIFY(polygon.containsPoint(render::InteriorReadoutCentre(state, i), Qt::OddEvenFill));
        }
    }
};

EXTERIOR_ANGLES_TEST_MAIN(InteriorAnglePaintingTest)
#include "tst_interior_angle_painting.moc"
