#pragma once
// The window laid on one landscape page of any paged device: a printer or a PDF writer.

class QPagedPaintDevice;
class QWidget;

namespace ui {

// Renders `window` with all its children onto one page of `device` (whose resolution is
// `resolution` dots per inch), landscape, scaled to fit the printable area with its aspect kept and
// centred. The widgets paint themselves onto the device's painter, so text and lines stay vector
// instead of becoming a screen-resolution bitmap. Ends the document. False when the page could not
// be started or finished.
bool renderWindowOnPage(QWidget* window, QPagedPaintDevice& device, int resolution);

}  // namespace ui
