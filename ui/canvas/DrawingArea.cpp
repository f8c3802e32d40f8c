#include "ui/canvas/DrawingArea.h"

#include <QContextMenuEvent>

#include "render/DevicePixels.h"
#include "render/ScreenCopy.h"
#include "render/SegmentClipping.h"
#include "ui/access/KeyboardAccess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

namespace {

using Mask = render::DrawingSurface::Mask;

// Rows handed to the screen as one rectangle of takeChangedRegion().
constexpr int kBandHeight = 16;

// Copies the rectangles of `region` from `image` (drawn at widget position (0, 0), one pixel for
// one) straight into the image `painter` paints on, when that is what drawImage would do: an image
// of the same format, or a premultiplied one under an RGB32 image (whose pixels, 0xffRRGGBB, are
// premultiplied already; QPainter copies them as they are too), or one in RGBA byte order under an
// RGB32 image (the page's screen: its bytes swapped on the way, as Qt's conversion would, which
// otherwise goes through 64-bit pixels), at the same ratio, reached by a whole-pixel translation,
// no clip of the painter's own, every rectangle inside the area the painter may touch. Returns
// false, having copied nothing, otherwise. QPainter takes each rectangle through the span
// machinery of the paint region, a complex clip, which costs more than the copy itself.
bool copyRowsInPlace(QPainter& painter, const QImage& image, const QRegion& region) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0 ||
        image.hasAlphaChannel() || image.depth() % 8 != 0 || image.devicePixelRatio() != 1.0) {
        return false;
    }
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return false;
    }
    const auto* target = static_cast<const QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    const bool sameFormat = target->format() == image.format();
    const bool opaqueOnPremultiplied =
        image.format() == QImage::Format_RGB32 && target->format() == QImage::Format_ARGB32_Premultiplied;
    const bool rgbaOrder =
        image.format() == QImage::Format_RGB32 && render::screenCopyFormat(target->format()) == QImage::Format_RGBX8888;
    if ((!sameFormat && !opaqueOnPremultiplied && !rgbaOrder) || target->devicePixelRatio() != 1.0 ||
        transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy())) {
        return false;
    }
    const QPoint offset(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    const QRegion placed = region.intersected(image.rect()).translated(offset).intersected(target->rect());
    const QRegion allowed = engine->systemClip();
    if (!allowed.isEmpty() && !placed.subtracted(allowed).isEmpty()) {
        return false;
    }
    // The painter took the pixels for writing when it began (constBits() does not detach them again).
    auto* bits = const_cast<uchar*>(target->constBits());
    const qsizetype stride = target->bytesPerLine();
    const int bytesPerPixel = image.depth() / 8;
    for (const QRect& area : placed) {
        const QRect from = area.translated(-offset);
        const auto pixels = static_cast<std::size_t>(area.width());
        for (int y = 0; y < area.height(); ++y) {
            uchar* to = bits + (area.top() + y) * stride + area.left() * bytesPerPixel;
            const uchar* source = image.constScanLine(from.top() + y) + from.left() * bytesPerPixel;
            if (rgbaOrder) {
                render::copyRowToRgbx(source, to, pixels);
            } else {
                std::memcpy(to, source, pixels * static_cast<std::size_t>(bytesPerPixel));
            }
        }
    }
    return true;
}

}  // namespace

DrawingArea::DrawingArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gamen"));
    setFixedSize(render::DrawingSurface::kWidth, render::DrawingSurface::kHeight);
    setMouseTracking(true);                 // moves arrive with no button held too, for the eraser circle
    setAttribute(Qt::WA_OpaquePaintEvent);  // the image covers every pixel
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
    followDevicePixelRatio();
}

// The image is drawn at the screen's resolution: one image pixel for each device pixel of the
// area. A new ratio (another screen, or the desktop's scale changed) resamples what is drawn, which
// the next clear and repaint of the program make sharp again.
bool DrawingArea::followDevicePixelRatio() {
    const double ratio = deviceRatio();
    const double before = surface_.deviceScale();
    surface_.setDeviceScale(ratio);
    if (surface_.deviceScale() == before) {
        return false;
    }
    surface_.forgetWrittenArea();
    screenChanges_.clear();
    update();
    return true;
}

