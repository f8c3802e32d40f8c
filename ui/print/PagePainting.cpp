#include "ui/print/PagePainting.h"

#include "ui/access/KeyboardAccess.h"
#include "ui/canvas/DrawingArea.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPicture>
#include <QWidget>

#include <algorithm>

namespace ui {

bool renderWindowOnPage(QWidget* window, QPagedPaintDevice& device, int resolution) {
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The drawing area's picture is exact pixels: JPEG would smear its one-pixel lines and colours.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The painter's origin is the top-left corner of the printable area.
    const QRect printable = device.pageLayout().paintRectPixels(resolution);
    const QSize size = window->size();
    const double scale = std::min(static_cast<double>(printable.width()) / size.width(),
                                  static_cast<double>(printable.height()) / size.height());
    painter.translate((printable.width() - size.width() * scale) / 2.0,
                      (printable.height() - size.height() * scale) / 2.0);
    // QWidget::render straight onto a printer goes through one device-resolution bitmap of the whole
    // window; recorded into a picture first, the widgets' text and lines reach the page as text and
    // lines. A picture plays itself enlarged by the ratio of the device's resolution to its own.
    QPicture picture;
    const DrawingArea::WithoutMark pictureOnly(window->findChild<DrawingArea*>());
    const FocusRing::LeftOut noRing(window);
    window->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.scale(scale * picture.logicalDpiX() / device.logicalDpiX(),
                  scale * picture.logicalDpiY() / device.logicalDpiY());
    painter.drawPicture(0, 0, picture);
    return painter.end();
}

}  // namespace ui
