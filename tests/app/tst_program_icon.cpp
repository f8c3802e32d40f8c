// The program's window icon: the four sizes an X11 window manager is given, each a picture, read
// without the SVG library or any image format plugin.
#include "app/StartUp.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

class ProgramIconTest : public QObject {
    Q_OBJECT
private slots:
    void everySizeIsAPicture() {
        app::SetProgramIcon();
        const QIcon icon = QGuiApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
        for (const QSize& size : icon.availableSizes()) {
            const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), size);
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
                }
            }
            // The drawing fills most of its square; an unreadable file would give an empty pixmap.
            QVERIFY2(opaque > image.width() * image.height() / 4, qPrintable(QString::number(opaque)));
        }
        QVERIFY2(!testing::isMapped("libQt6Svg"), "the icon loaded the SVG library");
        QVERIFY2(!testing::isMapped("/imageformats/"), "the icon loaded an image format plugin");
    }
};

QTEST_MAIN(ProgramIconTest)
#include "tst_program_icon.moc"
