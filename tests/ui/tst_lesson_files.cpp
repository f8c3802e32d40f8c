// Copying and saving the picture, and lesson files: round trips through the menu's shortcuts, the
// clipboard read back, opening by a drop, hostile files refused with one message and nothing
// changed, and failed writes that leave nothing behind.
#include "tests/support/TestSupport.h"
#include "ui/access/Announcer.h"
#include "ui/desktop/DesktopServices.h"

#include "lesson/LessonFile.h"
#include "render/DrawingSurface.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <functional>

namespace {

using testing::click;
using testing::Drag;
using testing::TestWindow;
using testing::VertexAt;

// A lesson with a print's background, strokes, a line, the readouts and a carried figure.
void makeBusyLesson(TestWindow& w) {
    // The steps build on one another, so their order is part of the fixture. Several tests compare
    // or spoil the lesson this leaves behind, and a changed step changes what all of them
    // exercise.
    click(w->Check2[0]);
    Drag(*w.access, VertexAt(*w.access, 0), VertexAt(*w.access, 0) + QPointF(-40.75, 10.5));
    click(w->Command3);
    Drag(*w.access, {100, 100}, {300, 180});
    // Queued before the click on Command6, so that a question put during the click finds its
    // answer waiting.
    w.services->answers << QStringLiteral("はなこ");
    click(w->Command6);
    click(w->Command5);
    Drag(*w.access, {50, 500}, {700, 80});
    click(w->Command7);
    // The vertex is looked up afresh instead of being remembered from the first drag, since the
    // figure may have moved in between.
    Drag(*w.access, VertexAt(*w.access, 3), {420, 320});
}

// A file that cannot be opened gives the same empty array as an empty file. Comparing the result
// with bytes known to be non-empty therefore fails in both cases.
QByteArray fileOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The CRC-32 that PNG uses, worked bit by bit without a table: the register starts as all ones,
// takes each byte at its low end, and is inverted at the end. For the four bytes "IEND" it gives
// 0xAE426082, the value that closes a PNG.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFU;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte such as 0x80 would otherwise widen to
        // 0xFFFFFF80 and flip the upper 24 bits of the register too.
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k) {
            // 0 - (crc & 1) is all ones when the low bit is set and zero when it is not, so the
            // polynomial is mixed in only for a set bit, without a branch.
            crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

// Encodes in memory through Qt's own PNG writer. Neither the buffer nor the save is checked, so
// callers pass small plain images that are bound to encode.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A tiny PNG whose header claims width × height (its CRC made right, so only the size is wrong).
QByteArray pngClaiming(quint32 width, quint32 height) {
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::white);
    QByteArray png = pngOf(one);
    QByteArray size;
    // QDataStream writes big-endian unless told otherwise, which is the byte order PNG wants for
    // its numbers. The temporary stream writes straight into the array, so the eight bytes are
    // there when the statement ends.
    QDataStream(&size, QIODevice::WriteOnly) << width << height;
    // Width and height start at byte 16: 8 bytes of signature, 4 of chunk length and 4 of chunk
    // type come before them.
    png.replace(16, 8, size);
    QByteArray crc;
    // A chunk's CRC covers its type and data but not its length. For the header that is 4 + 13 =
    // 17 bytes from byte 12, which ends at byte 28 and puts the stored CRC at byte 29.
    QDataStream(&crc, QIODevice::WriteOnly) << crc32(png.mid(12, 17));
    png.replace(29, 4, crc);
    return png;
}

// A file put together from its parts: magic, version, chunks.
QByteArray container(const QByteArray& magic, quint32 version, const QList<QByteArray>& chunks) {
    QByteArray bytes = magic;
    // Append keeps the magic already in the array; the version and chunks follow it. With the
    // 8-byte magic, the version lies at byte 8, the first length at byte 12 and the first chunk's
    // data at byte 16.
    QDataStream out(&bytes, QIODevice::Append);
    out << version;
    for (const QByteArray& chunk : chunks) {
        out << static_cast<quint32>(chunk.size());
        // Raw bytes, because streaming a QByteArray with << would put a second length of its own
        // in front of the data.
        out.writeRawData(chunk.constData(), static_cast<int>(chunk.size()));
    }
    return bytes;
}

// The three chunks of a good file.
QList<QByteArray> goodChunks(const QByteArray& file) {
    // Reads back the layout container() writes and trusts the lengths it finds, so it must be
    // given a file the encoder made, before anything in it is spoiled. The 12 bytes skipped are
    // the magic and the version.
    QDataStream in(file);
    in.skipRawData(12);
    QList<QByteArray> chunks;
    for (int i = 0; i < 3; ++i) {
        quint32 length = 0;
        in >> length;
        // The array gets its full size first, since readRawData fills existing memory and does not
        // grow it.
        QByteArray chunk(static_cast<qsizetype>(length), '\0');
        in.readRawData(chunk.data(), static_cast<int>(length));
        chunks << chunk;
    }
    return chunks;
}

