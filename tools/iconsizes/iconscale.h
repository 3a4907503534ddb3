// Resizing the program's pixel-art icon to the sizes desktops ask for.
#pragma once

#include <QImage>

namespace iconsizes {

// The square source scaled to size x size by area: every output pixel is the average of the
// source area it covers, weighted by coverage, with transparency taken into account. At whole
// multiples each source pixel becomes a crisp block; below or between them the edges blend.
// A null image for a non-square or empty source or a size below 1.
QImage scaleIcon(const QImage& source, int size);

}  // namespace iconsizes
