// The interface in English: which desktops get it, every caption fitting the design's controls with
// no glyph clipped, the screen reader's sentences and the menu in English, and a switch of language
// while the program runs that changes every text at once and nothing of the lesson.
#include "lesson/LessonFile.h"
#include "tests/support/TestSupport.h"
#include "text/Language.h"
#include "text/LessonViewSentences.h"
#include "text/Sentences.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

using ui::Language;

// Every text the window shows or gives assistive technology and the menu, by where it is.
QMap<QString, QString> interfaceTexts(ui::Form1& window) {
    // Texts are filed under keys built from object names, so snapshots taken in two languages can
    // be compared key by key. A key must therefore not depend on the language, and insert() keeps
    // just the last text if two widgets share a name.
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("windowTitle"), window.windowTitle());
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        // A widget without a name has no key of its own: all such widgets would overwrite one
        // another under ".name" and ".description".
        if (name.isEmpty()) {
            continue;
        }
        if (const auto* label = qobject_cast<QLabel*>(widget)) {
            texts.insert(name + QStringLiteral(".text"), label->text());
        } else if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts.insert(name + QStringLiteral(".text"), button->text());
        } else if (const auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Each entry of the list gets its own key, so the ones not currently selected are
            // compared as well.
            for (int i = 0; i < combo->count(); ++i) {
                texts.insert(name + QStringLiteral(".item%1").arg(i), combo->itemText(i));
            }
        }
        texts.insert(name + QStringLiteral(".name"), widget->accessibleName());
        texts.insert(name + QStringLiteral(".description"), widget->accessibleDescription());
    }
    const QList<QAction*> actions = window.lessonMenu()->actions();
    // Actions are keyed by position, since their text is the very thing that changes. Separators
    // take up a number too, so the comparison relies on a switch leaving the order of the menu
    // alone.
    for (int i = 0; i < actions.size(); ++i) {
        texts.insert(QStringLiteral("menu%1").arg(i), actions[i]->text());
    }
    return texts;
}

// The room a control leaves its caption, in the window's coordinates: the style's contents rect,
// ended on the right where a control stacked above it begins (the design lets some option
// buttons reach under their right neighbour).
QRectF captionRoom(QWidget* widget) {
    // Worked out first in the widget's own coordinates, by asking the style with an option filled
    // in as the control would fill it, then moved into the parent's and cut back by the siblings
    // on top.
    QRect room;
    // Push buttons are tested first because they are abstract buttons as well; the branch below
    // would measure them as check boxes.
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        room = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                               &option, button);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        // The edit field is the part of the closed combo box beside the arrow, so the arrow's
        // width does not count as room for the text.
        room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    } else {
        room = widget->contentsRect();
    }
    // mapToParent() gives window coordinates only for direct children of the window, which is what
    // captionedControls() returns.
    QRectF inWindow(widget->mapToParent(room.topLeft()), QSizeF(room.size()));
    // Only a control over the line of text takes room from it.
    const QFontMetrics metrics(widget->font());
    // The line of text is taken as a band one ascent high around the middle of the room: with the
    // centre at y 100 and an ascent of 12 it covers y 94 to 105. A neighbour that overlaps the
    // control above or below that band costs the caption nothing.
    const int lineTop = inWindow.toRect().center().y() - metrics.ascent() / 2;
    const QRect line(inWindow.toRect().left(), lineTop, inWindow.toRect().width(), metrics.ascent());
    const QObjectList siblings = widget->parentWidget()->children();
    // Qt keeps child widgets in stacking order, bottom first, so the siblings that can cover this
    // widget are those after it in the list.
    for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (above == nullptr || above->isHidden() || above->isWindow() || !above->geometry().intersects(line)) {
            continue;
        }
        // A sibling starting right of the room's left edge ends the room there, and std::min keeps
        // the nearest one. A room from x 100 to 220 with neighbours at 200 and 180 ends at 180,
        // leaving 80 pixels. Siblings starting at or left of that edge are passed over.
        if (above->x() > inWindow.left()) {
            inWindow.setRight(std::min(inWindow.right(), static_cast<qreal>(above->x())));
        }
    }
    return inWindow;
}

