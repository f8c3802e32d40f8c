#pragma once

#include <QImage>

#include <cstddef>

namespace render {

// The format to hand the screen an opaque image in, for a screen whose own pixels are `screen`:
// one Qt copies straight into it, with no conversion of each pixel. Format_RGB32 where the screen
// takes that as it is (the desktops' backing stores); Format_RGBX8888 for a screen in RGBA byte
// order (the page's canvas).
QImage::Format screenCopyFormat(QImage::Format screen);

// Puts `count` pixels of a row of an opaque Format_RGB32 image into a row of a screen in RGBA byte
// order, as Qt's own conversion would: each pixel fully opaque, its red and blue bytes swapped.
void copyRowToRgbx(const uchar* from, uchar* to, std::size_t count);

}  // namespace render