// The widget's ratio as the window has it: Qt 6.4 hands a paint device's ratio on in whole
// 65536ths (1.4 becomes 1.39999390), while the window keeps it as it is, as newer Qt does for both.
// Taken from the window, the image has the same device pixels under every Qt. The widget's own is
// the one followed whenever the two differ by more than that rounding (a window moving to another
// screen tells its widgets first).
double DrawingArea::deviceRatio() const {
    double ratio = devicePixelRatioF();
    if (const QWindow* handle = window()->windowHandle();
        handle != nullptr && std::abs(handle->devicePixelRatio() - ratio) < 1.0 / 65536.0) {
        ratio = handle->devicePixelRatio();
    }
    return ratio * viewScale_;
}

DrawingArea::~DrawingArea() = default;

void DrawingArea::setViewScale(double scale) {
    viewScale_ = scale;
    followDevicePixelRatio();
}

void DrawingArea::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->accept();
    } else {
        event->ignore();
    }
}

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
    screenChanges_.markRect(static_cast<int>(std::floor(top)) - 1, static_cast<int>(std::ceil(bottom)) + 1,
                            static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::ceil(right)) + 1);
    requestFlush();
}

void DrawingArea::updateLine(double x1, double y1, double x2, double y2, double margin) {
    // Only the pixels near the line: a long diagonal must not repaint its whole bounding box.
    const double reach = margin + 1.0;
    render::Segment segment{x1, y1, x2, y2};
    if (render::clipSegment(segment, -reach, -reach, render::DrawingSurface::kWidth + reach,
                            render::DrawingSurface::kHeight + reach)) {
        // The screen is repainted band by band (see takeChangedRegion), so one mark per band of rows
        // carries the segment's columns within that band.
        Mask::forEachRowGroup(segment.x1, segment.y1, segment.x2, segment.y2, reach, kBandHeight,
                              [this](int first, int last, int left, int right) {
                                  screenChanges_.setBits(first, Mask::spanBits(left, right));
                                  screenChanges_.includeRows(first, last);
                              });
    }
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
    if (event->type() == QEvent::ScreenChangeInternal) {
        followDevicePixelRatio();
    }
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

QRegion DrawingArea::takeChangedRegion() {
    // What the surface wrote is read in place rather than merged first: this runs at every event.
    const Mask& written = surface_.writtenArea();
    if (screenChanges_.isEmpty() && written.isEmpty()) {
        return QRegion();
    }
    // Per band of rows, one rectangle for each run of changed chunks anywhere in the band. Bands are
    // disjoint and come top to bottom, the rectangles of a band share its rows and come left to
    // right, as QRegion::setRects() wants them. Bands are aligned to multiples of their height, so
    // that a mark on any row of a band is found; every row of the band that lies within the changed
    // rows is covered, as a change may be marked on one row of its band only.
    std::vector<QRect>& rects = regionRects_;
    rects.clear();
    // A mask's rows outside its own top and bottom are clear, so both are read over the union.
    const int top = std::min(screenChanges_.top(), written.top());
    const int bottom = std::max(screenChanges_.bottom(), written.bottom());
    for (int bandStart = top - top % kBandHeight; bandStart <= bottom; bandStart += kBandHeight) {
        const int bandTop = std::max(bandStart, top);
        const int bandBottom = std::min(bandStart + kBandHeight - 1, bottom);
        Mask::Bits bits = 0U;
        for (int y = bandTop; y <= bandBottom; ++y) {
            bits |= screenChanges_.row(y) | written.row(y);
        }
        Mask::forEachRun(bits, [&rects, bandTop, bandBottom](int left, int right) {
            rects.emplace_back(QPoint(left, bandTop), QPoint(right, bandBottom));
        });
    }
    screenChanges_.clear();
    surface_.forgetWrittenArea();
    if (surface_.deviceScale() != 1.0) {
        // A device pixel of the image may overlap the next design pixel: one more pixel either side.
        QRegion widened;
        for (const QRect& area : rects) {
            widened += area.adjusted(-1, -1, 1, 1);
        }
        return widened.intersected(rect());
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

void DrawingArea::showImageChanges() {
    QRegion changed = takeChangedRegion();
    if (changed.isEmpty()) {
        return;
    }
    // What lies under a shown child that paints all of itself opaque (a vertex letter, the name)
    // cannot be seen: leaving it out spares the child a repaint of the same pixels. Moving or hiding
    // the child repaints what it uncovers.
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && child->isVisible() && coversAllOfItself(*child) &&
            changed.intersects(child->geometry())) {
            changed -= child->geometry();
        }
    }
    if (!changed.isEmpty()) {
        repaintPart(changed);
        if (inDisplayFrames_) {
            if (displayFrames_ == nullptr) {
                displayFrames_ = new DisplayFrames(this);
            }
            displayFrames_->request();
        }
    }
}

void DrawingArea::setWholeRepaints(bool whole) {
    if (whole == wholeRepaints_) {
        return;
    }
    wholeRepaints_ = whole;
    static const char* const fillsInPaint = "fillsBackgroundInPaint";
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr) {
            continue;
        }
        if (whole && child->autoFillBackground() && coversAllOfItself(*child)) {
            child->setAutoFillBackground(false);
            child->setProperty(fillsInPaint, true);
            child->installEventFilter(this);
        } else if (!whole && child->property(fillsInPaint).toBool()) {
            child->removeEventFilter(this);
            child->setProperty(fillsInPaint, QVariant());
            child->setAutoFillBackground(true);
        }
    }
}

