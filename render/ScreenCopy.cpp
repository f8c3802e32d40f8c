#include "render/ScreenCopy.h"

#include <QtEndian>

#include <cstddef>

namespace render {

QImage::Format screenCopyFormat(QImage::Format screen) {
    switch (screen) {
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX8888:
        return QImage::Format_RGBX8888;
    default:
        return QImage::Format_RGB32;
    }
}

void copyToRgbx(const QImage& source, QImage& target, const QRect& area) {
    Q_ASSERT(source.format() == QImage::Format_RGB32 && target.format() == QImage::Format_RGBX8888);
    const QRect part = area & source.rect() & target.rect();
    if (part.isEmpty()) {
        return;
    }
    const auto width = static_cast<std::size_t>(part.width());
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + part.left();
        auto* to = reinterpret_cast<quint32*>(target.scanLine(y)) + part.left();
        for (std::size_t x = 0; x < width; ++x) {
            const QRgb pixel = from[x];
            // Bytes R, G, B, 0xFF in memory, whatever the order of the processor's words.
            const quint32 rgba = (pixel << 8) | 0xFFU;
            to[x] = qToBigEndian(rgba);
        }
    }
}

}  // namespace render
