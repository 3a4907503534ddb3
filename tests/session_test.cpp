// Whole games played on the session alone, with a face that shows nothing and records what it
// was asked to show: placement, the run's states, strikes, new games, size switches, files.
#include "play/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "play/headless.h"
#include "sim/invariants.h"
#include "tests/scripted_draws.h"

namespace poko::test {
namespace {

// Records what the session asks of its face; the board reload runs the load routine as a
// board would.
class RecordingFace : public SessionFace {
  public:
    void drawField(WorldState& world) override {
        ++draws;
        clearDoneBits(world);
    }
    void showCounts(const WorldState& world) override { shownDay = world.DayCount; }
    void graphRestart(const WorldState& world) override { restarts.push_back(world.GraphOrigin); }
    void graphColumns(const WorldState&, int first, int last) override {
        columns.push_back({first, last});
    }
    void runChanged(RunState from, RunState to) override { changes.push_back({from, to}); }
    void reloadBoard() override {
        ++reloads;
        if (session) session->loadBoard(false);
    }
    void strikeAimed(const Strike& strike) override {
        aimed = strike;
        events.push_back("aimed");
    }
    void strikeMoved(std::size_t move) override {
        if (move == 0) events.push_back("flight");
        lastMove = move;
    }
    void strikeImpactComing(int frame) override {
        events.push_back("before " + std::to_string(frame));
    }
    void strikeImpact(int frame) override { events.push_back("impact " + std::to_string(frame)); }
    void strikeEnded(bool cancelled) override {
        events.push_back(cancelled ? "cancelled" : "crater");
    }
    void timingChanged() override { ++retimes; }

    Session* session = nullptr;
    int draws = 0, reloads = 0, retimes = 0;
    int shownDay = -1;
    std::vector<std::int32_t> restarts;
    std::vector<std::pair<int, int>> columns;
    std::vector<std::pair<RunState, RunState>> changes;
    std::vector<std::string> events;
    Strike aimed;
    std::size_t lastMove = 0;
};

class SessionTest : public ::testing::Test {
  protected:
    SessionTest() : session(face), w(session.world()) {
        face.session = &session;
        w.rng.useSeed(31);
        condDefault(w);
        session.openBoard(BoardSize::Standard);
        session.loadBoard(false);
    }

    // Thirty turtles, kinds in turn, on free cells spread over the field.
    void placeThirty() {
        for (int i = 0; i < kTurtlesToPlace; ++i) {
            session.chooseKind(1 + i % 3);
            const int x = 2 + (i * 3) % 31, y = 2 + (i / 10) * 7;
            ASSERT_TRUE(session.canPlace(x, y)) << x << "," << y;
            session.place(x, y);
        }
    }
    // Ticks as the face's clock would, until `days` more days have passed and no strike plays.
    void runDays(int days) {
        const int until = w.DayCount + days;
        while (w.DayCount < until || session.striking()) {
            ASSERT_TRUE(session.nextTick().has_value()) << "time stands still";
            session.tick();
        }
    }
    std::string bytes() const { return encodeWorld(SavedWorld{w, false, {}}); }

