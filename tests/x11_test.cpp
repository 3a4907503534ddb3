// The game on a real X server (run under xvfb-run): what a window manager reads of each window
// (its title, size hints and task-bar state), what the server shows (pixels of the boards, the
// mini board's icon, greyed labels), a close request sent to a disabled board, and under a
// real window manager where the boards stand and which window has the keyboard.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>

#include "app/application.h"
#include "app/game.h"
#include "sim/world.h"
#include "tests/recording_services.h"
#include "ui/assets.h"
#include "ui/services.h"

namespace poko {
namespace {

// Each test drives a real Game through its menus and widgets, then judges the result by asking the
// X server or by reading grabbed pixels, not by trusting Qt's own record alone. The xcb helpers
// send on the connection Qt itself uses, so their requests queue behind what Qt has already sent.
// X11Test owns the game and the services it runs on; WindowManagerTest adds a window manager
// process for placement and focus. The helpers need the xcb platform, since connection() gives
// null on any other, which is why main selects it before the application object exists.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Interns the name with only-if-exists off, so the server creates an atom it does not know yet;
// XCB_ATOM_NONE comes back only when the request itself fails. Each call waits for the server's
// answer.
xcb_atom_t atom(const char* name) {
    xcb_connection_t* c = connection();
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
    // xcb hands replies over as malloc'd blocks the caller must free, hence the std::free deleter.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A property of the window as the server holds it.
QByteArray property(QWidget* w, const char* name) {
    xcb_connection_t* c = connection();
    // The property is read without deleting it. The length counts 32-bit units, so 4096 allows
    // 16384 bytes and a longer value would be cut there.
    const auto cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()), atom(name),
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    // A property that is not set still gets a reply, with length zero, so callers see the same
    // empty array for an unset property and for a failed request.
    if (!reply) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Splits a 32-bit format property into its numbers. Leftover bytes are dropped: 10 bytes give 2
// words. Copying avoids reading the byte array through a pointer of another alignment.
std::vector<std::uint32_t> words(const QByteArray& bytes) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(bytes.size()) / 4);
    if (!out.empty()) std::memcpy(out.data(), bytes.constData(), out.size() * 4);
    return out;
}

QString netWmName(QWidget* w) {
    return QString::fromUtf8(property(w, "_NET_WM_NAME"));
}

// The state property is a list of atoms in no fixed order, so the whole list is searched. A window
// without the property counts as not skipping.
bool skipsTaskbar(QWidget* w) {
    const std::vector<std::uint32_t> states = words(property(w, "_NET_WM_STATE"));
    return std::find(states.begin(), states.end(), atom("_NET_WM_STATE_SKIP_TASKBAR")) !=
           states.end();
}

// WM_NORMAL_HINTS: the minimum and maximum size, when the window gives them.
struct SizeHints {
    // Left invalid, as QSize() makes them, when the window gives no such hint; tests compare with
    // QSize() to check for that.
    QSize min, max;
};
SizeHints sizeHints(QWidget* w) {
    const std::vector<std::uint32_t> h = words(property(w, "WM_NORMAL_HINTS"));
    // The flags are word 0 and the last field read is word 8, so a shorter property cannot hold
    // both sizes.
    if (h.size() < 9) return {};
    SizeHints out;
    if (h[0] & 16) out.min = QSize(int(h[5]), int(h[6]));  // PMinSize
    if (h[0] & 32) out.max = QSize(int(h[7]), int(h[8]));  // PMaxSize
    return out;
}

// What the server shows of the window, read back from it.
QImage shown(QWidget* w) {
    // Lets pending paint events run first, so that their drawing requests are already sent when
    // the round trip below waits for them.
    QCoreApplication::processEvents();
    // A round trip: everything drawn so far has reached the server.
    xcb_connection_t* c = connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // One fixed format makes the grabbed pixels comparable whatever the depth of the screen.
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Asks the window to close as a window manager does when its close box is pressed.
void requestClose(QWidget* w) {
    // Zeroed, so the data words not set below go out as zero.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(w->winId());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, here Qt itself, so this works with no window manager running.
    xcb_send_event(connection(), 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    // No reply is awaited, so without the flush the request could stay in xcb's buffer.
    xcb_flush(connection());
}

// Drops the top byte, which is 0xFF in these images, to compare plain 24-bit colours.
Rgb rgbAt(const QImage& image, QPoint p) {
    return image.pixel(p) & 0xFFFFFFu;
}

// Gives each test a game with a fixed random seed, plus a count of how often a game has reported
// that it finished.
class X11Test : public ::testing::Test {
  protected:
    X11Test() { freshGame(); }
    void freshGame() {
        // The new game is built before the assignment destroys the old one, so for a moment both
        // exist on the same services.
        game = std::make_unique<Game>(Assets::get(), services);
        game->world().rng.useSeed(5);
        condDefault(game->world());
        mtrReset(game->world());
        // The lambda captures the fixture, so the game must not outlive it. The count is not reset
        // here and runs on across games within one test.
        QObject::connect(game.get(), &Game::finished, [this] { ++finished; });
    }
    ~X11Test() override {
        // Ends the game while the services and the counter still exist, then handles the events
        // its windows leave behind before the next test begins.
        game.reset();
        QApplication::processEvents();
    }

    // Mode 0 is the standard board and 1 the mini one. The exposure check is an EXPECT because
    // gtest's ASSERT macros need a function returning void.
    BoardWindow* openBoard(int mode) {
        BoardWindow* b = game->openBoard(static_cast<BoardSize>(mode));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(b));
        return b;
    }
    // Finds the action by object name. A failed ASSERT leaves only this helper; the calling test
    // goes on. The action's slots have run by the time trigger returns.
    void trigger(QWidget* w, const char* item) {
        QAction* action = w->findChild<QAction*>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    // Presses thirty different cells, ten for each kind. Columns run from 2 to 31 and rows cycle
    // through 3, 6 and so on to 21; for i = 8 that is kind 3 at column 10, row 6. The extra pixel
    // puts the press inside the cell, off its edge.
    void placeThirty(BoardWindow* b) {
        const int c = b->cell();
        for (int i = 0; i < 30; ++i) {
            b->chooseKind(1 + i % 3);
            b->matrixPress(QPoint((2 + i) * c + 1, (3 + i % 7 * 3) * c + 1));
        }
    }

    test::RecordingServices services;
    std::unique_ptr<Game> game;
    int finished = 0;
};

TEST_F(X11Test, EveryWindowShowsExactlyItsCaption) {
    StartWindow* start = game->showStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(start));
    EXPECT_EQ(netWmName(start), QStringLiteral("ぽこぽこどん太"));
    start->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    BoardWindow* b = game->board();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b));
    EXPECT_EQ(netWmName(b), QStringLiteral("ぽこぽこどん太"));

