// The desktop's environment does not change how the window looks: a style asked for by
// QT_STYLE_OVERRIDE is not taken, and a translation that reads right to left does not mirror it.
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QTranslator>

namespace {

// A translation that says its language is written right to left, as Qt's Arabic and Hebrew ones do.
class RightToLeftTranslation : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0 && qstrcmp(context, "QGuiApplication") == 0) {
            return QStringLiteral("RTL");
        }
        return QString();
    }
};

}  // namespace

class ApplicationLookTest : public QObject {
    Q_OBJECT
private slots:
    void styleIsFusionWhateverTheEnvironmentSays();
    void rightToLeftTranslationDoesNotMirror();
};

void ApplicationLookTest::styleIsFusionWhateverTheEnvironmentSays() {
    QCOMPARE(qgetenv("QT_STYLE_OVERRIDE"), QByteArray("Windows"));
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(window.form->style()->name(), QStringLiteral("fusion"));
    QCOMPARE(window->Check2[0]->style()->name(), QStringLiteral("fusion"));
}

void ApplicationLookTest::rightToLeftTranslationDoesNotMirror() {
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    const QImage before = window.form->grab().toImage();

    RightToLeftTranslation translation;
    QVERIFY(QCoreApplication::installTranslator(&translation));
    QCoreApplication::processEvents();
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QVERIFY(window.form->isLeftToRight());
    QVERIFY(window->Check2[0]->isLeftToRight());
    // The check box's indicator stays on the left of its caption: the picture is the same.
    QCOMPARE(window.form->grab().toImage(), before);
    QCoreApplication::removeTranslator(&translation);
}

int main(int argc, char** argv) {
    // As a desktop's environment might have it, before the application object reads it.
    qputenv("QT_STYLE_OVERRIDE", "Windows");
    QApplication application(argc, argv);
    testing::prepareApplication();
    ApplicationLookTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application_look.moc"
