#include "ui/Accessibility.h"

#include "ui/DrawingArea.h"
#include "ui/Form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>

#include <array>

namespace ui {

namespace {

// The main window: its children in reading order, then any other child the order does not name.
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

private:
    QList<QWidget*> children() const {
        QList<QWidget*> list = static_cast<const Form1*>(widget())->readingOrder();
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow() && qobject_cast<QFocusFrame*>(child) == nullptr &&
                !list.contains(child)) {
                list.append(child);
            }
        }
        return list;
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("ui::Form1")) {
        return new WindowAccessible(static_cast<Form1*>(object));
    }
    if (className == QLatin1String("ui::DrawingArea")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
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

QString readoutSentence(int row, const QString& caption) {
    static const std::array<const char*, 8> letters = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ"};
    const QString value = caption.trimmed();
    if (row < 0 || row >= 8) {
        return QStringLiteral("外角の合計 %1度").arg(value);
    }
    return QStringLiteral("∠%1の外角 %2度").arg(QString::fromUtf8(letters[row]), value);
}

QString drawingAreaDescription(int vertexCount) {
    static const std::array<const char*, 6> names = {"三角形", "四角形", "五角形", "六角形", "七角形", "八角形"};
    if (vertexCount < 3 || vertexCount > 8) {
        return QStringLiteral("頂点 %1 個の多角形").arg(vertexCount);
    }
    return QStringLiteral(
               "%1、頂点 %2 個。数字キー 1～%2 で頂点を選び、矢印キーで 1 ピクセル、Shift と矢印キーで 25 "
               "ピクセル動かす")
        .arg(QString::fromUtf8(names[vertexCount - 3]))
        .arg(vertexCount);
}

}  // namespace ui
