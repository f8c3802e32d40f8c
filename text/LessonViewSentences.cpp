/*
 * Builds the texts for the interior angles, the division into triangles and the regular polygon
 * from results already worked out in geometry. Each function picks a translated pattern and fills
 * in its numbers. Where the figure does not allow the view, a notice takes the place of the
 * numbers, and the same notice text serves both alone and inside the longer sentences. Nothing is
 * stored, so a text follows the language in force when it is asked for.
 */
#include "text/LessonViewSentences.h"

#include "geometry/RegularPolygon.h"
#include "text/Sentences.h"

#include <QCoreApplication>
#include <QStringList>

namespace ui {

namespace {

// `vertex` indexes the values unchecked, so it must be below readouts.vertexCount. The degree
// pattern is filled first and its result then wrapped for a reflex vertex: 200 becomes "200度",
// then "200度、180度より大きい".
QString interiorValue(const geometry::InteriorReadouts& readouts, int vertex) {
    const QString value =
        QCoreApplication::translate("ui::Sentences", "%1度").arg(readouts.values[static_cast<std::size_t>(vertex)]);
    return readouts.reflex(vertex) ? QCoreApplication::translate("ui::Sentences", "%1、180度より大きい").arg(value)
                                   : value;
}

// One exterior angle of the regular n-gon, whole or to one decimal: "72", "51.4".
QString regularExterior(int vertexCount) {
    // Working in whole tenths keeps floating point out of the text: 514 splits into 514 / 10 = 51
    // and 514 % 10 = 4, giving "51.4". A whole angle such as 720 tenths is written "72", without
    // ".0".
    const int tenths = geometry::RegularExteriorTenths(vertexCount);
    return geometry::RegularExteriorIsWhole(vertexCount) ? QString::number(tenths / 10)
                                                         : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

}  // namespace

QString interiorSumLine(int vertexCount) {
    return QCoreApplication::translate("ui::Sentences", "内角の和 180 × (%1 − 2) = %2°")
        .arg(vertexCount)
        .arg(geometry::InteriorSum(vertexCount));
}

QString interiorCrossedNotice() {
    return QCoreApplication::translate("ui::Sentences", "辺が交わっているので、内角は決まりません");
}

QString interiorShownSentence(const geometry::InteriorReadouts& readouts) {
    // Tested before any value is read, since crossing sides leave the interior angles
    // undetermined.
    if (readouts.crossed) {
        return QCoreApplication::translate("ui::Sentences", "内角を表示。%1").arg(interiorCrossedNotice());
    }
    QStringList vertices;
    for (int i = 0; i < readouts.vertexCount; ++i) {
        vertices << QStringLiteral("∠%1 %2").arg(vertexLetter(i), interiorValue(readouts, i));
    }
    return QCoreApplication::translate("ui::Sentences", "内角を表示。内角の和は 180 × (%1 − 2) = %2度。%3")
        .arg(readouts.vertexCount)
        .arg(readouts.total)
        .arg(vertices.join(listSeparator()));
}

QString interiorHiddenSentence() { return QCoreApplication::translate("ui::Sentences", "内角の表示をやめた"); }

// Opens with the full stop that vertexSentence leaves off its end, so the two can be joined as
// they are.
QString interiorVertexSentence(const geometry::InteriorReadouts& readouts, int vertex) {
    if (readouts.crossed) {
        return QCoreApplication::translate("ui::Sentences", "。%1").arg(interiorCrossedNotice());
    }
    return QCoreApplication::translate("ui::Sentences", "。内角 %1").arg(interiorValue(readouts, vertex));
}

// Only digits and signs, the same in both languages, so it bypasses the catalogue.
QString trianglesSumLine(int vertexCount) {
    return QStringLiteral("180 × (%1 − 2) = %2").arg(vertexCount).arg(geometry::InteriorSum(vertexCount));
}

QString trianglesImpossibleNotice() {
    return QCoreApplication::translate("ui::Sentences", "一つの頂点からの対角線では三角形に分けられません");
}

// The "table heading" comment is part of the catalogue key. It keeps this 三角形 apart from the
// polygon's name and from the list entry, which share the source text but may need another English
// form.
QStringList trianglesTableHeader() {
    return {QStringLiteral("n"), QCoreApplication::translate("ui::Sentences", "三角形", "table heading"),
            QCoreApplication::translate("ui::Sentences", "内角の和"),
            QCoreApplication::translate("ui::Sentences", "外角の和")};
}

// The other fields of `fan` are read only when `inside` holds. For a pentagon divided from Ａ the
// sentence gives 2 diagonals, 3 triangles and 180 × (5 − 2) = 540.
QString trianglesShownSentence(const geometry::FanTriangulation& fan) {
    if (!fan.inside) {
        return QCoreApplication::translate("ui::Sentences", "三角形に分ける。%1").arg(trianglesImpossibleNotice());
    }
    return QCoreApplication::translate("ui::Sentences",
                                       "三角形に分ける。頂点%1から対角線 %2 本で、三角形 %3 個。"
                                       "内角の和は 180 × (%4 − 2) = %5度")
        .arg(vertexLetter(fan.apex))
        .arg(fan.diagonalCount)
        .arg(fan.triangleCount)
        .arg(fan.vertexCount)
        .arg(geometry::InteriorSum(fan.vertexCount));
}

QString trianglesHiddenSentence() { return QCoreApplication::translate("ui::Sentences", "三角形に分けるのをやめた"); }

// Of 3 to 8 vertices only 7 does not divide 360. That case takes "≈" and adds that the readouts
// are whole numbers, with the remainder falling to the last vertex.
QString regularSentence(int vertexCount) {
    if (geometry::RegularExteriorIsWhole(vertexCount)) {
        return QCoreApplication::translate("ui::Sentences", "正多角形にした。一つの外角 = 360 ÷ %1 = %2度")
            .arg(vertexCount)
            .arg(regularExterior(vertexCount));
    }
    return QCoreApplication::translate("ui::Sentences",
                                       "正多角形にした。一つの外角 = 360 ÷ %1 ≈ %2度。表示は整数なので、"
                                       "端数は最後の頂点に入る")
        .arg(vertexCount)
        .arg(regularExterior(vertexCount));
}

QString regularNoteLine(int vertexCount) {
    // The pattern reaches translate() as a variable, which Qt's text extraction cannot follow, so
    // the macro marks each literal for the catalogue. The lookup itself happens in the return
    // below.
    const char* line = geometry::RegularExteriorIsWhole(vertexCount)
                           ? QT_TRANSLATE_NOOP("ui::Sentences", "一つの外角 = 360 ÷ %1 = %2度")
                           : QT_TRANSLATE_NOOP("ui::Sentences", "一つの外角 = 360 ÷ %1 ≈ %2度");
    return QCoreApplication::translate("ui::Sentences", line).arg(vertexCount).arg(regularExterior(vertexCount));
}

QString regularNoteHiddenSentence() { return QCoreApplication::translate("ui::Sentences", "一つの外角の表示をやめた"); }

QString regularRefusedSentence() {
    return QCoreApplication::translate("ui::Sentences", "メモ、直線、外角のときは正多角形にできません");
}

}  // namespace ui
