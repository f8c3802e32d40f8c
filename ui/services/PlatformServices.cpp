#include "ui/services/PlatformServices.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace ui {

bool PlatformServices::readerMayListen() const { return QAccessible::isActive(); }

void setUpInputBox(QInputDialog& dialog, const QString& prompt, const QString& title) {
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    // The box's label turns "&" into a mnemonic; a prompt shows its ampersands as typed.
    QString shown = promptLines(prompt);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The field stops at the longest name the name label can show on one line, and says so, so that
    // a long paste is never cut without a word.
    shown += QCoreApplication::translate("ui::Printing", "\n（%1 文字まで）").arg(kNameMaxLength);
    dialog.setLabelText(shown);
    dialog.setTextValue(QString());
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        field->setMaxLength(kNameMaxLength);
    }
}

namespace {

// Shows a box once the window it belongs to has painted for the first time: by then the window
// manager has framed and placed the window, so the box opens centred on it and stacked above it.
class ShowAfterFirstPaint : public QObject {
public:
    ShowAfterFirstPaint(QWidget* window, QWidget* box) : QObject(box), box_(box) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            auto* window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, box_, [window, box = box_] { showCentred(box, window); });
        }
        return false;
    }

    // Qt's own placement lifts a dialog by its title bar: the box's frame centred on the window's,
    // its decorations taken to be those of the window, inside the screen.
    static void showCentred(QWidget* box, const QWidget* window) {
        box->show();
        const QSize decorations = window->frameGeometry().size() - window->geometry().size();
        const QSize frame = box->size() + decorations;
        QRect place(QPoint(), frame);
        place.moveCenter(window->frameGeometry().center());
        if (const QScreen* screen = window->screen()) {
            const QRect room = screen->availableGeometry();
            place.moveLeft(std::max(room.left(), std::min(place.left(), room.right() + 1 - frame.width())));
            place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() + 1 - frame.height())));
        }
        // The inside of the box, as the window's lies inside its frame: the box has no frame yet.
        box->setGeometry(
            QRect(place.topLeft() + (window->geometry().topLeft() - window->frameGeometry().topLeft()), box->size()));
    }

private:
    QWidget* box_;
};

}  // namespace

void showNoticeBox(QWidget* owner, const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // A notice asked for before its window is up (about a file given on the command line) waits for
    // it: shown first, it would open wherever the window manager put it, with the window over it.
    if (owner != nullptr && !owner->window()->isVisible()) {
        new ShowAfterFirstPaint(owner->window(), box);
        return;
    }
    box->show();
}

}  // namespace ui
