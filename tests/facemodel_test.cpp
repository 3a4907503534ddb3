// The face model on the session alone: what the board shows in each state of the run, the
// inspector's words, the keyboard on the field, the speed bar's settings, the file names, the
// recording's frames and the clock the faces' timers call.
#include "play/facemodel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace poko::test {
namespace {

// A face that shows nothing; the board reload runs the load routine as a board would. It counts
// how often it was told to start its timer over.
class QuietFace : public SessionFace {
  public:
    // Not empty like most of its neighbours: the world comes in writable here, and the done bits
    // are cleared as part of drawing, so the marks on cells that have acted do not outlast the
    // draw.
    void drawField(WorldState& world) override { clearDoneBits(world); }
    void showCounts(const WorldState&) override {}
    void graphRestart(const WorldState&) override {}
    void graphColumns(const WorldState&, int, int) override {}
    void runChanged(RunState, RunState) override {}
    void reloadBoard() override {
        // The pointer is null until the body of the fixture's constructor sets it, after the
        // session has been built on this face; the check covers a reload asked for in between.
        if (session) session->loadBoard(false);
    }
    void strikeAimed(const Strike&) override {}
    void strikeMoved(std::size_t) override {}
    void strikeImpactComing(int) override {}
    void strikeImpact(int) override {}
    void strikeEnded(bool) override {}
    void timingChanged() override { ++restarts; }

    Session* session = nullptr;
    // Goes up by one with each timingChanged. The tests compare it with an earlier reading, since
    // setting up a board may already have counted.
    int restarts = 0;
};

// A session on a standard board, with the quiet face below it and the model above it. No timer
// runs here: days pass when a test calls tick() or timer() itself.
class FaceModelTest : public ::testing::Test {
  protected:
    FaceModelTest() : session(face), model(session) {
        // Set before the board is opened and loaded, so that a reload the face is asked for
        // reaches the session.
        face.session = &session;
        // A fixed seed gives each test the same draws on every run.
        session.world().rng.useSeed(7);
        session.openBoard(BoardSize::Standard);
        session.loadBoard(false);
    }
    // Ends on the population and not on i, so it also tops up a field that already holds turtles.
    // Call it only while placing is open: nothing else ends the loop.
    void placeThirty() {
        // Ten tries to a row, in rows 2, 9 and 16 for the first thirty. The columns step by 3 and
        // wrap at 31: i = 9 gives column 29, i = 10 gives 32, i = 11 gives 4. As 3 and 31 share no
        // factor, a row gets ten different columns.
        for (int i = 0; session.world().Population < kTurtlesToPlace; ++i)
            session.place(2 + (i * 3) % 31, 2 + (i / 10) * 7);
    }

