// One scripted game (tests/data/conformance.script) played through the desktop's windows and
// through FieldGame, the face without windows: after every action both must show the same
// texts, enabled states, counters and field picture. The desktop's transcript is written for
// the page's test (web/test), which plays the same script in a browser and compares.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "render/fieldgame.h"
#include "sim/savedworld.h"
#include "tests/recording_services.h"
#include "ui/assets.h"

namespace poko::test {
namespace {

namespace fs = std::filesystem;

// The build supplies this folder. The starting world, both saved worlds and the transcript go
// here, and "open" looks here for the name the script gives.
const fs::path kOut = CONFORMANCE_OUT;

// Answers 保存 with the file the test names.
class ScriptedDialogs : public WorldFileDialogs {
  public:
    // The script's "open" hands a path straight to the game, so this dialog just answers as if
    // cancelled.
    QString fileToOpen(QWidget*) override { return {}; }
    QString fileToSave(QWidget*, const QString&) override { return saveName; }
    QString saveName;
};

// Each action becomes its verb followed by its words: the line "click 5 9" gives {"click", "5",
// "9"}. Empty lines and lines starting with # are skipped.
std::vector<std::vector<std::string>> script() {
    std::ifstream in(fs::path(TEST_DATA_DIR) / "conformance.script");
    EXPECT_TRUE(in) << "no script";
    std::vector<std::vector<std::string>> actions;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> action;
        for (std::string w; words >> w;) action.push_back(w);
        actions.push_back(action);
    }
    return actions;
}

// Words are joined by single spaces, so extra spacing in the script does not reach the transcript.
std::string joined(const std::vector<std::string>& action) {
    std::string s;
    for (const std::string& w : action) s += (s.empty() ? "" : " ") + w;
    return s;
}

// FNV-1a over the picture's R, G, B, A bytes, as the page hashes its canvas.
std::string pictureHash(const std::vector<std::uint8_t>& rgba) {
    std::uint32_t h = 2166136261u;
    // Each byte is mixed in before the multiplication, which makes the order of the bytes count.
    // The unsigned product wraps at 32 bits, as the hash requires.
    for (std::uint8_t b : rgba) h = (h ^ b) * 16777619u;
    char text[9];
    // Leading zeros are kept, so the text is eight digits long for any hash, and the ninth byte of
    // the buffer holds the terminator.
    std::snprintf(text, sizeof text, "%08x", h);
    return text;
}

// A line break written as \n, so that a transcript keeps one line an action.
std::string oneLine(const std::string& text) {
    std::string s;
    for (char c : text) s += c == '\n' ? std::string("\\n") : std::string(1, c);
    return s;
}

// This is what a player could see after one action. Both drivers fill it, each from its own side,
// and the two are compared as text, so that a failure prints both states in full.
struct Shown {
    std::string run;
    bool runEnabled = false;
    std::string message;
    bool placementOpen = false;
    int kind = 0;
    std::string counts;  // total, blue, red, yellow, day
    int board = 0;
    int interval = 0;
    std::string picture;
    std::string timeline;

