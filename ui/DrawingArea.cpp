#include "ui/DrawingArea.h"

#include "render/SegmentClipping.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

DrawingArea::DrawingArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gamen"));
    setFixedSize(render::DrawingSurface::kWidth, render::DrawingSurface::kHeight);
    setMouseTracking(true);  // moves arrive with no button held too, for the eraser circle
    setAttribute(Qt::WA_OpaquePaintEvent);  // the image covers every pixel
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
}

DrawingArea::~DrawingArea() = default;

OverlayLine* DrawingArea::createLine(QColor color, int width, int layer) {
    auto line = std::make_unique<OverlayLine>(this, color, width);
    OverlayLine* result = line.get();
    auto position = std::upper_bound(lines_.begin(), lines_.end(), layer,
                                     [](int value, const LayeredLine& entry) { return value < entry.layer; });
    lines_.insert(position, LayeredLine{layer, std::move(line)});
    return result;
}

OverlayShape* DrawingArea::createShape(QColor color, double left, double top, double width, double height) {
    shapes_.push_back(std::make_unique<OverlayShape>(this, color, left, top, width, height));
    return shapes_.back().get();
}

void DrawingArea::updateArea(const QRectF& area) {
    // Clamp in floating point first: an object's ends may lie millions of pixels away.
    const double left = std::max(area.left(), -1.0);
    const double top = std::max(area.top(), -1.0);
    const double right = std::min(area.right(), static_cast<double>(width()) + 1.0);
    const double bottom = std::min(area.bottom(), static_cast<double>(height()) + 1.0);
    if (!(left <= right && top <= bottom)) {
        return;  // wholly outside (or not a number)
    }
    surface_.markScreenArea(QRect(QPoint(static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1),
                                  QPoint(static_cast<int>(std::ceil(right)) + 1, static_cast<int>(std::ceil(bottom)) + 1)));
    requestFlush();
}

void DrawingArea::updateLine(double x1, double y1, double x2, double y2, double margin) {
    // Only the pixels near the line: a long diagonal must not repaint its whole bounding box.
    surface_.markScreenSegment(x1, y1, x2, y2, margin + 1.0);
    requestFlush();
}

// Repaint requests of overlay objects are gathered with the image's changes and handed to the
// widget once, at the end of the pointer event or, for changes made elsewhere (a button's handler),
// from the event loop right after.
void DrawingArea::requestFlush() {
    if (!flushPending_) {
        flushPending_ = true;
        QCoreApplication::postEvent(this, new QEvent(kFlushEvent));
    }
}

bool DrawingArea::event(QEvent* event) {
    if (event->type() == kFlushEvent) {
        flushPending_ = false;
        showImageChanges();
        return true;
    }
    // While a button is held the toolkit keeps the pointer with the drawing area and holds back its
    // leave until the release; a leave that comes anyway means a popup has taken the pointer, or
    // nothing is held any more and the release went elsewhere.
    if (event->type() == QEvent::Leave && handler_ != nullptr &&
        (QApplication::activePopupWidget() != nullptr || QGuiApplication::mouseButtons() == Qt::NoButton)) {
        handler_->pointerLost();
        showImageChanges();
    }
    return QWidget::event(event);
}

void DrawingArea::showImageChanges() {
    const QRegion changed = surface_.takeChangedRegion();
    if (!changed.isEmpty()) {
        update(changed);
    }
}

void DrawingArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Rectangle by rectangle: the clip already limits drawing to the region, but copying its
    // bounding box through a complex clip costs more than copying the pieces.
    const QImage& image = surface_.image();
    for (const QRect& area : event->region()) {
        painter.drawImage(area.topLeft(), image, area);
    }
    for (const LayeredLine& entry : lines_) {
        entry.line->paint(painter);
    }
    for (const auto& shape : shapes_) {
        shape->paint(painter);
    }
}

int DrawingArea::buttonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

void DrawingArea::mousePressEvent(QMouseEvent* event) {
    if (handler_ != nullptr) {
        const QPointF position = event->position();
        handler_->gamen_MouseDown(buttonCode(event->button()), static_cast<float>(position.x()), static_cast<float>(position.y()));
        showImageChanges();
    }
    event->accept();
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event) {
    if (handler_ != nullptr) {
        if (event->buttons() == Qt::NoButton) {
            handler_->pointerLost();  // whatever was pressed has come up without its release reaching us
        }
        const QPointF position = event->position();
        handler_->gamen_MouseMove(buttonCode(event->button()), static_cast<float>(position.x()), static_cast<float>(position.y()));
        showImageChanges();
    }
    event->accept();
}

void DrawingArea::mouseReleaseEvent(QMouseEvent* event) {
    if (handler_ != nullptr) {
        const QPointF position = event->position();
        handler_->gamen_MouseUp(buttonCode(event->button()), static_cast<float>(position.x()), static_cast<float>(position.y()));
        showImageChanges();
    }
    event->accept();
}

void DrawingArea::keyPressEvent(QKeyEvent* event) {
    if (handler_ != nullptr && handler_->gamen_KeyDown(event->key(), event->modifiers())) {
        showImageChanges();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace ui
