#include "ui/canvas/OverlayObjects.h"

#include "render/DevicePixels.h"
#include "render/DrawingSurface.h"
#include "render/SegmentClipping.h"
#include "render/ThinShapes.h"

#include <QLabel>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// At a device scale other than 1 a thin outline is painted as the device pixels the drawing
// surface would write for it (render/ThinShapes.h): runs of device pixels, each one rectangle whose
// edges lie on device pixel edges, so that the line is as sharp and as thick as the surface's.
class DeviceRuns {
public:
    DeviceRuns(QPainter& painter, QColor color, double scale) : painter_(painter), color_(color), scale_(scale) {}
    ~DeviceRuns() { flush(); }
    DeviceRuns(const DeviceRuns&) = delete;
    DeviceRuns& operator=(const DeviceRuns&) = delete;

    // Device pixels left to right of row y; rows below one another with the same extent merge.
    void row(int y, int left, int right) {
        if (kind_ == Kind::Rows && left == pending_.left() && right == pending_.right() && y == pending_.bottom() + 1) {
            pending_.setBottom(y);
            return;
        }
        flush();
        pending_ = QRect(QPoint(left, y), QPoint(right, y));
        kind_ = Kind::Rows;
    }
    // Device pixels top to bottom of column x; columns beside one another with the same extent merge.
    void column(int x, int top, int bottom) {
        if (kind_ == Kind::Columns && top == pending_.top() && bottom == pending_.bottom() &&
            x == pending_.right() + 1) {
            pending_.setRight(x);
            return;
        }
        flush();
        pending_ = QRect(QPoint(x, top), QPoint(x, bottom));
        kind_ = Kind::Columns;
    }

private:
    void flush() {
        if (kind_ != Kind::None) {
            painter_.fillRect(QRectF(pending_.left() / scale_, pending_.top() / scale_, pending_.width() / scale_,
                                     pending_.height() / scale_),
                              color_);
            kind_ = Kind::None;
        }
    }

    QPainter& painter_;
    QColor color_;
    double scale_;
    enum class Kind { None, Rows, Columns };
    Kind kind_ = Kind::None;  // what pending_ holds
    QRect pending_;
};

}  // namespace

OverlayLine::OverlayLine(OverlayHost* area, QColor color, int width) : area_(area), color_(color), width_(width) {}

void OverlayLine::repaintScreen() const { area_->updateLine(x1_, y1_, x2_, y2_, width_ / 2.0 + 2.0); }

void OverlayLine::change(double x1, double y1, double x2, double y2) {
    if (x1 == x1_ && y1 == y1_ && x2 == x2_ && y2 == y2_) {
        return;
    }
    if (visible_) {
        repaintScreen();
    }
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    if (visible_) {
        repaintScreen();
    }
}

void OverlayLine::setX1(double value) { change(value, y1_, x2_, y2_); }
void OverlayLine::setX2(double value) { change(x1_, y1_, value, y2_); }
void OverlayLine::setStart(double x, double y) { change(x, y, x2_, y2_); }
void OverlayLine::setEnd(double x, double y) { change(x1_, y1_, x, y); }
void OverlayLine::setPoints(double x1, double y1, double x2, double y2) { change(x1, y1, x2, y2); }

void OverlayLine::setColor(QColor color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    if (visible_) {
        repaintScreen();
    }
}

void OverlayLine::setWidth(int width) {
    if (width == width_) {
        return;
    }
    if (visible_) {
        repaintScreen();
    }
    width_ = width;
    if (visible_) {
        repaintScreen();
    }
}

void OverlayLine::setVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    repaintScreen();
}

