#include "ui/PlatformServices.h"

#include "ui/WindowPrinting.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace ui {

QString PromptLines(const QString& prompt) {
    QString lines = prompt;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

DesktopServices::DesktopServices() : printing_(std::make_unique<WindowPrinting>()) {}

DesktopServices::~DesktopServices() = default;

QString DesktopServices::InputBox(QWidget* owner, const QString& prompt, const QString& title) {
    QInputDialog dialog(owner);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    // The box's label turns "&" into a mnemonic; a prompt shows its ampersands as typed.
    QString shown = PromptLines(prompt);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    dialog.setLabelText(shown);
    dialog.setTextValue(QString());
    if (dialog.exec() != QDialog::Accepted) {
        return QString();
    }
    return dialog.textValue();
}

PrintOutcome DesktopServices::PrintWindow(QWidget* window) { return printing_->PrintWindow(window); }

void DesktopServices::EndProgram() { QCoreApplication::exit(0); }

}  // namespace ui

namespace ui {

void DesktopServices::ShowNotice(QWidget* owner, const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

}  // namespace ui
