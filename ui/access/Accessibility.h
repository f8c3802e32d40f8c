#pragma once
// What assistive technology hears: the window read in the order the eye reads it (the title as a
// heading, the top row from left to right, the right column from top to bottom, then the drawing
// area), each readout row shown as one sentence and nothing else of it, the mode buttons with their
// on and off as a checked state, and the sentences the window announces when the figure or a mode
// changes (see Announcer.h); the sentences themselves are text/Sentences.h.

class QPushButton;
class QWidget;

namespace ui {

// Installs, once per process, the accessibility factory that gives the main window its reading
// order and the window role, the drawing area the canvas role, the title the heading role, the mode
// buttons their checked state, and the announcements the notification role.
void installAccessibility();

// Makes the accessible interface of `widget` anew, so that the factory sees it as it is now (its
// object name); call before the window is first shown.
void refreshAccessibleInterface(QWidget* widget);

// Tells assistive technology that the checked state of a mode button (its bold face) changed.
void notifyModeButtonChanged(QPushButton* button);

// Sets or clears the bold face of a push button. A mode button's bold face is its mode's on state,
// which assistive technology is told of.
void setBold(QPushButton* button, bool bold);
bool isBold(const QPushButton* button);

}  // namespace ui