void DrawingArea::repaintPart(const QRegion& part) {
    if (wholeRepaints_) {
        update();
        // The edge too, a pixel wide, which the screen may have cleared beyond the area's.
        if (QWidget* parent = parentWidget()) {
            parent->update(geometry().adjusted(-1, -1, 1, 1));
        }
    } else {
        update(part);
    }
}

bool DrawingArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->parent() == this) {
        // A child whose background setWholeRepaints() took over: filled as Qt's own fill would,
        // before the child paints the rest.
        auto* child = static_cast<QWidget*>(watched);
        QPainter painter(child);
        const QBrush background = child->palette().brush(child->backgroundRole());
        for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) {
            painter.fillRect(rect, background);
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

bool DrawingArea::coversAllOfItself(const QWidget& child) {
    if (child.testAttribute(Qt::WA_TranslucentBackground) || !child.mask().isEmpty()) {
        return false;
    }
    if (child.testAttribute(Qt::WA_OpaquePaintEvent)) {
        return true;
    }
    return child.autoFillBackground() && child.palette().brush(child.backgroundRole()).isOpaque();
}

void DrawingArea::setViewPainter(std::function<void(QPainter&)> paint) {
    viewPainter_ = std::move(paint);
    update();
}

void DrawingArea::paintEvent(QPaintEvent* event) {
    // The ratio is read again here as well: not every change of it comes with a screen change.
    const bool rescaled = deviceRatio() != surface_.deviceScale() && followDevicePixelRatio();
    QPainter painter(this);
    // Rectangle by rectangle: the clip already limits drawing to the region, but copying its
    // bounding box through a complex clip costs more than copying the pieces.
    const QImage& image = surface_.image();
    const double scale = surface_.deviceScale();
    if (scale == 1.0) {
        if (!copyRowsInPlace(painter, image, event->region())) {
            for (const QRect& area : event->region()) {
                painter.drawImage(area.topLeft(), image, area);
            }
        }
    } else {
        // The device pixels that cover each rectangle, copied one to one: the image carries the
        // ratio, so its pixels land on the screen's own. They are placed in device pixels, so that
        // a painter's ratio a little off the image's (Qt 6.4's, see deviceRatio()) cannot stretch
        // them.
        const QRect all = rescaled ? rect() : QRect();
        const auto copy = [&](const QRect& area) {
            const int left = static_cast<int>(std::floor(area.left() * scale));
            const int top = static_cast<int>(std::floor(area.top() * scale));
            const int right = std::min(static_cast<int>(std::ceil((area.right() + 1) * scale)), image.width());
            const int bottom = std::min(static_cast<int>(std::ceil((area.bottom() + 1) * scale)), image.height());
            const QRect source(left, top, right - left, bottom - top);
            if (rescaled) {
                painter.drawImage(QPointF(left / scale, top / scale), image, source);
            } else {
                painter.drawImage(QRectF(source), image, QRectF(source));
            }
        };
        if (rescaled) {
            copy(all);
        } else {
            painter.save();
            render::useDevicePixels(painter);
            for (const QRect& area : event->region()) {
                copy(area);
            }
            painter.restore();
        }
    }
    for (const LayeredLine& entry : lines_) {
        entry.line->paint(painter, event->region());
    }
    for (const auto& shape : shapes_) {
        shape->paint(painter);
    }
    if (viewPainter_) {
        viewPainter_(painter);
    }
    if (markShown_ && !markHidden_ && hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(FocusRing::color(), 3));
        painter.drawEllipse(markCentre_, kMarkRadius, kMarkRadius);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawEllipse(markCentre_, kMarkRadius + 2, kMarkRadius + 2);
    }
}

