/*
 * Paints a label's single line of plain text from glyphs kept in a map, and hands the paint to
 * QLabel when its settings or characters rule that out. Each such paint looks up or prepares the
 * text's glyphs, then positions them by the alignment. The lookup must come before the line height
 * is read, since it is what refreshes that height after a font change.
 */
#include "ui/canvas/PreparedTextLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include <utility>

namespace ui {

bool PreparedTextLabel::drawsPlainLine() const {
    // An indent that was never set is negative and passes, because QLabel applies none when the
    // frame width is 0.
    if (!isEnabled() || frameWidth() != 0 || margin() != 0 || indent() > 0 || wordWrap() || !pixmap().isNull()) {
        return false;
    }
    if (textInteractionFlags() != Qt::NoTextInteraction && textInteractionFlags() != Qt::LinksAccessibleByMouse) {
        return false;
    }
    const QString content = text();
    if (textFormat() == Qt::RichText || textFormat() == Qt::MarkdownText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(content))) {
        return false;
    }
    // Line breaks, tabs and mnemonic ampersands are laid out differently by QLabel.
    for (const QChar c : content) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == u'&' || c.direction() == QChar::DirR || c.direction() == QChar::DirAL) {
            return false;
        }
    }
    return layoutDirection() == Qt::LeftToRight;
}

const PreparedTextLabel::Prepared& PreparedTextLabel::prepared(const QString& text) {
    const QFont current = font();
    // The font is compared at every lookup, so no entry laid out in an earlier font is reused. The
    // empty map covers the first call, when no line height has been measured yet.
    if (prepared_.empty() || current != preparedFont_) {
        prepared_.clear();
        preparedFont_ = current;
        const QFontMetricsF metrics(preparedFont_);
        lineHeight_ = metrics.ascent() + metrics.descent();
    }
    const auto found = prepared_.find(text);
    if (found != prepared_.end()) {
        return found->second;
    }
    // Bounds the memory without tracking age: with 512 texts kept, the next new one empties the
    // map and becomes its only entry. References returned earlier dangle after that, so a caller
    // must finish with one before asking for another.
    if (prepared_.size() >= kKeptTexts) {
        prepared_.clear();
    }
    Prepared entry;
    entry.glyphs = QStaticText(text);
    entry.glyphs.setTextFormat(Qt::PlainText);
    entry.glyphs.setPerformanceHint(QStaticText::AggressiveCaching);
    entry.glyphs.prepare(QTransform(), preparedFont_);
    entry.advance = QFontMetricsF(preparedFont_).horizontalAdvance(text);
    return prepared_.emplace(text, std::move(entry)).first->second;
}

void PreparedTextLabel::paintEvent(QPaintEvent* event) {
    if (!drawsPlainLine()) {
        QLabel::paintEvent(event);
        return;
    }
    const Prepared& line = prepared(text());
    // Placed where QPainter::drawText places one line in the label's rectangle: aligned by the
    // line's advance and by its ascent plus descent.
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    // With a width of 100 and an advance of 40, x is 60 for right alignment, 30 for centred and 0
    // otherwise. Text wider than the label gives a negative x, so centred text overhangs both
    // sides equally.
    double x = 0;
    if (align & Qt::AlignRight) {
        x = width() - line.advance;
    } else if (align & Qt::AlignHCenter) {
        x = (width() - line.advance) / 2;
    }
    double y = 0;
    if (align & Qt::AlignBottom) {
        y = height() - lineHeight_;
    } else if (align & Qt::AlignVCenter) {
        y = (height() - lineHeight_) / 2;
    }
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    painter.drawStaticText(QPointF(x, y), line.glyphs);
}

}  // namespace ui
