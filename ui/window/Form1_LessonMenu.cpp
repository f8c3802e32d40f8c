// The lesson tools' menu and shortcuts: undo and redo, copying and saving the picture, saving and
// opening a lesson file (also by dropping it on the window).

#include "ui/window/Form1.h"

#include "lesson/LessonFile.h"
#include "text/Language.h"
#include "text/Sentences.h"
#include "ui/access/KeyboardAccess.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

namespace ui {

namespace {

QString pngFilter() { return QCoreApplication::translate("ui::Form1", "PNG 画像 (*.png)"); }

QString lessonFilter() { return QCoreApplication::translate("ui::Form1", "授業の図 (*.%1)").arg(kLessonFileSuffix); }

QString datedName(const QString& stem, const QString& suffix) {
    return QStringLiteral("%1_%2.%3")
        .arg(stem, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmm")), suffix);
}

QString folder(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    return QDir(path).exists() ? path : QDir::homePath();
}

// The one local file a drag carries, if it carries exactly one.
QString droppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile()) {
        return QString();
    }
    return data->urls().front().toLocalFile();
}

}  // namespace

QAction* Form1::addLessonAction(const char* text, const QList<QKeySequence>& keys, void (Form1::*run)()) {
    auto* action = new QAction(tr(text), this);
    lessonActionTexts_.emplace_back(action, text);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
    addAction(action);
    lessonMenu_->addAction(action);
    return action;
}

