// What assistive technology finds through Qt's accessibility interface: the role, name and
// description of the controls, the readout sentences after a drag, and
// the reading order of the window's children.
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

namespace {

QAccessibleInterface* Interface(testing::Form1Access form, const QString& name) {
    QObject* object =
        name == form.window.objectName() ? static_cast<QObject*>(&form.window) : form.window.findChild<QWidget*>(name);
    return object == nullptr ? nullptr : QAccessible::queryAccessibleInterface(object);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void readoutSentencesFollowADrag();
    void readingOrder();
};

void AccessibilityTest::controls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");  // its beginning; empty: none
    QTest::newRow("window") << "Form1" << int(QAccessible::Window) << "多角形と角 (by t.Wabri)"
                            << "";
    QTest::newRow("drawing area") << "gamen" << int(QAccessible::Canvas) << "多角形の図"
                                  << "五角形、頂点 5 個。";
    QTest::newRow("line colour red") << "Option2_0" << int(QAccessible::RadioButton) << "直線の色 赤"
                                     << "";
    QTest::newRow("line colour black") << "Option2_3" << int(QAccessible::RadioButton) << "直線の色 黒"
                                       << "";
    QTest::newRow("thick red") << "Option1_4" << int(QAccessible::RadioButton) << "太字 赤"
                               << "";
    QTest::newRow("thin red") << "Option1_0" << int(QAccessible::RadioButton) << "細字 赤"
                              << "";
    QTest::newRow("thin eraser") << "Option1_3" << int(QAccessible::RadioButton) << "細字 消しゴム"
                                 << "";
    QTest::newRow("thick eraser") << "Option1_7" << int(QAccessible::RadioButton) << "太字 消しゴム"
                                  << "";
    QTest::newRow("thick purple") << "Option1_11" << int(QAccessible::RadioButton) << "太字 紫"
                                  << "";
    QTest::newRow("slot 1") << "Check1_0" << int(QAccessible::CheckBox) << "直線 1"
                            << "直線 1 が引かれているとき";
    QTest::newRow("slot 8") << "Check1_7" << int(QAccessible::CheckBox) << "直線 8"
                            << "直線 8 が引かれているとき";
    QTest::newRow("straight line") << "Command5" << int(QAccessible::Button) << "直線"
                                   << "直線を引く";
    QTest::newRow("exit") << "Command2" << int(QAccessible::Button) << "終了"
                          << "終了する";
    // On Linux Qt names a list by its current entry.
    QTest::newRow("polygon list") << "Combo1" << int(QAccessible::ComboBox) << "五角形"
                                  << "多角形の種類";
    QTest::newRow("angle") << "Check2_0" << int(QAccessible::CheckBox) << "angle"
                           << "各頂点の外角を表示する";
    QTest::newRow("row A name") << "Label3_0" << int(QAccessible::StaticText) << "∠Ａの外角 82度"
                                << "";
    QTest::newRow("row E name") << "Label3_4" << int(QAccessible::StaticText) << "∠Ｅの外角 82度"
                                << "";
    QTest::newRow("total name") << "Label3_8" << int(QAccessible::StaticText) << "外角の合計 360度"
                                << "";
    QTest::newRow("row A value") << "Label5_0" << int(QAccessible::StaticText) << " 82"
                                 << "";
    QTest::newRow("degree sign") << "Label6_0" << int(QAccessible::StaticText) << "度"
                                 << "";
}

void AccessibilityTest::controls() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    testing::TestWindow window;
    QAccessibleInterface* iface = Interface(*window.form, control);
    QVERIFY(iface != nullptr);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    const QString actual = iface->text(QAccessible::Description);
    if (description.isEmpty()) {
        QVERIFY2(actual.isEmpty(), qPrintable(actual));
    } else {
        QVERIFY2(actual.startsWith(description), qPrintable(actual));
    }
}

void AccessibilityTest::readoutSentencesFollowADrag() {
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    window->Check2[0]->setChecked(true);
    window->Check2[1]->setChecked(true);
    // Vertex A of the pentagon from (400, 100) to (300, 160): the angles at E, A and B change.
    testing::press(*window.form, QPoint(400, 100));
    testing::moveHeld(*window.form, QPoint(350, 130));
    testing::moveHeld(*window.form, QPoint(300, 160));
    testing::release(*window.form, QPoint(300, 160));

    const QStringList letters = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ"};
    QStringList sentences;
    for (int row = 0; row < 5; ++row) {
        sentences << Interface(*window.form, QStringLiteral("Label3_%1").arg(row))->text(QAccessible::Name);
    }
    sentences << Interface(*window.form, QStringLiteral("Label3_8"))->text(QAccessible::Name);
    QStringList expected;
    for (int row = 0; row < 5; ++row) {
        expected << QStringLiteral("∠%1の外角 %2度").arg(letters[row], window->Label5[row]->text().trimmed());
    }
    expected << QStringLiteral("外角の合計 360度");
    QCOMPARE(sentences, expected);
    QVERIFY2(window->Label5[0]->text() != QStringLiteral(" 82"), "the drag did not change the angle at A");
    // The offscreen platform has no accessibility bridge, so the change events are checked on the
    // real bus (tests/system/accessibility_bus.sh).
}

void AccessibilityTest::readingOrder() {
    testing::TestWindow window;
    QAccessibleInterface* iface = Interface(*window.form, QStringLiteral("Form1"));
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        QVERIFY(child != nullptr);
        QCOMPARE(iface->indexOfChild(child), i);
        QCOMPARE(child->parent()->object(), static_cast<QObject*>(window.form.get()));
        names << child->object()->objectName();
    }
    // Every child widget of the window is there once.
    int widgets = 0;
    for (QObject* object : window.form->children()) {
        widgets += object->isWidgetType() && object->objectName() != QStringLiteral("focusRing") ? 1 : 0;
    }
    QCOMPARE(names.size(), widgets);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());

    const QStringList head = {"Label1",    "Command5",  "Option2_0",  "Option2_4",  "Option2_2", "Option2_1",
                              "Option2_3", "Check1_0",  "Check1_1",   "Check1_2",   "Check1_3",  "Check1_4",
                              "Check1_5",  "Check1_6",  "Check1_7",   "Command3",   "Label4_0",  "Option1_4",
                              "Option1_5", "Option1_6", "Option1_10", "Option1_11", "Option1_7", "Label4_1",
                              "Option1_0", "Option1_1", "Option1_2",  "Option1_8",  "Option1_9", "Option1_3",
                              "Command1",  "Command7",  "Command4",   "Combo1"};
    QCOMPARE(names.mid(0, head.size()), head);
    QStringList column;
    for (int row = 0; row < 8; ++row) {
        for (const char* label : {"Label3_%1", "Label8_%1", "Label5_%1", "Label6_%1"}) {
            column << QString::fromLatin1(label).arg(row);
        }
    }
    column << "Label8_8"
           << "Label3_8"
           << "Label5_8"
           << "Label6_8";
    QCOMPARE(names.mid(head.size(), column.size()), column);
    const QStringList tail = {"Check2_0", "Check2_1", "Check3", "Command6", "Command2", "gamen"};
    QCOMPARE(names.mid(head.size() + column.size()), tail);
}

EXTERIOR_ANGLES_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
