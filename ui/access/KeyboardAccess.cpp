/*
 * Draws a ring around the focused control while the keyboard is in use, and lets Return and Enter
 * press buttons. An application-wide event filter keeps keyboardInUse_ up to date from key, focus
 * and mouse events, and follow() turns that flag and the focused widget into the ring's target.
 * The ring is a QFocusFrame whose own style supplies its margins and mask, both based on
 * FocusRing::kWidth, so that mask and painting agree.
 */
#include "ui/access/KeyboardAccess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOptionButton>

namespace ui {

namespace {

// Margins and the ring-shaped mask of the focus frame; everything else as the application's style.
class RingStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) {
            return FocusRing::kWidth;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_FocusFrame_AboveWidget) {
            return 1;
        }
        if (hint == SH_FocusFrame_Mask) {
            const auto* ring = qobject_cast<const FocusRing*>(widget);
            auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
            if (ring == nullptr || mask == nullptr) {
                // Returning 0 says that no mask was filled in.
                return 0;
            }
            mask->region = ring->ringRegion();
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The visible part of a control, in its own coordinates: a check box or an option button is as
// wide as its design says but shows only its indicator and caption.
QRect visiblePart(const QWidget* control) {
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    const bool radio = qobject_cast<const QRadioButton*>(control) != nullptr;
    const bool check = qobject_cast<const QCheckBox*>(control) != nullptr;
    if (button == nullptr || !(radio || check)) {
        return control->rect();
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect part = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &option, button);
    // Cut to the control's own rectangle first, then widened by one pixel on each side so the ring
    // does not touch the caption or indicator.
    return part.intersected(control->rect()).adjusted(-1, -1, 1, 1);
}

}  // namespace

FocusRing::FocusRing(QWidget* parent) : QFocusFrame(parent) {
    setObjectName(QStringLiteral("focusRing"));
    auto* style = new RingStyle;
    // setStyle does not take ownership, so the ring is made the style's parent and deletes it.
    style->setParent(this);
    setStyle(style);
}

QRegion FocusRing::ringRegion() const {
    const QWidget* control = widget();
    if (control == nullptr) {
        return {};
    }
    // The frame reaches kWidth beyond the control on each side, so the control's corner lies at
    // (kWidth, kWidth) in frame coordinates. Were the width 2, an 80 × 24 push button would give
    // an inner rectangle of 80 × 24 at (2, 2) and an outer one of 84 × 28 at (0, 0).
    const QRect inner = visiblePart(control).translated(kWidth, kWidth);
    const QRect outer = inner.adjusted(-kWidth, -kWidth, kWidth, kWidth);
    return QRegion(outer).subtracted(QRegion(inner));
}

FocusRing::LeftOut::LeftOut(const QWidget* window) {
    if (window == nullptr) {
        return;
    }
    for (FocusRing* ring : window->findChildren<FocusRing*>()) {
        // Takes only rings not already left out, so that when two of these objects are nested, the
        // inner one's end does not bring back a ring the outer one still hides.
        if (!ring->leftOut_) {
            ring->leftOut_ = true;
            rings_.push_back(ring);
        }
    }
}

FocusRing::LeftOut::~LeftOut() {
    for (const QPointer<FocusRing>& ring : rings_) {
        // The pointer is null if the ring was deleted in the meantime.
        if (ring) {
            ring->leftOut_ = false;
        }
    }
}

void FocusRing::paintEvent(QPaintEvent* /*event*/) {
    if (widget() == nullptr || leftOut_) {
        return;
    }
    QPainter painter(this);
    painter.setClipRegion(ringRegion());
    painter.fillRect(rect(), color());
}

KeyboardAccess::KeyboardAccess(QWidget* window) : QObject(window), window_(window), ring_(new FocusRing(window)) {
    ring_->hide();
    // Sees the events of every object in the application, hence the inWindow checks before acting
    // on keys and focus.
    qApp->installEventFilter(this);
}

bool KeyboardAccess::inWindow(QObject* object) const {
    return object != nullptr && object->isWidgetType() && static_cast<QWidget*>(object)->window() == window_;
}

void KeyboardAccess::setKeyboardInUse(bool inUse) {
    keyboardInUse_ = inUse;
    // Needs the flag set above, because follow() reads it. Passing null takes the ring off.
    follow(inUse ? QApplication::focusWidget() : nullptr);
}

void KeyboardAccess::follow(QWidget* focused) {
    // The window itself never gets a ring, even when it holds the focus.
    QWidget* target = keyboardInUse_ && inWindow(focused) && focused != window_ ? focused : nullptr;
    if (ring_->widget() != target) {
        ring_->setWidget(target);
    }
}

bool KeyboardAccess::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!inWindow(watched)) {
            break;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress && !keyboardInUse_) {
            setKeyboardInUse(true);
        }
        // Return and Enter (the keypad's, too) press a focused button as the space bar does: down
        // on the press, the click on the release.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, which is masked out here; with Shift, Ctrl or
        // Alt the key goes on unchanged.
        if (button != nullptr && enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat(),
                            key->count());
            // The space event passes through this filter again, but is not Return or Enter and so
            // reaches the button. Press and release are each translated, which gives the button a
            // matching pair.
            QCoreApplication::sendEvent(button, &space);
            event->setAccepted(space.isAccepted());
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        if (!inWindow(watched)) {
            break;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Other reasons, such as a click or a window becoming active, leave the flag as it was, so
        // the ring returns after a dialog if the keyboard was in use before.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            keyboardInUse_ = true;
        }
        follow(static_cast<QWidget*>(watched));
        break;
    }
    case QEvent::FocusOut:
        // Only the control that wears the ring may remove it.
        if (inWindow(watched) && ring_->widget() == watched) {
            follow(nullptr);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A mouse press anywhere in the application, not just in this window, puts the ring away
        // until the keyboard is used again.
        if (keyboardInUse_) {
            setKeyboardInUse(false);
        }
        break;
    default:
        break;
    }
    return false;
}

}  // namespace ui
