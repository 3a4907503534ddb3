// The field drawn without a window system: its pictures, its scaling, and a whole game drawn by
// the session alone against the same game played through the desktop's windows.
#include <QPainter>
#include <functional>

#include "render/fieldgame.h"
#include "render/pictures.h"
#include "tests/gui_fixture.h"

namespace poko::test {
namespace {

QImage asImage(const Picture& p) {
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) image.setPixel(x, y, p.at(x, y));
    return image;
}

// Qt's own XPM reader is the measure of the one the program is compiled with.
TEST(PicturesTest, EachPictureIsItsFileAsQtReadsIt) {
    std::vector<std::pair<const Picture*, const char*>> pairs{
        {&pictures::sprite(1), "turtle_blue"},       {&pictures::sprite(2), "turtle_red"},
        {&pictures::sprite(3), "turtle_yellow"},     {&pictures::sprite(4), "egg_blue"},
        {&pictures::sprite(5), "egg_red"},           {&pictures::sprite(6), "egg_yellow"},
        {&pictures::sprite(7), "young_blue"},        {&pictures::sprite(8), "young_red"},
        {&pictures::sprite(9), "young_yellow"},      {&pictures::meteor(1), "meteor"},
        {&pictures::meteor(2), "meteor_landing"},    {&pictures::meteor(3), "impact1"},
        {&pictures::meteor(4), "impact2"},           {&pictures::icon(), "icon"},
        {&pictures::boardPicture(), "board_picture"}};
    for (const auto& [picture, name] : pairs) {
        const Picture& ours = *picture;
        const QImage theirs = QImage(QStringLiteral(ASSETS_DIR "/%1.xpm").arg(QLatin1String(name)))
                                  .convertToFormat(QImage::Format_ARGB32);
        const std::string n = name;
        ASSERT_EQ(QSize(ours.width, ours.height), theirs.size()) << "picture " << n;
        int opaque = 0;
        for (int y = 0; y < ours.height; ++y) {
            for (int x = 0; x < ours.width; ++x) {
                const QRgb q = theirs.pixel(x, y);
                const std::uint32_t o = ours.at(x, y);
                ASSERT_EQ(o >> 24, static_cast<std::uint32_t>(qAlpha(q)))
                    << n << " " << x << "," << y;
                if (qAlpha(q)) {
                    ++opaque;
                    ASSERT_EQ(o & 0xFFFFFFu, q & 0xFFFFFFu) << n << " " << x << "," << y;
                }
            }
        }
        EXPECT_GT(opaque, 0) << "picture " << n << " shows something";
    }
}

// A picture whose every pixel differs from its neighbours, so that any other pick shows.
Picture distinctPixels(int width, int height) {
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 7 << 16 | y * 5 << 8 |
                                                                        ((x * 3 + y) & 0xFF)));
    return p;
}

TEST(CanvasTest, StretchingPicksThePixelsQtsPainterPicks) {
    struct Case {
        int canvasW, canvasH;
        Rect from, to;
    };
    // The meteor's flight and impacts on both boards, whole and cut by the edges, and odd
    // sizes either way.
    const Case cases[] = {
        {340, 340, {0, 0, 32, 32}, {0, 0, 340, 340}},
        {136, 136, {0, 0, 32, 32}, {0, 0, 136, 136}},
        {136, 136, {0, 0, 32, 32}, {1, 0, 136, 136}},
        {100, 100, {0, 0, 32, 32}, {0, 0, 100, 100}},
        {40, 40, {0, 0, 32, 32}, {0, 0, 40, 40}},
        {600, 430, {0, 0, 32, 32}, {530, 380, 136, 136}},
        {180, 130, {0, 0, 32, 32}, {-13, -21, 40, 40}},
        {61, 61, {0, 0, 32, 32}, {0, 0, 61, 61}},
        {50, 50, {3, 5, 17, 13}, {2, 1, 45, 29}},
        {50, 50, {0, 0, 32, 32}, {4, 4, 23, 19}},
    };
    const Picture source = distinctPixels(32, 32);
    const QImage sourceImage = asImage(source).convertToFormat(QImage::Format_RGB32);
    for (const Case& c : cases) {
        Canvas canvas(rgb(1, 2, 3));
        canvas.setSize(c.canvasW, c.canvasH);
        canvas.stretchCopy(source, c.from, c.to);
        QImage painted(c.canvasW, c.canvasH, QImage::Format_RGB32);
        painted.fill(QColor(1, 2, 3));
        {
            QPainter painter(&painted);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRect(c.to.left, c.to.top, c.to.width, c.to.height), sourceImage,
                              QRect(c.from.left, c.from.top, c.from.width, c.from.height));
        }
        int wrong = 0;
        for (int y = 0; y < c.canvasH; ++y)
            for (int x = 0; x < c.canvasW; ++x)
                wrong += (canvas.pixels()[y * c.canvasW + x] & 0xFFFFFFu) !=
                         (painted.pixel(x, y) & 0xFFFFFFu);
        EXPECT_EQ(wrong, 0) << c.to.width << "x" << c.to.height << " at " << c.to.left << ","
                            << c.to.top;
    }
}

