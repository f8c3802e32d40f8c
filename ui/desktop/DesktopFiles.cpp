// The desktop's file dialogs and the clipboard.

#include "ui/desktop/DesktopServices.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace ui {

SaveOutcome DesktopServices::saveFile(QWidget* owner, const QString& title, const QString& suggestedPath,
                                      const QString& filter, const QByteArray& contents, QString* error) {
    // Qt's own dialog, so that it speaks Japanese with Qt's translations whatever the desktop has.
    QFileDialog dialog(owner, title, QString(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggestedPath);
    // A name typed without an extension gets the filter's ("lesson1" is saved as lesson1.gaikaku,
    // which the open dialog lists), before the dialog asks about replacing a file of that name.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch suffix = pattern.match(filter);
    if (suffix.hasMatch()) {
        dialog.setDefaultSuffix(suffix.captured(1));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return SaveOutcome::Cancelled;
    }
    const QString path = dialog.selectedFiles().constFirst();
    return writeWholeFile(path, contents, error) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

void DesktopServices::openFile(QWidget* owner, const QString& title, const QString& folder, const QString& filter,
                               const OpenedFile& opened) {
    const QString path =
        QFileDialog::getOpenFileName(owner, title, folder, filter, nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return;
    }
    QByteArray contents;
    QString error;
    if (!readWholeFile(path, &contents, &error)) {
        showNotice(owner, title,
                   QCoreApplication::translate("ui::LessonFile", "%1 を開けません：%2")
                       .arg(QFileInfo(path).fileName(), error));
        return;
    }
    opened(path, contents);
}

void DesktopServices::copyImage(const QImage& image, std::function<void(const QString& refusal)> done) {
    QApplication::clipboard()->setImage(image);
    done(QString());
}

}  // namespace ui
