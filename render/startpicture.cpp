// Flat bands and pixel-art shapes, as a picture of sprites would be drawn.
#include "render/startpicture.h"

#include "render/pictures.h"

namespace poko::startpicture {

void draw(Canvas& canvas) {
    canvas.setSize(kWidth, kHeight);
    canvas.setCoordinates({0, 0});
    canvas.setPen(Canvas::Pen::Copy);
    // Sky in four bands, then the grass with its darker edge and tufts.
    const Rgb sky[4] = {rgb(118, 186, 242), rgb(136, 198, 246), rgb(156, 210, 250),
                        rgb(178, 222, 252)};
    for (int i = 0; i < 4; ++i) canvas.fillBox(0, i * 40, kWidth - 1, i * 40 + 39, sky[i]);
    canvas.fillBox(0, 150, kWidth - 1, kHeight - 1, rgb(120, 200, 72));
    canvas.fillBox(0, 150, kWidth - 1, 155, rgb(96, 176, 56));
    for (int x = 6; x < kWidth; x += 23) {
        const int y = 170 + (x * 7) % 50;
        canvas.fillBox(x, y, x + 2, y + 2, rgb(86, 160, 48));
    }
    // The sun and two clouds of three puffs.
    canvas.fillEllipse(318, 30, 18, 18, rgb(255, 236, 120));
    for (const Point c : {Point{60, 118}, Point{250, 128}}) {
        canvas.fillEllipse(c.x, c.y, 22, 10, rgb(255, 255, 255));
        canvas.fillEllipse(c.x + 18, c.y - 6, 16, 10, rgb(255, 255, 255));
        canvas.fillEllipse(c.x - 18, c.y + 2, 14, 8, rgb(255, 255, 255));
    }
    // The three adults, three times their size, the middle one a little higher; an egg of
    // each kind between them, twice its size. A sprite's drawing is its top-left 16 x 17.
    const Rect drawing{0, 0, 16, 17};
    for (int k = 1; k <= 3; ++k) {
        const int x = 52 + (k - 1) * 100, y = 162 + (k == 2 ? -8 : 0);
        canvas.stretchOver(pictures::sprite(k), drawing, {x, y, 48, 51});
    }
    for (int k = 1; k <= 3; ++k)
        canvas.stretchOver(pictures::sprite(3 + k), drawing, {110 + (k - 1) * 34, 196, 32, 34});
}

}  // namespace poko::startpicture