// Parses the record, lets the caller edit it and packs the file again with a right length, the
// other two chunks byte for byte as they were. What the decoder then objects to is the edit and
// not the packing. An edit that JSON objects cannot express, such as a repeated name, has to be
// made on the chunk's bytes instead.
QByteArray withRecord(const QByteArray& file, const std::function<void(QJsonObject&)>& edit) {
    QList<QByteArray> chunks = goodChunks(file);
    QJsonObject record = QJsonDocument::fromJson(chunks[0]).object();
    edit(record);
    chunks[0] = QJsonDocument(record).toJson();
    return container(QByteArray("GAIKAKU\n"), 1, chunks);
}

// Returns a changed copy of the figure. The record comes in by value and is not altered for the
// caller, who must store the result under "figure" again for the edit to take effect.
QJsonObject figureWith(QJsonObject record, const char* field, const QJsonValue& value) {
    QJsonObject figure = record[QStringLiteral("figure")].toObject();
    figure[QLatin1String(field)] = value;
    return figure;
}

// The record's "figure" with every vertex, the closing row too, moved to one point: the sides stay
// where they were.
QJsonObject figureAtOnePoint(QJsonObject record) {
    QJsonObject figure = record[QStringLiteral("figure")].toObject();
    QJsonArray vertices = figure[QStringLiteral("vertices")].toArray();
    for (qsizetype i = 0; i < vertices.size(); ++i) {
        // toObject and toArray hand out copies, so each level has to be written back: the vertex
        // into the array here, and the array into the figure after the loop.
        QJsonObject vertex = vertices[i].toObject();
        vertex[QStringLiteral("x")] = 400;
        vertex[QStringLiteral("y")] = 300;
        vertices[i] = vertex;
    }
    figure[QStringLiteral("vertices")] = vertices;
    return figure;
}

// The whole row is replaced by an object holding just the text, so whatever else the row held
// goes. The text is read as Latin-1, which is enough for digits and spaces.
QJsonArray captionsWith(const QJsonObject& record, int row, const char* text) {
    QJsonArray captions = record[QStringLiteral("captions")].toArray();
    captions[row] = QJsonObject{{QStringLiteral("text"), QLatin1String(text)}};
    return captions;
}

// One chunk in PNG's layout: length, type, data, CRC. The length counts the data alone and the CRC
// takes in the type as well. The type must be four bytes, and an empty chunk comes to 12 bytes.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray chunk;
    QDataStream out(&chunk, QIODevice::WriteOnly);
    out << static_cast<quint32>(data.size());
    out.writeRawData(type.constData(), 4);
    out.writeRawData(data.constData(), static_cast<int>(data.size()));
    out << crc32(type + data);
    return chunk;
}

// The PNG with `cut` bytes cut off the end of its image stream, the chunks around it whole (lengths
// and CRCs right).
QByteArray pngCut(const QByteArray& png, qsizetype cut) {
    QByteArray header;
    QByteArray stream;
    // The walk starts behind the 8-byte signature. A chunk takes 12 bytes besides its data, so the
    // condition leaves room for the smallest one, and the step at the end lands on the next
    // chunk's length.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        QDataStream in(png.mid(at, 4));
        quint32 length = 0;
        in >> length;
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IHDR") {
            header = png.mid(at + 8, length);
        } else if (type == "IDAT") {
            // An encoder may split the compressed stream over several IDAT chunks. They are joined
            // first, so that the cut falls at the end of the whole stream and not at the end of
            // one piece.
            stream += png.mid(at + 8, length);
        }
        at += 12 + length;
    }
    // Only the header, one joined image chunk and the closing chunk are written again; other kinds
    // of chunk are dropped. `cut` should be smaller than the stream.
    return png.left(8) + pngChunk("IHDR", header) + pngChunk("IDAT", stream.left(stream.size() - cut)) +
           pngChunk("IEND", QByteArray());
}

using Hostile = std::function<QByteArray(const QByteArray& good)>;

}  // namespace

// addColumn and QFETCH carry a column's values through Qt's metatype system, which has to know
// this type. The macro specialises a template of Qt's, so it stands at global scope, after the
// unnamed namespace has closed.
Q_DECLARE_METATYPE(Hostile)

class LessonFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table
    // for the test of the same name, which then runs once per row.
    void lessonRoundTrip_data();
    void lessonRoundTrip();
    void openedByDropAndUndone();
    void openedAtAnotherRatio();
    void pictureSavedAndCopied();
    void theKeyboardMarkIsNotCopied();
    void clipboardReadBack();
    void aRefusedCopyIsToldNotSaid_data();
    void aRefusedCopyIsToldNotSaid();
    void aTypedNameGetsTheExtension_data();
    void aTypedNameGetsTheExtension();
    void hostileFiles_data();
    void hostileFiles();
    void failedWritesLeaveNothing_data();
    void failedWritesLeaveNothing();
    void refusedPicturesMakeNoFile_data();
    void refusedPicturesMakeNoFile();

private:
    // One folder for the whole run, removed with the test object. The tests that write here use
    // different file names, and a test with several rows writes over its own file from the row
    // before.
    QTemporaryDir dir_;
};

void LessonFilesTest::lessonRoundTrip_data() {
    QTest::addColumn<bool>("busy");
    QTest::newRow("start-up lesson") << false;
    QTest::newRow("lesson with a print, strokes, a line and a carried figure") << true;
}