// The captions to check: every control of the window with a caption of its own.
QList<QWidget*> captionedControls(ui::Form1& window) {
    QList<QWidget*> controls;
    // Direct children only: captionRoom() and the rendering in
    // captionsKeepClearOfTheirNeighbours() both treat a control's position as a position in the
    // window.
    for (QWidget* widget : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool captioned =
            qobject_cast<QAbstractButton*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr ||
            (qobject_cast<QLabel*>(widget) != nullptr && !widget->objectName().startsWith(QLatin1String("Label5")) &&
             widget->objectName() != QLatin1String("polygonListLabel"));
        if (captioned && !widget->objectName().isEmpty()) {
            controls << widget;
        }
    }
    return controls;
}

// The item number matters for a combo box alone. Any widget passed in must be a label, a button or
// a combo box, since the last line uses the cast without a check.
QString captionOf(QWidget* widget, int item) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    return qobject_cast<QComboBox*>(widget)->itemText(item);
}

bool hasJapanese(const QString& text) {
    // The ranges cover hiragana, katakana and the common ideographs. Signs such as ∠ and … lie
    // outside them, so they do not make a text Japanese by themselves.
    static const QRegularExpression kana(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]"));
    return text.contains(kana);
}

}  // namespace

// The interface language is one setting for the whole program, shared by all these tests. A test
// that needs English sets it before building its window, and cleanup() puts Japanese back for the
// next one.
class EnglishTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The language has to be noted here, after the set-up and
    // before any test or cleanup() changes it.
    void initTestCase() {
        testing::prepareApplication();
        startLanguage_ = ui::currentLanguage();
    }
    // Called after each test function and each data row, also when one fails.
    // switchingChangesEveryTextAndNothingElse() sets no language itself and counts on finding
    // Japanese.
    void cleanup() { ui::setInterfaceLanguage(Language::Japanese); }

    void startsInTheDesktopsLanguage();
    void languageOfTheLocale_data();
    void languageOfTheLocale();
    void languageOfTheEnvironment_data();
    void languageOfTheEnvironment();
    void everyCaptionFits();
    void captionsKeepClearOfTheirNeighbours();
    void switchingChangesEveryTextAndNothingElse();
    void sentencesAndMenuInEnglish();
    void everyCatalogueTextIsTranslated();

private:
    Language startLanguage_ = Language::Japanese;
};

// Run under ja_JP.UTF-8 and under en_US.UTF-8 (tests/CMakeLists.txt): the program's set-up takes
// the desktop's language, and the window starts in it.
void EnglishTest::startsInTheDesktopsLanguage() {
    // The expectation comes from LANG alone, though other variables can outrank it, as the rows of
    // languageOfTheEnvironment_data() show; a run of this test must not let them name another
    // language.
    const bool english = qgetenv("LANG").startsWith("en");
    QCOMPARE(startLanguage_, english ? Language::English : Language::Japanese);
    ui::setInterfaceLanguage(startLanguage_);
    testing::TestWindow window;
    QCOMPARE(window->Label1->text(), english ? QStringLiteral("Exterior Angles") : QStringLiteral("多角形の外角"));
    QCOMPARE(window.form->windowTitle(),
             english ? QStringLiteral("Polygons and Angles (by t.Wabri)") : QStringLiteral("多角形と角 (by t.Wabri)"));
}

void EnglishTest::languageOfTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("english");
    // Region, encoding and modifier may follow the language code, after an underscore, hyphen, dot
    // or at sign, and letter case does not count.
    for (const char* name : {"en", "en_US.UTF-8", "en_GB", "en-GB", "en_IE@euro", "EN-us"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    }
    // Whatever is not English gets Japanese, including an empty name and the C locale. "enx" and
    // "eo" guard against a match on the first letters: only the whole code "en" counts.
    for (const char* name : {"", "C", "C.UTF-8", "POSIX", "ja_JP.UTF-8", "ja", "de_DE.UTF-8", "eo", "enx", "fr-CA"}) {
        // The empty locale gets a row title of its own, so that it can be recognised in the test's
        // output.
        QTest::newRow(*name != '\0' ? name : "(none)") << QString::fromLatin1(name) << false;
    }
}

