#pragma once
// A label whose one-line plain text is drawn from glyphs prepared once per text and font, instead
// of being laid out again at every paint: for labels repainted at every move of a drag (the readouts,
// whose values change, and the vertex letters, under which the figure changes). It is a QLabel in every other respect: text(), setText(), size hints, alignment,
// the accessible name and its change events are QLabel's own. Text the prepared glyphs cannot
// show as QLabel would (rich text, several lines, word wrap, a frame, margins or an indent, a
// mnemonic, a disabled label) is painted by QLabel itself.

#include <QLabel>
#include <QPointF>
#include <QStaticText>

namespace ui {

class PreparedTextLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // True when the prepared glyphs paint exactly what QLabel would.
    bool drawsPlainLine() const;
    void prepare();

    QStaticText glyphs_;
    QString preparedText_;
    QFont preparedFont_;
    QSize preparedSize_;
    Qt::Alignment preparedAlignment_;
    QPointF origin_;
    bool prepared_ = false;
};

}  // namespace ui