void LessonFilesTest::lessonRoundTrip() {
    QFETCH(bool, busy);
    TestWindow a;
    testing::ShowActive(a.form.get());
    if (busy) {
        makeBusyLesson(a);
    }
    const QString path = dir_.filePath(QStringLiteral("round.gaikaku"));
    // Set before the shortcut is pressed, because the key is handled within keyClick and the path
    // is asked for there.
    a.services->saveAnswer = path;
    QTest::keyClick(a.form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(a.services->suggestedPaths.size(), 1);
    QVERIFY(a.services->suggestedPaths.front().endsWith(QStringLiteral(".gaikaku")));
    QVERIFY(a.services->suggestedPaths.front().contains(QDate::currentDate().toString(Qt::ISODate)));
    // The file came from the shortcut and this state is captured separately, so the comparisons
    // below check both the writing and the reading.
    const ui::LessonState saved = a.form->captureLesson();

    // Opened with Ctrl+O in a window that shows something else.
    TestWindow b;
    testing::ShowActive(b.form.get());
    click(b->Command4);
    b.services->openAnswer = path;
    QTest::keyClick(b.form.get(), Qt::Key_O, Qt::ControlModifier);
    // The notices are looked at first, so that a refused file fails with its own message instead
    // of as a difference between two lessons.
    QVERIFY2(b.services->notices.isEmpty(), qPrintable(b.services->notices.join('\n')));
    COMPARE_LESSONS(b.form->captureLesson(), saved);
    // Saved again, the same bytes.
    QCOMPARE(ui::encodeLessonFile(b.form->captureLesson()), fileOf(path));
}

void LessonFilesTest::openedByDropAndUndone() {
    TestWindow a;
    makeBusyLesson(a);
    const QString path = dir_.filePath(QStringLiteral("dropped.gaikaku"));
    // Written without a window's save command, so this test depends on the encoder and the drop
    // and not on the shortcuts.
    QVERIFY(ui::writeWholeFile(path, ui::encodeLessonFile(a.form->captureLesson()), nullptr));

    TestWindow b;
    testing::ShowActive(b.form.get());
    click(b->Command4);
    // Captured after the click, so the undo below has to come back to this state and not to the
    // start-up lesson.
    const ui::LessonState before = b.form->captureLesson();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The events only point at the mime data and do not own it, so `data` must outlive both of
    // them.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, which is why the acceptance can be read on the next line.
    QApplication::sendEvent(b.form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.form.get(), &drop);
    COMPARE_LESSONS(b.form->captureLesson(), a.form->captureLesson());
    // Opening is one step.
    b.form->undo();
    COMPARE_LESSONS(b.form->captureLesson(), before);

    // Two files, or none that is local, are not taken.
    QMimeData two;
    // Both addresses name the same good file, so the number of files is the only ground for a
    // refusal.
    two.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)});
    QDragEnterEvent refused(QPoint(100, 100), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.form.get(), &refused);
    QVERIFY(!refused.isAccepted());
}

void LessonFilesTest::openedAtAnotherRatio() {
    // A lesson saved on a screen of twice this one's ratio: its pictures are resampled, each pixel
    // taking the one under its centre, which gives back this ratio's pictures exactly.
    TestWindow a;
    makeBusyLesson(a);
    const ui::LessonState here = a.form->captureLesson();
    const double other = here.deviceScale * 2;
    render::DrawingSurface doubled(here.deviceScale);
    // Both pictures go in at the scale they were made for, and the change of scale then resamples
    // them. From ratio 1 to 2, say, each pixel becomes a block of two by two, and going back picks
    // one pixel out of that block, so nothing is lost.
    QVERIFY(doubled.setImage(here.picture));
    QVERIFY(doubled.setBackground(here.background));
    doubled.setDeviceScale(other);
    // The scale and the two pictures have to change together, as a file whose picture does not fit
    // its scale is refused. The rest of the lesson stays as captured.
    ui::LessonState there = here;
    there.deviceScale = other;
    there.picture = doubled.image();
    there.background = doubled.background();
    // Makes sure the pictures really are at the doubled size; otherwise the test could pass
    // without any resampling on opening.
    QCOMPARE(there.picture.size(), render::DrawingSurface::deviceSize(other));

    ui::LessonState opened;
    QVERIFY(ui::decodeLessonFile(ui::encodeLessonFile(there), &opened, nullptr));
    TestWindow b;
    QVERIFY(b.form->restoreLesson(opened));
    // Compared with the lesson before doubling: the window must bring the pictures back to its own
    // ratio, and not just take over what the file held.
    COMPARE_LESSONS(b.form->captureLesson(), here);
}

