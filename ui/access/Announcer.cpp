#include "ui/access/Announcer.h"

#include <QAccessible>

namespace ui {

AnnouncementWidget::AnnouncementWidget(QWidget* parent, const QString& sentence) : QWidget(parent) {
    setObjectName(QStringLiteral("announcement"));
    setAccessibleName(sentence);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
}

Announcer::Announcer(QWidget* window) : QObject(window), window_(window) {}

void Announcer::announce(const QString& sentence) {
    if (QAccessible::isActive() && !sentence.isEmpty()) {
        auto* notification = new AnnouncementWidget(window_, sentence);
        notification->show();
        shown_.push_back(notification);
        while (shown_.size() > kKept) {
            delete shown_.front();
            shown_.pop_front();
        }
    }
    emit announced(sentence);
}

}  // namespace ui