void EnglishTest::languageOfTheLocale() {
    QFETCH(QString, locale);
    QFETCH(bool, english);
    QCOMPARE(ui::interfaceLanguage(locale) == Language::English, english);
}

void EnglishTest::languageOfTheEnvironment_data() {
    QTest::addColumn<QStringList>("settings");  // LC_ALL, LC_MESSAGES, LANG, LANGUAGE
    QTest::addColumn<QString>("expected");
    // Each row fills the four variables in the order given above, an empty string meaning not set,
    // and names the value that must win. The last two rows pin down that LANGUAGE counts only
    // beside a real locale: under C, or with nothing else set, it is passed over.
    const struct {
        const char* row;
        QStringList settings;
        const char* expected;
    } rows[] = {
        {"LANG", {"", "", "en_US.UTF-8", ""}, "en_US.UTF-8"},
        {"LC_MESSAGES over LANG", {"", "ja_JP.UTF-8", "en_US.UTF-8", ""}, "ja_JP.UTF-8"},
        {"LC_ALL over all", {"en_GB.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", ""}, "en_GB.UTF-8"},
        {"LANGUAGE's first entry", {"", "", "ja_JP.UTF-8", "en_GB:ja"}, "en_GB"},
        {"LANGUAGE is ignored under C", {"", "", "C.UTF-8", "en"}, "C.UTF-8"},
        {"nothing set", {"", "", "", "en"}, ""},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.row) << row.settings << QString::fromLatin1(row.expected);
    }
}

void EnglishTest::languageOfTheEnvironment() {
    QFETCH(QStringList, settings);
    QFETCH(QString, expected);
    // Must stay in the same order as the settings of each data row, because both are read with the
    // same index.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    QByteArray saved[4];
    for (int i = 0; i < 4; ++i) {
        saved[i] = qgetenv(names[i]);
        qputenv(names[i], settings[i].toLocal8Bit());
    }
    const QString name = ui::environmentLocaleName();
    // The environment is put back before the comparison, since a failing QCOMPARE returns from the
    // function at once and would leave the row's values in force for the tests that follow.
    for (int i = 0; i < 4; ++i) {
        qputenv(names[i], saved[i]);
    }
    QCOMPARE(name, expected);
}

void EnglishTest::everyCaptionFits() {
    ui::setInterfaceLanguage(Language::English);
    testing::TestWindow window;
    window.form->show();
    // Clipped captions are gathered rather than failed one by one, so a single run lists them all
    // with their widths.
    QStringList clipped;
    int checked = 0;
    for (QWidget* control : captionedControls(*window.form)) {
        auto* combo = qobject_cast<QComboBox*>(control);
        // A combo box is measured once for each of its entries, any other control once;
        // captionOf() ignores the item number for those.
        for (int item = 0; item < (combo != nullptr ? combo->count() : 1); ++item) {
            const QString caption = captionOf(control, item);
            if (caption.isEmpty()) {
                continue;
            }
            // The caption must really be the English one before its width means anything. Captions
            // that begin with the angle sign are let through with Japanese in them.
            QVERIFY2(!hasJapanese(caption) || caption.startsWith(QStringLiteral("∠")),
                     qPrintable(control->objectName() + QStringLiteral(": ") + caption));
            const QRectF room = captionRoom(control);
            // The width the text is laid out in, as the control lays it out.
            const qreal needed = QFontMetricsF(control->font()).horizontalAdvance(caption);
            ++checked;
            // For example, a caption 83.4 pixels wide in a room of 80 is reported as clipped; one
            // exactly as wide as its room still fits.
            if (needed > room.width()) {
                clipped << QStringLiteral("%1 \"%2\": %3 px in %4 px")
                               .arg(control->objectName(), caption)
                               .arg(needed, 0, 'f', 1)
                               .arg(room.width(), 0, 'f', 1);
            }
        }
    }
    // Keeps the test from passing on nothing: if the search for controls came back nearly empty,
    // no caption could be clipped. Entries of a combo box count one each.
    QVERIFY(checked > 40);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
}