void LessonFilesTest::pictureSavedAndCopied() {
    TestWindow w;
    testing::ShowActive(w.form.get());
    click(w->Command4);  // the grid is part of the picture
    Drag(*w.access, VertexAt(*w.access, 1), VertexAt(*w.access, 1) + QPointF(20, 40));
    const QImage shown = w.form->drawingPicture();
    const qreal ratio = w->gamen->devicePixelRatioF();
    // Widget sizes are in logical pixels and the picture is in device pixels, so at a ratio of 2
    // the picture is twice as wide and high as the drawing area.
    QCOMPARE(shown.size(), w->gamen->size() * ratio);
    // Where no overlay lies, the picture is the drawing area's image.
    const QImage& image = w->surface().image();
    int same = 0;
    // Samples one row at x = 0, 7, ... 833, which makes 120 points. More than 100 must agree,
    // which leaves room for up to 19 that something drawn over the image may cover.
    for (int x = 0; x < 840; x += 7) {
        same +=
            shown.pixel(qRound(x * ratio), qRound(612 * ratio)) == image.pixel(qRound(x * ratio), qRound(612 * ratio))
                ? 1
                : 0;
    }
    QVERIFY2(same > 100, qPrintable(QString::number(same)));
    QCOMPARE(testing::ImageRgb(shown, qRound(25 * ratio), qRound(612 * ratio)), 0xC0C0C0U);  // a grid line

    // Both shortcuts must copy the same picture when the window itself gets the key.
    QTest::keyClick(w.form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(w.form.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(w.services->copied.size(), 2);
    QCOMPARE(w.services->copied[0], shown);
    QCOMPARE(w.services->copied[1], shown);

    const QString path = dir_.filePath(QStringLiteral("picture.png"));
    w.services->saveAnswer = path;
    QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
    // QCOMPARE on images looks at the format and the device pixel ratio as well as the pixels. An
    // image read from a PNG need not have either the same, so both are matched first and only the
    // pixels can still differ.
    QImage written = QImage(path).convertToFormat(shown.format());
    written.setDevicePixelRatio(shown.devicePixelRatio());
    QCOMPARE(written, shown);
    // value(0) gives an empty string when no path was suggested, so the check below fails with a
    // message instead of reading past the list.
    const QString suggested = w.services->suggestedPaths.value(0);
    QVERIFY2(
        suggested.endsWith(QStringLiteral(".png")) && suggested.contains(QDate::currentDate().toString(Qt::ISODate)),
        qPrintable(suggested));

    // The whole window, as the print shows it.
    w.form->lessonMenu()->actions().at(4)->trigger();
    QCOMPARE(w.services->copied.size(), 3);
    // The size is that of the whole form, which tells this copy apart from the two of the drawing
    // area.
    QCOMPARE(w.services->copied[2].size(), w.form->size() * ratio);
}

void LessonFilesTest::theKeyboardMarkIsNotCopied() {
    // A keyboard user copies with the drawing area focused and a vertex chosen: the ring that
    // marks the choice and the focus ring round the area stay out of both copies.
    TestWindow w;
    testing::ShowActive(w.form.get());
    // Both reference pictures are taken before the focus moves and before a vertex is chosen, so
    // they cannot contain either ring.
    const QImage before = w.form->drawingPicture();
    const QImage windowBefore = w.form->windowPicture();
    w->gamen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->gamen, '1');
    QVERIFY(w->gamen->grab().toImage() != before);  // the vertex's ring is on the screen
    const auto* ring = w.form->findChild<QWidget*>(QStringLiteral("focusRing"));
    QVERIFY(ring != nullptr && ring->isVisible());  // and the focus ring round the area
    QTest::keyClick(w->gamen, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The action is found by its place in the menu, so an entry added above it shifts this index,
    // here and in the other tests that use it.
    w.form->lessonMenu()->actions().at(4)->trigger();
    QCOMPARE(w.services->copied.size(), 2);
    QCOMPARE(w.services->copied[0], before);
    QCOMPARE(w.services->copied[1], windowBefore);
    QVERIFY(ring->isVisible());  // the screen keeps it
}

void LessonFilesTest::clipboardReadBack() {
    TestWindow w;
    const QImage picture = w.form->drawingPicture();
    ui::DesktopServices desktop;
    // Starts with a text the callback would not give. An empty string afterwards then means
    // success was reported, while a callback that did not run leaves "not told".
    QString refusal = QStringLiteral("not told");
    desktop.copyImage(picture, [&refusal](const QString& told) { refusal = told; });
    QCOMPARE(refusal, QString());
    // The clipboard may hand the image back in another pixel format, and images of different
    // formats do not compare equal.
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(picture.format()), picture);
}

// A copy is said only once the clipboard holds it; one refused (as a browser may refuse it) is
// shown as a notice and said in the clipboard's own words, and nothing else is said.
void LessonFilesTest::aRefusedCopyIsToldNotSaid_data() {
    QTest::addColumn<bool>("wholeWindow");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("notices");
    const QString refused = QStringLiteral("書き込みを許可しなかった");
    // An empty refusal stands for a copy that went through: one announcement and no notice. When
    // it is refused, the announcement is the bare refusal, while the notice puts the command's
    // name before it.
    QTest::newRow("figure") << false << QString() << QStringList{"図をコピーした"} << QStringList{};
    QTest::newRow("figure, refused") << false << refused << QStringList{refused}
                                     << QStringList{"図をコピー: " + refused};
    QTest::newRow("window") << true << QString() << QStringList{"窓の絵をコピーした"} << QStringList{};
    QTest::newRow("window, refused") << true << refused << QStringList{refused}
                                     << QStringList{"ウィンドウをコピー: " + refused};
}

void LessonFilesTest::aRefusedCopyIsToldNotSaid() {
    QFETCH(bool, wholeWindow);
    QFETCH(QString, refusal);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notices);
    TestWindow w;
    testing::ShowActive(w.form.get());
    w.services->copyRefusal = refusal;
    // The spy is attached after the window is shown, so announcements made while it was starting
    // up are not counted.
    QSignalSpy spy(w->announcer, &ui::Announcer::announced);
    if (wholeWindow) {
        w.form->lessonMenu()->actions().at(4)->trigger();
    } else {
        QTest::keyClick(w.form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QStringList heard;
    for (const QList<QVariant>& arguments : spy) {
        heard << arguments.at(0).toString();
    }
    // The whole list is compared, so a second announcement fails the test as surely as a wrong
    // one.
    QCOMPARE(heard, said);
    QCOMPARE(w.services->notices, notices);
    QCOMPARE(w.services->copied.size(), refusal.isEmpty() ? 1 : 0);
}

// The desktop's save dialog, with a name typed in it as a user types it.
void LessonFilesTest::aTypedNameGetsTheExtension_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    const QString lessons = QStringLiteral("授業の図 (*.gaikaku)");
    QTest::newRow("no extension") << lessons << "lesson1"
                                  << "lesson1.gaikaku";
    QTest::newRow("Japanese name") << lessons << "授業 1"
                                   << "授業 1.gaikaku";
    // The extension must not be added twice: this name has to stay as it is and not become
    // lesson1.gaikaku.gaikaku.
    QTest::newRow("the extension typed") << lessons << "lesson1.gaikaku"
                                         << "lesson1.gaikaku";
    QTest::newRow("picture") << QStringLiteral("PNG 画像 (*.png)") << "figure"
                             << "figure.png";
}

void LessonFilesTest::aTypedNameGetsTheExtension() {
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    bool typedIn = false;
    // saveFile does not return until its dialog is closed, so the typing has to happen from inside
    // the dialog's own event loop. The timer is started beforehand and looks every 20 ms until the
    // dialog is there.
    QTimer typist;
    typist.setInterval(20);
    connect(&typist, &QTimer::timeout, this, [&] {
        // Both lookups give null until the dialog and its name field exist, and the tick then does
        // nothing. fileNameEdit is the object name of the field in Qt's own file dialog.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog == nullptr ? nullptr : dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr || typedIn) {
            return;
        }
        // Set before the key is pressed: Return can run an event loop of its own, in which the
        // timer could fire again and type a second time.
        typedIn = true;
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);  // as the user ends the name
    });
    typist.start();
    ui::DesktopServices desktop;
    QString error;
    const ui::SaveOutcome outcome = desktop.saveFile(
        nullptr, QStringLiteral("保存"), folder.filePath(QStringLiteral("x")), filter, QByteArray("contents"), &error);
    // Shows that the dialog was really driven; a save that asked nobody would otherwise look like
    // a success.
    QVERIFY(typedIn);
    QCOMPARE(int(outcome), int(ui::SaveOutcome::Saved));
    // The folder must hold exactly this one file, so a file saved under the name as typed, or
    // beside the right one, is caught too.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{saved});
}

