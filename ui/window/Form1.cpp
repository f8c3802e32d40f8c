// The main window's controls, their layout, start-up and end, and the chores several tools share.

#include "ui/window/Form1.h"

#include "render/WedgePainting.h"
#include "text/Language.h"
#include "text/Sentences.h"
#include "ui/access/Announcer.h"
#include "ui/access/KeyboardAccess.h"
#include "ui/canvas/PreparedTextLabel.h"
#include "ui/window/Fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace ui {

namespace {

const QColor kWindowGreen(0xC0, 0xFF, 0xC0);
const QColor kGridGrey(0xC0, 0xC0, 0xC0);

QFont interfaceFont(const QString& family, double points, bool bold) {
    QFont font(interfaceFamily(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

void setTextColors(QWidget* widget, QColor text, QColor background, bool opaque) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(opaque);
}

const std::array<QColor, geometry::kMaxVertexCount> kRowColors = {
    QColor(0xC0, 0xC0, 0x00), QColor(0xFF, 0x00, 0xFF), QColor(0xFF, 0x00, 0x00), QColor(0x00, 0xC0, 0xC0),
    QColor(0x00, 0x80, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0)};

// The tops of a vertex row's value and degree sign; the rows stand 40 pixels apart.
constexpr int readoutRowTop(int row) { return 152 + 40 * row; }

// The slot boxes are 25 pixels wide, too narrow for the style's usual gap between the indicator and
// the digit; a narrower gap lets the whole digit show while place and size stay as designed.
class NarrowCheckBoxSpacing : public QProxyStyle {
public:
    explicit NarrowCheckBoxSpacing(const QString& baseStyle) : QProxyStyle(baseStyle) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing) {
            return 2;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Turning the wheel over the list would step to the next polygon and wipe everything drawn on the
// figure; a polygon is chosen from the opened list or with the keyboard only. The turn goes on to
// the window, which has nothing to scroll.
class PolygonList : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

}  // namespace

// --- Form1 -----------------------------------------------------------------------------------------

Form1::Form1(std::unique_ptr<PlatformServices> services, QWidget* parent)
    : QWidget(parent), services_(services ? std::move(services) : platformServices()) {
    installAccessibility();
    buildControls();
    announcer_ = new Announcer(this);
    connectHandlers();
    connectAnnouncements();
    Form_Load();
    nameControls();
    orderTabs();
    new KeyboardAccess(this);  // parented to the window
    buildLessonTools();
    connectHistoryAnnouncements();
}

Form1::~Form1() {
    // The drawing area outlives this part of the window by a little: the focus it loses while
    // the widgets go must not reach handlers that are gone.
    gamen->setPointerHandler(nullptr);
    history_.reset();  // nothing is recorded while the widgets go
}

void Form1::buildControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(kInnerWidth, kInnerHeight);
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, kWindowGreen);
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
        palette.setColor(QPalette::ButtonText, Qt::black);
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        // Black is for captions that work; a disabled option reads as the style draws it disabled.
        const QPalette styled = style()->standardPalette();
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            palette.setColor(QPalette::Disabled, role, styled.color(QPalette::Disabled, role));
        }
        setPalette(palette);
        setAutoFillBackground(true);
    }

    // Captions, names and sentences are set by applyLanguage, in the interface's language.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(interfaceFont(kGothic, 21.75, true));
    setTextColors(Label1, QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x80, 0x00), true);
    Label1->move(8, 8);

    struct ButtonDesign {
        QPushButton** button;
        const char* name;
        int left, top, width, height;
    };
    const ButtonDesign buttons[] = {
        {&Command5, "Command5", 216, 8, 57, 33},   {&Command3, "Command3", 544, 8, 57, 33},
        {&Command1, "Command1", 928, 8, 81, 33},   {&Command7, "Command7", 864, 64, 73, 33},
        {&Command4, "Command4", 944, 64, 65, 33},  {&Command6, "Command6", 944, 592, 65, 33},
        {&Command2, "Command2", 920, 640, 89, 33},
    };
    for (const ButtonDesign& design : buttons) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(design.name));
        button->setFont(interfaceFont(kGothic, 12, false));
        button->setGeometry(design.left, design.top, design.width, design.height);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        *design.button = button;
    }

    struct OptionDesign {
        int index;
        int left, top, width;
    };
    const OptionDesign lineColors[] = {
        {0, 312, 8, 33}, {4, 352, 8, 33}, {2, 392, 8, 33}, {1, 432, 8, 33}, {3, 472, 8, 33}};
    for (const OptionDesign& design : lineColors) {
        auto* option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("Option2_%1").arg(design.index));
        option->setGeometry(design.left, design.top, design.width, 17);
        Option2[design.index] = option;
    }
    for (int i = 0; i < geometry::kMaxVertexCount; ++i) {
        auto* box = new QCheckBox(QString::number(i + 1), this);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        box->setGeometry(288 + 32 * i, 24, 25, 17);
        Check1[i] = box;
    }
    // Created after the boxes, so that it is destroyed after them with the window.
    auto* slotBoxStyle = new NarrowCheckBoxSpacing(style()->name());
    slotBoxStyle->setParent(this);
    for (QCheckBox* box : Check1) {
        box->setStyle(slotBoxStyle);
    }

    Label4[0] = new QLabel(this);
    Label4[0]->setObjectName(QStringLiteral("Label4_0"));
    Label4[0]->move(608, 10);
    Label4[1] = new QLabel(this);
    Label4[1]->setObjectName(QStringLiteral("Label4_1"));
    Label4[1]->move(608, 27);

    const OptionDesign pens[] = {
        {0, 640, 24, 57}, {4, 640, 8, 57},  {1, 680, 24, 57}, {5, 680, 8, 57},  {2, 720, 24, 57}, {6, 720, 8, 57},
        {8, 760, 24, 57}, {10, 760, 8, 57}, {9, 800, 24, 41}, {11, 800, 8, 41}, {3, 840, 24, 65}, {7, 840, 8, 65},
    };
    for (const OptionDesign& design : pens) {
        auto* option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("Option1_%1").arg(design.index));
        option->setGeometry(design.left, design.top, design.width, 17);
        Option1[design.index] = option;
    }
    // The design's selected option: all seventeen are siblings on the window, one exclusive group.
    Option1[0]->setChecked(true);

    Combo1 = new PolygonList(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFont(interfaceFont(kGothic, 18, false));
    for (int vertices = geometry::kMinVertexCount; vertices <= geometry::kMaxVertexCount; ++vertices) {
        Combo1->addItem(polygonListEntry(vertices));
    }
    Combo1->setCurrentIndex(polygonIndex(5));
    Combo1->setGeometry(880, 112, 129, 32);

    const struct {
        QCheckBox** box;
        const char* name;
        const char* caption;
        int left, top, width;
    } boxes[] = {{&Check2[0], "Check2_0", "angle", 880, 536, 57},
                 {&Check2[1], "Check2_1", "ANGLE", 952, 536, 65},
                 {&Check3, "Check3", "nonClear", 880, 568, 73}};
    for (const auto& design : boxes) {
        auto* box = new QCheckBox(QString::fromLatin1(design.caption), this);
        box->setObjectName(QString::fromLatin1(design.name));
        box->setGeometry(design.left, design.top, design.width, 25);
        *design.box = box;
    }

    // Readout rows: name, suffix, value and degree sign of each vertex, then the total row. The value
    // changes at every move of a drag and repaints its neighbours where they overlap, so all four draw
    // their text from glyphs prepared once.
    for (int i = 0; i < geometry::kRowCount; ++i) {
        const int row = i;
        const bool total = i == 8;
        Label3[row] = new PreparedTextLabel(total ? QString() : QStringLiteral("∠") + figureLetter(row), this);
        Label3[row]->setObjectName(QStringLiteral("Label3_%1").arg(i));
        Label3[row]->setFont(interfaceFont(kGothic, total ? 20.25 : 18, !total));
        setTextColors(Label3[row], total ? QColor(Qt::black) : kRowColors[row], kWindowGreen, false);
        Label3[row]->move(total ? 872 : 864, total ? 504 : readoutRowTop(i) + 8);
        if (!total) {
            Label3[row]->adjustSize();
        }

        Label8[row] = new PreparedTextLabel(this);
        Label8[row]->setObjectName(QStringLiteral("Label8_%1").arg(i));
        Label8[row]->setFont(interfaceFont(kGothic, 12, true));
        setTextColors(Label8[row], total ? QColor(Qt::black) : kRowColors[row], kWindowGreen, false);
        Label8[row]->move(total ? 864 : 872, total ? 488 : readoutRowTop(i) + 32);

        Label5[row] = new PreparedTextLabel(QString::fromLatin1(captions_.rows[row].c_str()), this);
        Label5[row]->setObjectName(QStringLiteral("Label5_%1").arg(i));
        Label5[row]->setFont(interfaceFont(kGothic, 36, false));
        setTextColors(Label5[row], Qt::black, kWindowGreen, false);
        Label5[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label5[row]->setTextFormat(Qt::PlainText);
        placeValueLabel(i);

        Label6[row] = new PreparedTextLabel(QStringLiteral("°"), this);
        Label6[row]->setObjectName(QStringLiteral("Label6_%1").arg(i));
        Label6[row]->setFont(interfaceFont(kGothic, 18, true));
        setTextColors(Label6[row], Qt::black, kWindowGreen, true);
        Label6[row]->setGeometry(1008, total ? 496 : readoutRowTop(i), 9, 25);
        Label6[row]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    shownCaptions_ = captions_;
    // A wide value grows to the left under the name "∠Ａ" and the suffix "の外角" of its row and the
    // row above, and each value box overlaps the one of the next row by 8 pixels. Names, suffixes
    // and values draw no background of their own (the window's green is the same colour), so that
    // every glyph of each shows; the values lie lowest, so that where the edges of two glyphs
    // touch the name's is drawn last.
    for (auto label = Label5.rbegin(); label != Label5.rend(); ++label) {
        (*label)->lower();
    }

    gamen = new DrawingArea(this);
    gamen->move(8, 48);
    gamen->setPointerHandler(this);

    for (int i = 0; i < geometry::kMaxVertexCount; ++i) {
        Line1[i] = gamen->createLine(Qt::black, 4);
    }
    for (int i = 0; i < geometry::kMaxVertexCount; ++i) {
        Line4[i] = gamen->createLine(Qt::black, 4);
    }
    Line2.push_back(gamen->createLine(kGridGrey, 1, 0));
    Line3.push_back(gamen->createLine(kGridGrey, 1, 0));
    Shape1 = gamen->createShape(kGridGrey, 456, 440, 49, 33);

    for (int i = 0; i < geometry::kMaxVertexCount; ++i) {
        auto* letter = new PreparedTextLabel(figureLetter(i), gamen);
        letter->setObjectName(QStringLiteral("Label2_%1").arg(i));
        letter->setFont(interfaceFont(kMincho, 21.75, true));
        setTextColors(letter, Qt::black, Qt::white, true);
        letter->setTextFormat(Qt::PlainText);
        letter->adjustSize();
        letter->setAttribute(Qt::WA_TransparentForMouseEvents);  // presses reach the drawing area
        Label2[i] = std::make_unique<OverlayLabel>(letter);
    }
    auto* name = new PreparedTextLabel(gamen);
    name->setObjectName(QStringLiteral("Label7"));
    setTextColors(name, Qt::black, Qt::white, true);
    // A pupil's name is shown as typed, never read as markup.
    name->setTextFormat(Qt::PlainText);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    name->move(8, 8);
    name->hide();  // an empty caption shows nothing
    Label7 = std::make_unique<OverlayLabel>(name);
    Label7->setLeft(8);
    Label7->setTop(8);
    applyCaptions();
}

void Form1::placeValueLabel(int row) {
    // The values are right-aligned so that each ends where its degree sign begins, at x = 1008.
    QLabel* label = Label5[row];
    // Laying out the text is the costly part of a readout that changes at every move of a drag; all
    // value labels share one font, so each text's width is measured once.
    const QString text = label->text();
    auto known = valueLabelWidths_.constFind(text);
    if (known == valueLabelWidths_.cend()) {
        known = valueLabelWidths_.insert(text, label->sizeHint().width());
    }
    const int width = *known;
    const int top = row == geometry::kTotalRow ? 488 : readoutRowTop(row);
    label->setGeometry(1008 - width, top, width, 48);
}

void Form1::createGridLine(std::vector<OverlayLine*>& array, int index) {
    // A created member starts hidden, with the colour and width of member 0.
    const OverlayLine* first = array.front();
    OverlayLine* member = gamen->createLine(first->color(), first->width(), 0);
    member->hide();
    if (static_cast<int>(array.size()) <= index) {
        array.resize(static_cast<std::size_t>(index) + 1, nullptr);
    }
    array[index] = member;
}

void Form1::Form_Load() {
    setWindowTitle(tr("多角形と角 (by t.Wabri)"));
    gamen->surface().setDrawWidth(3);

    Line2[0]->setPoints(0, 0, 840, 0);
    Line2[0]->hide();
    for (int i = 1; i < kGridLinesAcross; ++i) {
        createGridLine(Line2, i);
        Line2[i]->setPoints(0, kGridPitch * i, 840, kGridPitch * i);
    }
    Line3[0]->setPoints(0, 0, 0, 625);
    Line3[0]->hide();
    for (int i = 1; i < kGridLinesDown; ++i) {
        createGridLine(Line3, i);
        Line3[i]->setPoints(kGridPitch * i, 0, kGridPitch * i, 625);
    }

    for (int i = 0; i < geometry::kRowCount; ++i) {
        SetReadoutRowVisible(i, false);
    }
    state_.AngleReadoutShown = 0;
    state_.TotalReadoutShown = 0;

    state_.VertexCount = 5;
    geometry::LoadDefaultPolygon(state_);

    state_.PenColor = 12;
    state_.LineColor = 15;

    Option1[0]->setChecked(true);  // already selected: nothing changes and its Click does not run
    Option2[3]->setChecked(true);  // runs the Click of Option2(3): line colour black
    ResetScreen();
}

void Form1::connectStep(QPushButton* button, void (Form1::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] {
        const StepScope step(*this);
        (this->*handler)();
    });
}

void Form1::connectHandlers() {
    connectStep(Command1, &Form1::Command1_Click);
    connectStep(Command2, &Form1::Command2_Click);
    connectStep(Command3, &Form1::Command3_Click);
    connectStep(Command4, &Form1::Command4_Click);
    connectStep(Command5, &Form1::Command5_Click);
    connectStep(Command6, &Form1::Command6_Click);
    connectStep(Command7, &Form1::Command7_Click);
    // The list runs its Click also when the entry already shown is chosen again.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) {
        const StepScope step(*this);
        Combo1_Click();
    });
    for (int i = 0; i < 12; ++i) {
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked) {
                const StepScope step(*this);
                Option1_Click(i);
            }
        });
    }
    for (int i = 0; i < 5; ++i) {
        connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked) {
                const StepScope step(*this);
                Option2_Click(i);
            }
        });
    }
    for (int i = 0; i < geometry::kMaxVertexCount; ++i) {
        connect(Check1[i], &QCheckBox::toggled, this, [this, i](bool) {
            const StepScope step(*this);
            Check1_Click(i);
        });
    }
    // "nonClear" has no Click of its own; its value is a step of the lesson.
    connect(Check3, &QCheckBox::toggled, this, [this](bool) { const StepScope step(*this); });
    for (int i = 0; i < 2; ++i) {
        connect(Check2[i], &QCheckBox::toggled, this, [this, i](bool) {
            const StepScope step(*this);
            Check2_Click(i);
        });
    }
}

