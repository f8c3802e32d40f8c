#pragma once
// Whole files: written all at once or not at all, and read with a bound, each failure with its
// cause in the user's language.

#include <QByteArray>
#include <QString>

namespace ui {

// The largest file the window opens.
constexpr qint64 kMaxOpenedFileBytes = qint64{64} << 20;

// Writes `contents` to `path` through a QSaveFile: whole and on the disk, or not at all (any old file
// as it was, no temporary left behind). False with `error` set to the cause when the write failed.
bool writeWholeFile(const QString& path, const QByteArray& contents, QString* error);
// Reads the file at `path`, at most kMaxOpenedFileBytes; false with `error` set when it cannot.
bool readWholeFile(const QString& path, QByteArray* contents, QString* error);
// The cause of a failed read or write in the user's language, from the system's error number.
QString fileErrorText(int errnum);

}  // namespace ui
