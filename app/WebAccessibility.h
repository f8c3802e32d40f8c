#pragma once
// The page's screen-reader elements, completed. Qt's wasm platform lays an HTML element under each
// accessible object of a window, but leaves gaps: a line edit's name goes to an attribute no reader
// reads, labels become text boxes, a heading, a canvas and a combo box become bare boxes, a mode
// button's on and off, a check box's state after a click and the reading order after a widget is
// shown again are lost, and the elements lie at the window's unscaled pixels while the page draws
// it at the fitted scale. After Qt has handled its events, once per turn of the event loop, the
// window's accessible tree is walked and each element is told its role, name, description, state,
// place in the reading order and rectangle as drawn (web/page.js applies them).

class QWidget;

namespace app {

// Installs the completion for `window` and its dialogs; `factor` gives the fitted scale (CSS pixels
// per window pixel) when asked.
void installWebAccessibility(QWidget& window, double (*factor)());

// Walks the tree again at the next turn of the event loop (after a refit, say).
void refreshWebAccessibility();

}  // namespace app
