#include "ui/services/PlatformServices.h"
#include "ui/print/WindowPrinting.h"

#include <QApplication>
#include <QInputDialog>

namespace ui {

std::unique_ptr<PlatformServices> platformServices() { return std::make_unique<DesktopServices>(); }

DesktopServices::DesktopServices() : printing_(std::make_unique<WindowPrinting>()) {}

DesktopServices::~DesktopServices() = default;

QString DesktopServices::inputBox(QWidget* owner, const QString& prompt, const QString& title) {
    QInputDialog dialog(owner);
    setUpInputBox(dialog, prompt, title);
    if (dialog.exec() != QDialog::Accepted) {
        return QString();
    }
    return dialog.textValue();
}

PrintOutcome DesktopServices::printWindow(QWidget* window) { return printing_->printWindow(window); }

void DesktopServices::endProgram() { QCoreApplication::exit(0); }

void DesktopServices::showNotice(QWidget* owner, const QString& title, const QString& text) {
    showNoticeBox(owner, title, text);
}

}  // namespace ui