// No caption's glyphs touch another control's: each shown control of the window, every readout row
// shown, is drawn alone, and no drawn pixel of one (anything but the window's green) comes within
// two pixels of a drawn pixel of another. Run at ratio 1, 1.5 and 2
// (tests/CMakeLists.txt): the glyphs' pixels differ between them.
void EnglishTest::captionsKeepClearOfTheirNeighbours() {
    ui::setInterfaceLanguage(Language::English);
    testing::TestWindow window;
    window.form->show();
    // The window has to be on screen before keys and clicks are sent, and before isVisible() can
    // be relied on to pick the controls to draw.
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    QTest::keyClick(window->Combo1, Qt::Key_End);  // the octagon: every row
    testing::click(window->Check2[0]);
    testing::click(window->Check2[1]);
    // Checks the set-up itself: the loop below skips hidden controls, so rows that had failed to
    // appear would go untested without a word.
    QVERIFY(window->Label3[7]->isVisible() && window->Label5[8]->isVisible());
    const qreal ratio = window.form->devicePixelRatioF();
    // Everything from here on is counted in device pixels: a window 640 wide at ratio 1.5 gives
    // images 960 wide.
    const QSize pixels = window.form->size() * ratio;
    QList<QWidget*> controls = captionedControls(*window.form);
    // The readout rows' values, which the captions sit beside.
    for (QWidget* widget : window.form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // captionedControls() leaves these labels out, so they are added here and each is compared
        // with all the others.
        if (widget->objectName().startsWith(QLatin1String("Label5"))) {
            controls << widget;
        }
    }
    // Which control drew each pixel first, -1 none.
    QList<int> owner(qsizetype(pixels.width()) * pixels.height(), -1);
    // These two lists run in parallel, and a control's index in them is the number written into
    // owner.
    QList<QWidget*> shown;
    QList<QList<QPoint>> drawn;
    for (QWidget* control : controls) {
        if (!control->isVisible()) {
            continue;
        }
        // Each image is the size of the whole window and the control is drawn at its own place in
        // it, so equal coordinates in two images mean the same spot. The window's background is
        // not asked for and stays transparent.
        QImage alone(pixels, QImage::Format_ARGB32_Premultiplied);
        alone.setDevicePixelRatio(ratio);
        alone.fill(Qt::transparent);
        control->render(&alone, control->pos(), QRegion(), QWidget::DrawChildren);
        QList<QPoint> points;
        for (int y = 0; y < alone.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(alone.constScanLine(y));
            for (int x = 0; x < alone.width(); ++x) {
                // The mask drops the alpha byte before the colour is compared. The format is
                // premultiplied, so a half-transparent green is stored with smaller values,
                // differs from the full one and counts as drawn.
                if (qAlpha(line[x]) != 0 && (line[x] & 0xFFFFFFU) != 0xC0FFC0U) {
                    points << QPoint(x, y);
                    // Row by row: in an image 960 wide, the pixel at x 10, y 2 is cell 1930.
                    // Widening y first keeps the product out of int range limits.
                    int& cell = owner[qsizetype(y) * pixels.width() + x];
                    // The control is appended to shown only after its pixels are read, so the
                    // present size is the index it is about to get. A pixel drawn by two controls
                    // stays with the first; the second finds it when its own points are searched.
                    cell = cell == -1 ? int(shown.size()) : cell;
                }
            }
        }
        shown << control;
        drawn << points;
    }
    // A value and its degree sign are one reading, set close by design.
    const auto oneReading = [](const QWidget* a, const QWidget* b) {
        // A name is split after six characters: Label5_3 and Label6_3 share the rest "_3" and have
        // the two prefixes wanted. Comparing sets makes the order of the arguments irrelevant.
        const QString x = a->objectName(), y = b->objectName();
        return x.mid(6) == y.mid(6) &&
               QSet<QString>{x.left(6), y.left(6)} == QSet<QString>{QStringLiteral("Label5"), QStringLiteral("Label6")};
    };
    // Two pixels of the window's green at least between them.
    const int reach = 2;
    QStringList touching;
    for (int index = 0; index < drawn.size(); ++index) {
        // A set, so that a pair touching at many pixels is reported once.
        QSet<int> neighbours;
        for (const QPoint& p : drawn[index]) {
            // Searches the five by five square around the point. Drawn pixels at x 10 and 12 are
            // too close; at 10 and 13 the two blank ones between them are enough.
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const QPoint q = p + QPoint(dx, dy);
                    // Without the bounds check, x -1 would read the last cell of the row above and
                    // find a neighbour at the opposite edge.
                    if (q.x() >= 0 && q.y() >= 0 && q.x() < pixels.width() && q.y() < pixels.height()) {
                        neighbours << owner[qsizetype(q.y()) * pixels.width() + q.x()];
                    }
                }
            }
        }
        for (const int other : neighbours) {
            // Only controls drawn earlier count, which rules out empty cells at -1 and the control
            // itself, and reports a pair from its later member alone.
            if (other >= 0 && other < index && !oneReading(shown[index], shown[other])) {
                touching << QStringLiteral("%1 \"%2\" and %3 \"%4\"")
                                .arg(shown[other]->objectName(), captionOf(shown[other], 0), shown[index]->objectName(),
                                     captionOf(shown[index], 0));
            }
        }
    }
    QVERIFY2(touching.isEmpty(), qPrintable(touching.join(QStringLiteral("; "))));
}

