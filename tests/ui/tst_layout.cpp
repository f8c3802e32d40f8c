// The main window as start-up leaves it: every control in its place with its caption and font, the
// hidden readout column and grid, and the state record of the initial screen.
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QtTest>

namespace {

constexpr int kSizedToText = -1;  // a label sized to its text: its size is its size hint

// The installed faces by their English names. A Japanese desktop lists them by their Japanese
// names ("IPA Pゴシック"), so a font is checked against the face the name resolves to.
const QString kGothicFace = QStringLiteral("IPAPGothic");
const QString kMinchoFace = QStringLiteral("IPAPMincho");

QString installedFace(const QString& name) {
    return QFontDatabase::hasFamily(name) ? QFontInfo(QFont(name)).family()
                                          : QStringLiteral("(%1 is not installed)").arg(name);
}
const QColor kWindowGreen(0xC0, 0xFF, 0xC0);

QWidget* Find(const testing::Form1Access& form, const QString& name) { return form.window.findChild<QWidget*>(name); }

QString Caption(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->currentText();
    }
    return {};
}

// Width left for the caption of a check box or option button once the style has drawn its indicator.
int CaptionRoom(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    return button->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button)
        .width();
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void captionsFitTheirBoxes();
    void window();
    void overlayObjects();
    void gridObjects();
    void readoutColumnHidden();
    void valueEndsWhereTheDegreeSignBegins_data();
    void valueEndsWhereTheDegreeSignBegins();
    void degreeSignIsVisible();
    void wideValuesLeaveNamesReadable();
    void wideValuesShowEveryGlyph_data();
    void wideValuesShowEveryGlyph();
    void recordAfterStartUp();
    void initialScreen();
};

void LayoutTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");  // width kSizedToText: sized to the caption
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");  // empty: the default face, not checked
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");

    const auto row = [](const QString& name, QRect place, const QString& caption, const QString& family = {},
                        double points = 0, bool bold = false) {
        QTest::newRow(name.toUtf8().constData()) << name << place << caption << family << points << bold;
    };
    row("Label1", QRect(8, 8, kSizedToText, 0), "多角形の外角", kGothicFace, 21.75, true);

    row("Command5", QRect(216, 8, 57, 33), "直線", kGothicFace, 12);
    row("Command3", QRect(544, 8, 57, 33), "メモ", kGothicFace, 12);
    row("Command1", QRect(928, 8, 81, 33), "初期画面", kGothicFace, 12);
    row("Command7", QRect(864, 64, 73, 33), "外角", kGothicFace, 12);
    row("Command4", QRect(944, 64, 65, 33), "方眼", kGothicFace, 12);
    row("Command6", QRect(944, 592, 65, 33), "印刷", kGothicFace, 12);
    row("Command2", QRect(920, 640, 89, 33), "終了", kGothicFace, 12);

    // Line colours: the captions do not run in index order across the bar.
    row("Option2_0", QRect(312, 8, 33, 17), "赤");
    row("Option2_4", QRect(352, 8, 33, 17), "黄");
    row("Option2_2", QRect(392, 8, 33, 17), "青");
    row("Option2_1", QRect(432, 8, 33, 17), "緑");
    row("Option2_3", QRect(472, 8, 33, 17), "黒");
    for (int i = 0; i < 8; ++i) {
        row(QStringLiteral("Check1_%1").arg(i), QRect(288 + 32 * i, 24, 25, 17), QString::number(i + 1));
    }

    row("Label4_0", QRect(608, 10, kSizedToText, 0), "太字");
    row("Label4_1", QRect(608, 27, kSizedToText, 0), "細字");
    // Pens: thin row at top 24, thick row at top 8; green and purple are indexes 8 to 11.
    const struct {
        int thin, thick, left, width;
        const char* caption;
    } pens[] = {{0, 4, 640, 57, "赤"},  {1, 5, 680, 57, "黄"},  {2, 6, 720, 57, "青"},
                {8, 10, 760, 57, "緑"}, {9, 11, 800, 41, "紫"}, {3, 7, 840, 65, "消しゴム"}};
    for (const auto& pen : pens) {
        row(QStringLiteral("Option1_%1").arg(pen.thin), QRect(pen.left, 24, pen.width, 17),
            QString::fromUtf8(pen.caption));
        row(QStringLiteral("Option1_%1").arg(pen.thick), QRect(pen.left, 8, pen.width, 17),
            QString::fromUtf8(pen.caption));
    }

    row("Combo1", QRect(880, 112, 129, 32), "五角形", kGothicFace, 18);
    row("Check2_0", QRect(880, 536, 57, 25), "angle");
    row("Check2_1", QRect(952, 536, 65, 25), "ANGLE");
    row("Check3", QRect(880, 568, 73, 25), "nonClear");

    const QStringList letters = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ"};
    for (int i = 0; i < 8; ++i) {
        row(QStringLiteral("Label3_%1").arg(i), QRect(864, 160 + 40 * i, kSizedToText, 0), "∠" + letters[i],
            kGothicFace, 18, true);
        row(QStringLiteral("Label8_%1").arg(i), QRect(872, 184 + 40 * i, kSizedToText, 0), "の外角", kGothicFace, 12,
            true);
        row(QStringLiteral("Label6_%1").arg(i), QRect(1008, 152 + 40 * i, 9, 25), "°", kGothicFace, 18, true);
    }
    row("Label8_8", QRect(864, 488, kSizedToText, 0), "外角の", kGothicFace, 12, true);
    row("Label3_8", QRect(872, 504, kSizedToText, 0), "合計", kGothicFace, 20.25, false);
    row("Label6_8", QRect(1008, 496, 9, 25), "°", kGothicFace, 18, true);

    row("gamen", QRect(8, 48, 846, 630), "");
    // Letters on the drawing area; their places belong to the reset.
    for (int i = 0; i < 8; ++i) {
        row(QStringLiteral("Label2_%1").arg(i), QRect(), letters[i], kMinchoFace, 21.75, true);
    }
}

