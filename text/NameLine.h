#pragma once
// The pupil's name as the name line shows it and the name box's prompt as its label shows it.

#include <QString>

namespace ui {

// The longest name the name box takes. "名前：" and this many of the widest characters (full-width
// ones) fit on one line across the drawing area in the name label's font.
constexpr int kNameMaxLength = 60;

// The name as the name label shows it: on one line (every run of line breaks, tabs and other control
// characters becomes one space) and at most kNameMaxLength characters long.
QString oneLineName(const QString& name);

// Turns every carriage return into a line break, a CR LF pair into one: Qt's labels draw a lone
// carriage return as a space.
QString promptLines(const QString& prompt);

}  // namespace ui
