#include "platform/WholeFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace ui {

QString fileErrorText(int errnum) {
    const auto text = [](const char* source) { return QCoreApplication::translate("ui::LessonFile", source); };
    switch (errnum) {
    case ENOSPC:
        return text(QT_TRANSLATE_NOOP("ui::LessonFile", "ディスクがいっぱいです"));
    case EDQUOT:
        return text(QT_TRANSLATE_NOOP("ui::LessonFile", "ディスクの使用量の上限を超えています"));
    case EACCES:
    case EPERM:
        return text(QT_TRANSLATE_NOOP("ui::LessonFile", "この場所を使う権限がありません"));
    case EROFS:
        return text(QT_TRANSLATE_NOOP("ui::LessonFile", "読み取り専用の場所です"));
    case EFBIG:
        return text(QT_TRANSLATE_NOOP("ui::LessonFile", "ファイルが大きすぎます"));
    case ENOENT:
    case ENOTDIR:
        return text(QT_TRANSLATE_NOOP("ui::LessonFile", "ファイルまたはフォルダーが見つかりません"));
    case EISDIR:
        return text(QT_TRANSLATE_NOOP("ui::LessonFile", "フォルダーです"));
    case ENAMETOOLONG:
        return text(QT_TRANSLATE_NOOP("ui::LessonFile", "ファイルの名前が長すぎます"));
    case EIO:
        return text(QT_TRANSLATE_NOOP("ui::LessonFile", "ディスクの読み書きに失敗しました"));
    default:
        // The C library's own words, in the user's language where it has them.
        return QString::fromLocal8Bit(std::strerror(errnum));
    }
}

bool writeWholeFile(const QString& path, const QByteArray& contents, QString* error) {
    // A file size limit (ulimit -f) then fails the write with EFBIG instead of ending the program.
    static const bool sizeLimitIsAnError = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    Q_UNUSED(sizeLimitIsAnError);
    QSaveFile file(path);
    // Never straight into the target: a failed write must leave the old file, or none, behind.
    file.setDirectWriteFallback(false);
    const auto fail = [&](int errnum, const QString& otherwise) {
        file.cancelWriting();
        if (error != nullptr) {
            *error = errnum != 0 ? fileErrorText(errnum) : otherwise;
        }
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return fail(errno, file.errorString());
    }
    // Straight to the temporary file's descriptor, each error with its cause: QSaveFile::commit()
    // (Qt 6.4) drops the failure of the flush of what QFileDevice kept back, which is a whole small
    // file, and reports the system's cause as Qt's English text.
    const int descriptor = file.handle();
    const char* next = contents.constData();
    qint64 left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno, QString());
        }
        next += written;
        left -= written;
    }
    // On the disk before it takes the name: a file system that fails late (a network share, a full
    // thin disk) fails here, while the old file is still whole. EINVAL: the device cannot sync.
    if (::fsync(descriptor) != 0 && errno != EINVAL) {
        return fail(errno, QString());
    }
    errno = 0;
    if (!file.commit()) {
        return fail(errno, file.errorString());
    }
    return true;
}

bool readWholeFile(const QString& path, QByteArray* contents, QString* error) {
    QFile file(path);
    const auto fail = [&](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    // stat() follows links: a link to nothing is as missing as no file.
    struct stat about {};
    if (::stat(QFile::encodeName(path).constData(), &about) != 0) {
        const int cause = errno;
        return fail(cause == ENOENT || cause == ENOTDIR
                        ? QCoreApplication::translate("ui::LessonFile", "ファイルが見つかりません")
                        : fileErrorText(cause));
    }
    const QFileInfo info(path);
    if (!info.isFile()) {
        return fail(QCoreApplication::translate("ui::LessonFile", "ファイルではありません"));
    }
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(errno != 0 ? fileErrorText(errno) : file.errorString());
    }
    if (file.size() > kMaxOpenedFileBytes) {
        return fail(QCoreApplication::translate("ui::LessonFile", "ファイルが大きすぎます"));
    }
    *contents = file.read(kMaxOpenedFileBytes + 1);
    if (contents->size() > kMaxOpenedFileBytes) {
        return fail(QCoreApplication::translate("ui::LessonFile", "ファイルが大きすぎます"));
    }
    return true;
}

}  // namespace ui