    trigger(b, "mnuGragh");
    trigger(b, "mnuSetupItem0");
    trigger(b, "mnuSetupItem1");
    trigger(b, "mnuTimeline");
    trigger(b, "mnuHelpItem0");
    // Filled only after the triggers above, because the getters are read here and must already
    // return the windows the menu items opened.
    const struct {
        QWidget* window;
        const char* caption;
    } windows[] = {
        {game->graph(), "Gragh"},
        {game->conditions(), "ぽこぽこどん太"},
        {game->speed(), "速度の指定"},
        {game->timeline(), "タイムライン"},
        {game->help(), "ぽこぽこどん太 ヘルプ"},
    };
    for (const auto& w : windows) {
        ASSERT_NE(w.window, nullptr) << w.caption;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window)) << w.caption;
        EXPECT_EQ(netWmName(w.window), QString::fromUtf8(w.caption));
    }
    trigger(b, "mnuHelpItem2");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(game->about()));
    EXPECT_EQ(netWmName(game->about()), QStringLiteral("バージョン情報"));
    game->about()->close();

    trigger(b, "mnuSizeItem1");
    BoardWindow* mini = game->board();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mini));
    // The comparison is exact, so the two blanks before "mini" are part of the caption.
    EXPECT_EQ(netWmName(mini), QStringLiteral("ぽこぽこどん太  mini"));
}

