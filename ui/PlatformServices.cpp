#include "ui/PlatformServices.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace ui {

QString promptLines(const QString& prompt) {
    QString lines = prompt;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

QString oneLineName(const QString& name) {
    QString line;
    line.reserve(std::min<qsizetype>(name.size(), kNameMaxLength));
    bool inBreak = false;
    for (const QChar c : name) {
        // Control characters (tabs, CR, LF, ...) and the Unicode line and paragraph separators.
        const bool breaks = c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                            c.category() == QChar::Separator_Paragraph;
        if (breaks) {
            if (!inBreak) {
                line.append(QLatin1Char(' '));
            }
            inBreak = true;
        } else {
            line.append(c);
            inBreak = false;
        }
        if (line.size() >= kNameMaxLength) {
            break;
        }
    }
    line.truncate(kNameMaxLength);
    // Never half of a character that takes two UTF-16 units.
    if (!line.isEmpty() && line.back().isHighSurrogate() && line.size() < name.size()) {
        line.chop(1);
    }
    return line;
}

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

void showNoticeBox(QWidget* owner, const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

}  // namespace ui