void EnglishTest::switchingChangesEveryTextAndNothingElse() {
    testing::TestWindow window;
    window.form->show();
    auto& form = *window.access;
    // A lesson under way: a vertex moved, the readouts shown, the grid on.
    testing::Pointer pointer(form);
    const QPointF vertex(form.state().VertexX[1], form.state().VertexY[1]);
    pointer.press(vertex);
    pointer.move(vertex + QPointF(37, -21));
    pointer.release(vertex + QPointF(37, -21));
    form.Check2[0]->click();
    form.Command4->click();
    // The state to compare with is taken after the lesson is under way, so that a switch which
    // reset the window to its starting screen would show up.
    const QMap<QString, QString> japanese = interfaceTexts(*window.form);
    const ui::LessonState before = form.window.captureLesson();
    const int steps = form.history().stack().count();
    const int index = form.history().stack().index();
    const QImage window1 = window.form->grab().toImage();

    // Looked up by object name because its text changes with the language, first among the menu's
    // own children and then in the whole window.
    QAction* language = window.form->lessonMenu()->findChild<QAction*>(QStringLiteral("languageAction"));
    if (language == nullptr) {
        language = window.form->findChild<QAction*>(QStringLiteral("languageAction"));
    }
    QVERIFY(language != nullptr);
    // The entry names the language it would switch to, written in that language, so it reads
    // "English" now and "日本語" after the switch.
    QCOMPARE(language->text(), QStringLiteral("English"));
    language->trigger();
    // No event loop is running here, so change events still in the queue are delivered by hand;
    // otherwise the texts could be read before the widgets had renewed them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(ui::currentLanguage(), Language::English);
    const QMap<QString, QString> english = interfaceTexts(*window.form);
    QStringList unchanged;
    for (auto it = japanese.cbegin(); it != japanese.cend(); ++it) {
        // Only texts with Japanese in them have to change: numbers and other neutral texts may
        // read the same in both languages.
        if (hasJapanese(it.value()) && english.value(it.key()) == it.value()) {
            unchanged << it.key();
        }
        // Second check, on the English side: once each angle sign with its next two characters and
        // the menu's "日本語" are taken out, no Japanese may remain. This also catches a text that
        // changed but was translated in part.
        if (hasJapanese(english.value(it.key()).remove(QRegularExpression(QStringLiteral("∠..|日本語"))))) {
            unchanged << it.key() + QStringLiteral(" (") + english.value(it.key()) + QLatin1Char(')');
        }
    }
    QVERIFY2(unchanged.isEmpty(), qPrintable(unchanged.join(QStringLiteral(", "))));
    QCOMPARE(english.value(QStringLiteral("Check2_0.text")), QStringLiteral("angle"));
    QCOMPARE(english.value(QStringLiteral("Check3.text")), QStringLiteral("nonClear"));
    COMPARE_LESSONS(form.window.captureLesson(), before);
    // Both numbers are needed: the count would show a step added by the switch, the index a step
    // undone or redone by it.
    QCOMPARE(form.history().stack().count(), steps);
    QCOMPARE(form.history().stack().index(), index);
    QCOMPARE(language->text(), QStringLiteral("日本語"));

    language->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(ui::currentLanguage(), Language::Japanese);
    const QMap<QString, QString> back = interfaceTexts(*window.form);
    // Going back is compared for every key, not just the Japanese ones, so a text that failed to
    // return is found whatever it holds.
    for (auto it = japanese.cbegin(); it != japanese.cend(); ++it) {
        QCOMPARE(back.value(it.key()), it.value());
    }
    COMPARE_LESSONS(form.window.captureLesson(), before);
    QCOMPARE(form.history().stack().count(), steps);
    // The window back in Japanese is the window before the switch, pixel for pixel.
    QCOMPARE(window.form->grab().toImage(), window1);
}