TEST_F(X11Test, BoardsAreFixedInSizeAndOnlyTheStartScreenAndAboutBoxSkipTheTaskBar) {
    StartWindow* start = game->showStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(start));
    EXPECT_TRUE(skipsTaskbar(start));
    start->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    for (int mode : {0, 1}) {
        BoardWindow* b = openBoard(mode);
        const SizeHints hints = sizeHints(b);
        // Equal minimum and maximum hints are how a window tells the manager that it cannot be
        // resized.
        EXPECT_EQ(hints.min, b->size()) << mode;
        EXPECT_EQ(hints.max, b->size()) << mode;
        // Kept in the task bar on purpose: the board is the program's main window.
        EXPECT_FALSE(skipsTaskbar(b)) << mode;
        // Goes over to the mini board through the menu before the next pass asks for it.
        if (mode == 0) trigger(b, "mnuSizeItem1");
    }
    trigger(game->board(), "mnuHelpItem2");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(game->about()));
    EXPECT_TRUE(skipsTaskbar(game->about()));
    // No maximum hint leaves the field invalid, which equals QSize().
    EXPECT_EQ(sizeHints(game->about()).max, QSize()) << "the about box is sizable";
    trigger(game->board(), "mnuSetupItem10_1");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(game->speed()));
    EXPECT_FALSE(skipsTaskbar(game->speed()));
}

TEST_F(X11Test, BoardsShowTheirFieldFrameAndCounters) {
    for (int mode : {0, 1}) {
        BoardWindow* b = openBoard(mode);
        const int c = b->cell();
        placeThirty(b);
        const Surface* m = b->controls().field;
        const QImage image = shown(b);
        // The window position of the field's cell (0, 0); the points below are counted from it in
        // steps of one cell.
        const QPoint origin = m->mapTo(b, m->toPixel(0, 0));
        EXPECT_EQ(rgbAt(image, origin + QPoint(-1, -1)), rgb(85, 85, 85)) << "the frame";
        EXPECT_EQ(rgbAt(image, origin + QPoint(-2, 5)), rgb(85, 85, 85)) << "the frame";
        // Cell (34, 24) lies beyond the placed turtles, whose columns end at 31 and rows at 21, so
        // it must still be blank.
        EXPECT_EQ(rgbAt(image, origin + QPoint(c * 34 + 1, c * 24 + 1)), rgb(255, 255, 255));
        // The first turtle, kind 1: a sprite on the standard board, a dot on the mini one.
        const QPoint first = origin + QPoint(2 * c, 3 * c);
        if (mode == 0) {
            // Only fully opaque sprite pixels are compared, since the others let the field show
            // through.
            const QImage& sprite = Assets::get().sprites[1];
            int same = 0, opaque = 0;
            for (int y = 0; y < c; ++y)
                for (int x = 0; x < c; ++x)
                    if (qAlpha(sprite.pixel(x, y)) == 255) {
                        ++opaque;
                        same +=
                            rgbAt(image, first + QPoint(x, y)) == (sprite.pixel(x, y) & 0xFFFFFF);
                    }
            // Without this, a sprite with no opaque pixels would pass the next check as 0 == 0.
            EXPECT_GT(opaque, 50);
            EXPECT_EQ(same, opaque);
        } else {
            // A box of the kind's colour xored on the white field, with a black dot inside.
            EXPECT_EQ(rgbAt(image, first + QPoint(4, 4)), rgb(0, 0, 0));
            // White xored with a colour gives its inverse. (3, 3) and (5, 5) touch the dot at (4,
            // 4) diagonally, so a larger dot would fail here.
            for (QPoint p : {QPoint(2, 2), QPoint(3, 3), QPoint(5, 5)})
                EXPECT_EQ(rgbAt(image, first + p), rgb(255, 255, 255) ^ kCursorColor[1]);
        }
        EXPECT_EQ(b->controls().totalCount->text(), QStringLiteral("30"));
        b->close();
        QApplication::processEvents();
        // The next pass needs an empty field for its count to be 30 again.
        freshGame();
    }
}