    // The page's test compares against this exact wording. Changing a label, the order or a
    // separator here therefore means changing it there too.
    std::string line(const std::string& action) const {
        std::ostringstream o;
        o << action << " | run=" << oneLine(run) << (runEnabled ? "" : " (disabled)")
          << " | message=" << oneLine(message)
          << " | placement=" << (placementOpen ? "open" : "shut") << " | kind=" << kind
          << " | counts=" << counts << " | board=" << board << " | interval=" << interval
          << " | field=" << picture << " | timeline=" << timeline;
        return o.str();
    }
};

// The face model's text as the Japanese source words it, numbers plain.
std::string plain(const Text& t) {
    // A number wins over the source text. Otherwise each argument is itself turned into plain text
    // and put in place of its marker, so "%1/%2" with 3 and 40 becomes "3/40".
    if (t.number) return std::to_string(*t.number);
    std::string s = t.source;
    for (std::size_t i = 0; i < t.args.size(); ++i) {
        const std::string marker = "%" + std::to_string(i + 1);
        if (const auto at = s.find(marker); at != std::string::npos)
            s.replace(at, marker.size(), plain(t.args[i]));
    }
    return s;
}

// The timeline as the transcript words it: its spoken value, or "-" before the run has a past;
// then whether it may be moved and whether it may play on.
std::string timelineLine(bool available, const std::string& spoken, bool enabled, bool playOn) {
    // With a past, the spoken value comes first and the marks follow, for example "X (disabled)
    // playon". Without one, "-" stands in for the value, and the marks are still added.
    return (available ? spoken : "-") + (enabled ? "" : " (disabled)") + (playOn ? " playon" : "");
}

std::string timelineLine(const TimelineView& v) {
    return timelineLine(v.available, plain(v.spoken), v.enabled, v.playOnEnabled);
}

// 設定 → 条件's row R (0 aggressiveness .. 3 egg-laying rate) of kind K.
const char* const kConditionRows[4] = {"at", "gr", "mv", "bir"};

// The world is written to a file that both faces can open. The fixed seed gives them the same
// random sequence, without which their fields would soon differ.
SavedWorld startWorld() {
    SavedWorld saved;
    condDefault(saved.world);
    mtrReset(saved.world);
    saved.world.rng.useSeed(7);
    saved.placing = true;
    return saved;
}

// The cells "fill" clicks, in turn, until thirty turtles stand.
FieldPoint fillCell(int i) {
    // The column moves by 3 and wraps at 31, and the row drops by 7 after every ten cells. Cell 0
    // is (2, 2), cell 9 is (29, 2), cell 10 is (32, 9) and cell 11 is (4, 9), so the forty cells
    // tried are all different.
    return {2 + (i * 3) % 31, 2 + (i / 10) * 7};
}

// Time as a face's timer runs it, tick by tick; false when it stands still.
// Time runs as `days N` or `strike` asks: N more days and no strike playing, or until a meteor has
// landed. Each tick goes through `tickOnce`, the face's own call of the session's tick.
template <typename TickOnce>
void passTime(const std::vector<std::string>& a, Session& session, TickOnce tickOnce) {
    const auto tick = [&] {
        if (!session.nextTick()) return false;
        tickOnce();
        return true;
    };
    if (a[0] == "days") {
        // The target counts from today: "days 5" on day 12 runs to day 17. If a strike is playing
        // then, time goes on until it is over, so the day shown may be later.
        const int until = session.world().DayCount + std::stoi(a[1]);
        for (int n = 0;; ++n) {
            // The limit turns a game whose days never advance into a failure instead of an endless
            // loop.
            ASSERT_LT(n, 100000) << "the days never came";
            if (session.world().DayCount >= until && !session.striking()) return;
            ASSERT_TRUE(tick()) << "time stands still";
        }
    }
    // Time first runs until a strike begins and then for as long as it is falling, so this stops
    // at the landing and does not wait for the strike to finish.
    for (int n = 0; n < 200000 && !session.striking(); ++n) ASSERT_TRUE(tick());
    while (session.strikeFalling()) ASSERT_TRUE(tick());
}

// This driver acts as a player would, with clicks, keys and menu entries, and reads the results
// from the widgets. The game is declared last and so destroyed first, while the services and
// dialogs it was given still exist.
class QtDriver {
  public:
    // The strike timing must equal the one in FieldGameDriver, or the two games would not stay in
    // step during a strike.
    QtDriver() : game_(std::make_unique<Game>(Assets::get(), services_, StrikeTiming{0.0, 100})) {
        game_->setFileDialogs(&dialogs_);
    }