// Each row is a function that spoils a good file and a piece of the message the decoder must give.
// The good file is not made until hostileFiles() runs, which is why the rows hold functions and
// not bytes.
void LessonFilesTest::hostileFiles_data() {
    QTest::addColumn<Hostile>("make");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("壊れています");
    // A file that does not begin with the magic is told it is no lesson file; one that does, but
    // goes wrong after it, is called damaged or gets a more exact message.
    QTest::newRow("empty") << Hostile([](const QByteArray&) { return QByteArray(); })
                           << QStringLiteral("ではありません");
    QTest::newRow("a PNG picture") << Hostile([](const QByteArray&) { return pngClaiming(1, 1); })
                                   << QStringLiteral("ではありません");
    QTest::newRow("truncated in the header")
        << Hostile([](const QByteArray& good) { return good.left(10); }) << damaged;
    // The record's data starts at byte 16, so 184 bytes of it are left while its length still
    // promises all of it.
    QTest::newRow("truncated in the record")
        << Hostile([](const QByteArray& good) { return good.left(200); }) << damaged;
    // The last chunk is the background, so the three missing bytes are its last ones.
    QTest::newRow("truncated in the picture")
        << Hostile([](const QByteArray& good) { return good.left(good.size() - 3); }) << damaged;
    QTest::newRow("a byte too many") << Hostile([](const QByteArray& good) { return good + 'x'; }) << damaged;
    QTest::newRow("future version") << Hostile([](const QByteArray& good) {
        return container("GAIKAKU\n", 2, goodChunks(good));
    }) << QStringLiteral("新しいバージョン");
    QTest::newRow("version 0") << Hostile([](const QByteArray& good) {
        return container("GAIKAKU\n", 0, goodChunks(good));
    }) << damaged;
    QTest::newRow("huge chunk length") << Hostile([](const QByteArray& good) {
        QByteArray bytes = good;
        // Byte 12 is where the first chunk's length lies. The new value is 4294967280, far more
        // than the file holds, and it would turn into -16 in a signed 32-bit integer.
        bytes.replace(12, 4, QByteArray("\xFF\xFF\xFF\xF0", 4));
        return bytes;
    }) << damaged;
    QTest::newRow("record not JSON") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        chunks[0] = "{ \"figure\": ";
        return container("GAIKAKU\n", 1, chunks);
    }) << damaged;
    QTest::newRow("record an array") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        chunks[0] = "[1, 2, 3]";
        return container("GAIKAKU\n", 1, chunks);
    }) << damaged;
    QTest::newRow("field missing") << Hostile([](const QByteArray& good) {
        // From this row on, a fault in a single field must name that field in the message, so the
        // expected text is the field's name.
        return withRecord(good, [](QJsonObject& r) { r.remove(QStringLiteral("slotLines")); });
    }) << QStringLiteral("slotLines");
    QTest::newRow("wrong type") << Hostile([](const QByteArray& good) {
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("nonClear")] = QStringLiteral("yes"); });
    }) << QStringLiteral("nonClear");
    QTest::newRow("nine vertices") << Hostile([](const QByteArray& good) {
        // Nine is refused as out of range, and the message names the field. The count of 3 further
        // down is in range and fails only because it disagrees with the rest.
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("figure")] = figureWith(r, "VertexCount", 9); });
    }) << QStringLiteral("VertexCount");
    QTest::newRow("fractional flag") << Hostile([](const QByteArray& good) {
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("figure")] = figureWith(r, "MemoMode", 0.5); });
    }) << QStringLiteral("MemoMode");
    QTest::newRow("palette past its end") << Hostile([](const QByteArray& good) {
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("figure")] = figureWith(r, "PenColor", 16); });
    }) << QStringLiteral("PenColor");
    QTest::newRow("huge scale") << Hostile([](const QByteArray& good) {
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("deviceScale")] = 1e9; });
    }) << QStringLiteral("deviceScale");
    QTest::newRow("a readout that is no number") << Hostile([](const QByteArray& good) {
        return withRecord(good, [](QJsonObject& r) {
            QJsonArray captions = r[QStringLiteral("captions")].toArray();
            captions[0] = QJsonObject{{QStringLiteral("text"), QStringLiteral("../x")}};
            r[QStringLiteral("captions")] = captions;
        });
    }) << QStringLiteral("captions");
    QTest::newRow("a long name") << Hostile([](const QByteArray& good) {
        return withRecord(good, [](QJsonObject& r) {
            QJsonObject name = r[QStringLiteral("name")].toObject();
            name[QStringLiteral("caption")] = QString(5000, QLatin1Char('x'));
            r[QStringLiteral("name")] = name;
        });
    }) << QStringLiteral("caption");
    QTest::newRow("picture of the wrong size") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        QImage small(100, 100, QImage::Format_RGB32);
        small.fill(Qt::white);
        chunks[1] = pngOf(small);
        return container("GAIKAKU\n", 1, chunks);
    }) << QStringLiteral("画像");
    QTest::newRow("picture claiming 60000 x 60000 pixels") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        // At four bytes a pixel the claim comes to 14.4 GB, made by a file of a few dozen bytes.
        // The header's CRC is right, so a check of the checksum alone would let it through.
        chunks[1] = pngClaiming(60000, 60000);
        return container("GAIKAKU\n", 1, chunks);
    }) << QStringLiteral("画像");
    QTest::newRow("background not a PNG") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        chunks[2] = QByteArray(5000, 'z');
        return container("GAIKAKU\n", 1, chunks);
    }) << QStringLiteral("画像");
    QTest::newRow("a name twice in an object, the last one good") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        // Edited as bytes, because a QJsonObject holds each name once. Qt's parser keeps the last
        // of two equal names, so the parsed record would look good and the repeat has to be found
        // in the text itself.
        chunks[0].replace("\"nonClear\":", "\"nonClear\": 7, \"nonClear\":");
        return container("GAIKAKU\n", 1, chunks);
    }) << damaged + QStringLiteral("（nonClear）");
    QTest::newRow("a name twice, once escaped") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        chunks[0].replace("\"nonClear\":", "\"nonClear\": true, \"non\\u0043lear\":");
        return container("GAIKAKU\n", 1, chunks);
    }) << damaged + QStringLiteral("（nonClear）");
    QTest::newRow("a byte-order mark before the record") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        chunks[0].prepend("\xEF\xBB\xBF");
        return container("GAIKAKU\n", 1, chunks);
    }) << damaged;
    // Fields each in range that together describe no lesson the window could have shown.
    const QString disagrees = QStringLiteral("食い違っています");
    QTest::newRow("a vertex count the polygon does not have") << Hostile([](const QByteArray& good) {
        // This row and the next break the same rule from its two sides, the count here and the
        // polygon there, so both must give the same message.
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("figure")] = figureWith(r, "VertexCount", 3); });
    }) << disagrees + QStringLiteral("（多角形と頂点の数）");
    QTest::newRow("a polygon the vertex count is not") << Hostile([](const QByteArray& good) {
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("polygonIndex")] = 4; });
    }) << disagrees + QStringLiteral("（多角形と頂点の数）");
    QTest::newRow("a readout the vertices do not give") << Hostile([](const QByteArray& good) {
        // The text is well formed, with its leading space, so it passes the check that stopped
        // "../x" above and fails only against the angle the vertices give.
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("captions")] = captionsWith(r, 0, " 99"); });
    }) << disagrees + QStringLiteral("（角度の表示）");
    QTest::newRow("a total the readouts do not give") << Hostile([](const QByteArray& good) {
        // Row 8 is the caption of the total, so the single readouts stay right and only their sum
        // disagrees.
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("captions")] = captionsWith(r, 8, "359"); });
    }) << disagrees + QStringLiteral("（角度の表示）");
    QTest::newRow("every vertex at one point, the sides elsewhere") << Hostile([](const QByteArray& good) {
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("figure")] = figureAtOnePoint(r); });
    }) << disagrees;
    QTest::newRow("memo mode with メモ not bold") << Hostile([](const QByteArray& good) {
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("figure")] = figureWith(r, "MemoMode", 1); });
    }) << disagrees + QStringLiteral("（モードとボタンの表示）");
    QTest::newRow("a grid button bold with the grid off") << Hostile([](const QByteArray& good) {
        // Relies on hostileFiles() having clicked Command4 in the source window: the grid is on in
        // the good file and its button bold, and switching off the flag alone makes the two
        // disagree.
        return withRecord(good, [](QJsonObject& r) { r[QStringLiteral("figure")] = figureWith(r, "GridShown", 0); });
    }) << disagrees + QStringLiteral("（モードとボタンの表示）");
    QTest::newRow("a vertex held") << Hostile([](const QByteArray& good) {
        return withRecord(good,
                          [](QJsonObject& r) { r[QStringLiteral("figure")] = figureWith(r, "GrabbedVertex", 2); });
    }) << disagrees + QStringLiteral("（モードとボタンの表示）");
    QTest::newRow("a readout row past the polygon shown") << Hostile([](const QByteArray& good) {
        return withRecord(good, [](QJsonObject& r) {
            // The index 6 is the seventh row, which the polygon shown does not reach. Only its
            // labels are switched on; the other fields of the row stay as they were.
            QJsonArray rows = r[QStringLiteral("readoutShown")].toArray();
            QJsonObject row = rows[6].toObject();
            row[QStringLiteral("labels")] =
                QJsonArray{QJsonObject{{QStringLiteral("on"), true}}, QJsonObject{{QStringLiteral("on"), true}},
                           QJsonObject{{QStringLiteral("on"), true}}, QJsonObject{{QStringLiteral("on"), true}}};
            rows[6] = row;
            r[QStringLiteral("readoutShown")] = rows;
        });
    }) << disagrees + QStringLiteral("（角度の行）");
    // Pictures that are no whole PNG.
    QTest::newRow("a GIF for the picture") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        // A GIF of the picture's size: two colours, an image stream of one clear code and its end.
        QImage picture;
        // The size is read from the real picture, so that the GIF fits the lesson and its format
        // is what must be refused.
        picture.loadFromData(chunks[1], "PNG");
        // GIF stores its numbers low byte first, unlike PNG: a width of 840, which is 0x0348,
        // becomes the bytes 48 03.
        const auto le16 = [](int v) { return QByteArray(1, static_cast<char>(v & 0xFF)) + char((v >> 8) & 0xFF); };
        const QByteArray size = le16(picture.width()) + le16(picture.height());
        // The lengths 9 and 6 have to be given because these literals contain zero bytes, and a
        // QByteArray made from a plain literal pointer would end at the first one.
        const QByteArray gif = QByteArray("GIF89a") + size + QByteArray("\x80\0\0\xFF\xFF\xFF\0\0\0", 9) + ',' +
                               le16(0) + le16(0) + size + QByteArray("\0\x02\x01\x2C\0;", 6);
        chunks[1] = gif;
        return container("GAIKAKU\n", 1, chunks);
    }) << QStringLiteral("画像");
    // The functions run long after this loop has ended, so each captures its own `cut` by value.
    for (const int cut : {4, 4000}) {
        // 4: the stream's checksum alone; the decoder has every row and asks for no more.
        QTest::addRow("a picture whose image stream is cut by %d bytes", cut) << Hostile([cut](const QByteArray& good) {
            QList<QByteArray> chunks = goodChunks(good);
            chunks[1] = pngCut(chunks[1], cut);
            return container("GAIKAKU\n", 1, chunks);
        }) << QStringLiteral("画像");
    }
    QTest::newRow("a picture cut before its closing chunk") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        // Twelve bytes are the whole of an empty chunk: length, type and CRC, with no data
        // between.
        chunks[1].chop(12);  // IEND
        return container("GAIKAKU\n", 1, chunks);
    }) << QStringLiteral("画像");
    QTest::newRow("a picture followed by bytes") << Hostile([](const QByteArray& good) {
        QList<QByteArray> chunks = goodChunks(good);
        chunks[1] += QByteArray(40, 'z');
        return container("GAIKAKU\n", 1, chunks);
    }) << QStringLiteral("画像");
}