    // The order of these three matters: the session is constructed from the face and the model
    // from the session, and they are destroyed in reverse.
    QuietFace face;
    Session session;
    FaceModel model;
};

// The untranslated wording, with %1 and %2 still in it; arguments are compared separately through
// args.
std::string source(const Text& t) {
    return t.source;
}

TEST_F(FaceModelTest, TheBoardShowsEachStateOfTheRun) {
    struct Row {
        RunState run;
        const char* caption;
        bool runEnabled, placementOpen, saveAllowed;
        // Just the beginning of the message, so the rest of its wording can change without
        // touching the table.
        std::string messageStart;
    };
    // In the order the test reaches them, since check() is called with rows[0] to rows[5] between
    // the actions that lead from one state to the next.
    const Row rows[] = {
        {RunState::Placing, "再配置", true, true, true, "上の３種"},
        {RunState::Placed, "Start", true, true, true, " 亀の配置が"},
        {RunState::Running, "Stop", true, false, true, " ぽこぽこワールド"},
        {RunState::Held, "Stop", true, false, true, " ぽこぽこワールド"},
        {RunState::Paused, "Start", true, true, true, "時間が"},
        {RunState::Striking, "Stop", false, false, false, " ぽこぽこワールド"},
    };
    auto check = [&](const Row& row) {
        SCOPED_TRACE(static_cast<int>(row.run));
        // Inside a lambda ASSERT_EQ returns from the lambda alone: a wrong state skips the rest of
        // this row, and the test goes on to the next action.
        ASSERT_EQ(session.run(), row.run);
        const BoardView v = model.board();
        EXPECT_EQ(source(v.runCaption), row.caption);
        EXPECT_EQ(std::string(v.runCaption.context), "poko::BoardWindow");
        EXPECT_EQ(v.runEnabled, row.runEnabled);
        EXPECT_EQ(v.placementOpen, row.placementOpen);
        EXPECT_EQ(v.placing, row.run == RunState::Placing);
        EXPECT_EQ(v.saveAllowed, row.saveAllowed);
        // With a start position of 0, rfind can match nowhere but at the front: 0 means the
        // message begins with messageStart, npos that it does not.
        EXPECT_EQ(source(v.message).rfind(row.messageStart, 0), 0u) << source(v.message);
        EXPECT_EQ(v.sizeChecked, (std::array<bool, 2>{true, false}));
    };
    check(rows[0]);
    // Nothing is placed yet, so the number in the message is still the full count.
    EXPECT_EQ(model.board().message.args, std::vector<Text>{Text::numeral(kTurtlesToPlace)});
    placeThirty();
    check(rows[1]);
    session.pressButton();
    check(rows[2]);
    // Choosing a size while time runs holds the run, even when it is the size already in use. The
    // button then leads from Held to Paused, and once more to Running.
    session.chooseSize(BoardSize::Standard);
    check(rows[3]);
    session.pressButton();
    check(rows[4]);
    session.pressButton();
    // Started by hand, so the test need not wait for a meteor draw to hit.
    session.meteoStart(session.world());
    check(rows[5]);
    EXPECT_TRUE(model.board().inputHeld) << "the meteor is in flight";
    while (session.strikeFalling()) session.tick();
    EXPECT_FALSE(model.inputHeld()) << "the meteor has landed";

    const WorldState& w = session.world();
    // The world holds turtles by now, yet the model reports zeros until countsShown() tells it
    // that a census has reached the board.
    EXPECT_TRUE(model.board().countsFresh) << "no census shown on this board yet";
    EXPECT_EQ(model.board().population, 0);
    model.countsShown();
    const BoardView v = model.board();
    EXPECT_FALSE(v.countsFresh);
    EXPECT_EQ(v.population, w.Population);
    // KindCount is indexed by kind, from 1; kindCounts starts at 0, so kind 1 is its first entry.
    EXPECT_EQ(v.kindCounts, (std::array<int, 3>{w.KindCount[1], w.KindCount[2], w.KindCount[3]}));
    EXPECT_EQ(v.day, w.DayCount);
    model.boardOpened();
    EXPECT_TRUE(model.counters().fresh) << "another board shows its design's zeros again";
}

TEST_F(FaceModelTest, TheInspectorTellsACellOnlyWhileTheFieldMayBeLookedInto) {
    session.chooseKind(2);
    session.place(4, 5);
    // Differs from both coordinates, so the last line cannot pass by showing one of them; 4 and 5
    // differ as well, which would reveal swapped axes.
    session.world().Grass(4, 5) = 9;
    const auto lines = model.inspector({4, 5});
    // Must hold before the optional is dereferenced below.
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3u) << "an adult: no days in its stage";
    EXPECT_EQ((*lines)[0],
              Text::of("poko::BoardWindow", "ﾏｽ (%1, %2)", {Text::numeral(4), Text::numeral(5)}));
    EXPECT_EQ(source((*lines)[1]), "%1の%2");
    EXPECT_EQ(source((*lines)[1].args[0]), "Red");
    EXPECT_EQ(source((*lines)[1].args[1]), "親ｶﾞﾒ");
    EXPECT_EQ((*lines)[2].args, std::vector<Text>{Text::numeral(9)});
    EXPECT_FALSE(model.inspector({35, 0})) << "outside the area";

