#pragma once
// A window that tells assistive technology the order in which its controls are read. The
// accessibility factory (Accessibility.h) reads any window through it, knowing nothing more of it.

#include <QList>

class QWidget;

namespace ui {

class ReadingOrder {
public:
    virtual ~ReadingOrder() = default;

    // The window's controls and labels in the order the eye reads them; Tab follows it over the
    // controls that take focus.
    virtual QList<QWidget*> readingOrder() const = 0;
    // What assistive technology finds of the window, in the reading order: the controls and labels
    // it reads, without those whose words another one already says.
    virtual QList<QWidget*> accessibleChildren() const = 0;

protected:
    ReadingOrder() = default;
    ReadingOrder(const ReadingOrder&) = default;
    ReadingOrder& operator=(const ReadingOrder&) = default;
};

}  // namespace ui
