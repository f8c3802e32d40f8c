/*
 * Presents a single menu entry to assistive technology through Qt's accessibility interface. A
 * lookup by menu name pairs an action with its menu, and the resulting object keeps no copy of
 * their data, so each query reads their current text, geometry and state. Both are held through
 * guarded pointers, because either may be destroyed while a reader still holds the interface.
 * Pressing and key bindings answer to the same action name that the list of actions offers.
 */
#include "ui/access/MenuItemAccessible.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QWindow>

namespace ui {

namespace {

// The text as the menu shows it: "&&" is a shown "&", a single "&" marks the mnemonic.
QString withoutMnemonicMarks(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A mark is skipped and the character after it kept unexamined, so "A&&B" gives "A&B" and
        // "Save &As" gives "Save As".
        if (text.at(i) == QLatin1Char('&')) {
            ++i;
            if (i == text.size()) {
                // A mark that ends the text has nothing after it; going on would read past the
                // end.
                break;
            }
        }
        shown.append(text.at(i));
    }
    return shown;
}

}  // namespace

MenuItemAccessible::MenuItemAccessible(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

QAccessibleInterface* MenuItemAccessible::create(QAction* action, const QString& menuName) {
    if (action == nullptr || action->menu() != nullptr) {
        return nullptr;
    }
    // An action can sit in several menus or other widgets, so the object name decides which one
    // supplies geometry and parent; the first match wins.
    for (QObject* object : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(object);
        if (menu != nullptr && menu->objectName() == menuName) {
            return new MenuItemAccessible(menu, action);
        }
    }
    return nullptr;
}

bool MenuItemAccessible::isValid() const { return !menu_.isNull() && !action_.isNull(); }

QObject* MenuItemAccessible::object() const { return action_; }

QWindow* MenuItemAccessible::window() const { return menu_ ? menu_->windowHandle() : nullptr; }

QAccessibleInterface* MenuItemAccessible::parent() const { return QAccessible::queryAccessibleInterface(menu_); }

QAccessibleInterface* MenuItemAccessible::child(int) const { return nullptr; }

QAccessibleInterface* MenuItemAccessible::childAt(int, int) const { return nullptr; }

int MenuItemAccessible::childCount() const { return 0; }

int MenuItemAccessible::indexOfChild(const QAccessibleInterface*) const { return -1; }

QString MenuItemAccessible::text(QAccessible::Text t) const {
    if (!isValid()) {
        return QString();
    }
    switch (t) {
    case QAccessible::Name:
        return withoutMnemonicMarks(action_->text());
    case QAccessible::Accelerator:
        return action_->shortcut().toString(QKeySequence::NativeText);
    default:
        return QString();
    }
}

void MenuItemAccessible::setText(QAccessible::Text, const QString&) {}

QRect MenuItemAccessible::rect() const {
    const QMenu* menu = menu_.data();
    if (menu == nullptr || action_.isNull()) {
        return QRect();
    }
    // The item's geometry is relative to the menu, while readers expect screen coordinates: an
    // item at (0, 40) in a menu at (100, 200) is reported at (100, 240).
    return menu->actionGeometry(action_).translated(menu->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role MenuItemAccessible::role() const {
    return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State MenuItemAccessible::state() const {
    QAccessible::State state;
    const QMenu* menu = menu_.data();
    const QAction* action = action_.data();
    if (menu == nullptr || action == nullptr) {
        state.invalid = true;
        return state;
    }
    state.invisible = !menu->isVisible() || !action->isVisible();
    state.focused = menu->activeAction() == action;
    state.hotTracked = menu->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
    // A separator counts as disabled even when its action is enabled, since it cannot be chosen.
    state.disabled = action->isSeparator() || !action->isEnabled();
    state.checkable = action->isCheckable();
    state.checked = action->isChecked();
    return state;
}

void* MenuItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast must precede the conversion to void*, which loses the type: the action interface is
    // the second base, and its address can differ from the object's.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList MenuItemAccessible::actionNames() const {
    if (!isValid() || action_->isSeparator()) {
        return {};
    }
    return {pressAction()};
}

void MenuItemAccessible::doAction(const QString& actionName) {
    if (isValid() && actionName == pressAction() && action_->isEnabled()) {
        action_->trigger();
    }
}

QStringList MenuItemAccessible::keyBindingsForAction(const QString& actionName) const {
    // Without the check for an empty shortcut, a reader would receive a bare ";;".
    if (!isValid() || actionName != pressAction() || action_->shortcut().isEmpty()) {
        return {};
    }
    return {QStringLiteral(";;") + action_->shortcut().toString(QKeySequence::NativeText)};
}

}  // namespace ui