void EnglishTest::sentencesAndMenuInEnglish() {
    ui::setInterfaceLanguage(Language::English);
    testing::TestWindow window;
    auto& form = *window.access;
    // The readout pads its number with a space on the left; the sentence must not carry that
    // padding along.
    QCOMPARE(ui::readoutSentence(0, QStringLiteral(" 72")), QStringLiteral("Exterior angle at A 72 degrees"));
    QCOMPARE(ui::readoutSentence(8, QStringLiteral("360")), QStringLiteral("Sum of the exterior angles 360 degrees"));
    QCOMPARE(ui::vertexSentence(1, QStringLiteral("80"), {{0, QStringLiteral("64")}, {2, QStringLiteral("90")}}),
             QStringLiteral("Vertex B, exterior angle 80 degrees. Other exterior angles changed: "
                            "∠A 64 degrees; ∠C 90 degrees"));
    // Index 2 is vertex C, and the position is spoken in whole pixels: 100.4 becomes 100 and 200.6
    // becomes 201.
    QCOMPARE(ui::figureDropSentence(2, 100.4, 200.6, 5, 5),
             QStringLiteral("Exterior angle at C put down at x 100, y 201. All exterior angles meet at one point and "
                            "make one full turn without gaps. The exterior angles add up to 360 degrees"));
    QCOMPARE(ui::modeSentence(form.Command5->text(), true), QStringLiteral("Line on"));
    QVERIFY(form.gamen->accessibleDescription().startsWith(QStringLiteral("Pentagon, 5 vertices.")));
    QVERIFY(form.gamen->accessibleDescription().contains(QStringLiteral("Ctrl+Z undoes")));
    // The first 20 characters are the fixed part, up to and including the space after A; the angle
    // that follows is left out of the comparison.
    QCOMPARE(form.Label3[0]->accessibleName().left(20), QStringLiteral("Exterior angle at A "));
    QStringList menu;
    for (QAction* action : window.form->lessonMenu()->actions()) {
        if (!action->isSeparator()) {
            menu << action->text();
        }
        // Each key of the menu is named in the English description too ("Ctrl+E makes it regular").
        const QString keys = action->shortcut().toString(QKeySequence::PortableText);
        if (!keys.isEmpty()) {
            // The space after the keys makes the match whole: "Ctrl+S" is not found inside
            // "Ctrl+Shift+S".
            QVERIFY2(form.gamen->accessibleDescription().contains(keys + QLatin1Char(' ')), qPrintable(keys));
        }
    }
    // The order counts as well as the wording, and the last entry offers the other language.
    QCOMPARE(menu, QStringList({"Undo", "Redo", "Copy Figure", "Copy Window", "Save as Picture…", "Save Lesson…",
                                "Open Lesson…", "Show Interior Angles", "Cut into Triangles", "Make Regular",
                                "Show One Exterior Angle", "Walk Round", "Shrink to a Point", "Play or Pause",
                                "One Step", "Change Speed", "日本語"}));
    // A notice: a file that is no lesson file, opened.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("notes.gaikaku")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a lesson");
    file.close();
    QVERIFY(!window.form->openLessonFile(file.fileName()));
    // value() gives an empty text if no notice was raised, so that case fails the comparison
    // instead of reading past the end.
    QCOMPARE(window.services->notices.value(0),
             QStringLiteral("Open Lesson: notes.gaikaku cannot be opened: not a lesson file"));
    // And one that contradicts itself: its vertex count is not the polygon's.
    ui::LessonState lesson = window.form->captureLesson();
    // The window still holds its pentagon, so a count of 4 disagrees with the polygon saved beside
    // it. The file is otherwise well formed and so gets past the check that stopped the first one.
    lesson.record.figure.VertexCount = 4;
    QVERIFY(ui::writeWholeFile(file.fileName(), ui::encodeLessonFile(lesson), nullptr));
    QVERIFY(!window.form->openLessonFile(file.fileName()));
    QCOMPARE(window.services->notices.value(1),
             QStringLiteral("Open Lesson: notes.gaikaku cannot be opened: the lesson file contradicts itself (the "
                            "polygon and the number of vertices)"));
    // A polygon chosen from the English list is that polygon.
    form.Combo1->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand to have the polygon change.
    emit form.Combo1->activated(0);
    QCOMPARE(form.state().VertexCount, 3);
    QVERIFY(form.gamen->accessibleDescription().startsWith(QStringLiteral("Triangle, 3 vertices.")));
    // The table's heading shares its Japanese word with the polygon's name, not its English one.
    QCOMPARE(ui::polygonName(3), QStringLiteral("Triangle"));
    QCOMPARE(ui::trianglesTableHeader(), QStringList({"n", "triangles", "interior sum", "exterior sum"}));
}