TEST_F(X11Test, MiniIconIsDrawnCrisp) {
    BoardWindow* mini = openBoard(1);
    auto* icon = mini->findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(icon, nullptr);
    // The grab covers the whole window, so the icon's rectangle is cut out of it first.
    const QImage image = shown(mini).copy(QRect(icon->mapTo(mini, QPoint(0, 0)), icon->size()));
    // The fully opaque colours of the source. Smooth scaling would mix neighbours into colours
    // outside this set, and those are counted as foreign.
    QSet<QRgb> art;
    const QImage& source = Assets::get().icon;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (qAlpha(source.pixel(x, y)) == 255) art.insert(source.pixel(x, y) | 0xFF000000u);
    const QRgb background = mini->palette().color(QPalette::Window).rgb();
    int foreign = 0, drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) | 0xFF000000u;
            if (p == background) continue;
            ++drawn;
            foreign += !art.contains(p);
        }
    // Guards against a blank label, which would have no foreign pixels either.
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(foreign, 0) << "every pixel is a colour of the pixel art";
}

TEST_F(X11Test, DisabledKindLabelsAreGreyed) {
    BoardWindow* b = openBoard(0);
    ClickLabel* blue = b->controls().kindLabels[0];
    const auto inkOf = [&](const QImage& image) {
        // The darkest pixel of the label: its text.
        const QRect r(blue->mapTo(b, QPoint(0, 0)), blue->size());
        // The sum for pure white, 765. Only a strictly darker pixel replaces it, so an all-white
        // label would give 0.
        int darkest = 255 * 3;
        QRgb ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) + qGreen(p) + qBlue(p) < darkest) {
                    darkest = qRed(p) + qGreen(p) + qBlue(p);
                    ink = p;
                }
            }
        return ink & 0xFFFFFF;
    };
    const Rgb enabled = inkOf(shown(b));
    EXPECT_EQ(enabled, rgb(64, 64, 64));
    placeThirty(b);
    b->command1Click();
    // Confirms that the click has disabled the label before its colour is judged.
    ASSERT_FALSE(blue->isEnabled());
    const Rgb disabled = inkOf(shown(b));
    EXPECT_NE(disabled, enabled);
    // Enabled text sums to 64 * 3 = 192, so the greyed text must come to more than 252, over 20
    // lighter per channel on average.
    EXPECT_GT(qRed(disabled) + qGreen(disabled) + qBlue(disabled), 64 * 3 + 60)
        << "lighter: greyed";
}

TEST_F(X11Test, StartButtonShowsAFlatFaceWithAndWithoutFocus) {
    StartWindow* start = game->showStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(start));
    auto* button = start->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(button, nullptr);
    // The same colour is expected in both passes, so a focus mark or shading at the sampled points
    // would fail.
    for (bool focused : {false, true}) {
        if (focused)
            button->setFocus(Qt::TabFocusReason);
        else
            start->setFocus();
        const QImage image = shown(start);
        const QRect face = QRect(button->mapTo(start, QPoint(0, 0)), button->size());
        // Corners of the face inside the border, and the middle of the left edge: no text.
        for (QPoint p : {face.topLeft() + QPoint(4, 4), face.bottomRight() - QPoint(4, 4),
                         QPoint(face.left() + 4, face.center().y())})
            EXPECT_EQ(rgbAt(image, p), rgb(255, 192, 128))
                << focused << " " << p.x() << "," << p.y();
    }
}