    void act(const std::vector<std::string>& a) {
        const std::string& verb = a[0];
        Session& session = game_->session();
        if (verb == "start") {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(game_->openBoard(BoardSize::Standard)));
        } else if (verb == "open") {
            const QString path = QString::fromStdString((kOut / (a[1] + ".poko")).string());
            // openWorldFile() returns the reason for a failure, so an empty string means that the
            // world is open.
            ASSERT_EQ(game_->openWorldFile(path), QString());
        } else if (verb == "kind") {
            QTest::mouseClick(board()->controls().kindPictures[std::stoi(a[1])], Qt::LeftButton);
        } else if (verb == "click") {
            click({std::stoi(a[1]), std::stoi(a[2])});
        } else if (verb == "focus") {
            // Given afresh, as Tab gives it from another control.
            board()->activateWindow();
            // A widget that already has the focus gets no new focus event from setFocus(), so the
            // focus is taken away first.
            board()->controls().field->clearFocus();
            board()->controls().field->setFocus(Qt::TabFocusReason);
        } else if (verb == "key") {
            static const std::pair<const char*, Qt::Key> keys[] = {
                {"left", Qt::Key_Left}, {"right", Qt::Key_Right},  {"up", Qt::Key_Up},
                {"down", Qt::Key_Down}, {"place", Qt::Key_Return}, {"1", Qt::Key_1},
                {"2", Qt::Key_2},       {"3", Qt::Key_3}};
            for (const auto& [name, key] : keys)
                if (a[1] == name) QTest::keyClick(board()->controls().field, key);
        } else if (verb == "fill") {
            // The loop ends when enough turtles stand. The bound of 40 ends it as well if clicks
            // place nothing. Kinds take turns as 1, 2, 3, 1 and so on, and FieldGameDriver must
            // use the same order for the fields to match.
            for (int i = 0; session.world().Population < kTurtlesToPlace && i < 40; ++i) {
                QTest::mouseClick(board()->controls().kindPictures[1 + i % 3], Qt::LeftButton);
                click(fillCell(i));
            }
        } else if (verb == "button") {
            QTest::mouseClick(board()->controls().runButton, Qt::LeftButton);
        } else if (verb == "days" || verb == "strike") {
            // Time goes through the game's own tick and not straight to the session, so the
            // windows take part in each step.
            passTime(a, session, [&] { game_->tick(); });
        } else if (verb == "size") {
            const char* item = a[1] == "mini" ? "mnuSizeItem1" : "mnuSizeItem0";
            board()->findChild<QAction*>(QLatin1String(item))->trigger();
        } else if (verb == "speed") {
            game_->openSpeed();
            game_->speed()->findChild<QScrollBar*>()->setValue(std::stoi(a[1]));
            game_->speed()->close();
        } else if (verb == "save") {
            // The name must be set before saving, because the save asks the dialogs for it.
            dialogs_.saveName = QString::fromStdString((kOut / "saved.poko").string());
            game_->saveWorld(board());
        } else if (verb == "new") {
            board()->findChild<QAction*>(QStringLiteral("mnuFileItem0"))->trigger();
        } else if (verb == "timeline") {
            board()->findChild<QAction*>(QStringLiteral("mnuTimeline"))->trigger();
        } else if (verb == "back") {
            // The timeline window has to be open already, so the script needs "timeline" before
            // "back" or "playon".
            ASSERT_NE(game_->timeline(), nullptr);
            for (int n = std::stoi(a[1]); n > 0; --n)
                QTest::keyClick(game_->timeline()->bar(), Qt::Key_Left);
        } else if (verb == "playon") {
            ASSERT_NE(game_->timeline(), nullptr);
            QTest::mouseClick(game_->timeline()->playOnButton(), Qt::LeftButton);
        } else if (verb == "condition") {
            board()->findChild<QAction*>(QStringLiteral("mnuSetupItem0"))->trigger();
            ConditionWindow* w = game_->conditions();
            ASSERT_NE(w, nullptr);
            // The script counts kinds from 1 and the window's columns from 0, so kind 2 with row 1
            // names the bar "gr1".
            const QString bar = QLatin1String(kConditionRows[std::stoi(a[2])]) +
                                QString::number(std::stoi(a[1]) - 1);
            w->findChild<QScrollBar*>(bar)->setValue(std::stoi(a[3]));
            w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        } else {
            FAIL() << "no action " << verb;
        }
    }