    // describe() is static and works from a CellInfo alone, so the egg is filled in by hand and no
    // field is needed.
    CellInfo egg;
    egg.kind = 3;
    egg.stage = Stage::Egg;
    egg.daysInStage = 4;
    const std::vector<Text> eggLines = FaceModel::describe(egg);
    ASSERT_EQ(eggLines.size(), 4u);
    EXPECT_EQ(source(eggLines[1].args[1]), "ﾀﾏｺﾞ");
    // The days in the stage stand at index 2, the place of the grass line for an adult, which has
    // no such line.
    EXPECT_EQ(eggLines[2].args, std::vector<Text>{Text::numeral(4)});

    placeThirty();
    session.pressButton();
    EXPECT_FALSE(model.inspector({4, 5})) << "not while time runs";
    session.pressButton();
    EXPECT_TRUE(model.inspector({4, 5})) << "again once stopped";
}

TEST_F(FaceModelTest, TheKeysMoveTheCursorWithinTheFieldChooseKindsAndAskToPlace) {
    EXPECT_EQ(model.cursor(), (FieldPoint{17, 12}));
    // The middle of the cell in pixels. Cells of the standard board are 17 pixels wide, so column
    // 17 gives 17 * 17 + 8 = 297 and row 12 gives 212.
    EXPECT_EQ(model.cursorPoint(), (FieldPoint{17 * 17 + 8, 12 * 17 + 8}));
    // Forty presses are more than the 17 columns to the left edge, so the extra ones test the
    // stop. The result is false because a move asks nothing of the caller.
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(model.key(FieldKey::Left, session));
    for (int i = 0; i < 40; ++i) model.key(FieldKey::Down, session);
    EXPECT_EQ(model.cursor(), (FieldPoint{0, kAreaH - 1})) << "the cursor stops at the edges";
    model.key(FieldKey::Right, session);
    model.key(FieldKey::Up, session);
    EXPECT_EQ(model.cursor(), (FieldPoint{1, kAreaH - 2}));
    for (int i = 0; i < 40; ++i) model.key(FieldKey::Right, session);
    for (int i = 0; i < 40; ++i) model.key(FieldKey::Up, session);
    EXPECT_EQ(model.cursor(), (FieldPoint{kAreaW - 1, 0}));

    EXPECT_FALSE(model.key(FieldKey::Kind3, session));
    EXPECT_EQ(session.selectedKind(), 3);
    EXPECT_EQ(model.board().selectedKind, 3);
    model.key(FieldKey::Kind1, session);
    EXPECT_EQ(session.selectedKind(), 1);
    // True is the request to place at the cursor; moving and choosing a kind returned false above.
    EXPECT_TRUE(model.key(FieldKey::Place, session));

    // The mini board's cells are 5 pixels: the cursor keeps its cell.
    session.chooseSize(BoardSize::Mini);
    session.loadBoard(false);
    EXPECT_EQ(model.cursorPoint(), (FieldPoint{(kAreaW - 1) * 5 + 2, 2}));
}

TEST_F(FaceModelTest, SpeedSettingsAndIntervalsOnBothBoards) {
    EXPECT_EQ(speedSetting(session), kSpeedDefault) << "a board opens at the default";
    for (int setting = kSpeedMin; setting <= kSpeedMax; ++setting) {
        setSpeed(session, setting);
        EXPECT_EQ(session.stepInterval(), setting * 100);
        EXPECT_EQ(speedSetting(session), setting);
    }
    setSpeed(session, 3);
    session.chooseSize(BoardSize::Mini);
    // A step on the mini board takes twice as long for the same setting: 3 gives 600 ms here and
    // 300 ms on the standard board. speedSetting() has to allow for the board when it turns the
    // interval back into a setting.
    EXPECT_EQ(session.stepInterval(), 600);
    EXPECT_EQ(speedSetting(session), 3) << "the setting is carried to the other board";
    EXPECT_FALSE(validSpeed(0));
    EXPECT_FALSE(validSpeed(11));
    EXPECT_TRUE(validSpeed(10));
}