// --- routines shared by the handlers ---------------------------------------------------------------

void Form1::ComputeExteriorAngles() {
    geometry::ComputeExteriorAngles(state_, captions_);
    showReadoutCaptions();
    refreshLessonViews();
}

void Form1::showReadoutCaptions() {
    for (std::size_t row = 0; row < captions_.rows.size(); ++row) {
        if (captions_.rows[row] != shownCaptions_.rows[row]) {
            shownCaptions_.rows[row] = captions_.rows[row];
            const QString caption = QString::fromLatin1(captions_.rows[row].c_str());
            Label5[row]->setText(caption);
            placeValueLabel(static_cast<int>(row));
            // The row's new sentence; setting it tells assistive technology once. A hidden row gets
            // it when shown: a screen reader that looks at a hidden label keeps it as not visible,
            // and Qt tells it afterwards only that the label is showing.
            if (!Label3[row]->isHidden()) {
                Label3[row]->setAccessibleName(readoutSentence(static_cast<int>(row), caption));
            }
        }
    }
}

void Form1::SetReadoutRowVisible(int row, bool visible) {
    for (QLabel* label : {Label3[row], Label8[row], Label5[row], Label6[row]}) {
        label->setVisible(visible);
    }
    if (visible) {
        Label3[row]->setAccessibleName(readoutSentence(row, Label5[row]->text()));
    }
}

