/*
 * Paints a label from a cached text layout when its content is one plain left-to-right line, and
 * leaves every other case to QLabel. Each paint first decides whether the shortcut applies, then
 * compares the label's text, font, size and alignment with those of the cached layout and rebuilds
 * it if one differs. No setter has to invalidate the cache.
 */
#include "ui/PreparedTextLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

namespace ui {

bool PreparedTextLabel::drawsPlainLine() const {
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

void PreparedTextLabel::prepare() {
    // These four copies are the cache key that paintEvent compares, so anything new that affects
    // the layout must be added in both places.
    preparedText_ = text();
    preparedFont_ = font();
    preparedSize_ = size();
    preparedAlignment_ = alignment();
    glyphs_ = QStaticText(preparedText_);
    glyphs_.setTextFormat(Qt::PlainText);
    glyphs_.setPerformanceHint(QStaticText::AggressiveCaching);
    glyphs_.prepare(QTransform(), preparedFont_);
    // Placed where QPainter::drawText places one line in the label's rectangle: aligned by the
    // line's advance and by its ascent plus descent.
    const QFontMetricsF metrics(preparedFont_);
    const QSizeF line(metrics.horizontalAdvance(preparedText_), metrics.ascent() + metrics.descent());
    const QRectF area(rect());
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, preparedAlignment_);
    double x = 0;
    if (align & Qt::AlignRight) {
        x = area.width() - line.width();
    } else if (align & Qt::AlignHCenter) {
        x = (area.width() - line.width()) / 2;
    }
    double y = 0;
    if (align & Qt::AlignBottom) {
        y = area.height() - line.height();
    } else if (align & Qt::AlignVCenter) {
        y = (area.height() - line.height()) / 2;
    }
    // This is the line's top-left corner, not its baseline, as drawStaticText expects.
    origin_ = QPointF(x, y);
    prepared_ = true;
}

void PreparedTextLabel::paintEvent(QPaintEvent* event) {
    if (!drawsPlainLine()) {
        QLabel::paintEvent(event);
        return;
    }
    if (!prepared_ || preparedText_ != text() || preparedFont_ != font() || preparedSize_ != size() ||
        preparedAlignment_ != alignment()) {
        prepare();
    }
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // The pen is taken from the palette at every paint, so a colour change needs no new layout.
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    painter.drawStaticText(origin_, glyphs_);
}

}  // namespace ui