void OverlayLine::paint(QPainter& painter, const QRegion& painted) const {
    if (!visible_) {
        return;
    }
    // Only the part that can reach the area is handed to Qt, which misplaces wide lines whose ends
    // lie very far away.
    render::Segment segment{x1_, y1_, x2_, y2_};
    const double margin = width_ + 2.0;
    if (!render::clipSegment(segment, -margin, -margin, area_->areaSize().width() + margin,
                             area_->areaSize().height() + margin)) {
        return;
    }
    // Stroking a wide line costs far more than the clip saves: the sides a drag leaves where they
    // were are not stroked at each of its frames.
    const QRectF reach = QRectF(QPointF(segment.x1, segment.y1), QPointF(segment.x2, segment.y2))
                             .normalized()
                             .adjusted(-margin, -margin, margin, margin);
    if (!painted.intersects(reach.toAlignedRect())) {
        return;
    }
    const double scale = area_->areaSurface().deviceScale();
    if (scale != 1.0 && width_ <= 1) {
        const QSize size = render::DrawingSurface::deviceSize(scale);
        DeviceRuns runs(painter, color_, scale);
        render::forEachThinBand(segment.x1, segment.y1, segment.x2, segment.y2, scale,
                                area_->areaSurface().thinThickness(), size.width(), size.height(),
                                [&runs](bool xMajor, int major, int low, int high) {
                                    if (xMajor) {
                                        runs.column(major, low, high);
                                    } else {
                                        runs.row(major, low, high);
                                    }
                                });
        return;
    }
    QPen pen(color_);
    pen.setWidth(width_);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (scale != 1.0 &&
        render::drawLineInDevicePixels(painter, QLineF(segment.x1, segment.y1, segment.x2, segment.y2), pen, scale)) {
        return;
    }
    painter.setPen(pen);
    painter.drawLine(QLineF(segment.x1, segment.y1, segment.x2, segment.y2));
}

OverlayShape::OverlayShape(OverlayHost* area, QColor color, double left, double top, double width, double height)
    : area_(area), color_(color), left_(left), top_(top), width_(width), height_(height) {}

QRectF OverlayShape::circleRect() const {
    const double diameter = std::min(width_, height_);
    return QRectF(left_ + (width_ - diameter) / 2.0, top_ + (height_ - diameter) / 2.0, diameter, diameter);
}

void OverlayShape::changed(const QRectF& before) {
    if (visible_) {
        area_->updateArea(before.adjusted(-2, -2, 2, 2));
        area_->updateArea(circleRect().adjusted(-2, -2, 2, 2));
    }
}

void OverlayShape::setLeft(double value) {
    const QRectF before = circleRect();
    left_ = value;
    changed(before);
}

void OverlayShape::setTop(double value) {
    const QRectF before = circleRect();
    top_ = value;
    changed(before);
}

void OverlayShape::setWidth(double value) {
    const QRectF before = circleRect();
    width_ = value;
    changed(before);
}

void OverlayShape::setVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    area_->updateArea(circleRect().adjusted(-2, -2, 2, 2));
}

void OverlayShape::paint(QPainter& painter) const {
    if (!visible_ || !std::isfinite(left_ + top_)) {
        return;
    }
    const QRectF circle = circleRect();
    if (!circle.intersects(QRectF(-50, -50, area_->areaSize().width() + 100, area_->areaSize().height() + 100))) {
        return;
    }
    const double scale = area_->areaSurface().deviceScale();
    if (scale != 1.0 && circle.width() > 1.0) {
        // The ring the surface would draw for the circle that the ellipse below draws at scale 1:
        // through the pixels' centres, half a pixel inside the rectangle.
        const QSize size = render::DrawingSurface::deviceSize(scale);
        DeviceRuns runs(painter, color_, scale);
        render::forEachRingRun(circle.center().x() - 0.5, circle.center().y() - 0.5, (circle.width() - 1.0) / 2.0,
                               scale, area_->areaSurface().thinThickness(), size.width(), size.height(),
                               [&runs](int y, int left, int right) { runs.row(y, left, right); });
        return;
    }
    painter.setPen(QPen(color_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(0, 0, -1, -1));
}

void OverlayLabel::place() {
    // Far-away places are clamped for the widget only; the stored place keeps its value.
    const auto toPixel = [](double value) {
        return static_cast<int>(std::lround(std::fmax(-1.0e6, std::fmin(1.0e6, value))));
    };
    // A drag moves the place by fractions at every move; the widget moves only when its whole pixel
    // changes (moving a child, even to where it is, makes its parent work out again what it covers).
    const QPoint pixel(toPixel(left_), toPixel(top_));
    if (label_->pos() != pixel) {
        label_->move(pixel);
    }
}

void OverlayLabel::setLeft(double left) {
    left_ = left;
    place();
}

void OverlayLabel::setTop(double top) {
    top_ = top;
    place();
}

void OverlayLabel::setPlace(double left, double top) {
    left_ = left;
    top_ = top;
    place();
}

void OverlayLabel::setCaption(const QString& caption) {
    label_->setText(caption);
    label_->adjustSize();
}

QString OverlayLabel::caption() const { return label_->text(); }

void OverlayLabel::setVisible(bool visible) { label_->setVisible(visible); }

bool OverlayLabel::isVisible() const { return !label_->isHidden(); }

}  // namespace ui