// A board asks for the same few pictures over ever other grass colours, and for each again
// day after day: every square shows its own picture over its own background, however many
// were made before it, at both cell sizes.
TEST(CanvasTest, SpritesShowTheirPictureOverTheirBackgroundHoweverManyAreKept) {
    Canvas canvas(rgb(255, 255, 255));
    canvas.setSize(17, 17);
    auto expectSprite = [&](int box, Rgb background, int size) {
        canvas.copySprite(pictures::sprite(box), 0, 0, size, background);
        const Picture& p = pictures::sprite(box);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint32_t s = p.at(x, y);
                const Rgb expected = (s >> 24) == 255 ? (s & 0xFFFFFFu) : background;
                ASSERT_EQ(canvas.pixelAt(x, y), expected)
                    << "box " << box << " over " << background << " at " << x << "," << y;
            }
    };
    for (int round = 0; round < 2; ++round)
        for (int grass = 100; grass <= 235; ++grass)
            for (int box = 1; box <= 9; ++box)
                for (int size : {17, 5}) expectSprite(box, grassColour(grass), size);
}

// Going back to a day of the run's past shows it as a game opened on that day's world shows it:
// every cell of the field, the counters and the trend graph, on a day a kept world holds, on days
// run again from one and on the latest day. (The field's edge keeps what earlier days drew there,
// as on any day; the first day is a placement when opened, a stopped run when gone back to.)
TEST(FieldGameTest, GoingBackShowsADayAsTheGameOpenedOnItShowsIt) {
    FieldGame game;
    game.openBoard(BoardSize::Standard);
    game.session().world().rng.useSeed(31);
    game.session().world().MeteorOn = 0;
    for (int i = 0; game.session().world().Population < kTurtlesToPlace; ++i) {
        game.session().chooseKind(1 + i % 3);
        game.session().place(2 + (i * 3) % 31, 2 + (i / 10) * 7);
    }
    game.openGraph();
    game.session().pressButton();
    while (game.session().world().DayCount < 70) game.session().tick();
    game.session().pressButton();
    ASSERT_TRUE(game.session().canGoBack());
    const std::int64_t last = game.session().past().last();

    // The cells' pixels, row by row.
    const auto field = [](FieldGame& g) {
        std::vector<std::uint8_t> rgba, cells;
        g.field()->composeRgba(rgba);
        const int width = g.field()->width(), cell = g.session().cell();
        for (int y = 2; y < 2 + kAreaH * cell; ++y) {
            const auto row = rgba.begin() + (static_cast<std::ptrdiff_t>(y) * width + 2) * 4;
            cells.insert(cells.end(), row, row + static_cast<std::ptrdiff_t>(kAreaW) * cell * 4);
        }
        return cells;
    };
    const auto plot = [](const FieldGame& g) {
        const Canvas& c = g.graph().canvas();
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width()) * c.height() * 4);
        c.toRgba(rgba.data());
        return rgba;
    };
    for (const std::int64_t index :
         {std::int64_t{32}, std::int64_t{45}, last - 1, std::int64_t{3}, std::int64_t{1}, last}) {
        const SavedWorld then = game.session().past().at(index);
        game.goTo(index);
        FieldGame opened;
        opened.openBoard(BoardSize::Standard);
        opened.openGraph();
        opened.open(then);
        const std::string day = "day " + std::to_string(index);
        EXPECT_EQ(game.session().shownDay(), index) << day;
        EXPECT_EQ(game.session().world().DayCount, then.world.DayCount) << day;
        EXPECT_EQ(game.face().counters().kinds, opened.face().counters().kinds) << day;
        EXPECT_EQ(game.face().counters().fresh, opened.face().counters().fresh) << day;
        EXPECT_TRUE(field(game) == field(opened)) << day << ": the field";
        EXPECT_TRUE(plot(game) == plot(opened)) << day << ": the trend graph";
    }
}

// A game played twice in step: through the desktop's windows, and on a session with its field
// drawn and no window. After every action both have the same world, the same run state, the
// same drawing calls, and the board shows the very pixels the field alone composes.
class BothFacesTest : public ::testing::Test {
  protected:
    // Strikes wait long between their ticks: the test calls every tick itself.
    static constexpr StrikeTiming kSlow{1e6, 10000000};

