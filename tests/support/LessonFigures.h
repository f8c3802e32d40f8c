#pragma once
// The figures the lesson's geometry is checked over, and the true geometry it is checked against:
// computed here from the points alone with the true value of pi and Qt's own line intersection, with
// none of the program's routines.

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRandomGenerator>
#include <QString>

#include <cmath>

namespace testing {

struct NamedFigure {
    QString name;
    QList<QPointF> points;
};

// The default figures, a dent, a clockwise figure, crossed ones and seeded random figures (random
// vertices in the drawing area, so most of them crossed).
inline QList<NamedFigure> LessonFigures(int randomCount = 40) {
    QList<NamedFigure> figures;
    for (int n = geometry::kMinVertexCount; n <= geometry::kMaxVertexCount; ++n) {
        geometry::FigureState state;
        state.VertexCount = static_cast<std::int16_t>(n);
        geometry::LoadDefaultPolygon(state);
        QList<QPointF> points;
        for (int i = 0; i < n; ++i) {
            points.append({state.VertexX[i], state.VertexY[i]});
        }
        figures.append({QStringLiteral("default %1").arg(n), points});
    }
    figures.append({QStringLiteral("dented pentagon"), {{400, 100}, {200, 350}, {275, 500}, {550, 500}, {420, 300}}});
    figures.append({QStringLiteral("two dents"),
                    {{400, 100}, {250, 200}, {330, 300}, {200, 350}, {275, 500}, {550, 500}, {480, 330}, {650, 250}}});
    figures.append(
        {QStringLiteral("clockwise pentagon"), {{400, 100}, {600, 350}, {525, 500}, {250, 500}, {150, 250}}});
    figures.append({QStringLiteral("crossed square"), {{200, 100}, {600, 500}, {600, 100}, {200, 500}}});
    figures.append({QStringLiteral("pentagram"), {{400, 100}, {250, 500}, {650, 250}, {150, 250}, {550, 500}}});
    QRandomGenerator random(20261225);
    for (int k = 0; k < randomCount; ++k) {
        const int n = random.bounded(geometry::kMinVertexCount, geometry::kMaxVertexCount + 1);
        QList<QPointF> points;
        for (int i = 0; i < n; ++i) {
            points.append({25.0 + random.bounded(797), 25.0 + random.bounded(581)});
        }
        figures.append({QStringLiteral("random %1").arg(k), points});
    }
    return figures;
}

// Screen points with y turned upwards, where angles are counterclockwise.
inline QPointF Up(QPointF p) { return {p.x(), -p.y()}; }

inline double TrueTurnDegrees(QPointF from, QPointF to) {
    const QPointF a = Up(from);
    const QPointF b = Up(to);
    const double crossProduct = a.x() * b.y() - a.y() * b.x();
    const double dotProduct = a.x() * b.x() + a.y() * b.y();
    return std::atan2(crossProduct, dotProduct) * 180.0 / M_PI;
}

// Signed turn at vertex i from the side arriving to the side leaving, in true degrees.
inline double TrueExteriorTurn(const QList<QPointF>& points, int i) {
    const int n = static_cast<int>(points.size());
    const QPointF p = points[i];
    return TrueTurnDegrees(p - points[(i + n - 1) % n], points[(i + 1) % n] - p);
}

// Turns once round: +1 for a simple figure running counterclockwise on the screen, -1 clockwise.
inline int TurningNumber(const QList<QPointF>& points) {
    double sum = 0.0;
    for (int i = 0; i < points.size(); ++i) {
        sum += TrueExteriorTurn(points, i);
    }
    return static_cast<int>(std::lround(sum / 360.0));
}

// No two sides that are not neighbours cross or touch (Qt's bounded intersection of the two lines).
inline bool SidesCross(const QList<QPointF>& points) {
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) {
                continue;
            }
            const QLineF a(points[i], points[(i + 1) % n]);
            const QLineF b(points[j], points[(j + 1) % n]);
            if (a.intersects(b, nullptr) == QLineF::BoundedIntersection) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace testing