template <std::size_t N>
void Form1::SetOptionsEnabled(const std::array<QRadioButton*, N>& options, bool enabled, std::size_t count) {
    for (std::size_t i = 0; i < count && i < N; ++i) {
        options[i]->setEnabled(enabled);
    }
}

template void Form1::SetOptionsEnabled(const std::array<QRadioButton*, 12>&, bool, std::size_t);
template void Form1::SetOptionsEnabled(const std::array<QRadioButton*, 5>&, bool, std::size_t);

void Form1::PaintExteriorWedges() { render::PaintExteriorWedges(gamen->surface(), state_, captions_); }

void Form1::PaintMovedWedge(int k) { render::PaintMovedWedge(gamen->surface(), state_, captions_, k); }

// Command7 is bold only when Command3 and Command5 are not. Of Command3 and Command5 the one that
// becomes bold changes first, so that assistive technology hears the tool that came on before the
// one it turned off.
void Form1::setToolFaces(bool memo, bool line, bool exterior) {
    if (line) {
        setBold(Command5, true);
        setBold(Command3, memo);
    } else {
        setBold(Command3, memo);
        setBold(Command5, false);
    }
    setBold(Command7, exterior);
}

// --- the end of the program --------------------------------------------------------------------------

// The program ends at once, as designed, unless a screen reader listens: then the end is said
// first, and the window stays until the reader has had the time it takes to fetch the sentence
// (it reads it from the window, which must still be there).
void Form1::Command2_Click() {
    if (!services_->readerMayListen()) {
        services_->endProgram();
        return;
    }
    announce(tr("終了します"));
    constexpr int kSaidMs = 600;
    QTimer::singleShot(kSaidMs, this, [this] { services_->endProgram(); });
}

}  // namespace ui
