// Area scaling through a common grid: both sizes divide their least common multiple, so every
// output pixel covers a whole number of grid cells and every grid cell one source pixel.
#include "tools/iconsizes/iconscale.h"

#include <cstdint>
#include <numeric>

namespace iconsizes {

QImage scaleIcon(const QImage& source, int size) {
    const int n = source.width();
    if (n < 1 || source.height() != n || size < 1) return {};
    const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int grid = std::lcm(n, size);
    const int up = grid / n;       // grid cells per source pixel
    const int down = grid / size;  // grid cells per output pixel
    const std::uint64_t cells = static_cast<std::uint64_t>(down) * down;

    QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int oy = 0; oy < size; ++oy) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(oy));
        for (int ox = 0; ox < size; ++ox) {
            // Premultiplied channels average correctly: a transparent pixel adds no colour.
            std::uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int gy = oy * down; gy < (oy + 1) * down; ++gy) {
                const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(gy / up));
                for (int gx = ox * down; gx < (ox + 1) * down; ++gx) {
                    const QRgb p = line[gx / up];
                    a += qAlpha(p);
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            }
            auto mean = [cells](std::uint64_t sum) {
                return static_cast<int>((sum + cells / 2) / cells);
            };
            row[ox] = qRgba(mean(r), mean(g), mean(b), mean(a));
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace iconsizes