// Each row is tried twice: on the decoder alone, where the text of the error is checked, and then
// through a window, where the effect on the lesson is.
void LessonFilesTest::hostileFiles() {
    QFETCH(Hostile, make);
    QFETCH(QString, message);
    TestWindow source;
    // Some rows need the grid to be on in the good file, so this click has to stay.
    click(source->Command4);
    const QByteArray good = ui::encodeLessonFile(source.form->captureLesson());
    ui::LessonState decoded;
    QVERIFY(ui::decodeLessonFile(good, &decoded, nullptr));  // the file the rows spoil is good

    const QByteArray bytes = make(good);
    QString error;
    QVERIFY(!ui::decodeLessonFile(bytes, &decoded, &error));
    QVERIFY2(error.contains(message), qPrintable(error));

    // Through the window: one message, nothing changed, no step.
    TestWindow w;
    // Gives the window a lesson and an undo step of its own. With an untouched window, a refusal
    // that fell back to the start-up lesson would go unnoticed.
    Drag(*w.access, VertexAt(*w.access, 2), VertexAt(*w.access, 2) + QPointF(15, 15));
    const ui::LessonState before = w.form->captureLesson();
    const int steps = w->history().count();
    const QString path = dir_.filePath(QStringLiteral("hostile.gaikaku"));
    QVERIFY(ui::writeWholeFile(path, bytes, nullptr));
    // Refusal shows in two ways, the false result and the one notice, which must name the file.
    QVERIFY(!w.form->openLessonFile(path));
    QCOMPARE(w.services->notices.size(), 1);
    QVERIFY2(w.services->notices.front().contains(QStringLiteral("hostile.gaikaku")),
             qPrintable(w.services->notices.front()));
    COMPARE_LESSONS(w.form->captureLesson(), before);
    QCOMPARE(w->history().count(), steps);
}