QRectF DrawingArea::markArea() const {
    const double reach = kMarkRadius + 4;
    return {markCentre_.x() - reach, markCentre_.y() - reach, 2 * reach, 2 * reach};
}

void DrawingArea::setKeyboardMark(const QPointF& centre) {
    if (markShown_ && centre == markCentre_) {
        return;
    }
    if (markShown_) {
        updateArea(markArea());
    }
    markShown_ = true;
    markCentre_ = centre;
    updateArea(markArea());
}

void DrawingArea::clearKeyboardMark() {
    if (markShown_) {
        updateArea(markArea());
        markShown_ = false;
    }
}

void DrawingArea::focusInEvent(QFocusEvent* event) {
    if (markShown_) {
        repaintPart(markArea().toAlignedRect());
    }
    QWidget::focusInEvent(event);
}

void DrawingArea::focusOutEvent(QFocusEvent* event) {
    if (handler_ != nullptr) {
        handler_->keyboardFocusLost();
        showImageChanges();
    }
    if (markShown_) {
        repaintPart(markArea().toAlignedRect());
    }
    QWidget::focusOutEvent(event);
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
        handler_->gamen_MouseDown(buttonCode(event->button()), static_cast<float>(position.x()),
                                  static_cast<float>(position.y()));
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
        handler_->gamen_MouseMove(buttonCode(event->button()), static_cast<float>(position.x()),
                                  static_cast<float>(position.y()));
        showImageChanges();
    }
    event->accept();
}

void DrawingArea::mouseReleaseEvent(QMouseEvent* event) {
    if (handler_ != nullptr) {
        const QPointF position = event->position();
        handler_->gamen_MouseUp(buttonCode(event->button()), static_cast<float>(position.x()),
                                static_cast<float>(position.y()));
        showImageChanges();
    }
    event->accept();
}

void DrawingArea::keyPressEvent(QKeyEvent* event) {
    // Not every X server's repeats arrive marked as such (Xvfb's do not): a press of the same key
    // sooner after the last than a hand presses again is taken for one too.
    const bool soon = event->key() == lastKey_ && lastKeyTime_.isValid() && lastKeyTime_.elapsed() < kRepeatGap;
    lastKey_ = event->key();
    lastKeyTime_.start();
    keyRepeating_ = event->isAutoRepeat() || soon;
    const bool used = handler_ != nullptr && handler_->gamen_KeyDown(event->key(), event->modifiers());
    keyRepeating_ = false;
    if (used) {
        showImageChanges();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DrawingArea::keyReleaseEvent(QKeyEvent* event) {
    if (handler_ != nullptr && !event->isAutoRepeat()) {
        handler_->gamen_KeyUp(event->key(), event->modifiers());
    }
    QWidget::keyReleaseEvent(event);
}

}  // namespace ui
