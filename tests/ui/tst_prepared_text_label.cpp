// The label that draws its text from prepared glyphs (the readouts, the vertex letters): it must
// show every text exactly as a plain QLabel of the same font, colours, alignment and size shows it,
// follow every change of text, font, colour and size, and stay a label for assistive technology.
#include "tests/support/TestSupport.h"
#include "ui/canvas/PreparedTextLabel.h"
#include "ui/window/Fonts.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QtTest>

namespace {

// Both labels side by side on one green parent, so that each is painted over the same background.
struct Pair {
    // Owns both labels: they are deleted with it, so the two pointers below need no clean-up.
    QWidget parent;
    QLabel* plain;
    ui::PreparedTextLabel* readout;

    // The colours are set on the parent alone and reach the labels by palette inheritance; a test
    // that wants others sets them on each label.
    Pair(const QFont& font, Qt::Alignment alignment, Qt::TextFormat format) {
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
        palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x40));
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        parent.resize(400, 120);
        plain = new QLabel(&parent);
        readout = new ui::PreparedTextLabel(&parent);
        for (QLabel* label : {plain, static_cast<QLabel*>(readout)}) {
            label->setFont(font);
            label->setAlignment(alignment);
            label->setTextFormat(format);
        }
    }

    // Both labels get the box measured from the plain one, so a different size hint cannot mix
    // into the pixel comparison. A default QSize is invalid and asks for that hint. The second
    // label starts at x 200, so boxes up to 200 wide do not overlap.
    void show(const QString& text, QSize size) {
        plain->setText(text);
        readout->setText(text);
        const QSize box = size.isValid() ? size : plain->sizeHint();
        plain->setGeometry(0, 0, box.width(), box.height());
        readout->setGeometry(200, 0, box.width(), box.height());
    }

    // grab() renders the label without the window being shown. One common format lets the images
    // be compared directly.
    QImage image(QLabel* label) { return label->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

QFont Face(const QString& family, double points, bool bold) {
    QFont font(ui::interfaceFamily(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

// One test compares single texts in a fresh pair, the next drives one pair through a chain of
// changes, where leftovers of an earlier text could show, and the last asks the accessibility
// interface.
class TestPreparedTextLabel : public QObject {
    Q_OBJECT
private slots:
    void samePixelsAsLabel_data();
    void samePixelsAsLabel();
    void followsSetText();
    void accessibleAsLabel();
};

void TestPreparedTextLabel::samePixelsAsLabel_data() {
    QTest::addColumn<QFont>("font");
    // Alignment and format travel as plain ints and are turned back into their Qt types when the
    // pair is built.
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("opaque");
    const QFont value = Face(ui::kGothic, 36, false);
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int plain = Qt::PlainText;
    // The window's value labels: fitted width, 48 rows high.
    for (const char* text : {" 82", "111", "360", " 0", "-12", " 7", "179", "  1"}) {
        QTest::addRow("value \"%s\"", text) << value << right << plain << QString::fromLatin1(text) << QSize() << false;
        // The same text in a box of explicit size, its advance plus one wide and 48 high, instead
        // of the plain label's size hint.
        QTest::addRow("value \"%s\" in the value box", text)
            << value << right << plain << QString::fromLatin1(text)
            << QSize(QFontMetrics(value).horizontalAdvance(QString::fromLatin1(text)) + 1, 48) << false;
    }
    QTest::newRow("value wider than its box")
        << value << right << plain << QStringLiteral("1234") << QSize(60, 48) << false;
    QTest::newRow("name, bold") << Face(ui::kGothic, 18, true) << left << int(Qt::AutoText) << QStringLiteral("∠Ｃ")
                                << QSize() << false;
    QTest::newRow("suffix, small bold") << Face(ui::kGothic, 12, true) << left << int(Qt::AutoText)
                                        << QStringLiteral("の外角") << QSize(70, 30) << false;
    QTest::newRow("centred, top") << Face(ui::kMincho, 21.75, true) << int(Qt::AlignHCenter | Qt::AlignTop) << plain
                                  << QStringLiteral("Ｅ") << QSize(50, 40) << false;
    QTest::newRow("bottom") << value << int(Qt::AlignLeft | Qt::AlignBottom) << plain << QStringLiteral("90")
                            << QSize(90, 70) << false;
    // What the prepared glyphs leave to QLabel.
    QTest::newRow("rich text") << value << right << int(Qt::AutoText) << QStringLiteral("<b>1</b>2") << QSize()
                               << false;
    QTest::newRow("two lines") << value << right << plain << QStringLiteral("1\n2") << QSize() << false;
    QTest::newRow("empty") << value << right << plain << QString() << QSize(40, 48) << false;
    // A vertex letter on its own white background.
    QTest::newRow("letter on white") << Face(ui::kMincho, 21.75, true) << left << plain << QStringLiteral("Ｂ")
                                     << QSize() << true;
}

void TestPreparedTextLabel::samePixelsAsLabel() {
    QFETCH(QFont, font);
    QFETCH(int, alignment);
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QSize, size);
    QFETCH(bool, opaque);
    Pair pair(font, Qt::Alignment(alignment), Qt::TextFormat(format));
    // The white is set on each label itself, because the palette inherited from the parent is
    // green; the automatic filling then paints it.
    for (QLabel* label : {pair.plain, static_cast<QLabel*>(pair.readout)}) {
        if (opaque) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, Qt::white);
            label->setPalette(palette);
            label->setAutoFillBackground(true);
        }
    }
    pair.show(text, size);
    const QImage expected = pair.image(pair.plain);
    const QImage actual = pair.image(pair.readout);
    // Has to come before the count: the loops take their bounds from one image and read the same
    // coordinates in the other.
    QCOMPARE(actual.size(), expected.size());
    // The count in the message helps to tell a stray edge pixel from a text drawn wrongly.
    if (actual != expected) {
        int differing = 0;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                differing += actual.pixel(x, y) != expected.pixel(x, y);
            }
        }
        QFAIL(qPrintable(QStringLiteral("%1 pixels differ from a QLabel's").arg(differing)));
    }
}

