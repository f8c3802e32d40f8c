#pragma once
// Overlay objects of the drawing area: line objects, the circle shape and labels. They lie above the image,
// so clearing the image does not remove them and the border fill does not see them. Each setter
// asks the drawing area to repaint just the part of the screen the object left and entered.

#include <QColor>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>

class QLabel;
class QPainter;

namespace render {
class DrawingSurface;
}

namespace ui {

// What an overlay object asks of the drawing area it lies on (DrawingArea): its size, the surface
// whose device pixels it is drawn to match, and a repaint of the part of the screen it left or entered.
class OverlayHost {
public:
    virtual QSize areaSize() const = 0;
    virtual const render::DrawingSurface& areaSurface() const = 0;
    virtual void updateArea(const QRectF& area) = 0;
    // The screen under the segment, `margin` pixels round it.
    virtual void updateLine(double x1, double y1, double x2, double y2, double margin) = 0;

protected:
    ~OverlayHost() = default;
};

class OverlayLine {
public:
    OverlayLine(OverlayHost* area, QColor color, int width);

    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }
    QColor color() const { return color_; }
    int width() const { return width_; }
    bool isVisible() const { return visible_; }

    void setX1(double value);
    void setX2(double value);
    void setStart(double x, double y);
    void setEnd(double x, double y);
    void setPoints(double x1, double y1, double x2, double y2);
    void setColor(QColor color);
    void setWidth(int width);
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    // Draws the line where it crosses `painted`, the region being repainted (the painter is clipped
    // to it); a line that cannot reach it is not stroked at all.
    void paint(QPainter& painter, const QRegion& painted) const;

private:
    // Asks the drawing area to repaint what the line covers now.
    void repaintScreen() const;
    void change(double x1, double y1, double x2, double y2);

    OverlayHost* area_;
    double x1_ = 0;
    double y1_ = 0;
    double x2_ = 0;
    double y2_ = 0;
    QColor color_;
    int width_;
    bool visible_ = true;
};

// A circle outline drawn in a box, with the diameter of the box's smaller side, centred in it.
class OverlayShape {
public:
    OverlayShape(OverlayHost* area, QColor color, double left, double top, double width, double height);

    double left() const { return left_; }
    double top() const { return top_; }
    double width() const { return width_; }
    double height() const { return height_; }
    bool isVisible() const { return visible_; }
    QColor color() const { return color_; }

    void setLeft(double value);
    void setTop(double value);
    void setWidth(double value);
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    void paint(QPainter& painter) const;
    // The circle itself within the box.
    QRectF circleRect() const;

private:
    void changed(const QRectF& before);

    OverlayHost* area_;
    QColor color_;
    double left_;
    double top_;
    double width_;
    double height_;
    bool visible_ = true;
};

// A label lying on the drawing area whose place is kept with fractions, as the vertex drag moves it
// by the pointer's fractional movement; the widget itself sits at the nearest whole pixel.
class OverlayLabel {
public:
    explicit OverlayLabel(QLabel* label) : label_(label) {}
    QLabel* widget() const { return label_; }
    double left() const { return left_; }
    double top() const { return top_; }
    void setLeft(double left);
    void setTop(double top);
    // Both coordinates at once, so that the widget moves once.
    void setPlace(double left, double top);
    void setCaption(const QString& caption);
    QString caption() const;
    void setVisible(bool visible);
    bool isVisible() const;

private:
    void place();
    QLabel* label_;
    double left_ = 0;
    double top_ = 0;
};

}  // namespace ui
