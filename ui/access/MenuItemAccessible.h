#pragma once
// The lesson menu's items as assistive technology reads them: as Qt's own menu items are read,
// except that each one's key binding carries its shortcut in the place a screen reader reads a
// menu item's accelerator. Qt gives the shortcut alone ("Ctrl+Z"), which AT-SPI readers take for
// the item's path through the menus and never say; in the form "mnemonic;path;accelerator"
// (";;Ctrl+Z") the reader says it after the item's name, "元に戻す Ctrl+Z".

#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

namespace ui {

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* action);

    // The interface of `action` as an item of `menu`, the menu named `menuName` that it is in
    // (nullptr when it is in none, or opens a menu of its own: those stay Qt's).
    static QAccessibleInterface* create(QAction* action, const QString& menuName);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

}  // namespace ui
