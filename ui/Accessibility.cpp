#include "ui/Accessibility.h"

#include "ui/Announcer.h"
#include "ui/DrawingArea.h"
#include "ui/Form1.h"
#include "ui/Language.h"
#include "ui/MenuItemAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QFocusFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>

#include <array>
#include <cmath>

namespace ui {

namespace {

// The main window: its children as assistive technology reads them (Form1::accessibleChildren), then
// any other shown child the order does not name. Announcements are not among them: they are
// spoken when they appear and have no place in the window.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(Form1* form) : QAccessibleWidget(form, QAccessible::Window) {}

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
        const auto* form = static_cast<const Form1*>(widget());
        const QList<QWidget*> order = form->readingOrder();
        QList<QWidget*> list = form->accessibleChildren();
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

bool isModeButton(const QObject* object) {
    static const std::array<QLatin1String, 4> names = {QLatin1String("Command3"), QLatin1String("Command4"),
                                                       QLatin1String("Command5"), QLatin1String("Command7")};
    const QString name = object->objectName();
    for (const QLatin1String& mode : names) {
        if (name == mode) {
            return object->parent() != nullptr && object->parent()->inherits("ui::Form1");
        }
    }
    return false;
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("ui::Form1")) {
        return new WindowAccessible(static_cast<Form1*>(object));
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
        object->parent() != nullptr && object->parent()->inherits("ui::Form1")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    }
    return nullptr;
}

// The sentences are translated in the context "ui::Sentences" (ui/translations).
QString sentence(const char* source) { return QCoreApplication::translate("ui::Sentences", source); }

QString degrees(const QString& caption) {
    return QCoreApplication::translate("ui::Sentences", "%1度").arg(caption.trimmed());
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

QString vertexLetter(int index) {
    static const std::array<const char*, 8> letters = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ"};
    if (index < 0 || index >= 8) {
        return QString();
    }
    // An English sentence names the vertex by the plain letter, which a speech synthesiser reads as
    // a letter in any voice.
    return currentLanguage() == Language::English ? QString(QLatin1Char(static_cast<char>('A' + index)))
                                                  : QString::fromUtf8(letters[static_cast<std::size_t>(index)]);
}

QString polygonName(int vertexCount) {
    static const std::array<const char*, 6> names = {
        QT_TRANSLATE_NOOP("ui::Sentences", "三角形"), QT_TRANSLATE_NOOP("ui::Sentences", "四角形"),
        QT_TRANSLATE_NOOP("ui::Sentences", "五角形"), QT_TRANSLATE_NOOP("ui::Sentences", "六角形"),
        QT_TRANSLATE_NOOP("ui::Sentences", "七角形"), QT_TRANSLATE_NOOP("ui::Sentences", "八角形")};
    if (vertexCount < 3 || vertexCount > 8) {
        return QString();
    }
    return sentence(names[static_cast<std::size_t>(vertexCount - 3)]);
}

QString polygonListEntry(int vertexCount) {
    static const struct {
        const char* source;
        const char* comment;
    } names[] = {QT_TRANSLATE_NOOP3("ui::Sentences", "三角形", "list entry"),
                 QT_TRANSLATE_NOOP3("ui::Sentences", "四角形", "list entry"),
                 QT_TRANSLATE_NOOP3("ui::Sentences", "五角形", "list entry"),
                 QT_TRANSLATE_NOOP3("ui::Sentences", "六角形", "list entry"),
                 QT_TRANSLATE_NOOP3("ui::Sentences", "七角形", "list entry"),
                 QT_TRANSLATE_NOOP3("ui::Sentences", "八角形", "list entry")};
    if (vertexCount < 3 || vertexCount > 8) {
        return QString();
    }
    const auto& name = names[vertexCount - 3];
    return QCoreApplication::translate("ui::Sentences", name.source, name.comment);
}

QString readoutSentence(int row, const QString& caption) {
    if (row < 0 || row >= 8) {
        return QCoreApplication::translate("ui::Sentences", "外角の合計 %1").arg(degrees(caption));
    }
    return QCoreApplication::translate("ui::Sentences", "∠%1の外角 %2").arg(vertexLetter(row), degrees(caption));
}

QString drawingAreaDescription(int vertexCount) {
    if (vertexCount < 3 || vertexCount > 8) {
        return QCoreApplication::translate("ui::Sentences", "頂点 %1 個の多角形").arg(vertexCount);
    }
    return QCoreApplication::translate(
               "ui::Sentences",
               "%1、頂点 %2 個。数字キー 1～%2 で頂点を選び、矢印キーで 1 ピクセル、Shift と矢印キーで 25 "
               "ピクセル動かす。外角モードでは数字キーで外角の図を持ち、矢印キーで運び、Enter で置く。"
               "T で外角の合計")
        .arg(polygonName(vertexCount))
        .arg(vertexCount);
}

QString vertexSentence(int vertex, const QString& caption, const QList<QPair<int, QString>>& others) {
    QString text =
        QCoreApplication::translate("ui::Sentences", "頂点%1、外角 %2").arg(vertexLetter(vertex), degrees(caption));
    if (!others.isEmpty()) {
        QStringList changed;
        for (const auto& [row, value] : others) {
            changed << QStringLiteral("∠%1 %2").arg(vertexLetter(row), degrees(value));
        }
        text +=
            QCoreApplication::translate("ui::Sentences", "。ほかに変わった外角：%1").arg(changed.join(listSeparator()));
    }
    return text;
}

QString figureDropSentence(int figure, double x, double y, int together, int count) {
    QString text = QCoreApplication::translate("ui::Sentences", "∠%1の外角を x %2、y %3 に置いた")
                       .arg(vertexLetter(figure))
                       .arg(std::lround(x))
                       .arg(std::lround(y));
    if (together >= count && count > 1) {
        text += QCoreApplication::translate("ui::Sentences",
                                            "。すべての外角が一点に集まり、すき間なく一回りした。外角の和は 360度");
    } else if (together > 1) {
        text += QCoreApplication::translate("ui::Sentences", "。この点に外角が %1 個集まった").arg(together);
    }
    return text;
}

QString modeSentence(const QString& caption, bool on) {
    return caption + (on ? QCoreApplication::translate("ui::Sentences", " オン")
                         : QCoreApplication::translate("ui::Sentences", " オフ"));
}

QString listSeparator() { return sentence(QT_TRANSLATE_NOOP("ui::Sentences", "、")); }

}  // namespace ui
