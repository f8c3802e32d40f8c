#include "ui/access/Accessibility.h"

#include "text/Sentences.h"
#include "ui/access/Announcer.h"
#include "ui/access/MenuItemAccessible.h"
#include "ui/access/ReadingOrder.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFocusFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>

#include <array>

namespace ui {

namespace {

// The main window: its children as assistive technology reads them (ReadingOrder::accessibleChildren),
// then any other shown child the order does not name. Announcements are not among them: they are
// spoken when they appear and have no place in the window.
class WindowAccessible : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* window, const ReadingOrder* order)
        : QAccessibleWidget(window, QAccessible::Window), order_(order) {}

    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> list = children();
        if (index < 0 || index >= list.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(list.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || !child->object() || !child->object()->isWidgetType()) {
            return -1;
        }
        return static_cast<int>(children().indexOf(static_cast<QWidget*>(child->object())));
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return widget()->windowTitle();
        }
        return QAccessibleWidget::text(t);
    }

    // The window is active while it has the keyboard: not while its menu is open, nor before it has
    // it back from a dialog. Qt counts it active from the menu's opening (the menu is its popup)
    // and only some time after a dialog closes, and its bridge reads this state into the window's
    // activation the moment the keyboard moves: a screen reader then said the window over the
    // menu's chosen item, and took the window for left after a dialog (no review, no focus).
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QWindow* own = widget()->windowHandle();
        state.active = own != nullptr && own == QGuiApplication::focusWindow();
        return state;
    }

private:
    QList<QWidget*> children() const {
        const QList<QWidget*> order = order_->readingOrder();
        QList<QWidget*> list = order_->accessibleChildren();
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow() && !child->isHidden() &&
                qobject_cast<QFocusFrame*>(child) == nullptr && qobject_cast<AnnouncementWidget*>(child) == nullptr &&
                !order.contains(child)) {
                list.append(child);
            }
        }
        return list;
    }

    const ReadingOrder* order_;
};

// A button that switches a mode: its bold face, the window's mark of the mode, is its checked state.
// Pressing it stays the button's own click. Its name says the state too ("外角 オン"): a screen
// reader presents the pressed state of a toggle button only, a role Qt 6.4's bridge does not give,
// and says nothing of a push button's checked state on focus or Where Am I.
class ModeButtonAccessible : public QAccessibleWidget {
public:
    explicit ModeButtonAccessible(QPushButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return modeSentence(button()->text(), isBold(button()));
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = isBold(button());
        state.pressed = button()->isDown();
        return state;
    }

    // QAccessibleWidget is its own action interface.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && button()->isEnabled()) {
            button()->click();
        }
    }

private:
    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
};

// The main window: the one widget that tells its reading order.
bool isMainWindow(const QObject* object) {
    return object != nullptr && object->isWidgetType() && dynamic_cast<const ReadingOrder*>(object) != nullptr;
}

bool isModeButton(const QObject* object) {
    static const std::array<QLatin1String, 4> names = {QLatin1String("Command3"), QLatin1String("Command4"),
                                                       QLatin1String("Command5"), QLatin1String("Command7")};
    const QString name = object->objectName();
    for (const QLatin1String& mode : names) {
        if (name == mode) {
            return isMainWindow(object->parent());
        }
    }
    return false;
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (isMainWindow(object)) {
        return new WindowAccessible(static_cast<QWidget*>(object), dynamic_cast<const ReadingOrder*>(object));
    }
    if (className == QLatin1String("ui::DrawingArea")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
    }
    if (className == QLatin1String("ui::AnnouncementWidget")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
    if (className == QLatin1String("QAction")) {
        return MenuItemAccessible::create(static_cast<QAction*>(object), QStringLiteral("lessonMenu"));
    }
    if (className == QLatin1String("QPushButton") && isModeButton(object)) {
        return new ModeButtonAccessible(static_cast<QPushButton*>(object));
    }
    if (className == QLatin1String("QLabel") && object->objectName() == QLatin1String("Label1") &&
        isMainWindow(object->parent())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    }
    return nullptr;
}

}  // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void refreshAccessibleInterface(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (iface != nullptr && dynamic_cast<ModeButtonAccessible*>(iface) == nullptr &&
        iface->role() != QAccessible::Heading) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

void notifyModeButtonChanged(QPushButton* button) {
    if (!QAccessible::isActive() || !isModeButton(button)) {
        return;
    }
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
    // So that a reader's copy of the name follows (the state is said by the announcement).
    QAccessibleEvent named(button, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

void setBold(QPushButton* button, bool bold) {
    QFont font = button->font();
    if (font.bold() != bold) {
        font.setBold(bold);
        button->setFont(font);
        notifyModeButtonChanged(button);
    }
}

bool isBold(const QPushButton* button) { return button->font().bold(); }

}  // namespace ui