    BothFacesTest() : game(Assets::get(), services, kSlow), alone(kSlow) {
        for (WorldState* s : {&game.world(), &alone.session().world()}) {
            s->rng.useSeed(4242);
            condDefault(*s);
            mtrReset(*s);
        }
    }
    ~BothFacesTest() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    BoardWindow* board() { return game.board(); }
    void open(BoardSize size) {
        game.openBoard(size);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(board()));
        alone.openBoard(size);
        slow();
    }
    void slow() {
        game.session().setStepInterval(10000000);
        alone.session().setStepInterval(10000000);
    }
    void move(int x, int y) {
        board()->matrixMove({x, y});
        alone.pointerMoved({x, y});
    }
    void leave() {
        board()->mouseOutsideMatrix();
        alone.pointerLeft();
    }
    void press(int x, int y) {
        const int beeps = services.beeps;
        board()->matrixPress({x, y});
        EXPECT_EQ(alone.press({x, y}), services.beeps == beeps) << "press at " << x << "," << y;
    }
    void kind(int k) {
        board()->chooseKind(k);
        alone.session().chooseKind(k);
    }
    void button() {
        board()->command1Click();
        alone.session().pressButton();
    }
    void tick() {
        game.tick();
        alone.session().tick();
    }
    void strike() {
        game.session().meteoStart(game.world());
        alone.session().meteoStart(alone.session().world());
    }
    void newGame() {
        game.newGame(board());
        alone.newGame();
    }
    void chooseSize(BoardSize size) {
        game.chooseSize(board(), size);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        alone.chooseSize(size);
        slow();
    }

    // Everything both faces show and hold is the same.
    void same(const std::string& after) {
        SCOPED_TRACE(after);
        ASSERT_EQ(game.session().run(), alone.session().run());
        const auto ours = game.session().saved(), theirs = alone.session().saved();
        ASSERT_EQ(ours.has_value(), theirs.has_value());
        if (ours) {
            ASSERT_EQ(encodeWorld(*ours), encodeWorld(*theirs));
        }
        const FieldRenderer& shown = board()->renderer();
        const FieldRenderer& drawn = *alone.field();
        ASSERT_EQ(shown.field().callDigest(), drawn.field().callDigest());
        ASSERT_EQ(shown.overlay().callDigest(), drawn.overlay().callDigest());
        ASSERT_EQ(shown.overlayShown(), drawn.overlayShown());
        std::vector<std::uint32_t> composed;
        drawn.compose(composed);
        const QImage screen =
            board()->controls().field->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(screen.size(), QSize(drawn.width(), drawn.height()));
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                ASSERT_EQ(screen.pixel(x, y) & 0xFFFFFFu,
                          composed[static_cast<std::size_t>(y * screen.width() + x)] & 0xFFFFFFu)
                    << "pixel " << x << "," << y;
    }
    // Ticks until the strike has played out, comparing at every tick.
    void playStrike(const std::string& where) {
        for (int n = 0; game.session().striking(); ++n) {
            ASSERT_LT(n, 2000);
            tick();
            same(where + ", strike tick " + std::to_string(n));
        }
    }
    // Thirty turtles of kinds in turn, the highlight led to each cell first; one press on a
    // taken cell and one outside the area on the way.
    void placeThirty(int cell) {
        for (int i = 0; i < 30; ++i) {
            if (i % 10 == 0) kind(1 + i / 10);
            const int x = (2 + (i * 3) % 31) * cell + 1, y = (2 + (i / 10) * 7) * cell + 1;
            move(x, y);
            press(x, y);
            if (i == 12) press(x, y);
            if (i == 20) {
                move(-4 * cell, 3);
                press(-4 * cell, 3);
                leave();
            }
            same("placing " + std::to_string(i));
        }
    }

    RecordingServices services;
    Game game;
    FieldGame alone;
};

TEST_F(BothFacesTest, AWholeGameDrawsTheSameOnTheSessionAlone) {
    open(BoardSize::Standard);
    same("opened");
    placeThirty(17);
    button();
    same("started");
    for (int d = 0; d < 25; ++d) {
        tick();
        same("day " + std::to_string(d));
    }
    button();
    same("paused");
    button();
    strike();
    same("struck");
    playStrike("standard");
    tick();
    same("after the strike");
    chooseSize(BoardSize::Mini);
    same("on the mini board");
    for (int d = 0; d < 10; ++d) tick();
    same("ten days on the mini board");
    strike();
    playStrike("mini");
    chooseSize(BoardSize::Mini);
    same("the size in use chosen");
    newGame();
    same("a new game");
    placeThirty(5);
    chooseSize(BoardSize::Standard);
    same("back on the standard board");
}

}  // namespace
}  // namespace poko::test
