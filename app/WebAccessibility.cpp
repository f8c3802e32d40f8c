#include "app/WebAccessibility.h"

#include <QtGui/private/qaccessiblebridgeutils_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <set>
#include <string>

namespace app {

namespace {

QPointer<QWidget> gWindow;
double (*gFactor)() = nullptr;
bool gPassPending = false;
// The elements Qt was asked to make (see makeMissing), each once.
std::set<std::string> gAskedFor;

// The ARIA role that says what Qt's element for `role` does not, or "" where Qt's element says it.
std::string ariaRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Heading:
        return "heading";
    case QAccessible::StaticText:
        return "note";
    case QAccessible::Canvas:
        return "img";
    case QAccessible::ComboBox:
        return "combobox";
    case QAccessible::List:
        return "listbox";
    case QAccessible::ListItem:
        return "option";
    default:
        return "";
    }
}

// One element's description for the page: the element Qt made for `iface` (by Qt's own id), what a
// reader is to hear of it, and its rectangle in its window's CSS pixels.
emscripten::val describe(QAccessibleInterface* iface, const QWindow* window, double viewScale, double factor) {
    emscripten::val entry = emscripten::val::object();
    entry.set("id", QAccessibleBridgeUtils::accessibleId(iface).toStdString());
    const QAccessible::Role role = iface->role();
    entry.set("role", ariaRole(role));
    const QAccessible::State state = iface->state();
    QString name = iface->text(QAccessible::Name);
    // A mode button is named by its caption alone: the browser's readers say a toggle's pressed
    // state themselves (aria-pressed), where the desktop's name carries it for Orca.
    const auto* button = qobject_cast<const QAbstractButton*>(iface->object());
    if (role == QAccessible::Button && state.checkable && button != nullptr && button->accessibleName().isEmpty()) {
        name = button->text();
    }
    entry.set("name", name.toStdString());
    entry.set("description", iface->text(QAccessible::Description).toStdString());
    entry.set("value", iface->text(QAccessible::Value).toStdString());
    entry.set("checkable", bool(state.checkable));
    entry.set("checked", bool(state.checked));
    entry.set("disabled", bool(state.disabled));
    entry.set("hidden", bool(state.invisible) || role == QAccessible::Notification);
    // Inside a view (ui/ScaledWindow) the corner is mapped through the view, but the size is the
    // widget's own: drawn at the view's scale.
    const QRect global = iface->rect();
    const QPoint local = window != nullptr ? window->mapFromGlobal(global.topLeft()) : global.topLeft();
    entry.set("left", local.x() * factor);
    entry.set("top", local.y() * factor);
    entry.set("width", global.width() * viewScale * factor);
    entry.set("height", global.height() * viewScale * factor);
    return entry;
}

void collect(QAccessibleInterface* iface, const QWindow* window, double viewScale, double factor, emscripten::val& list,
             int depth) {
    if (iface == nullptr || depth > 16) {
        return;
    }
    list.call<void>("push", describe(iface, window, viewScale, factor));
    for (int i = 0; i < iface->childCount(); ++i) {
        collect(iface->child(i), window, viewScale, factor, list, depth + 1);
    }
}

// The view that shows `top` scaled, if one does.
const QGraphicsView* viewOf(const QWidget* top) {
    const QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    const QList<QGraphicsView*> views =
        proxy != nullptr && proxy->scene() != nullptr ? proxy->scene()->views() : QList<QGraphicsView*>();
    return views.isEmpty() ? nullptr : views.first();
}

// Qt makes an element when its object is first shown or changed after the elements were switched
// on; the controls of a window shown in a view were shown before, in a window that is no longer
// on the screen, and have none. Qt is told of their showing, once each, and makes them.
bool makeMissing(const emscripten::val& missing) {
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    bool asked = false;
    const unsigned count = missing["length"].as<unsigned>();
    for (unsigned i = 0; i < count && platform != nullptr; ++i) {
        const std::string id = missing[i].as<std::string>();
        if (!gAskedFor.insert(id).second) {
            continue;
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (QWidget* widget : top->findChildren<QWidget*>()) {
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
                if (iface != nullptr && !iface->state().invisible &&
                    QAccessibleBridgeUtils::accessibleId(iface).toStdString() == id) {
                    QAccessibleEvent shown(iface, QAccessible::ObjectShow);
                    platform->notifyAccessibilityUpdate(&shown);
                    asked = true;
                }
            }
        }
    }
    return asked;
}

void pass() {
    gPassPending = false;
    emscripten::val page = emscripten::val::global("exteriorAngles");
    if (gWindow == nullptr || !page["state"]["screenReader"].as<bool>()) {
        return;
    }
    const double factor = gFactor != nullptr ? gFactor() : 1.0;
    emscripten::val windows = emscripten::val::array();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // A view's own tree holds nothing of the window it shows; the window's is walked instead.
        const QGraphicsView* view = viewOf(top);
        QWindow* shown = view != nullptr ? view->window()->windowHandle() : top->windowHandle();
        if (!top->isVisible() || shown == nullptr || qobject_cast<QGraphicsView*>(top) != nullptr) {
            continue;
        }
        const double viewScale = view != nullptr ? view->transform().m11() : 1.0;
        emscripten::val list = emscripten::val::array();
        collect(QAccessible::queryAccessibleInterface(top), shown, viewScale, factor, list, 0);
        emscripten::val window = emscripten::val::object();
        window.set("container", "qt-window-" + std::to_string(shown->winId()));
        window.set("entries", list);
        windows.call<void>("push", window);
    }
    if (makeMissing(page.call<emscripten::val>("describeElements", windows))) {
        refreshWebAccessibility();
    }
}

// Qt's platform handles every event first, as without the completion; the pass follows once.
void updateHandler(QAccessibleEvent* event) {
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility()) {
        platform->notifyAccessibilityUpdate(event);
    }
    refreshWebAccessibility();
}

}  // namespace

void installWebAccessibility(QWidget& window, double (*factor)()) {
    gWindow = &window;
    gFactor = factor;
    QAccessible::installUpdateHandler(updateHandler);
}

void refreshWebAccessibility() {
    if (gPassPending) {
        return;
    }
    gPassPending = true;
    QTimer::singleShot(0, qApp, pass);
}

}  // namespace app

EMSCRIPTEN_BINDINGS(exterior_angles_accessibility) {
    // The page has switched Qt's elements on: they are completed at once.
    emscripten::function("exteriorAnglesScreenReaderOn", &app::refreshWebAccessibility);
}
