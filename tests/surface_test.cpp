// A surface repaints, once per burst of drawing calls, an area that holds every pixel the burst
// changed and nothing that an earlier burst changed.
#include "ui/surface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>

namespace poko::test {
namespace {

// The calls in draw run with no event processing between them, so they count as one burst; name
// labels a failing row.
struct Burst {
    const char* name;
    std::function<void(Surface&)> draw;
};

// The pixels that differ between two pictures of one size.
QRegion differences(const QImage& a, const QImage& b) {
    // b is read at a's coordinates, so it must be at least as large as a. Two equal pictures give
    // an empty region, which the loop over the bursts takes as "nothing drawn".
    QRegion region;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) region += QRect(x, y, 1, 1);
    return region;
}

TEST(SurfaceRepaint, EachBurstRepaintsWhatItChangedAndNothingOlder) {
    Surface surface(nullptr, rgb(255, 255, 255));
    surface.setSurfaceSize(200, 120);
    surface.setCoordinates({-2, -2});
    // Delivers the repaint due from the sizing, so that none is still waiting when the first burst
    // draws.
    QApplication::processEvents();
    const QRect whole = surface.rect();
    EXPECT_EQ(surface.lastUpdate(), QRegion(whole)) << "a new size repaints it all";

    const Burst bursts[] = {
        {"one box", [](Surface& s) { s.fillBox(10, 10, 20, 20, rgb(0, 128, 0)); }},
        {"two boxes far apart: two pieces, not the space between",
         [](Surface& s) {
             s.fillBox(0, 0, 3, 3, rgb(255, 0, 0));
             s.fillBox(180, 100, 190, 110, rgb(0, 0, 255));
         }},
        {"most of the surface: one rectangle", [](Surface& s) { s.fillBox(0, 0, 150, 100, 0); }},
        {"a box over every edge, clipped", [](Surface& s) { s.fillBox(-50, -50, 400, 300, 7); }},
        {"xor outline, line and pixel",
         [](Surface& s) {
             s.setPen(Surface::Pen::Xor);
             s.outlineBox(40, 40, 60, 50, rgb(255, 255, 0));
             s.line(100, 5, 130, 60, rgb(0, 255, 255));
             s.pixel(197, 117, rgb(255, 0, 255));
             s.setPen(Surface::Pen::Copy);
         }},
        {"nothing on the surface", [](Surface& s) { s.fillBox(300, 300, 310, 310, 0); }},
    };
    // The rows share one surface and run in order, so each starts from the picture and the last
    // update that the row before it left.
    for (const Burst& burst : bursts) {
        SCOPED_TRACE(burst.name);
        const QImage before = surface.image();
        const QRegion earlier = surface.lastUpdate();
        burst.draw(surface);
        // Compared before events are processed: drawing has to reach the image at once, and only
        // the repaint waits.
        const QRegion changed = differences(before, surface.image());
        QApplication::processEvents();
        if (changed.isEmpty()) {
            // With no repaint, the region recorded for an earlier burst must still stand.
            EXPECT_EQ(surface.lastUpdate(), earlier) << "no repaint was asked for";
            continue;
        }
        const QRegion repainted = surface.lastUpdate();
        EXPECT_EQ(changed - repainted, QRegion()) << "changed pixels left unrepainted";
        // Bounds are compared, not regions: a repaint may take in unchanged pixels among the
        // changed ones, such as the inside of an outline, but may not reach past their bounding
        // rectangle.
        EXPECT_TRUE(changed.boundingRect().contains(repainted.boundingRect()))
            << "repainted beyond what the burst changed";
    }
}

TEST(SurfaceRepaint, ANewSizeWhileARepaintIsDueRepaintsTheNewImageOnly) {
    Surface surface(nullptr, rgb(255, 255, 255));
    surface.setSurfaceSize(300, 200);
    QApplication::processEvents();
    // This box lies wholly outside the 40 by 30 image that follows, so a mark that outlived the
    // old size would show in lastUpdate.
    surface.fillBox(250, 150, 299, 199, 0);  // marked, not yet repainted
    surface.setSurfaceSize(40, 30);
    QApplication::processEvents();
    EXPECT_EQ(surface.lastUpdate(), QRegion(0, 0, 40, 30));
    surface.fillBox(5, 5, 6, 6, 0);
    QApplication::processEvents();
    // Both corners belong to the box: 5 to 6 each way is 2 by 2 pixels.
    EXPECT_EQ(surface.lastUpdate(), QRegion(5, 5, 2, 2));
}

}  // namespace
}  // namespace poko::test