void LayoutTest::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);

    testing::TestWindow window;
    QWidget* widget = Find(*window.form, name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    QCOMPARE(Caption(widget), caption);
    if (place.isValid() || place.width() == kSizedToText) {
        QCOMPARE(widget->pos(), place.topLeft());
        QCOMPARE(widget->size(), place.width() == kSizedToText ? widget->sizeHint() : place.size());
    }
    if (!family.isEmpty()) {
        const QFontInfo font(widget->font());
        QCOMPARE(font.family(), installedFace(family));
        QCOMPARE(widget->font().pointSizeF(), points);
        QCOMPARE(font.bold(), bold);
    }
}

void LayoutTest::captionsFitTheirBoxes() {
    // Every check box and option button shows its whole caption beside the indicator, the 25-pixel
    // slot boxes "1" to "8" included.
    testing::TestWindow window;
    const auto buttons = window.form->findChildren<QAbstractButton*>();
    int checked = 0;
    for (QAbstractButton* button : buttons) {
        if (qobject_cast<QPushButton*>(button) != nullptr) {
            continue;
        }
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(CaptionRoom(button) >= needed, qPrintable(QStringLiteral("%1: %2 px for %3 px of caption")
                                                               .arg(button->objectName())
                                                               .arg(CaptionRoom(button))
                                                               .arg(needed)));
        ++checked;
    }
    QCOMPARE(checked, 12 + 5 + 8 + 3);
}

void LayoutTest::window() {
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    QCOMPARE(window.form->size(), QSize(1024, 687));
    QCOMPARE(window.form->windowTitle(), QStringLiteral("多角形と角 (by t.Wabri)"));
    // The window's own green shows between the controls.
    const QImage shot = window.form->grab().toImage();
    QCOMPARE(shot.size(), QSize(1024, 687));
    QCOMPARE(QColor(shot.pixel(600, 4)), kWindowGreen);
    QCOMPARE(QColor(shot.pixel(1015, 300)), kWindowGreen);
    // The drawing area lies at 8, 48: white just inside its corner, green just outside.
    QCOMPARE(QColor(shot.pixel(8, 48)), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(7, 48)), kWindowGreen);
    QCOMPARE(QColor(shot.pixel(853, 677)), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(854, 677)), kWindowGreen);
    // The title: green text on dark green.
    QCOMPARE(QColor(shot.pixel(9, 9)), QColor(0x00, 0x80, 0x00));
}