    Shown shown() {
        Shown s;
        BoardWindow* b = board();
        const BoardControls& c = b->controls();
        s.run = c.runButton->text().toStdString();
        s.runEnabled = c.runButton->isEnabled();
        // A board may have no message label. That reads as an empty text, which matches what the
        // other driver reports for a board that is not the standard one.
        s.message = c.message ? c.message->text().toStdString() : "";
        s.placementOpen = c.kindPictures[1]->isEnabled() && c.field->isEnabled();
        s.kind = game_->session().selectedKind();
        s.counts = c.totalCount->text().toStdString();
        for (int k = 1; k <= 3; ++k) s.counts += "," + c.kindCounts[k]->text().toStdString();
        s.counts += "," + c.dayCount->text().toStdString();
        s.board = static_cast<int>(b->boardSize());
        s.interval = game_->session().stepInterval();
        std::vector<std::uint8_t> rgba;
        b->renderer().composeRgba(rgba);
        // The hash covers the renderer's own pixels, not a grab of the window, so the scale and
        // style of the screen cannot change it.
        s.picture = pictureHash(rgba);
        // What the timeline window shows, while it is open; what it would show otherwise.
        if (const TimelineWindow* t = game_->timeline()) {
            // The accessible value is what a screen reader would speak, so the comparison also
            // checks that the bar announces the same text as the face model. An empty value means
            // that the run has no past yet.
            const QString spoken =
                QAccessible::queryAccessibleInterface(t->bar())->text(QAccessible::Value);
            s.timeline = timelineLine(!spoken.isEmpty(), spoken.toStdString(),
                                      t->bar()->isEnabled(), t->playOnButton()->isEnabled());
        } else {
            s.timeline = timelineLine(game_->face().timeline());
        }
        return s;
    }

  private:
    BoardWindow* board() { return game_->board(); }
    void click(FieldPoint cell) {
        Surface* field = board()->controls().field;
        const int c = board()->cell();
        // The click aims at the middle of the cell: with cells of 16, cell 2 gives 2 * 16 + 8 =
        // 40. toPixel() then turns this field position into one on the widget.
        const QPoint at = field->toPixel(cell.x * c + c / 2, cell.y * c + c / 2);
        QTest::mouseMove(field, at);
        QTest::mouseClick(field, Qt::LeftButton, {}, at);
    }

    RecordingServices services_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<Game> game_;
};

