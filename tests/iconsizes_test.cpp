// The icon theme's sizes made from the 32 x 32 pixel art: crisp blocks at whole multiples,
// coverage-weighted blending below and between them, and transparency kept.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>

#include "tools/iconsizes/iconscale.h"

namespace {

using iconsizes::scaleIcon;

// A 32 x 32 picture in which every pixel differs from its neighbours, some of them
// transparent and some half transparent.
QImage patterned() {
    QImage image(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int alpha = (x + y) % 5 == 0 ? 0 : (x * y) % 7 == 0 ? 128 : 255;
            image.setPixel(x, y, qRgba(x * 8, y * 8, (x ^ y) * 8, alpha));
        }
    }
    return image;
}

TEST(IconScale, WholeMultiplesRepeatEachPixelAsABlock) {
    const QImage source = patterned();
    for (int factor : {1, 2, 4, 8}) {
        const QImage icon = scaleIcon(source, 32 * factor);
        ASSERT_EQ(icon.size(), QSize(32 * factor, 32 * factor));
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                // Compared premultiplied: a fully transparent pixel has no colour to keep.
                const QRgb want = qPremultiply(source.pixel(x / factor, y / factor));
                ASSERT_EQ(qPremultiply(icon.pixel(x, y)), want)
                    << "x" << factor << " at " << x << "," << y;
            }
        }
    }
}

TEST(IconScale, EverySizeKeepsTheAverageColour) {
    const QImage source = patterned();
    auto mean = [](const QImage& image) {
        std::array<double, 4> sum{};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = qPremultiply(image.pixel(x, y));
                sum[0] += qRed(p);
                sum[1] += qGreen(p);
                sum[2] += qBlue(p);
                sum[3] += qAlpha(p);
            }
        }
        for (double& s : sum) s /= image.width() * image.height();
        return sum;
    };
    const auto want = mean(source);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const auto got = mean(scaleIcon(source, size));
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 0.5) << size << " channel " << c;
    }
}

TEST(IconScale, OnePixelSpreadsOverTheAreaItCovers) {
    // A single opaque red pixel at (3, 5) on a transparent field; at size s it covers
    // [3s/32, 4s/32) x [5s/32, 6s/32), and each output pixel takes its share of that area.
    QImage source(32, 32, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    source.setPixel(3, 5, qRgba(255, 0, 0, 255));
    const struct {
        int size;
        int x, y;
        int alpha;  // 255 times the covered fraction, rounded
    } cases[] = {
        {16, 1, 2, 64},   // a quarter of the pixel (1, 2)
        {24, 2, 3, 48},   // 3/4 across, 1/4 down
        {24, 2, 4, 96},   // 3/4 across, 2/4 down
        {48, 4, 7, 64},   // 1/2 x 1/2
        {48, 5, 7, 128},  // 1 x 1/2
        {48, 4, 8, 128},  // 1/2 x 1
        {48, 5, 8, 255},  // whole
        {64, 6, 10, 255}, {64, 7, 11, 255},
    };
    for (const auto& c : cases) {
        const QImage icon = scaleIcon(source, c.size);
        const QRgb p = icon.pixel(c.x, c.y);
        EXPECT_EQ(qAlpha(p), c.alpha) << c.size << " at " << c.x << "," << c.y;
        // What is seen is still red, only more transparent.
        EXPECT_EQ(qRed(p), 255) << c.size << " at " << c.x << "," << c.y;
        EXPECT_EQ(qGreen(p), 0);
        EXPECT_EQ(qBlue(p), 0);
        // Nothing leaks beyond the covered area.
        int touched = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) touched += qAlpha(icon.pixel(x, y)) != 0;
        const double lo = 3.0 * c.size / 32, hi = 4.0 * c.size / 32;
        const double top = 5.0 * c.size / 32, bottom = 6.0 * c.size / 32;
        const int across = static_cast<int>(std::ceil(hi) - std::floor(lo));
        const int down = static_cast<int>(std::ceil(bottom) - std::floor(top));
        EXPECT_EQ(touched, across * down) << c.size;
    }
}

TEST(IconScale, RefusesWhatItCannotScale) {
    EXPECT_TRUE(scaleIcon(QImage(), 16).isNull());
    EXPECT_TRUE(scaleIcon(QImage(32, 16, QImage::Format_ARGB32), 16).isNull());
    EXPECT_TRUE(scaleIcon(patterned(), 0).isNull());
}

}  // namespace
