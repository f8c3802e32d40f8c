#pragma once
// A label whose one-line plain text is drawn from glyphs prepared once per text and font, instead
// of being laid out again at every paint: for labels repainted at every move of a drag (the readouts,
// whose values change, and the vertex letters, under which the figure changes). It is a QLabel in
// every other respect: text(), setText(), size hints, alignment, the accessible name and its change
// events are QLabel's own. Text the prepared glyphs cannot show as QLabel would (rich text, several
// lines, word wrap, a frame, margins or an indent, a mnemonic, right-to-left text, a disabled label)
// is painted by QLabel itself.

#include <QFont>
#include <QLabel>
#include <QStaticText>
#include <QString>

#include <cstddef>
#include <unordered_map>

namespace ui {

class PreparedTextLabel : public QLabel {
public:
    using QLabel::QLabel;

    // Texts whose glyphs are kept at most; a readout shows a few hundred different values.
    static constexpr std::size_t kKeptTexts = 512;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Prepared {
        QStaticText glyphs;
        double advance = 0;  // the line's width as QPainter::drawText aligns it
    };
    // True when the prepared glyphs paint exactly what QLabel would.
    bool drawsPlainLine() const;
    const Prepared& prepared(const QString& text);

    std::unordered_map<QString, Prepared> prepared_;  // by text, all in preparedFont_
    QFont preparedFont_;
    double lineHeight_ = 0;  // ascent plus descent of preparedFont_
};

}  // namespace ui