// Needs no window, so it uses no fixture. In the first case the spare width 800 gives 400, and the
// spare height 824 gives 412 x 0.8 = 329.6, cut to 329. The last case shows that the screen's own
// offset is added: 100 + 299 and 50 + 199.
TEST(DesignPosition, CentresAcrossAndPutsTheTopAtFourFifthsOfHalfTheSpareHeight) {
    const struct {
        QRect screen;
        QSize window;
        QPoint expected;
    } cases[] = {
        {QRect(0, 0, 1280, 1024), QSize(480, 200), QPoint(400, 329)},
        // An odd spare height: 2.5 x 0.8 = 2, where halving first would give 1.
        {QRect(0, 0, 100, 105), QSize(10, 100), QPoint(45, 2)},
        {QRect(100, 50, 1000, 800), QSize(401, 301), QPoint(399, 249)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(designPosition(c.screen, c.window), c.expected)
            << c.screen.height() << " " << c.window.height();
}

TEST_F(X11Test, DisabledBoardRefusesToCloseUntilTheAboutBoxCloses) {
    BoardWindow* b = openBoard(0);
    trigger(b, "mnuHelpItem2");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(game->about()));
    ASSERT_FALSE(b->isEnabled());
    requestClose(b);
    QTest::qWait(300);  // a refused request leaves nothing to wait for
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(finished, 0);

    // Closing the box enables the board again at once, as the next line checks without waiting.
    game->about()->close();
    ASSERT_TRUE(b->isEnabled());
    requestClose(b);
    // The request travels through the server, so the result has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished == 1; })) << "the same request now closes it";
}

// The desktop's own question box, as the condition window asks before restoring the defaults.
TEST_F(X11Test, QuestionBoxShowsExactlyItsCaption) {
    StartWindow* start = game->showStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(start));
    QString seen;
    // askOkCancel blocks until it is answered, so the timer is set beforehand and fires inside the
    // box's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* box = nullptr;
        // The condition also stores the box. It may not be up yet when the timer fires, hence the
        // wait.
        if (!QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()) != nullptr; }))
            return;
        // If the box is never exposed, seen stays empty and the caption check at the end fails.
        if (QTest::qWaitForWindowExposed(box)) seen = netWmName(box);
        box->close();
    });
    EXPECT_FALSE(Services::desktop().askOkCancel(start, QStringLiteral("設定変更"),
                                                 QStringLiteral("初期設定に戻しますか。")))
        << "closing the box is Cancel";
    EXPECT_EQ(seen, QStringLiteral("設定変更"));
}

// A window manager of its own for the tests where focus and frames matter: openbox, started on
// the test's display and stopped again at the end.
class WindowManagerTest : public X11Test {
  protected:
    WindowManagerTest() {
        wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // A started process has not yet taken over the screen, so the check window is polled for
        // as well. The outcome is kept in a flag for each test to assert first, because a
        // constructor cannot end the test.
        managed = wm.waitForStarted(5000) && QTest::qWaitFor([] { return managerRuns(); }, 5000);
        QTest::qWait(300);  // the check window comes a little before the manager takes windows
    }
    ~WindowManagerTest() override {
        // The windows go while their manager still runs; the base destructor's own reset then
        // finds nothing left.
        game.reset();
        QApplication::processEvents();
        wm.terminate();
        if (!wm.waitForFinished(5000)) wm.kill();
        // After a kill the process still has to be waited for before the QProcess is destroyed.
        wm.waitForFinished();
    }
    // A manager that has taken the screen names its check window on the root window.
    static bool managerRuns() {
        xcb_connection_t* c = connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto cookie =
            xcb_get_property(c, 0, root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(c, cookie, nullptr), &std::free);
        // The value is one window id, four bytes; with no manager the property is unset and the
        // length is 0.
        return reply && xcb_get_property_value_length(reply.get()) == 4;
    }
    // Where the window's inside lies on the screen once the manager has framed it.
    static QPoint placed(QWidget* w) {
        // Until the manager adds its frame, both rectangles are equal. On a window framed earlier
        // this passes at once, and the pause below gives any new move time to arrive.
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->frameGeometry() != w->geometry(); }, 5000))
            << "never framed";
        QTest::qWait(200);  // let the manager's configure events settle
        return w->mapToGlobal(QPoint(0, 0));
    }
    // Types keys as the keyboard does: into whichever window the X server gives the focus.
    static void typeKeys(const char* keys) {
        // Takes key names such as "Return" and blocks until xdotool has exited, so the tool must
        // be installed.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("key"), QString::fromLatin1(keys)});
    }

    QProcess wm;
    bool managed = false;
};

