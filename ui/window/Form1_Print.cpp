// Printing the window with the pupil's name.

#include "ui/window/Form1.h"

namespace ui {

void Form1::Command6_Click() {
    const QString prompt =
        tr("名前を入力してください。") + QChar(13) + QChar(13) + tr("名前を入力しないと印刷できません。");
    endGesture();  // the box takes the pointer: a release would not come back here
    services_->askText(this, prompt, tr("印刷"), [this](const QString& answer) { printWithName(answer); });
}

void Form1::printWithName(const QString& answer) {
    if (answer.isEmpty()) {
        return;
    }
    // The name and the snapshot are in place before the printer is first used, so they keep their new
    // values whatever happens at the printer. A pasted name with line breaks would make the label a
    // tall white block over the figure.
    Label7->setCaption(tr("名前：") + oneLineName(answer));
    Label7->setVisible(true);
    gamen->surface().setBackgroundFromImage();
    lastPrintOutcome_ = services_->printWindow(this);
    // A browser takes the page as a PDF file as well: the same sentence, which a reader in the
    // page hears while the notice of the download is shown.
    if (lastPrintOutcome_ == PrintOutcome::SavedAsPdf || lastPrintOutcome_ == PrintOutcome::HandedOver) {
        announceAfterDialog(tr("PDF ファイルに保存した"));
    }
}

}  // namespace ui
