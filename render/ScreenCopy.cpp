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

void copyRowToRgbx(const uchar* from, uchar* to, std::size_t count) {
    const auto* pixels = reinterpret_cast<const QRgb*>(from);
    auto* rgbx = reinterpret_cast<quint32*>(to);
    for (std::size_t x = 0; x < count; ++x) {
        // Bytes R, G, B, 0xFF in memory, whatever the order of the processor's words.
        rgbx[x] = qToBigEndian((pixels[x] << 8) | 0xFFU);
    }
}

}  // namespace render