// This driver gives the same actions to the session and the field without any widget. The verbs
// must match those of QtDriver; one that is missing here ends the test with "no action".
class FieldGameDriver {
  public:
    void act(const std::vector<std::string>& a) {
        const std::string& verb = a[0];
        Session& session = game_.session();
        if (verb == "start") {
            game_.openBoard(BoardSize::Standard);
        } else if (verb == "open") {
            std::ifstream in(kOut / (a[1] + ".poko"), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            SavedWorld saved;
            // The bytes must decode before the world is opened, since a partly read world would
            // make every later comparison meaningless.
            ASSERT_TRUE(decodeWorld(bytes, saved));
            game_.open(saved);
        } else if (verb == "kind") {
            session.chooseKind(std::stoi(a[1]));
        } else if (verb == "click") {
            click({std::stoi(a[1]), std::stoi(a[2])});
        } else if (verb == "focus") {
            // There is no keyboard focus to give here, so the pointer is put where the face has
            // its cursor.
            const FieldPoint p = game_.face().cursorPoint();
            game_.pointerMoved({p.x, p.y});
        } else if (verb == "key") {
            static const std::pair<const char*, FieldKey> keys[] = {
                {"left", FieldKey::Left}, {"right", FieldKey::Right}, {"up", FieldKey::Up},
                {"down", FieldKey::Down}, {"place", FieldKey::Place}, {"1", FieldKey::Kind1},
                {"2", FieldKey::Kind2},   {"3", FieldKey::Kind3}};
            for (const auto& [name, key] : keys)
                if (a[1] == name) game_.key(key);
        } else if (verb == "fill") {
            for (int i = 0; session.world().Population < kTurtlesToPlace && i < 40; ++i) {
                session.chooseKind(1 + i % 3);
                click(fillCell(i));
            }
        } else if (verb == "button") {
            session.pressButton();
        } else if (verb == "days" || verb == "strike") {
            passTime(a, session, [&] { session.tick(); });
        } else if (verb == "size") {
            game_.chooseSize(a[1] == "mini" ? BoardSize::Mini : BoardSize::Standard);
        } else if (verb == "speed") {
            setSpeed(session, std::stoi(a[1]));
        } else if (verb == "save") {
            // The session may have nothing to save and then returns no world, so this is checked
            // before it is encoded.
            const std::optional<SavedWorld> saved = session.saved();
            ASSERT_TRUE(saved);
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete when the test reads it back.
            std::ofstream(kOut / "fieldgame-saved.poko", std::ios::binary) << encodeWorld(*saved);
        } else if (verb == "new") {
            game_.newGame();
        } else if (verb == "timeline") {
            // A window only: the timeline's state is the face model's either way.
        } else if (verb == "back") {
            // Where there is no past to go back to, the action does nothing. Otherwise one step of
            // -N stands for the N presses of Left that the desktop receives.
            if (session.canGoBack()) {
                // Shown as an opened world is.
                session.goTo(game_.face().timelineStep(-std::stoi(a[1])));
                // The session has to be at the earlier day first, because the field is then drawn
                // from it.
                game_.field()->showOpened(session);
                game_.face().countsShown();
            }
        } else if (verb == "playon") {
            // A click on a disabled button does nothing on the desktop, so here the press is left
            // out when playing on is not allowed.
            if (game_.face().timeline().playOnEnabled) session.pressButton();
        } else if (verb == "condition") {
            // Conditions are set as a whole, so the current ones are read first and a single cell
            // is changed. Starting from an empty set would overwrite the other kinds and rows.
            Conditions c = Conditions::of(session.world());
            const auto kind = static_cast<std::size_t>(std::stoi(a[1]));
            // The order follows kConditionRows, so that a row number in the script means the same
            // condition for both drivers.
            std::array<std::array<float, 4>*, 4> rows{&c.at, &c.gr, &c.mv, &c.bir};
            (*rows[static_cast<std::size_t>(std::stoi(a[2]))])[kind] =
                conditionFromPercent(std::stoi(a[3]));
            session.setConditions(c);
        } else {
            FAIL() << "no action " << verb;
        }
    }

    Shown shown() {
        const BoardView v = game_.face().board();
        Shown s;
        s.run = plain(v.runCaption);
        s.runEnabled = v.runEnabled;
        s.message = game_.session().board() == BoardSize::Standard ? plain(v.message) : "";
        s.placementOpen = v.placementOpen;
        s.kind = v.selectedKind;
        // A fresh total is written as a full-width zero, to match the text of the desktop's label.
        // The kinds and the day are plain digits even then.
        s.counts = v.countsFresh ? "０" : std::to_string(v.population);
        for (int n : v.kindCounts) s.counts += "," + std::to_string(n);
        s.counts += "," + std::to_string(v.day);
        s.board = static_cast<int>(game_.session().board());
        s.interval = game_.session().stepInterval();
        std::vector<std::uint8_t> rgba;
        game_.field()->composeRgba(rgba);
        s.picture = pictureHash(rgba);
        s.timeline = timelineLine(game_.face().timeline());
        return s;
    }

  private:
    void click(FieldPoint cell) {
        const int c = game_.session().cell();
        const Point at{cell.x * c + c / 2, cell.y * c + c / 2};
        // The pointer moves before it presses, in the same order as the desktop's mouse events, so
        // anything that follows the pointer is in the same state on both sides.
        game_.pointerMoved(at);
        game_.press(at);
    }

    FieldGame game_{StrikeTiming{0.0, 100}};
};

TEST(ConformanceTest, TheDesktopAndTheFaceWithoutWindowsShowTheSameGame) {
    fs::create_directories(kOut);
    // The starting world must be on disk before the first action runs, because both drivers read
    // it from there.
    std::ofstream(kOut / "start.poko", std::ios::binary) << encodeWorld(startWorld());
    const auto actions = script();
    // Without this, a missing or nearly empty script would leave nothing to compare and the test
    // would pass.
    ASSERT_GT(actions.size(), 20u);

    QtDriver qt;
    FieldGameDriver headless;
    std::ofstream transcript(kOut / "desktop.transcript");
    for (const auto& action : actions) {
        const std::string name = joined(action);
        qt.act(action);
        headless.act(action);
        // An ASSERT that fails inside act() leaves just that function, so the test has to ask for
        // itself whether to stop.
        if (::testing::Test::HasFatalFailure()) return;
        const std::string desktop = qt.shown().line(name);
        // The first difference ends the test, since later states would differ as a result of it.
        // The transcript therefore holds nothing but lines on which both faces agreed.
        ASSERT_EQ(desktop, headless.shown().line(name));
        transcript << desktop << '\n';
    }
    // The two saved the same world.
    std::ifstream a(kOut / "saved.poko", std::ios::binary),
        b(kOut / "fieldgame-saved.poko", std::ios::binary);
    // Stream buffer iterators read every byte, white space included, so the two files must be
    // identical and not merely similar.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));
}

}  // namespace
}  // namespace poko::test