void TestPreparedTextLabel::followsSetText() {
    // A changed text, font, colour or size is drawn anew, never from the glyphs prepared before.
    Pair pair(Face(ui::kGothic, 36, false), Qt::AlignRight | Qt::AlignVCenter, Qt::PlainText);
    pair.show(QStringLiteral(" 72"), QSize(90, 48));
    const QImage before = pair.image(pair.readout);
    pair.show(QStringLiteral("108"), QSize(90, 48));
    QCOMPARE(pair.readout->text(), QStringLiteral("108"));
    // Shows that the picture follows the text at all; the comparison with the plain label then
    // shows that it is right.
    QVERIFY(pair.image(pair.readout) != before);
    QCOMPARE(pair.image(pair.readout), pair.image(pair.plain));

    pair.show(QStringLiteral(" 72"), QSize(90, 48));
    QCOMPARE(pair.image(pair.readout), before);

    // More texts than the label keeps glyphs for: each still shows as itself.
    for (int i = 0; i < static_cast<int>(ui::PreparedTextLabel::kKeptTexts) + 40; ++i) {
        pair.show(QString::number(i), QSize(90, 48));
        // Taken on every turn, though compared on few: the grab is what makes the label draw, so
        // all kKeptTexts + 40 texts pass through it. Compared are the multiples of 37 and i =
        // kKeptTexts - 1, the text that makes the number drawn in this loop equal to kKeptTexts.
        const QImage shown = pair.image(pair.readout);
        if (i % 37 == 0 || i + 1 == static_cast<int>(ui::PreparedTextLabel::kKeptTexts)) {
            QCOMPARE(shown, pair.image(pair.plain));
        }
    }
    // More than kKeptTexts other texts were drawn since this one. Whether its glyphs are still
    // kept or are prepared again, the picture must be the same.
    pair.show(QStringLiteral(" 72"), QSize(90, 48));
    QCOMPARE(pair.image(pair.readout), before);

    // The text is not set again from here on: font and palette, then size, then the enabled state
    // have to bring about the new picture by themselves.
    for (QLabel* label : {pair.plain, static_cast<QLabel*>(pair.readout)}) {
        label->setFont(Face(ui::kGothic, 18, true));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
    }
    QCOMPARE(pair.image(pair.readout), pair.image(pair.plain));
    for (QLabel* label : {pair.plain, static_cast<QLabel*>(pair.readout)}) {
        label->resize(120, 30);
    }
    QCOMPARE(pair.image(pair.readout), pair.image(pair.plain));
    for (QLabel* label : {pair.plain, static_cast<QLabel*>(pair.readout)}) {
        // A disabled label takes its colours from the palette's disabled group, while text, font
        // and size stay as they are.
        label->setEnabled(false);
    }
    QCOMPARE(pair.image(pair.readout), pair.image(pair.plain));
}

void TestPreparedTextLabel::accessibleAsLabel() {
    QWidget parent;
    auto* label = new ui::PreparedTextLabel(QStringLiteral(" 82"), &parent);
    parent.show();
    // The interface belongs to Qt's accessibility cache and is not deleted here. It is queried
    // once and kept, so the second name must come from the label's text at the time of asking.
    QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(label);
    QVERIFY(readout != nullptr);
    QCOMPARE(readout->role(), QAccessible::StaticText);
    QCOMPARE(readout->text(QAccessible::Name), QStringLiteral(" 82"));
    label->setText(QStringLiteral("111"));
    QCOMPARE(readout->text(QAccessible::Name), QStringLiteral("111"));
}

QTEST_MAIN(TestPreparedTextLabel)
#include "tst_prepared_text_label.moc"