void LessonFilesTest::failedWritesLeaveNothing_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("full");
    QTest::newRow("a folder that does not exist") << QStringLiteral("missing/deeper") << false;
    // The process may write no more than a few bytes: the disk is full as far as the write sees.
    QTest::newRow("a full disk") << QString() << true;
}

void LessonFilesTest::failedWritesLeaveNothing() {
    QFETCH(QString, folder);
    QFETCH(bool, full);
    QTemporaryDir where;
    const QString path = QDir(where.path()).filePath(folder + QStringLiteral("/lesson.gaikaku"));
    TestWindow w;
    testing::ShowActive(w.form.get());
    makeBusyLesson(w);
    w.services->saveAnswer = path;
    rlimit before{};
    // The old limit is kept so that it can be put back after the save.
    getrlimit(RLIMIT_FSIZE, &before);
    if (full) {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
        rlimit small = before;
        // Only the soft limit is lowered. A process may raise that again as far as its hard limit,
        // but without privileges it could not raise a lowered hard limit.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    if (full) {
        // Put back before any check, because a failed check returns from the function at once and
        // would leave the limit on for the rest of the run.
        setrlimit(RLIMIT_FSIZE, &before);
    }
    QCOMPARE(w.services->notices.size(), 1);
    QVERIFY2(w.services->notices.front().contains(QStringLiteral("保存できませんでした")),
             qPrintable(w.services->notices.front()));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(where.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// A picture the PNG encoder refuses makes no lesson file at all, rather than one that cannot be opened
// again, and says so in the interface's language (the writer's own words are English).
void LessonFilesTest::refusedPicturesMakeNoFile_data() {
    QTest::addColumn<bool>("asBackground");
    QTest::addColumn<QImage>("refused");
    // The writer refuses an empty image itself; libpng refuses a width past its limit of a million.
    const QImage tooWide(1000001, 1, QImage::Format_RGB32);
    // A null image has no size and no pixels, while the wide one is a proper image that only the
    // PNG format cannot take.
    QTest::newRow("no picture") << false << QImage();
    QTest::newRow("picture wider than PNG takes") << false << tooWide;
    // The same image in the other place, so that both of the lesson's pictures are shown to be
    // checked.
    QTest::newRow("background wider than PNG takes") << true << tooWide;
}

void LessonFilesTest::refusedPicturesMakeNoFile() {
    QFETCH(bool, asBackground);
    QFETCH(QImage, refused);
    const QString why = QStringLiteral("絵を PNG 形式にできませんでした");

    // Filled beforehand, so that a refused encoding which cleared the output or wrote part of it
    // would show.
    QByteArray bytes("untouched");
    QString error;
    QVERIFY(!ui::encodePng(refused, &bytes, &error));
    QCOMPARE(bytes, QByteArray("untouched"));
    QCOMPARE(error, why);

    TestWindow w;
    makeBusyLesson(w);
    ui::LessonState lesson = w.form->captureLesson();
    // Proves that the lesson encodes before the swap, so the refusal below can only come from the
    // image put in.
    QVERIFY(!ui::encodeLessonFile(lesson).isEmpty());  // the lesson as captured saves
    (asBackground ? lesson.background : lesson.picture) = refused;
    // Emptied so that the text checked below must come from this call and not from encodePng
    // above.
    error.clear();
    // An empty array is how a failed encoding shows, and it must come with a reason.
    QCOMPARE(ui::encodeLessonFile(lesson, &error), QByteArray());
    QCOMPARE(error, why);
}

// The class with Q_OBJECT is declared in a source file and not in a header, so moc's output has to
// be included after it, as the line below does.
EXTERIOR_ANGLES_TEST_MAIN(LessonFilesTest)
#include "tst_lesson_files.moc"
