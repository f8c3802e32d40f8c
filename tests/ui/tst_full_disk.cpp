// Saving where the disk cannot take the file: a small file system of the test's own, full or nearly
// full, read-only, a folder the user may not write into, and a file size limit. Every kind of file
// the program writes (the picture, the lesson file, the page as a PDF file) is whole on the disk or
// not there, an old file of that name stays byte for byte as it was, and the user is told why in
// Japanese.
//
// The file systems are tmpfs mounts in a mount namespace of the test process's own, so that none of
// them is seen outside it or outlives it. That needs root; without it those rows are skipped.
#include "tests/support/TestSupport.h"

#include "ui/print/WindowPrinting.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

using testing::Drag;
using testing::TestWindow;
using testing::VertexAt;

// Whether this process has a mount namespace of its own, where it may mount.
bool privateMounts = false;

// unshare() takes a new mount namespace only while the process has one thread: before Qt starts.
void enterPrivateMounts() {
    privateMounts =
        geteuid() == 0 && unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs of `bytes` over a fresh folder, gone with the object.
class SmallDisk {
public:
    bool mount(qint64 bytes, bool readOnly = false) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                           readOnly ? static_cast<unsigned long>(MS_RDONLY) : 0UL, options.constData()) == 0;
        return mounted_;
    }
    ~SmallDisk() {
        if (mounted_) {
            umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
        }
    }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Fills the disk, then gives `bytes` of it back: that much is free.
    bool leaveFree(qint64 bytes) {
        QFile filler(dir_.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            return false;
        }
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size()) {
        }
        return filler.resize(filler.size() - bytes) && free() == bytes;
    }
    qint64 free() const {
        struct statvfs about {};
        statvfs(QFile::encodeName(dir_.path()).constData(), &about);
        return qint64(about.f_bavail) * qint64(about.f_frsize);
    }
    // Everything in the folder but the filler.
    QStringList files() const {
        QStringList names =
            QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

QByteArray fileOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class Kind { Picture, Lesson, Pdf };

// Saves the window's picture, its lesson or its page to `path` the way a user does (the shortcut,
// or "印刷" with no printer and then "PDF ファイルに保存"); returns every message the user got.
QStringList save(TestWindow& w, Kind kind, const QString& path) {
    w.services->saveAnswer = path;
    w.services->notices.clear();
    switch (kind) {
    case Kind::Picture:
        QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
        return w.services->notices;
    case Kind::Lesson:
        QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        return w.services->notices;
    case Kind::Pdf: {
        testing::PrintAnswers answers;
        answers.save = true;
        answers.file = path;
        ui::WindowPrinting printing(answers.dialogs());
        w.services->onPrint = [&](QWidget* shown) { return printing.printWindow(shown); };
        w.services->answers = {QStringLiteral("太郎")};
        w->Command6->click();
        w.services->onPrint = nullptr;
        return w.services->notices + answers.told;
    }
    }
    return {};
}

const char* nameOf(Kind kind) {
    switch (kind) {
    case Kind::Picture:
        return "picture";
    case Kind::Lesson:
        return "lesson";
    case Kind::Pdf:
        return "pdf";
    }
    return "";
}

// What stops the write.
enum class Obstacle { NoRoom, LittleRoom, Overwrite, ReadOnly, NoPermission, SizeLimit };

}  // namespace

class FullDiskTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // No printer can take the page: "印刷" offers the PDF file.
        qputenv("CUPS_SERVER", QByteArrayLiteral("/nonexistent/exterior-angles-test/cups.sock"));
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
    }

    void wholeOrNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("obstacle");
        QTest::addColumn<QString>("cause");  // what the message must say
        const QString full = QStringLiteral("ディスクがいっぱいです");
        for (const Kind kind : {Kind::Picture, Kind::Lesson, Kind::Pdf}) {
            const auto row = [&](const char* what, Obstacle obstacle, const QString& cause) {
                QTest::addRow("%s, %s", nameOf(kind), what) << int(kind) << int(obstacle) << cause;
            };
            row("0 bytes free", Obstacle::NoRoom, full);
            row("4 KiB free", Obstacle::LittleRoom, full);
            row("overwriting a good file", Obstacle::Overwrite, full);
            row("read-only file system", Obstacle::ReadOnly, QStringLiteral("読み取り専用の場所です"));
            row("folder of another user", Obstacle::NoPermission, QStringLiteral("この場所を使う権限がありません"));
            row("file size limit", Obstacle::SizeLimit, QStringLiteral("ファイルが大きすぎます"));
        }
    }
    void wholeOrNothing() {
        QFETCH(int, kind);
        QFETCH(int, obstacle);
        QFETCH(QString, cause);
        const auto stop = Obstacle(obstacle);
        if (!privateMounts && stop != Obstacle::SizeLimit) {
            QSKIP("a file system of the test's own needs root");
        }
        SmallDisk disk;
        if (privateMounts) {
            QVERIFY(disk.mount(qint64{8} << 20, stop == Obstacle::ReadOnly));
        }
        const QString path = disk.filePath(QStringLiteral("saved.file"));
        TestWindow w;
        testing::ShowActive(w.form.get());

        QByteArray old;
        if (stop == Obstacle::Overwrite) {
            const QStringList told = save(w, Kind(kind), path);
            QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
            old = fileOf(path);
            QVERIFY(!old.isEmpty());
            // The file to save now differs from the one on the disk.
            Drag(*w.access, VertexAt(*w.access, 2), VertexAt(*w.access, 2) + QPointF(30, 20));
        }
        if (stop == Obstacle::NoRoom) {
            QVERIFY(disk.leaveFree(0));
        } else if (stop == Obstacle::LittleRoom || stop == Obstacle::Overwrite) {
            QVERIFY(disk.leaveFree(4096));
        } else if (stop == Obstacle::NoPermission) {
            // Root writes into any folder: the save runs as another user, into root's folder.
            QVERIFY(QFile::setPermissions(disk.filePath(QString()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                                        QFileDevice::ExeOther));
        }
        rlimit sizeLimit{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &sizeLimit), 0);
        if (stop == Obstacle::SizeLimit) {
            // The writer itself keeps SIGXFSZ from ending the program: the test leaves it as it is.
            rlimit lowered = sizeLimit;
            lowered.rlim_cur = 4096;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &lowered), 0);
        }
        if (stop == Obstacle::NoPermission) {
            QCOMPARE(seteuid(65534), 0);
        }
        const QStringList told = save(w, Kind(kind), path);
        if (stop == Obstacle::NoPermission) {
            QCOMPARE(seteuid(0), 0);
        }
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &sizeLimit), 0);

        QCOMPARE(told.size(), 1);
        QVERIFY2(told.front().contains(cause), qPrintable(told.front()));
        QVERIFY2(!told.front().contains(QStringLiteral("未知")), qPrintable(told.front()));
        if (stop == Obstacle::Overwrite) {
            QCOMPARE(disk.files(), QStringList{QStringLiteral("saved.file")});
            QVERIFY(fileOf(path) == old);
        } else {
            // Neither the file nor a temporary file of it.
            QCOMPARE(disk.files(), QStringList());
        }
    }

    // The same saves with room enough: whole files, nothing else left in the folder.
    void roomEnough_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("picture") << int(Kind::Picture) << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("lesson") << int(Kind::Lesson) << QByteArray("GAIKAKU\n");
        QTest::newRow("pdf") << int(Kind::Pdf) << QByteArray("%PDF-");
    }
    void roomEnough() {
        QFETCH(int, kind);
        QFETCH(QByteArray, magic);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.file"));
        TestWindow w;
        testing::ShowActive(w.form.get());
        const QStringList told = save(w, Kind(kind), path);
        QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
        const QByteArray bytes = fileOf(path);
        QVERIFY(bytes.startsWith(magic));
        if (Kind(kind) == Kind::Pdf) {
            QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("saved.file")});
    }

    // Opening a file that is not there, or through a link to nothing, says that it is not found.
    void missingFileIsNotFound_data() {
        QTest::addColumn<bool>("link");
        QTest::newRow("no file") << false;
        QTest::newRow("link to nothing") << true;
    }
    void missingFileIsNotFound() {
        QFETCH(bool, link);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lesson.gaikaku"));
        if (link) {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.gaikaku")), path));
        }
        TestWindow w;
        QVERIFY(!w.form->openLessonFile(path));
        QCOMPARE(w.services->notices.size(), 1);
        QVERIFY2(w.services->notices.front().contains(QStringLiteral("ファイルが見つかりません")),
                 qPrintable(w.services->notices.front()));
        QVERIFY2(!w.services->notices.front().contains(QStringLiteral("ファイルではありません")),
                 qPrintable(w.services->notices.front()));
    }
};

int main(int argc, char** argv) {
    enterPrivateMounts();
    QApplication application(argc, argv);
    testing::prepareApplication();
    FullDiskTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_full_disk.moc"