void LayoutTest::overlayObjects() {
    testing::TestWindow window;
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(window->Line1[i]->color(), QColor(Qt::black));
        QCOMPARE(window->Line1[i]->width(), 4);
        QCOMPARE(window->Line4[i]->width(), 4);
        const QLabel* letter = window->Label2[i]->widget();
        QCOMPARE(letter->parentWidget(), window->gamen);
        QVERIFY(letter->autoFillBackground());
        QCOMPARE(letter->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(letter->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    QCOMPARE(window->Shape1->color(), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(window->Shape1->left(), 456.0);
    QCOMPARE(window->Shape1->top(), 440.0);
    QCOMPARE(window->Shape1->width(), 49.0);
    QCOMPARE(window->Shape1->height(), 33.0);
    QVERIFY(!window->Shape1->isVisible());

    // The name label: nothing shown, fixed at 8, 8 on the drawing area.
    QCOMPARE(window->Label7->caption(), QString());
    QVERIFY(!window->Label7->isVisible());
    QCOMPARE(window->Label7->widget()->parentWidget(), window->gamen);
    QCOMPARE(window->Label7->widget()->pos(), QPoint(8, 8));
    QCOMPARE(window->Label7->widget()->textFormat(), Qt::PlainText);
}

void LayoutTest::gridObjects() {
    testing::TestWindow window;
    QCOMPARE(window->Line2.size(), std::size_t{26});
    QCOMPARE(window->Line3.size(), std::size_t{36});
    for (int i = 0; i < 26; ++i) {
        const ui::OverlayLine* line = window->Line2[i];
        QVERIFY(!line->isVisible());
        QCOMPARE(line->color(), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(line->width(), 1);
        QCOMPARE(QLineF(line->x1(), line->y1(), line->x2(), line->y2()), QLineF(0, 25 * i, 840, 25 * i));
    }
    // 36 vertical lines: the last two, at 850 and 875, lie beyond the right edge of the area.
    for (int i = 0; i < 36; ++i) {
        const ui::OverlayLine* line = window->Line3[i];
        QVERIFY(!line->isVisible());
        QCOMPARE(line->color(), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(line->width(), 1);
        QCOMPARE(QLineF(line->x1(), line->y1(), line->x2(), line->y2()), QLineF(25 * i, 0, 25 * i, 625));
    }
}

void LayoutTest::readoutColumnHidden() {
    testing::TestWindow window;
    for (int i = 0; i < 9; ++i) {
        for (QLabel* label : {window->Label3[i], window->Label8[i], window->Label5[i], window->Label6[i]}) {
            QVERIFY2(label->isHidden(), qPrintable(label->objectName()));
        }
    }
    // Row colours: the wedge colour, or a darker shade for yellow, cyan and green.
    const QColor rowColors[8] = {0xC0C000, 0xFF00FF, 0xFF0000, 0x00C0C0, 0x008000, 0x0000FF, 0x808080, 0xC0C0C0};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(window->Label3[i]->palette().color(QPalette::WindowText), rowColors[i]);
        QCOMPARE(window->Label8[i]->palette().color(QPalette::WindowText), rowColors[i]);
        // Name and suffix lie on the window's green without a background of their own, so that a
        // wide value reaching under them shows whole (wideValuesShowEveryGlyph).
        QVERIFY(!window->Label3[i]->autoFillBackground());
        QVERIFY(!window->Label8[i]->autoFillBackground());
    }
    QCOMPARE(window->Label8[8]->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(window->Label3[8]->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The readouts already hold the pentagon's values, ready to be shown.
    const QStringList values = {" 82", " 65", " 63", " 68", "82"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(window->Label5[i]->text(), values[i]);
    }
    QCOMPARE(window->Label5[8]->text(), QStringLiteral("360"));
}

void LayoutTest::valueEndsWhereTheDegreeSignBegins_data() {
    QTest::addColumn<QList<QPointF>>("figure");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    const QList<QPointF> pentagon = {{400, 100}, {200, 350}, {275, 500}, {550, 500}, {650, 250}};
    QTest::newRow("blank before the value") << pentagon << 0 << " 82";
    QTest::newRow("last vertex, no blank") << pentagon << 4 << "82";
    QTest::newRow("total") << pentagon << 8 << "360";
    // Wide values: a clockwise figure's last readout makes up the total; a reflex vertex reads negative.
    QTest::newRow("three digits") << QList<QPointF>{{400, 100}, {600, 350}, {525, 500}, {250, 500}, {150, 250}} << 4
                                  << "638";
    QTest::newRow("negative") << QList<QPointF>{{400, 100}, {200, 350}, {275, 500}, {550, 500}, {420, 300}} << 4
                              << "-27";
}

void LayoutTest::valueEndsWhereTheDegreeSignBegins() {
    QFETCH(QList<QPointF>, figure);
    QFETCH(int, row);
    QFETCH(QString, value);
    testing::TestWindow window;
    geometry::FigureState& state = window->state();
    for (int i = 0; i <= figure.size(); ++i) {
        state.VertexX[i] = static_cast<float>(figure[i % figure.size()].x());
        state.VertexY[i] = static_cast<float>(figure[i % figure.size()].y());
    }
    window->ComputeExteriorAngles();
    const QLabel* label = window->Label5[row];
    QCOMPARE(label->text(), value);
    QCOMPARE(label->geometry().right() + 1, 1008);
    QCOMPARE(label->y(), row == 8 ? 488 : 152 + 40 * row);
    QCOMPARE(label->height(), 48);
    QVERIFY(label->alignment() & Qt::AlignRight);
    QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(value),
             qPrintable(QString::number(label->width())));
    QCOMPARE(QFontInfo(label->font()).family(), installedFace(kGothicFace));
    QCOMPARE(label->font().pointSizeF(), 36.0);
    QVERIFY(!label->font().bold());
}

void LayoutTest::degreeSignIsVisible() {
    // The 9-pixel degree label must show its glyph, not just its green background.
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    window->Check2[0]->setChecked(true);
    window->Check2[1]->setChecked(true);
    for (const int row : {0, 4, 8}) {
        QLabel* sign = window->Label6[row];
        QVERIFY(sign->isVisible());
        const QImage image = sign->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        QVERIFY2(dark >= 4, qPrintable(QStringLiteral("row %1: %2 dark pixels").arg(row).arg(dark)));
        QCOMPARE(QColor(image.pixel(image.width() - 1, image.height() - 1)), kWindowGreen);
    }
}

void LayoutTest::wideValuesLeaveNamesReadable() {
    // " 136" and "360" grow left over "の外角" and "合計"; those stay on top, the value underneath.
    testing::TestWindow window;
    geometry::FigureState& state = window->state();
    state.VertexX[4] = 420;
    state.VertexY[4] = 300;
    window->Check2[0]->setChecked(true);
    window->Check2[1]->setChecked(true);
    QCOMPARE(window->Label5[0]->text(), QStringLiteral(" 136"));
    // Each name or suffix with the value that reaches over it: its own, or the row below's.
    const std::pair<QLabel*, QLabel*> overlaps[] = {{window->Label8[0], window->Label5[0]},
                                                    {window->Label8[2], window->Label5[3]},
                                                    {window->Label3[8], window->Label5[8]}};
    for (const auto& [name, value] : overlaps) {
        const QPoint corner(name->geometry().right(), name->geometry().bottom() - 2);
        QVERIFY2(value->geometry().contains(corner), qPrintable(value->objectName()));
        QCOMPARE(window.form->childAt(corner), name);
    }
}

// The largest difference of one colour channel.
int Distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The points of a star polygon {n/step} on a circle, running clockwise on the screen (dir = -1) or
// counterclockwise (dir = 1).
QList<QPointF> Star(int n, int step, int dir) {
    QList<QPointF> points;
    for (int k = 0; k < n; ++k) {
        const double angle = dir * k * step * 2.0 * M_PI / n;
        points.append(QPointF(std::lround(425 + 300 * std::cos(angle)), std::lround(315 - 300 * std::sin(angle))));
    }
    return points;
}

void LayoutTest::wideValuesShowEveryGlyph_data() {
    QTest::addColumn<QList<QPointF>>("figure");
    QTest::addColumn<QStringList>("values");  // the captions of rows 0..n-1 and of the total
    QTest::newRow("initial pentagon") << QList<QPointF>{{400, 100}, {200, 350}, {275, 500}, {550, 500}, {650, 250}}
                                      << QStringList{" 82", " 65", " 63", " 68", "82", "360"};
    QTest::newRow("notch at C") << QList<QPointF>{{400, 100}, {150, 350}, {640, 110}, {550, 500}, {700, 200}}
                                << QStringList{" 63", " 161", "-129", " 166", "99", "360"};
    QTest::newRow("clockwise octagram") << Star(8, 3, -1) << QStringList{"-135", "-135", "-135", "-135", "-135",
                                                                         "-135", "-135", "1305", "360"};
    QTest::newRow("counterclockwise octagram")
        << Star(8, 3, 1) << QStringList{" 135", " 135", " 135", " 135", " 135", " 135", " 135", "-585", "360"};
    QTest::newRow("clockwise heptagram") << Star(7, 3, -1)
                                         << QStringList{"-154", "-154", "-154", "-154", "-154", "-154", "1284", "360"};
    QTest::newRow("spikes") << QList<QPointF>{{500, 100}, {100, 101}, {500, 102}, {100, 103},
                                              {500, 104}, {100, 105}, {500, 106}, {100, 107}}
                            << QStringList{" 179", " 180", "-180", " 180", "-180", " 180", "-180", "181", "360"};
}

void LayoutTest::wideValuesShowEveryGlyph() {
    // Every label of the readout column drawn alone, and the column as the window shows it: no
    // pixel of any glyph may be covered by another label's box. (Before, a value's minus sign lay
    // under the name's box, and the bottom row of each value's digits under the next row's box.)
    QFETCH(QList<QPointF>, figure);
    QFETCH(QStringList, values);
    testing::TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    window->state().VertexCount = static_cast<std::int16_t>(figure.size());
    testing::SetFigure(window->state(), figure);
    window->Check2[0]->setChecked(true);
    window->Check2[1]->setChecked(true);
    const int n = static_cast<int>(figure.size());
    QStringList shown;
    std::vector<QLabel*> labels;
    for (int row = 0; row < 9; ++row) {
        if (row < n || row == 8) {
            shown << window->Label5[row]->text();
            for (QLabel* label : {window->Label3[row], window->Label8[row], window->Label5[row], window->Label6[row]}) {
                QVERIFY2(label->isVisible(), qPrintable(label->objectName()));
                labels.push_back(label);
            }
        }
    }
    QCOMPARE(shown, values);
    const QImage screen = window.form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb green = kWindowGreen.rgb();
    struct Alone {
        QLabel* label;
        QImage image;
        QRgb text;
        bool core(QPoint at) const {  // at in window coordinates
            const QPoint p = at - label->geometry().topLeft();
            return image.rect().contains(p) &&
                   Distance(image.pixel(p), kWindowGreen.rgb()) * 3 >= Distance(text, kWindowGreen.rgb());
        }
    };
    std::vector<Alone> alone;
    for (QLabel* label : labels) {
        alone.push_back({label, label->grab().toImage().convertToFormat(QImage::Format_RGB32),
                         label->palette().color(QPalette::WindowText).rgb()});
    }
    int touching = 0;
    for (const Alone& own : alone) {
        int ink = 0;
        int hidden = 0;
        const QPoint origin = own.label->geometry().topLeft();
        for (int y = 0; y < own.image.height(); ++y) {
            for (int x = 0; x < own.image.width(); ++x) {
                const QPoint at = origin + QPoint(x, y);
                // A glyph pixel: at least a third of the way from the green to the text colour.
                if (!own.core(at)) {
                    continue;
                }
                ++ink;
                // A glyph pixel that shows stays at least half as far from the green as when the
                // label is drawn alone; where a background covers it, it is green.
                if (Distance(screen.pixel(at), green) * 2 >= Distance(own.image.pixel(x, y), green)) {
                    continue;
                }
                // Where the glyph of another label lies on the same pixel no stacking shows both.
                const bool glyphOnGlyph = std::any_of(alone.begin(), alone.end(), [&](const Alone& other) {
                    return other.label != own.label && other.core(at) && !other.label->autoFillBackground();
                });
                (glyphOnGlyph ? touching : hidden) += 1;
            }
        }
        QVERIFY2(ink > 0, qPrintable(own.label->objectName()));
        QVERIFY2(hidden == 0, qPrintable(QStringLiteral("%1 \"%2\": %3 of its %4 glyph pixels are covered")
                                             .arg(own.label->objectName(), own.label->text())
                                             .arg(hidden)
                                             .arg(ink)));
    }
    if (touching > 0) {
        qInfo("%d glyph pixels of a value lie under a glyph of a name", touching);
    }
}

void LayoutTest::recordAfterStartUp() {
    testing::TestWindow window;
    const geometry::FigureState& state = window->state();
    QCOMPARE(state.VertexCount, std::int16_t{5});
    const float xs[9] = {400, 200, 275, 550, 650, 400, 0, 0, 0};
    const float ys[9] = {100, 350, 500, 500, 250, 100, 0, 0, 0};
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(state.VertexX[i], xs[i]);
        QCOMPARE(state.VertexY[i], ys[i]);
    }
    // Directions of the pentagon in rows 0..4 only.
    QCOMPARE(qRound(state.ForwardAngle[0] * 100), 23137);
    QCOMPARE(qRound(state.BackwardAngle[0] * 100), 32902);
    QCOMPARE(state.ForwardAngle[2], 0.0);
    QCOMPARE(state.BackwardAngle[3], 180.0);
    for (int i = 5; i < 9; ++i) {
        QCOMPARE(state.ForwardAngle[i], 0.0);
        QCOMPARE(state.BackwardAngle[i], 0.0);
    }
    for (const geometry::AngleFigureRow& figure : state.AngleFigure) {
        QVERIFY(figure.Apex == geometry::Point{} && figure.SideEnd == geometry::Point{} &&
                figure.RayEnd == geometry::Point{});
    }
    // The line colour is black: the design's 15 is overwritten by the Click of "黒".
    QCOMPARE(state.LineColor, std::int16_t{0});
    QCOMPARE(state.PenColor, std::int16_t{12});
    for (const auto flag :
         {state.MemoMode, state.PenDown, state.LineMode, state.LineDragging, state.LineSlot, state.GrabbedVertex,
          state.GridShown, state.ExteriorMode, state.AngleReadoutShown, state.TotalReadoutShown}) {
        QCOMPARE(flag, std::int16_t{0});
    }
    QCOMPARE(state.LastX, 0.0F);
    QCOMPARE(state.LastY, 0.0F);
    QCOMPARE(window->surface().drawWidth(), 3);
}

void LayoutTest::initialScreen() {
    testing::TestWindow window;
    // "黒" shows selected, the pen's "赤" does not, and no option can be chosen yet.
    for (QRadioButton* option : window->Option1) {
        QVERIFY2(!option->isEnabled(), qPrintable(option->objectName()));
        QVERIFY2(!option->isChecked(), qPrintable(option->objectName()));
    }
    for (QRadioButton* option : window->Option2) {
        QVERIFY2(!option->isEnabled(), qPrintable(option->objectName()));
        QCOMPARE(option->isChecked(), option == window->Option2[3]);
    }
    for (QPushButton* button : window.form->findChildren<QPushButton*>()) {
        QVERIFY2(!ui::isBold(button), qPrintable(button->objectName()));
    }
    for (QCheckBox* box : window.form->findChildren<QCheckBox*>()) {
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    }
    QCOMPARE(window->Combo1->count(), 6);
    const QStringList entries = {"三角形", "四角形", "五角形", "六角形", "七角形", "八角形"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(window->Combo1->itemText(i), entries[i]);
    }
    // The pentagon's sides and letters, the rest hidden; every ray slot parked.
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(window->Line1[i]->isVisible(), i < 5);
        QCOMPARE(window->Label2[i]->isVisible(), i < 5);
        QCOMPARE(window->Line4[i]->x1(), 1000.0);
        QCOMPARE(window->Line4[i]->x2(), 1000.0);
    }
    // The wedge of vertex A in yellow at its seed, the inside of the polygon white.
    QCOMPARE(testing::PixelRgb(*window.form, 390, 102), 0xFFFF00U);
    QCOMPARE(testing::PixelRgb(*window.form, 420, 300), 0xFFFFFFU);
}

EXTERIOR_ANGLES_TEST_MAIN(LayoutTest)
#include "tst_layout.moc"