TEST_F(WindowManagerTest, NewGameAndReplaceLeaveTheBoardWhereItOpened) {
    ASSERT_TRUE(managed) << "openbox did not start";
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        BoardWindow* b = openBoard(mode);
        const QPoint first = placed(b);
        trigger(b, "mnuFileItem0");  // 始めから
        EXPECT_EQ(placed(b), first) << first.x() << "," << first.y();
        b->command1Click();  // 再配置
        EXPECT_EQ(placed(b), first) << first.x() << "," << first.y();
        b->close();
        QApplication::processEvents();
        // A plain new game is enough, as this test reads neither random draws nor the finished
        // count.
        game = std::make_unique<Game>(Assets::get(), services);
    }
}

TEST_F(WindowManagerTest, TheAboutBoxTakesTheFocusAndEnterClosesIt) {
    ASSERT_TRUE(managed) << "openbox did not start";
    BoardWindow* b = openBoard(0);
    // The board gets the focus first, so the box has to take it over rather than find it free.
    b->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    trigger(b, "mnuHelpItem2");
    AboutWindow* about = game->about();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(about)) << "the box opens without the focus";
    typeKeys("Return");
    // The key press comes back through the server, so the box is given time to close; about() is
    // null once it has.
    EXPECT_TRUE(QTest::qWaitFor([&] { return game->about() == nullptr; }, 3000))
        << "Enter does not press OK";
    EXPECT_TRUE(b->isEnabled());
}

// The README's pictures are what the program shows: the shots tool, which scripts/screenshots
// runs on a display like this one, draws each of them again exactly.
TEST(ReadmePictures, AreWhatTheProgramShowsNow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* language : {"ja", "en"}) {
        QProcess shots;
        shots.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Both languages write into the same directory; the names ending in "-en" keep their
        // pictures apart.
        shots.start(QStringLiteral(SHOTS_PATH),
                    {dir.path(), QStringLiteral("7"), QLatin1String(language)});
        ASSERT_TRUE(shots.waitForFinished(60000)) << language;
        ASSERT_EQ(shots.exitCode(), 0) << language;
    }
    const char* pictures[] = {"start",      "board", "board-mini", "graph",
                              "conditions", "speed", "timeline",   "board-en", "timeline-en"};
    for (const char* name : pictures) {
        SCOPED_TRACE(name);
        const QString file = QLatin1String(name) + QStringLiteral(".png");
        const QImage readme = QImage(QStringLiteral(SCREENSHOTS_DIR "/") + file)
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage now = QImage(dir.filePath(file)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(now.isNull());
        // A missing README picture loads as a null image of size 0 x 0 and fails here. Equal sizes
        // also keep the pixel loop inside both images.
        ASSERT_EQ(readme.size(), now.size()) << "run scripts/screenshots";
        int differ = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) differ += readme.pixel(x, y) != now.pixel(x, y);
        EXPECT_EQ(differ, 0) << "pixels differ: run scripts/screenshots";
    }
}

}  // namespace
}  // namespace poko

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    poko::prepareApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