    RecordingFace face;
    Session session;
    WorldState& w;
};

TEST_F(SessionTest, PlacementTakesTheChosenKindRefusesTakenCellsAndEndsAtThirty) {
    EXPECT_EQ(session.run(), RunState::Placing);
    EXPECT_EQ(session.selectedKind(), 1);
    session.chooseKind(3);
    ASSERT_TRUE(session.canPlace(4, 5));
    session.place(4, 5);
    EXPECT_EQ(w.World(4, 5), cell::adult(3));
    EXPECT_EQ(w.Population, 1) << "each turtle placed takes a census";
    // What a press may not place on: a taken cell, a cell off the grid; the margin it may.
    EXPECT_FALSE(session.canPlace(4, 5));
    EXPECT_FALSE(session.canPlace(kGridMaxX + 1, 3));
    EXPECT_FALSE(session.canPlace(3, kGridMinY - 1));
    EXPECT_TRUE(session.canPlace(kGridMinX, kGridMaxY));
    EXPECT_FALSE(session.nextTick()) << "no time while placing";

    for (int i = 1; i < kTurtlesToPlace; ++i) session.place(10 + i % 20, 1 + i / 20);
    EXPECT_EQ(w.Population, kTurtlesToPlace);
    EXPECT_EQ(session.run(), RunState::Placed);
    EXPECT_FALSE(session.canPlace(0, 20)) << "placement has ended";
    EXPECT_FALSE(session.canHighlight(0, 20));
}

// The run's machine, state by state: what the button and a size choice do, and whether time
// runs and at which pace.
TEST_F(SessionTest, TheButtonAndTheSizeChoiceMoveTheRunFromStateToState) {
    placeThirty();
    struct Step {
        const char* action;
        RunState after;
        std::optional<std::int64_t> tick;
    };
    const Step steps[] = {
        {"button", RunState::Running, 500'000},
        {"same size", RunState::Held, std::nullopt},
        {"same size", RunState::Held, std::nullopt},
        {"button", RunState::Paused, std::nullopt},
        {"same size", RunState::Paused, std::nullopt},
        {"button", RunState::Running, 500'000},
        {"button", RunState::Paused, std::nullopt},
        // The other board takes the run over at the same speed setting, the pause not kept.
        {"mini", RunState::Running, 1'000'000},
        {"button", RunState::Paused, std::nullopt},
        {"standard", RunState::Running, 500'000},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        const std::string action = step.action;
        if (action == "button") {
            session.pressButton();
        } else if (action == "same size") {
            session.chooseSize(session.board());
        } else {
            const BoardSize to = action == "mini" ? BoardSize::Mini : BoardSize::Standard;
            const bool started = session.runStarted();
            session.chooseSize(to);
            EXPECT_EQ(session.board(), to);
            session.loadBoard(started);  // the other board's load routine
        }
        EXPECT_EQ(session.run(), step.after);
        EXPECT_EQ(session.nextTick(), step.tick);
        ASSERT_FALSE(face.changes.empty());
        EXPECT_EQ(face.changes.back().second, step.after) << "the face heard of it";
    }
}

TEST_F(SessionTest, TheSpeedIsCarriedAcrossTheBoardsAndSetAtOnce) {
    placeThirty();
    session.pressButton();
    session.setStepInterval(600);
    EXPECT_EQ(session.nextTick(), 600'000);
    session.chooseSize(BoardSize::Mini);
    EXPECT_EQ(session.stepInterval(), 1200);
    EXPECT_EQ(session.speedUnit(), 200);
    EXPECT_EQ(session.cell(), 5);
    session.loadBoard(true);
    session.setStepInterval(600);
    session.chooseSize(BoardSize::Standard);
    EXPECT_EQ(session.stepInterval(), 300);
    // A board opened afresh starts at its own pace.
    session.openBoard(BoardSize::Mini);
    EXPECT_EQ(session.stepInterval(), 1000);
}

TEST_F(SessionTest, ARePlaceOrASwitchDuringPlacementOrTheLastTurtleGoneStartsOver) {
    session.chooseKind(2);
    session.place(3, 3);
    session.place(36, 3);   // beyond the area, inside what the re-place clears
    session.pressButton();  // 再配置
    EXPECT_EQ(face.reloads, 1);
    EXPECT_EQ(session.run(), RunState::Placing);
    EXPECT_EQ(w.World(3, 3), 0);
    EXPECT_EQ(w.World(36, 3), 0);
    EXPECT_EQ(w.Population, 0);
    EXPECT_EQ(session.selectedKind(), 1);

    session.place(5, 5);
    session.chooseSize(BoardSize::Mini);
    session.loadBoard(session.runStarted());
    EXPECT_EQ(w.World(5, 5), 0) << "a placement does not move to the other board";

    placeThirty();
    session.pressButton();
    for (int x = 0; x < kAreaW; ++x)
        for (int y = 0; y < kAreaH; ++y) w.World(x, y) = 0;
    runDays(1);
    session.pressButton();  // Stop with nobody left
    EXPECT_EQ(session.run(), RunState::Placing);
    EXPECT_EQ(w.DayCount, 0);
}

// A placement the other board starts over is saved with the census of the field it emptied:
// opened again, it is still being placed, not a run ready to start on an empty field.
TEST_F(SessionTest, APlacementStartedOverByASizeSwitchOpensAgainForPlacing) {
    placeThirty();
    ASSERT_EQ(session.run(), RunState::Placed);
    session.chooseSize(BoardSize::Mini);
    session.loadBoard(session.runStarted());
    ASSERT_EQ(session.run(), RunState::Placing);
    ASSERT_EQ(w.Population, kTurtlesToPlace) << "the census waits for the next turtle placed";
    session.open(*session.saved());
    EXPECT_EQ(session.run(), RunState::Placing);
    session.place(3, 3);
    EXPECT_EQ(w.Population, 1);
    EXPECT_EQ(session.run(), RunState::Placing);
}

// A strike plays by its schedule: the flight, then each frame after it, a day for each impact
// and the crater last; its world is the one the headless run makes of the same moment.
TEST_F(SessionTest, AStrikePlaysItsScheduleAndEndsWhereTheHeadlessRunEnds) {
    placeThirty();
    session.pressButton();
    runDays(130);
    WorldState headless = w;
    HeadlessHost host;

    session.meteoStart(w);
    ASSERT_EQ(session.run(), RunState::Striking);
    EXPECT_TRUE(session.strikeFalling());
    EXPECT_EQ(face.events, (std::vector<std::string>{"aimed", "flight"}))
        << "the meteor shows within the step that drew it";
    EXPECT_EQ(session.flight().size(), planFlight(17, face.aimed).size());
    const int day = w.DayCount;
    while (session.strikeFalling()) session.tick();
    EXPECT_EQ(face.lastMove + 1, session.flight().size());
    EXPECT_EQ(w.DayCount, day) << "no day passes before the meteor lands";
    EXPECT_EQ(session.nextTick(), std::int64_t{StrikeTiming{}.frameIntervalMs} * 1000);

    for (const StrikeFrame& frame : kStrikeFrames) {
        session.tick();
        EXPECT_EQ(w.DayCount, day + (frame.act == StrikeAct::Impact ? frame.frame - 2 : 2));
    }
    EXPECT_EQ(face.events, (std::vector<std::string>{"aimed", "flight", "before 3", "impact 3",
                                                     "before 4", "impact 4", "crater"}));
    EXPECT_EQ(session.run(), RunState::Running);
    EXPECT_EQ(w.GrassGrowth, 0) << "the crater stops the grass";
    // A save between the crater and the next day records it as frame 5.
    const std::optional<SavedWorld> saved = session.saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->strike.Frame, 5);
    EXPECT_EQ(saved->strike.HitX, face.aimed.HitX);
    EXPECT_TRUE(checkInvariants(w, saved->strike).ok());

    host.meteoStart(headless);
    for (int d = 0; d < 3; ++d) host.advance(headless);
    session.tick();
    EXPECT_EQ(encodeWorld(SavedWorld{w, false, {}}), encodeWorld(SavedWorld{headless, false, {}}));
}

TEST_F(SessionTest, NoSaveDuringAStrikeAndNewGameOrASizeChoiceCancelsIt) {
    placeThirty();
    session.pressButton();
    runDays(130);
    struct Case {
        const char* what;
        RunState after;
    };
    for (const Case c : {Case{"same size", RunState::Held}, Case{"new game", RunState::Placing}}) {
        SCOPED_TRACE(c.what);
        if (session.run() == RunState::Held) {
            session.pressButton();  // pauses
            session.pressButton();  // runs again
        }
        session.meteoStart(w);
        while (session.strikeFalling()) session.tick();
        session.tick();  // the first impact
        EXPECT_FALSE(session.saved()) << "no save while a strike plays";
        const std::string before = bytes();
        if (std::string(c.what) == "same size") {
            session.chooseSize(session.board());
            EXPECT_EQ(bytes(), before) << "no further impact, no crater";
        } else {
            session.newGame();
            session.loadBoard(false);
            EXPECT_EQ(w.DayCount, 0);
        }
        EXPECT_EQ(face.events.back(), "cancelled");
        EXPECT_EQ(session.run(), c.after);
        EXPECT_FALSE(session.striking());
        ASSERT_TRUE(session.saved());
        EXPECT_EQ(session.saved()->strike.Frame, 0);
    }
}

// The trend graph is fed from its opening on; a new placement stops feeding it.
TEST_F(SessionTest, TheGraphIsFedWhileOpenAndStartsOverWhenTheHistoryMoves) {
    placeThirty();
    session.pressButton();
    runDays(3);
    EXPECT_TRUE(face.columns.empty()) << "no graph open";
    session.trend().open();
    runDays(2);
    // The first census after opening draws every column again from the first.
    EXPECT_EQ(face.columns, (std::vector<std::pair<int, int>>{{0, 4}, {4, 5}}));
    w.MeteorOn = 0;
    // Day 400 moves the window of days on by 50: the graph starts over and draws to column 350.
    runDays(399 - w.DayCount);
    EXPECT_TRUE(face.restarts.empty());
    EXPECT_EQ(face.columns.back(), (std::pair<int, int>{398, 399}));
    runDays(1);
    EXPECT_EQ(face.restarts, std::vector<std::int32_t>{50});
    EXPECT_EQ(face.columns.back(), (std::pair<int, int>{0, 350}));
    session.trend().stopFeeding();
    const std::size_t drawn = face.columns.size();
    runDays(2);
    EXPECT_EQ(face.columns.size(), drawn);
}

TEST_F(SessionTest, FilesOpenIntoTheStateTheyWereSavedInAndGoOnAsTheHeadlessRunGoesOn) {
    const std::filesystem::path dir = std::filesystem::path(TEST_DATA_DIR) / "format1";
    using Events = std::vector<std::string>;
    const struct {
        const char* file;
        RunState run;
        std::uint8_t savedFrame;  // the strike a save made at once would record
        Events strike;            // what the strike still to play shows when time starts
    } cases[] = {
        {"game-placing.poko", RunState::Placing, 0, {}},
        {"game-running.poko", RunState::Paused, 0, {}},
        {"game-crater.poko", RunState::Paused, 5, {}},
        {"pokosim-placing.poko", RunState::Placing, 0, {}},
        {"pokosim-wrapped.poko", RunState::Paused, 0, {}},
        // Saved inside a strike: the rest of it plays from where it stood.
        {"pokosim-strike-frame2.poko",
         RunState::Paused,
         2,
         {"aimed", "flight", "before 3", "impact 3", "before 4", "impact 4", "crater"}},
        {"pokosim-strike-frame3.poko",
         RunState::Paused,
         3,
         {"aimed", "before 4", "impact 4", "crater"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        session.newGame();
        session.loadBoard(false);
        auto saved = std::make_unique<SavedWorld>();
        ASSERT_TRUE(readWorldFile((dir / c.file).string(), *saved).ok());
        session.open(*saved);
        EXPECT_EQ(session.run(), c.run);
        EXPECT_EQ(session.strikePending(), c.savedFrame >= 2 && c.savedFrame <= 4);
        EXPECT_EQ(bytes(), encodeWorld(SavedWorld{saved->world, false, {}}));
        ASSERT_TRUE(session.saved());
        EXPECT_EQ(session.saved()->strike.Frame, c.savedFrame);
        if (c.savedFrame != 0) {
            EXPECT_EQ(encodeWorld(*session.saved()), encodeWorld(*saved));
        }
        EXPECT_EQ(session.saved()->placing, c.run == RunState::Placing);
        // An opened world goes on as the headless run goes on from the same file.
        WorldState headless = saved->world;
        HeadlessHost host;
        host.resume(saved->strike);
        if (c.run == RunState::Placing) {
            for (int i = 0; w.Population < kTurtlesToPlace; ++i) {
                const int x = i % kAreaW, y = i / kAreaW;
                if (!session.canPlace(x, y)) continue;
                session.place(x, y);
                mtrPlace(headless, host, x, y, 1);
            }
        }
        w.MeteorOn = headless.MeteorOn = 0;
        face.events.clear();
        session.pressButton();
        runDays(40);
        EXPECT_EQ(face.events, c.strike);
        EXPECT_FALSE(session.strikePending());
        for (int d = 0; d < 40; ++d) host.advance(headless);
        EXPECT_EQ(bytes(), encodeWorld(SavedWorld{headless, false, {}}));
        session.pressButton();
    }
}

// The world and the strike it is in, as a file or the past keeps them.
std::string dayBytes(const WorldState& world, const Strike& strike) {
    SavedWorld day;
    day.world = world;
    if (strike.Frame >= 2 && strike.Frame <= 4) day.strike = strike;
    return encodeWorld(day);
}

// The run the game plays, run without windows from `start`: each day's bytes.
std::vector<std::string> headlessDays(SavedWorld start, int days,
                                      std::optional<std::pair<int, Conditions>> change = {}) {
    HeadlessHost host;
    host.resume(start.strike);
    std::vector<std::string> out{dayBytes(start.world, start.strike)};
    for (int d = 0; d < days; ++d) {
        if (change && change->first == d) change->second.applyTo(start.world);
        host.advance(start.world);
        out.push_back(dayBytes(start.world, host.pending()));
    }
    return out;
}

TEST_F(SessionTest, GoingBackShowsEachEarlierDayExactlyAndPlaysOnFromThere) {
    placeThirty();
    SavedWorld placed;
    placed.world = w;
    session.pressButton();
    runDays(700);
    ASSERT_NE(std::find(face.events.begin(), face.events.end(), "crater"), face.events.end())
        << "a strike was played and is among the days gone back to";
    session.pressButton();
    ASSERT_TRUE(session.canGoBack());
    const std::int64_t last = session.past().last();
    EXPECT_EQ(session.shownDay(), last);
    const std::string present = encodeWorld(*session.saved());
    const std::vector<std::string> days = headlessDays(placed, static_cast<int>(last));

    for (const std::int64_t day : {std::int64_t{250}, std::int64_t{0}, last - 1, std::int64_t{1}}) {
        session.goTo(day);
        EXPECT_EQ(session.shownDay(), day);
        EXPECT_EQ(session.run(), RunState::Paused);
        ASSERT_TRUE(dayBytes(w, session.strike()) == days[static_cast<std::size_t>(day)])
            << "day " << day;
    }
    session.goTo(last);
    EXPECT_TRUE(encodeWorld(*session.saved()) == present)
        << "the latest day comes back as it was left";

    // Day 400, red turtles made harmless, and on: the later days are dropped, the first of them
    // kept for the graph, and the new future is the headless run's from that day.
    session.goTo(400);
    session.trend().open();  // the graph is on screen
    face.restarts.clear();
    face.columns.clear();
    Conditions whatIf = Conditions::of(w);
    whatIf.at[2] = 0.0f;
    session.setConditions(whatIf);
    EXPECT_EQ(session.past().last(), 400);
    // The graph starts over with the dropped days and draws the days up to this one at once.
    EXPECT_EQ(face.restarts.size(), 1u);
    EXPECT_EQ(face.columns, (std::vector<std::pair<int, int>>{{0, w.DayCount - w.GraphOrigin}}));
    ASSERT_EQ(session.dropped().census.size(),
              1 + std::min<std::size_t>(Session::kDroppedDays, last - 400));
    for (const std::int64_t day : {std::int64_t{400}, std::int64_t{401}, std::int64_t{600}}) {
        SavedWorld then;
        ASSERT_TRUE(decodeWorld(days[static_cast<std::size_t>(day)], then).ok());
        const auto* census = session.dropped().of(then.world.DayCount);
        ASSERT_NE(census, nullptr);
        EXPECT_EQ(*census, historyValues(then.world)) << "day " << day;
    }
    session.pressButton();
    runDays(150);
    SavedWorld from;
    ASSERT_TRUE(decodeWorld(days[400], from).ok());
    const std::vector<std::string> branch =
        headlessDays(from, static_cast<int>(session.past().last() - 400), {{0, whatIf}});
    session.pressButton();
    for (std::int64_t day = 400; day < session.past().last(); ++day) {
        session.goTo(day);
        ASSERT_TRUE(dayBytes(w, session.strike()) == branch[static_cast<std::size_t>(day - 400)])
            << "day " << day << " of the branch";
    }
}

TEST_F(SessionTest, ANewPlacementGameOrFileStartsANewPastAndASizeSwitchKeepsIt) {
    placeThirty();
    SavedWorld placed;
    placed.world = w;
    session.pressButton();
    runDays(40);
    session.pressButton();
    session.goTo(10);
    // The other board takes the run over from the day shown.
    session.chooseSize(BoardSize::Mini);
    session.loadBoard(true);
    EXPECT_EQ(session.past().last(), 10);
    EXPECT_EQ(session.past().first(), 0);
    runDays(5);
    EXPECT_EQ(session.past().last(), 15);
    session.pressButton();
    // Days on both boards come back exactly: a seeded run played on from day 10 repeats itself.
    const std::vector<std::string> days = headlessDays(placed, 15);
    for (std::int64_t day = 0; day <= 15; ++day) {
        session.goTo(day);
        ASSERT_TRUE(dayBytes(w, session.strike()) == days[static_cast<std::size_t>(day)])
            << "day " << day;
    }

    const SavedWorld saved = *session.saved();
    session.newGame();
    EXPECT_TRUE(session.past().empty());
    EXPECT_TRUE(session.dropped().empty());
    session.open(saved);
    EXPECT_EQ(session.past().last(), 0);
    EXPECT_TRUE(encodeWorld(session.past().at(0)) == encodeWorld(saved))
        << "an opened world is the first day of its past";
    session.pressButton();
    runDays(3);
    EXPECT_EQ(session.past().last(), 3);
}

// The condition window confirmed as it opened changes nothing, so that looking at a day's
// conditions does not cost the days after it; a real change does.
TEST_F(SessionTest, ConditionsConfirmedAsTheyStandKeepTheDaysAfterTheOneShown) {
    placeThirty();
    session.pressButton();
    runDays(20);
    session.pressButton();
    session.goTo(5);
    session.setConditions(Conditions::of(w));
    EXPECT_EQ(session.past().last(), 20);
    EXPECT_TRUE(session.dropped().empty());
    session.goTo(12);
    EXPECT_EQ(w.DayCount, 12);

    Conditions noMeteors = Conditions::of(w);
    noMeteors.meteor = 0;
    session.setConditions(noMeteors);
    EXPECT_EQ(session.past().last(), 12);
    EXPECT_FALSE(session.dropped().empty());
    EXPECT_EQ(Conditions::of(w), noMeteors);
}

}  // namespace
}  // namespace poko::test
