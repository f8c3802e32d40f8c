#pragma once
// The lesson file (授業の図, *.gaikaku): one lesson state, versioned. Its layout, in the README too:
//
//   bytes 0..7   the magic "GAIKAKU\n"
//   4 bytes      the format version, big-endian (1)
//   three chunks, each a 4-byte big-endian length followed by that many bytes:
//     1. the record: a UTF-8 JSON object (at most 1 MiB), every field of LessonRecord by its name
//     2. the drawing area's image: PNG, in device pixels, ceil(846·s) × ceil(630·s) for the
//        record's "deviceScale" s (1 to 8)
//     3. the background picture a print left: PNG of the same size, or length 0 for none
//   and nothing after them.
//
// Reading checks everything before it changes anything: the magic, the version (a newer one is
// named as such), every length against what is left and against its limit, the PNG headers' size
// before any pixel is decoded (so a small file cannot ask for a huge image) and its image stream
// whole, every JSON field's type and range (no name twice, no byte-order mark), and then the
// lesson as a whole: one the window could have shown. The file holds no paths, so nothing in it
// names a place on the disk.

#include "lesson/LessonState.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ui {

constexpr quint32 kLessonFileVersion = 1;
inline constexpr char kLessonFileMagic[] = "GAIKAKU\n";  // 8 bytes, without the terminating zero
inline const QString kLessonFileSuffix = QStringLiteral("gaikaku");

// The lesson's file; empty, with `error` (one sentence, in the interface's language), when a picture of
// it cannot be encoded.
QByteArray encodeLessonFile(const LessonState& lesson, QString* error = nullptr);

// `image` as PNG; false, with `error` as above and `bytes` untouched, when the encoder refuses it.
bool encodePng(const QImage& image, QByteArray* bytes, QString* error);

// The lesson a file holds; false with `error` (one sentence, Japanese) when the file is not a
// lesson file this program can open. `lesson` is written only on success.
bool decodeLessonFile(const QByteArray& bytes, LessonState* lesson, QString* error);

}  // namespace ui