TEST_F(FaceModelTest, FileNamesAndTheRecordingsFrames) {
    EXPECT_EQ(FaceModel::proposedSaveName(12),
              Text::of("poko::WorldFiles", "%1日目.poko", {Text::numeral(12)}));
    EXPECT_EQ(FaceModel::proposedRecordingName(0),
              Text::of("poko::FieldRecording", "%1日目から.gif", {Text::numeral(0)}));

    EXPECT_FALSE(model.frameAfterDay()) << "nothing is recorded";
    model.setRecording(true);
    EXPECT_TRUE(model.board().recordChecked);
    // The default step interval of the standard board, in milliseconds.
    EXPECT_EQ(model.frameAfterDay(), 500);
    setSpeed(session, 2);
    EXPECT_EQ(model.frameAfterDay(), 200) << "a day is shown for the interval it takes";
    placeThirty();
    session.pressButton();
    session.meteoStart(session.world());
    EXPECT_FALSE(model.frameAfterDay()) << "a strike's impact frames replace its days";
    EXPECT_EQ(model.frameAfterImpact(), StrikeTiming{}.frameIntervalMs);
}

// The faces' timers: late or early, they give the time that passed, and the session keeps the
// due times.
TEST_F(FaceModelTest, TheClockKeepsDueTimesFromTheTimersCalls) {
    EXPECT_FALSE(session.wanted()) << "no time runs while placing";
    // Without meteors no strike can break into the days counted below.
    session.world().MeteorOn = 0;
    placeThirty();
    const int restarts = face.restarts;
    session.pressButton();
    EXPECT_GT(face.restarts, restarts) << "the face starts its timer over";
    // Microseconds, where stepInterval() is in milliseconds: the default 500 ms. An empty result
    // means that no call is wanted.
    ASSERT_EQ(session.wanted(), 500'000);

    const int day = session.world().DayCount;
    // Late by 120 ms: the next day is due 380 ms after this call.
    EXPECT_EQ(session.timer(620'000), 380'000);
    EXPECT_EQ(session.world().DayCount, day + 1);
    // Early by 30 ms: the tick still runs, and the next one counts from its due time.
    EXPECT_EQ(session.timer(350'000), 530'000);
    // Of the 380 ms still to wait 350 had passed, so the 30 ms left are added to the next
    // interval: 30 + 500 = 530.
    EXPECT_EQ(session.world().DayCount, day + 2);
    // Far behind: up to maxTicks run at once, and what is still due is due at once.
    EXPECT_EQ(session.timer(3'000'000, 3), 0);
    // The first of these days was due after 530 ms, the others at 1030 and 1530. The limit of 3
    // stops there, with the next day due at 2030 and so 970 ms late.
    EXPECT_EQ(session.world().DayCount, day + 5);
    // No time passes in this call. The debt alone runs the days: -970 + 500 = -470, then -470 +
    // 500 = 30 ms until the next.
    EXPECT_EQ(session.timer(0, 100), 30'000) << "0.97 s owed: two more days catch up";
    EXPECT_EQ(session.world().DayCount, day + 7);

    const int before = face.restarts;
    setSpeed(session, 2);
    EXPECT_EQ(face.restarts, before + 1);
    // The 30 ms that were left of the old interval are dropped.
    EXPECT_EQ(session.wanted(), 200'000) << "a new interval counts from now";
    session.pressButton();
    EXPECT_FALSE(session.wanted());
    EXPECT_FALSE(session.timer(1'000)) << "a stale call runs nothing and asks for none";
    EXPECT_EQ(session.world().DayCount, day + 7);
}

// What a screen reader is told as the run moves on: a start, a pause and a strike, and
// nothing for the changes a player did not make happen (a strike ending, a board held).
TEST(SpokenRunTest, StartPauseAndStrikeAreAnnouncedOnly) {
    struct Case {
        RunState from, to;
        const char* said;  // "" for nothing
    };
    // The state left decides as much as the one entered: Running is announced from Placed and
    // Paused, but not from Striking, Held or Running itself.
    const Case cases[] = {
        {RunState::Placed, RunState::Running, "スタートしました"},
        {RunState::Paused, RunState::Running, "スタートしました"},
        {RunState::Running, RunState::Paused, "一時停止しました"},
        {RunState::Held, RunState::Paused, "一時停止しました"},
        {RunState::Placing, RunState::Paused, ""},
        {RunState::Placed, RunState::Paused, ""},
        {RunState::Running, RunState::Striking, "隕石が落ちてきます"},
        {RunState::Striking, RunState::Running, ""},
        {RunState::Held, RunState::Running, ""},
        {RunState::Running, RunState::Held, ""},
        {RunState::Placing, RunState::Placed, ""},
        {RunState::Running, RunState::Running, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.from)) + " -> " +
                     std::to_string(static_cast<int>(c.to)));
        const std::optional<Text> said = FaceModel::runAnnouncement(c.from, c.to);
        // No announcement is turned into an empty string, to compare with the table's "".
        EXPECT_EQ(said ? std::string(said->source) : std::string(), c.said);
    }
}

TEST(SpokenRunTest, AKindIsAnnouncedOnceAsItDiesOut) {
    // Population, the three kinds' counts, the day, and whether the counters are still fresh.
    const Counters before{5, {3, 2, 0}, 10, false};
    // Red dies out; Yellow was gone already.
    const std::vector<Text> said = FaceModel::extinctions(before, {3, {3, 0, 0}, 11, false});
    ASSERT_EQ(said.size(), 1U);
    // The kinds' counts start at index 0 and kindName() at 1, so the count that fell from 2 to 0
    // belongs to kind 2.
    EXPECT_EQ(said[0].args, std::vector<Text>{FaceModel::kindName(2)});
    EXPECT_TRUE(
        FaceModel::extinctions({3, {3, 0, 0}, 11, false}, {3, {3, 0, 0}, 12, false}).empty());
    // A fresh board's zeros are no census: nothing died.
    EXPECT_TRUE(FaceModel::extinctions(before, {0, {}, 0, true}).empty());
    EXPECT_TRUE(FaceModel::extinctions({0, {}, 0, true}, {3, {3, 0, 0}, 0, false}).empty());
    const std::vector<Text> all = FaceModel::extinctions(before, {0, {0, 0, 0}, 11, false});
    // Two and not three: the third kind stood at 0 before, and a kind is reported when its count
    // falls to 0, not for being there.
    EXPECT_EQ(all.size(), 2U);
}

TEST_F(FaceModelTest, ANewGameOrAClearedFieldIsNoExtinction) {
    // Without this the counters would stay at a fresh board's zeros, and the comparisons below
    // would pass without testing anything.
    model.countsShown();
    for (int i = 0; i < 10; ++i) session.place(2 + i * 3, 2);
    const Counters some = model.counters();
    // The kind selected at the start is 1, so all ten count there.
    ASSERT_EQ(some.kinds[0], 10);
    // 再配置 empties the field for placing again; 始めから starts a new game: neither census of
    // the empty field tells of a kind dying out.
    session.pressButton();
    ASSERT_EQ(session.run(), RunState::Placing);
    ASSERT_EQ(model.counters().population, 0);
    EXPECT_EQ(FaceModel::extinctions(some, model.counters()), std::vector<Text>{});
    placeThirty();
    const Counters placed = model.counters();
    session.newGame();
    ASSERT_EQ(model.counters().population, 0);
    EXPECT_EQ(FaceModel::extinctions(placed, model.counters()), std::vector<Text>{});
    // A day's census that finds the field empty does: every kind that had turtles died out.
    EXPECT_EQ(
        FaceModel::extinctions({30, {10, 10, 10}, 11, false}, {0, {0, 0, 0}, 12, false}).size(),
        3U);
}

TEST_F(FaceModelTest, TheCountersAreSpokenWithTheirNumbers) {
    model.countsShown();
    placeThirty();
    const Counters c = model.counters();
    const SpokenCounts spoken = model.spokenCounts();
    EXPECT_EQ(spoken.total.args, std::vector<Text>{Text::numeral(kTurtlesToPlace)});
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(spoken.kinds[k].args,
                  (std::vector<Text>{FaceModel::kindName(static_cast<int>(k) + 1),
                                     Text::numeral(c.kinds[k])}));
    EXPECT_EQ(spoken.day.args, std::vector<Text>{Text::numeral(c.day)});
    // The description takes the other spoken texts whole as its arguments, the day first, then the
    // total and the kinds.
    EXPECT_EQ(spoken.fieldDescription.args,
              (std::vector<Text>{spoken.day, spoken.total, spoken.kinds[0], spoken.kinds[1],
                                 spoken.kinds[2]}));
}

// The timeline through a run: unavailable before it starts, held while time runs, movable when
// the player stops it, and offering to play on only from an earlier day.
TEST_F(FaceModelTest, TheTimelineFollowsTheRunAndOffersToPlayOnFromAnEarlierDay) {
    // Shown day and last day as "12/20", or "-" when the text does not carry two arguments, as the
    // numbers are then not there to read.
    auto spoken = [](const TimelineView& v) {
        return v.spoken.args.size() == 2 ? std::to_string(*v.spoken.args[0].number) + "/" +
                                               std::to_string(*v.spoken.args[1].number)
                                         : std::string("-");
    };
    EXPECT_FALSE(model.timeline().available);
    EXPECT_FALSE(model.timeline().enabled);
    EXPECT_EQ(source(model.timeline().title), "タイムライン");
    placeThirty();
    session.pressButton();
    for (int d = 0; d < 20; ++d) session.tick();
    // A view is a snapshot: it has to be fetched again after each action that changes the run or
    // the day.
    TimelineView v = model.timeline();
    EXPECT_TRUE(v.available);
    EXPECT_FALSE(v.enabled) << "time runs";
    EXPECT_FALSE(v.playOnEnabled);
    EXPECT_EQ(v.last, 20);
    EXPECT_EQ(spoken(v), "20/20");

    session.pressButton();
    v = model.timeline();
    EXPECT_TRUE(v.enabled);
    EXPECT_FALSE(v.playOnEnabled) << "the latest day goes on as Start always did";
    EXPECT_EQ(source(v.shownDay), "%1 日目");
    // timelineStep() only works out a day and does not go there: 20 - 50 is cut to 0, and the next
    // call still counts from 20, where 25 is cut to 20. It takes goTo() to move.
    EXPECT_EQ(model.timelineStep(-50), 0) << "kept within the past";
    EXPECT_EQ(model.timelineStep(5), 20);
    session.goTo(model.timelineStep(-8));
    v = model.timeline();
    EXPECT_EQ(v.shown, 12);
    EXPECT_EQ(spoken(v), "12/20");
    EXPECT_TRUE(v.playOnEnabled);
    EXPECT_EQ(source(v.playOn), "ここから続ける");

    session.pressButton();  // Start plays on from day 12
    v = model.timeline();
    // Playing on drops days 13 to 20 from the timeline, which now ends at the day shown.
    EXPECT_EQ(v.last, 12);
    EXPECT_FALSE(v.enabled);
    EXPECT_FALSE(v.playOnEnabled);
}

}  // namespace
}  // namespace poko::test