// Every text of the English catalogue has its translation, and the program, switched to English,
// gives it: none is left unfinished when a text is added or changed in the code.
void EnglishTest::everyCatalogueTextIsTranslated() {
    QFile file(QStringLiteral(EXTERIOR_ANGLES_SOURCE_DIR "/ui/translations/exterior_angles_en.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    ui::setInterfaceLanguage(Language::English);
    QXmlStreamReader xml(&file);
    // These carry over from one element to the next: the context holds for all messages below it,
    // while source and comment belong to a single message.
    QString context, source, comment;
    int messages = 0;
    // A malformed file ends the loop early just as the end of the document does; the check after
    // the loop tells the two apart.
    while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Cleared at the start of each message because the comment is optional; one left from
            // the message before would make the lookup below ask for the wrong text.
            source.clear();
            comment.clear();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("comment")) {
            comment = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attribute is read first, since readElementText() moves the reader on to the end
            // tag, where there are no attributes.
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            const QString translation = xml.readElementText();
            const QString where = context + QStringLiteral(": ") + source;
            QVERIFY2(!unfinished && !translation.isEmpty(), qPrintable(where));
            const QByteArray sourceBytes = source.toUtf8();
            const QByteArray commentBytes = comment.toUtf8();
            // Looks the text up as the running program does. translate() hands back the source
            // when it finds nothing, so an entry absent from the loaded catalogue fails unless its
            // translation equals the source. The comment tells apart equal sources with different
            // meanings, and null stands for none.
            QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), sourceBytes.constData(),
                                                 comment.isEmpty() ? nullptr : commentBytes.constData()),
                     translation);
            ++messages;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Guards against a pass on a catalogue in which hardly any message was found.
    QVERIFY(messages > 100);
}

// Supplies main() and creates the application object before the tests run, so initTestCase() can
// already rely on it.
QTEST_MAIN(EnglishTest)
#include "tst_english.moc"
