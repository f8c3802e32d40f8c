#include "text/NameLine.h"

#include <algorithm>

namespace ui {

QString promptLines(const QString& prompt) {
    QString lines = prompt;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

QString oneLineName(const QString& name) {
    QString line;
    line.reserve(std::min<qsizetype>(name.size(), kNameMaxLength));
    bool inBreak = false;
    for (const QChar c : name) {
        // Control characters (tabs, CR, LF, ...) and the Unicode line and paragraph separators.
        const bool breaks = c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                            c.category() == QChar::Separator_Paragraph;
        if (breaks) {
            if (!inBreak) {
                line.append(QLatin1Char(' '));
            }
            inBreak = true;
        } else {
            line.append(c);
            inBreak = false;
        }
        if (line.size() >= kNameMaxLength) {
            break;
        }
    }
    line.truncate(kNameMaxLength);
    // Never half of a character that takes two UTF-16 units.
    if (!line.isEmpty() && line.back().isHighSurrogate() && line.size() < name.size()) {
        line.chop(1);
    }
    return line;
}

}  // namespace ui
