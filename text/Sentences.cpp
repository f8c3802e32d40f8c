/*
 * Supplies the names, letters and sentences that describe the figure, its readouts and its modes.
 * Small helpers give a vertex letter, a value in degrees and a list separator in the current
 * language, and the longer sentences, here and in the other sentence files, are put together from
 * them. Lookups happen at every call, so a language switch needs no reset here, but text already
 * handed out must be asked for again.
 */
#include "text/Sentences.h"

#include "geometry/ExteriorAngles.h"
#include "geometry/FigureState.h"

#include "text/Language.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <cmath>

namespace ui {

namespace {

// The sentences are translated in the context "ui::Sentences" (ui/translations).
QString sentence(const char* source) { return QCoreApplication::translate("ui::Sentences", source); }

// Captions can arrive padded for alignment, such as " 82"; trimming gives "82度" with no gap.
QString degrees(const QString& caption) {
    return QCoreApplication::translate("ui::Sentences", "%1度").arg(caption.trimmed());
}

}  // namespace

// Full-width in both languages, unlike vertexLetter. An index outside the table gives an empty
// string.
QString figureLetter(int index) {
    static const std::array<const char*, geometry::kMaxVertexCount> letters = {"Ａ", "Ｂ", "Ｃ", "Ｄ",
                                                                               "Ｅ", "Ｆ", "Ｇ", "Ｈ"};
    if (index < 0 || index >= geometry::kMaxVertexCount) {
        return QString();
    }
    return QString::fromUtf8(letters[static_cast<std::size_t>(index)]);
}

QString vertexLetter(int index) {
    // Checked here as well, since the English branch computes the letter from the index and would
    // otherwise run past H. Index 2 gives "C" in English and "Ｃ" in Japanese.
    if (index < 0 || index >= geometry::kMaxVertexCount) {
        return QString();
    }
    // An English sentence names the vertex by the plain letter, which a speech synthesiser reads as
    // a letter in any voice.
    return currentLanguage() == Language::English ? QString(QLatin1Char(static_cast<char>('A' + index)))
                                                  : figureLetter(index);
}

QString polygonName(int vertexCount) {
    // Entry 0 belongs to kMinVertexCount, so five vertices read entry 5 - 3 = 2, 五角形. The table
    // must grow with the range of vertex counts. It holds source texts only; translating them here
    // would freeze the language of the first call.
    static const std::array<const char*, 6> names = {
        QT_TRANSLATE_NOOP("ui::Sentences", "三角形"), QT_TRANSLATE_NOOP("ui::Sentences", "四角形"),
        QT_TRANSLATE_NOOP("ui::Sentences", "五角形"), QT_TRANSLATE_NOOP("ui::Sentences", "六角形"),
        QT_TRANSLATE_NOOP("ui::Sentences", "七角形"), QT_TRANSLATE_NOOP("ui::Sentences", "八角形")};
    if (vertexCount < geometry::kMinVertexCount || vertexCount > geometry::kMaxVertexCount) {
        return QString();
    }
    return sentence(names[static_cast<std::size_t>(vertexCount - geometry::kMinVertexCount)]);
}

QString polygonListEntry(int vertexCount) {
    // The macro expands to a source and comment pair, hence the struct. Both must reach
    // translate(), because the comment lets the list entry be translated differently from the name
    // polygonName gives.
    static const struct {
        const char* source;
        const char* comment;
    } names[] = {QT_TRANSLATE_NOOP3("ui::Sentences", "三角形", "list entry"),
                 QT_TRANSLATE_NOOP3("ui::Sentences", "四角形", "list entry"),
                 QT_TRANSLATE_NOOP3("ui::Sentences", "五角形", "list entry"),
                 QT_TRANSLATE_NOOP3("ui::Sentences", "六角形", "list entry"),
                 QT_TRANSLATE_NOOP3("ui::Sentences", "七角形", "list entry"),
                 QT_TRANSLATE_NOOP3("ui::Sentences", "八角形", "list entry")};
    if (vertexCount < geometry::kMinVertexCount || vertexCount > geometry::kMaxVertexCount) {
        return QString();
    }
    const auto& name = names[vertexCount - geometry::kMinVertexCount];
    return QCoreApplication::translate("ui::Sentences", name.source, name.comment);
}

QString readoutSentence(int row, const QString& caption) {
    // Every row that is not a vertex, negative ones included, is read as the total.
    if (row < 0 || row >= geometry::kTotalRow) {
        return QCoreApplication::translate("ui::Sentences", "外角の合計 %1").arg(degrees(caption));
    }
    return QCoreApplication::translate("ui::Sentences", "∠%1の外角 %2").arg(vertexLetter(row), degrees(caption));
}

QString drawingAreaDescription(int vertexCount) {
    if (vertexCount < geometry::kMinVertexCount || vertexCount > geometry::kMaxVertexCount) {
        return QCoreApplication::translate("ui::Sentences", "頂点 %1 個の多角形").arg(vertexCount);
    }
    // The first arg fills %1 with the name; the second fills both places marked %2, the vertex
    // count and the last number key. For a pentagon the keys read "1～5".
    return QCoreApplication::translate(
               "ui::Sentences",
               "%1、頂点 %2 個。数字キー 1～%2 で頂点を選び、矢印キーで 1 ピクセル、Shift と矢印キーで 25 "
               "ピクセル動かす。外角モードでは数字キーで外角の図を持ち、矢印キーで運び、Enter で置く。"
               "T で外角の合計")
        .arg(polygonName(vertexCount))
        .arg(vertexCount);
}

// `others` pairs a vertex index with its caption, for the vertices whose angles changed along with
// this one; when empty, the clause is left out. The text ends without a full stop and each
// addition brings its own in front, so callers can append more the same way.
QString vertexSentence(int vertex, const QString& caption, const QList<QPair<int, QString>>& others) {
    QString text =
        QCoreApplication::translate("ui::Sentences", "頂点%1、外角 %2").arg(vertexLetter(vertex), degrees(caption));
    if (!others.isEmpty()) {
        QStringList changed;
        for (const auto& [row, value] : others) {
            changed << QStringLiteral("∠%1 %2").arg(vertexLetter(row), degrees(value));
        }
        text +=
            QCoreApplication::translate("ui::Sentences", "。ほかに変わった外角：%1").arg(changed.join(listSeparator()));
    }
    return text;
}

QString figureDropSentence(int figure, double x, double y, int together, int count) {
    QString text = QCoreApplication::translate("ui::Sentences", "∠%1の外角を x %2、y %3 に置いた")
                       .arg(vertexLetter(figure))
                       .arg(std::lround(x))
                       .arg(std::lround(y));
    // With count 5, together 5 announces the full turn, 3 says that three have met, and 1 adds
    // nothing. The count > 1 test keeps a single figure from being announced as a full turn.
    if (together >= count && count > 1) {
        text += QCoreApplication::translate("ui::Sentences",
                                            "。すべての外角が一点に集まり、すき間なく一回りした。外角の和は 360度");
    } else if (together > 1) {
        text += QCoreApplication::translate("ui::Sentences", "。この点に外角が %1 個集まった").arg(together);
    }
    return text;
}

// The caption is used as given, so it must already be in the interface's language. The space
// before オン and オフ is part of the catalogue key as well as the gap between the words.
QString modeSentence(const QString& caption, bool on) {
    return caption + (on ? QCoreApplication::translate("ui::Sentences", " オン")
                         : QCoreApplication::translate("ui::Sentences", " オフ"));
}

// Translated so that joined lists, here and in interiorShownSentence, are punctuated as the
// language expects.
QString listSeparator() { return sentence(QT_TRANSLATE_NOOP("ui::Sentences", "、")); }

}  // namespace ui
