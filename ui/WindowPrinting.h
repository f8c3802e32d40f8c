#pragma once
// Printing the whole window on one landscape page.

#include "ui/PlatformServices.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace ui {

// Renders `window` with all its children onto the painter's device, scaled to fit the printable
// area with its aspect kept and centred. Text and lines stay vector. False when painting could not
// start on the device.
bool RenderWindowOnPage(QWidget* window, QPrinter& printer);

// The system's default printer, landscape. When the print service knows no printer, or the page
// cannot be started, the user is told in Japanese and offered to save the page as a PDF file.
PrintOutcome PrintWindowToDefaultPrinter(QWidget* window);

}  // namespace ui
