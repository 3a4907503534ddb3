// A game on the offscreen platform, with helpers that play it through real mouse events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/game.h"
#include "sim/world.h"
#include "tests/recording_services.h"
#include "ui/assets.h"

namespace poko::test {

class GameTest : public ::testing::Test {
  protected:
    GameTest()
        :  // Strikes play without pauses between the positions of the meteor.
          game(std::make_unique<Game>(Assets::get(), services, StrikeTiming{0.0, 100})),
          s(game->world()) {
        s.rng.useSeed(99);
        condDefault(s);
        mtrReset(s);
        QObject::connect(game.get(), &Game::finished, [this] { ++finished; });
    }
    ~GameTest() override {
        game.reset();
        QApplication::processEvents();
    }

    BoardWindow* open(int mode) {
        BoardWindow* b = game->openBoard(static_cast<BoardSize>(mode));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(b));
        return b;
    }
    BoardWindow* board() { return game->board(); }
    Surface* matrix() { return board()->controls().field; }
    QPushButton* button() { return board()->controls().runButton; }
    RunState run() { return game->session().run(); }

    // The widget pixel at the middle of a cell of the board in use.
    QPoint cellPixel(int x, int y) {
        const int c = board()->cell();
        return matrix()->toPixel(x * c + c / 2, y * c + c / 2);
    }
    void moveTo(int x, int y) { QTest::mouseMove(matrix(), cellPixel(x, y)); }
    void press(int x, int y) {
        moveTo(x, y);
        QTest::mouseClick(matrix(), Qt::LeftButton, {}, cellPixel(x, y));
    }
    void clickKind(int kind) {
        QTest::mouseClick(board()->controls().kindPictures[kind], Qt::LeftButton);
    }
    void clickButton() { QTest::mouseClick(button(), Qt::LeftButton); }
    // Thirty turtles, kinds in turn, on cells (2 + 3i mod 33, ...) spread over the field.
    void placeThirty() {
        for (int i = 0; i < 30; ++i) {
            clickKind(1 + i % 3);
            press(2 + (i * 3) % 31, 2 + (i / 10) * 7);
        }
    }
    Rgb pixel(int x, int y) { return matrix()->pixelAt(x, y); }
    // Runs the event loop without idle sleeps until the condition holds (or five seconds pass):
    // animations with zero pauses post hundreds of back-to-back timer events.
    template <typename Condition>
    bool spinUntil(Condition done) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 5000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    // Grass rising from 100 at the top-left to 235 at the bottom-right, and one turtle of
    // every kind and stage (done bits set, as a step leaves them).
    void fillGrassAndTurtles() {
        for (int x = 0; x < kAreaW; ++x)
            for (int y = 0; y < kAreaH; ++y)
                s.Grass(x, y) = static_cast<std::uint8_t>(100 + (x + y) * 135 / 58);
        for (int k = 1; k <= 3; ++k) {
            s.World(2 + k, 3) = cell::adult(k) | cell::kDone;
            s.World(2 + k, 4) = cell::egg(k) | cell::kDone;
            s.World(2 + k, 5) = cell::young(k);
        }
    }

    RecordingServices services;
    std::unique_ptr<Game> game;
    WorldState& s;
    int finished = 0;
};

}  // namespace poko::test