void Form1::buildLessonTools() {
    history_ = std::make_unique<LessonHistory>(static_cast<LessonHost&>(*this));
    connect(history_.get(), &LessonHistory::oldestDropped, this, &Form1::tellOfHistoryBound);
    lessonMenu_ = std::make_unique<QMenu>();
    lessonMenu_->setObjectName(QStringLiteral("lessonMenu"));
    undoAction_ = addLessonAction(QT_TR_NOOP("元に戻す"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &Form1::undo);
    redoAction_ = addLessonAction(QT_TR_NOOP("やり直す"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                                  &Form1::redo);
    enableHistoryActions();
    connect(&history_->stack(), &QUndoStack::indexChanged, this, &Form1::enableHistoryActions);
    connect(&history_->stack(), &QUndoStack::canUndoChanged, this, &Form1::enableHistoryActions);
    connect(&history_->stack(), &QUndoStack::canRedoChanged, this, &Form1::enableHistoryActions);
    lessonMenu_->addSeparator();
    // The main window has no text field: Ctrl+C always copies the figure.
    addLessonAction(QT_TR_NOOP("図をコピー"),
                    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_C)},
                    &Form1::copyDrawingPicture);
    addLessonAction(QT_TR_NOOP("ウィンドウをコピー"), {}, &Form1::copyWindowPicture);
    addLessonAction(QT_TR_NOOP("画像として保存…"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, &Form1::savePicture);
    lessonMenu_->addSeparator();
    addLessonAction(QT_TR_NOOP("授業の図を保存…"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                    &Form1::saveLesson);
    addLessonAction(QT_TR_NOOP("授業の図を開く…"), {QKeySequence(Qt::CTRL | Qt::Key_O)}, &Form1::openLesson);
    lessonMenu_->addSeparator();
    buildLessonViews();
    // Each language by its own name: the item reads "English" in the Japanese interface and "日本語"
    // in the English one. Switching is no step of the lesson: the figure and the picture stay.
    languageAction_ = new QAction(this);
    languageAction_->setObjectName(QStringLiteral("languageAction"));
    connect(languageAction_, &QAction::triggered, this, &Form1::switchLanguage);
    lessonMenu_->addAction(languageAction_);
    applyLessonMenuTexts();
    // Shift+F10 and the menu key open the menu wherever the focus is; they are not in the menu.
    auto* opener = new QAction(this);
    opener->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    opener->setShortcutContext(Qt::WindowShortcut);
    connect(opener, &QAction::triggered, this, [this] { showLessonMenuAtFocus(); });
    addAction(opener);
    setAcceptDrops(true);
}

// Said once in the window's life, the first time the bound drops a step: after that the pupil knows.
void Form1::tellOfHistoryBound() {
    if (toldOfHistoryBound_) {
        return;
    }
    toldOfHistoryBound_ = true;
    const QString text = tr("元に戻せるのは最近の %1 回までです。それより前の操作は、もう元に戻せません。")
                             .arg(LessonHistory::kMaxSteps);
    services_->showNotice(this, tr("元に戻す"), text);
    announce(text);
}

void Form1::applyLessonMenuTexts() {
    for (const auto& [action, text] : lessonActionTexts_) {
        action->setText(tr(text));
    }
    languageAction_->setText(currentLanguage() == Language::English ? QStringLiteral("日本語")
                                                                    : QStringLiteral("English"));
}

QString Form1::lessonToolsDescription() {
    return tr(
        "。Ctrl+Z で元に戻す、Ctrl+Y でやり直す、Ctrl+Shift+C で図をコピー、Ctrl+S で画像として保存、"
        "Ctrl+Shift+S で授業の図を保存、Ctrl+O で授業の図を開く、Ctrl+I で内角も表示、"
        "Ctrl+D で三角形に分ける、Ctrl+E で正多角形にする、Ctrl+Shift+E で一つの外角を表示、"
        "Ctrl+K で歩いて一回り、Ctrl+J で縮めて一点に、Ctrl+G で再生／一時停止、Ctrl+Shift+G で一歩進める、"
        "Ctrl+U で速さを変える。Shift+F10 でメニュー");
}

void Form1::showLessonMenu(const QPoint& where) {
    endGesture();
    if (history_) {
        history_->record();
    }
    enableHistoryActions();
    lessonMenu_->popup(where);
}

void Form1::showLessonMenuAtFocus() {
    QWidget* focus = QApplication::focusWidget();
    const QWidget* at = focus != nullptr && isAncestorOf(focus) ? focus : this;
    showLessonMenu(at->mapToGlobal(at->rect().center()));
    // Opened by a key, the menu has its first item chosen, as a menu bar's has: the keyboard is
    // in it at once, and a screen reader says the item (with no item chosen it says nothing).
    for (QAction* action : lessonMenu_->actions()) {
        if (action->isEnabled() && !action->isSeparator()) {
            lessonMenu_->setActiveAction(action);
            break;
        }
    }
}

void Form1::contextMenuEvent(QContextMenuEvent* event) {
    // The drawing area keeps its right button (it takes the mouse's context events itself); the
    // keyboard's arrive here from anywhere.
    showLessonMenu(event->globalPos());
    event->accept();
}

// The picture as shown, without the keyboard's mark of the chosen vertex, which is no part of it.
QImage Form1::drawingPicture() const {
    const DrawingArea::WithoutMark pictureOnly(gamen);
    return gamen->grab().toImage();
}

// The window as shown, without the keyboard's marks: the chosen vertex's and the focus ring.
QImage Form1::windowPicture() {
    const DrawingArea::WithoutMark pictureOnly(gamen);
    const FocusRing::LeftOut noRing(this);
    return grab().toImage();
}

// What the lesson tools did is said to assistive technology only: the window's design has no
// place for a status, and a sighted pupil sees the dialog close or the picture pasted.
void Form1::copyDrawingPicture() { copyPicture(drawingPicture(), tr("図をコピー"), tr("図をコピーした")); }

void Form1::copyWindowPicture() { copyPicture(windowPicture(), tr("ウィンドウをコピー"), tr("窓の絵をコピーした")); }

// The copy is said once the clipboard has the picture. A clipboard that refuses it (a browser's
// may) is shown and said in its own words: the pupil would otherwise paste something else.
void Form1::copyPicture(const QImage& picture, const QString& title, const QString& copied) {
    services_->copyImage(picture, [window = QPointer<Form1>(this), title, copied](const QString& refusal) {
        if (window == nullptr) {
            return;
        }
        if (refusal.isEmpty()) {
            window->announce(copied);
            return;
        }
        window->services_->showNotice(window, title, refusal);
        window->announce(refusal);
    });
}

void Form1::savePicture() {
    endGesture();
    QByteArray bytes;
    QString error;
    const bool encoded = encodePng(drawingPicture(), &bytes, &error);
    saveEncoded(
        encoded, bytes, error, {tr("画像として保存"), tr("画像を保存できませんでした："), tr("図を画像として保存した")},
        QDir(folder(QStandardPaths::PicturesLocation)).filePath(datedName(tr("多角形の外角"), QStringLiteral("png"))),
        pngFilter());
}

void Form1::saveLesson() {
    endGesture();
    if (history_) {
        history_->record();
    }
    QString error;
    const QByteArray bytes = encodeLessonFile(captureLesson(), &error);
    saveEncoded(!bytes.isEmpty(), bytes, error,
                {tr("授業の図を保存"), tr("授業の図を保存できませんでした："), tr("授業の図を保存した")},
                QDir(folder(QStandardPaths::DocumentsLocation)).filePath(datedName(tr("授業の図"), kLessonFileSuffix)),
                lessonFilter());
}

// Nothing is offered for saving when the encoding failed: no file is made, the user is told why.
void Form1::saveEncoded(bool encoded, const QByteArray& bytes, QString error, const SaveTexts& texts,
                        const QString& suggested, const QString& filter) {
    if (!encoded) {
        services_->showNotice(this, texts.title, texts.failed + error);
        return;
    }
    const SaveOutcome outcome = services_->saveFile(this, texts.title, suggested, filter, bytes, &error);
    if (outcome == SaveOutcome::Failed) {
        services_->showNotice(this, texts.title, texts.failed + error);
    } else if (outcome == SaveOutcome::Saved) {
        announceAfterDialog(texts.saved);
    }
}

void Form1::openLesson() {
    endGesture();
    services_->openFile(
        this, tr("授業の図を開く"), folder(QStandardPaths::DocumentsLocation), lessonFilter(),
        [this](const QString& name, const QByteArray& contents) { openLessonContents(name, contents, true); });
}

bool Form1::openLessonContents(const QString& name, const QByteArray& contents, bool afterDialog) {
    endGesture();
    if (history_) {
        history_->record();
    }
    LessonState lesson;
    QString error;
    if (!decodeLessonFile(contents, &lesson, &error) || !restoreLesson(lesson)) {
        services_->showNotice(this, tr("授業の図を開く"),
                              tr("%1 を開けません：%2").arg(QFileInfo(name).fileName(), error));
        return false;
    }
    // Opening is one step: 元に戻す goes back to what was there before.
    if (history_) {
        history_->record();
    }
    const QString opened = tr("%1 を開いた。%2、頂点 %3 個")
                               .arg(QFileInfo(name).completeBaseName(), polygonName(state_.VertexCount))
                               .arg(state_.VertexCount);
    if (afterDialog) {
        announceAfterDialog(opened);
    } else {
        announce(opened);
    }
    return true;
}

bool Form1::openLessonFile(const QString& path) {
    QByteArray contents;
    QString error;
    if (!readWholeFile(path, &contents, &error)) {
        services_->showNotice(this, tr("授業の図を開く"),
                              tr("%1 を開けません：%2").arg(QFileInfo(path).fileName(), error));
        return false;
    }
    return openLessonContents(path, contents, false);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void Form1::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        openLessonFile(path);
    }
}

}  // namespace ui
