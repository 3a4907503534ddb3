// The board's controls, the inspector's words and the keyboard's grammar as the session's state
// has them; the texts are the translations' source texts, read there by their markers.
#include "play/facemodel.h"

#include <algorithm>
#include <cmath>

// The translation scanner reads the texts from this marker; without Qt it is the text itself.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

#include "play/spokenwords.h"

namespace poko {
namespace {

constexpr const char* kBoard = "poko::BoardWindow";

Text boardText(const char* source, std::vector<Text> args = {}) {
    return Text::of(kBoard, source, std::move(args));
}

// What a screen reader is told besides what the windows show, in the words both faces use.
Text spokenText(const char* source, std::vector<Text> args = {}) {
    return Text::of("poko::Spoken", source, std::move(args));
}

// What the button offers in each state of the run.
Text captionOf(RunState run) {
    // The cases without a return break out to the shared "Stop" below, so a state that matches no
    // case reads "Stop" too. Leaving out a default lets the compiler warn when a new RunState is
    // not handled here.
    switch (run) {
        case RunState::Placing:
            return boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "再配置"));
        case RunState::Placed:
        case RunState::Paused:
            return boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "Start"));
        case RunState::Running:
        case RunState::Held:
        case RunState::Striking:
            break;
    }
    return boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "Stop"));
}

// Held and a strike come only from a run, and keep its words.
Text messageOf(RunState run) {
    // The two counted breaks work as in captionOf: Running, Held and Striking share the welcome
    // text after the switch, so the message does not flicker while a run is held or struck.
    switch (run) {
        case RunState::Placing:
            // The number stands after two blanks: the message's own and the one it is written
            // with.
            return boardText(QT_TRANSLATE_NOOP("poko::BoardWindow",
                                               "上の３種の亀の中から1つをｸﾘｯｸして亀の種類を選び、"
                                               "合計  %1匹を 配置してください。"),
                             {Text::numeral(kTurtlesToPlace)});
        case RunState::Placed:
            return boardText(
                QT_TRANSLATE_NOOP("poko::BoardWindow",
                                  " 亀の配置が 完了しま した。\n "
                                  "Startボタンをクリックすると、亀の生活が始まります。"));
        case RunState::Paused:
            return boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "時間が止まっています。"));
        case RunState::Running:
        case RunState::Held:
        case RunState::Striking:
            break;
    }
    return boardText(
        QT_TRANSLATE_NOOP("poko::BoardWindow",
                          " ぽこぽこワールド へ  ようこそ！\n ゆっくりして 行って\n ください。"));
}

}  // namespace

// Builds a fresh snapshot on each call from the session, countsShown_ and recording_. Nothing is
// cached, so a face has to ask again after any of these change.
BoardView FaceModel::board() const {
    const RunState run = session_.run();
    BoardView v;
    v.runCaption = captionOf(run);
    // During a strike the caption still reads "Stop", but the button is disabled. A Held run keeps
    // it enabled.
    v.runEnabled = run != RunState::Striking;
    v.message = messageOf(run);
    // This is the same test inspector() uses, so it also holds in Placed and Paused. The narrower
    // flag below is true in Placing alone.
    v.placementOpen = inspectable(run);
    v.placing = run == RunState::Placing;
    v.selectedKind = session_.selectedKind();
    const Counters counts = counters();
    v.population = counts.population;
    v.kindCounts = counts.kinds;
    v.day = counts.day;
    v.countsFresh = counts.fresh;
    // Saving follows the whole strike, while inputHeld below follows strikeFalling(), the meteor's
    // flight. The two flags can therefore differ and must not be merged.
    v.saveAllowed = !session_.striking();
    v.recordChecked = recording_;
    // The array starts all false, so exactly one entry ends up set. The BoardSize value is used
    // directly as the index and must stay 0 or 1.
    v.sizeChecked[static_cast<std::size_t>(session_.board())] = true;
    v.inputHeld = session_.strikeFalling();
    return v;
}

Counters FaceModel::counters() const {
    const WorldState& w = session_.world();
    // Until countsShown() is called the world's real numbers are withheld: a world with 418
    // turtles still yields zeros here, marked fresh so that totalText() gives the design's zero.
    if (!countsShown_) return {0, {}, 0, true};
    // KindCount is indexed by kind number, 1 to 3, while the returned array is indexed from 0.
    // Kind 1 therefore lands in kinds[0].
    return {w.Population, {w.KindCount[1], w.KindCount[2], w.KindCount[3]}, w.DayCount, false};
}

namespace {
// A kind at a stage: Blueの子ｶﾞﾒ.
Text stageName(int kind, Stage stage) {
    // Whatever is neither Egg nor Young takes the adult word, Stage::None included. inspectCell()
    // gives a nonzero kind only together with a real stage, so None does not arrive from there.
    const char* words = stage == Stage::Egg ? QT_TRANSLATE_NOOP("poko::BoardWindow", "ﾀﾏｺﾞ")
                        : stage == Stage::Young ? QT_TRANSLATE_NOOP("poko::BoardWindow", "子ｶﾞﾒ")
                                                : QT_TRANSLATE_NOOP("poko::BoardWindow", "親ｶﾞﾒ");
    return boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "%1の%2"),
                     {FaceModel::kindName(kind), boardText(words)});
}
}  // namespace

Text FaceModel::pictureName(int picture) {
    if (picture <= 3) return kindName(picture);
    // Pictures run in groups of three, one per kind. Picture 5 gives (5 - 1) % 3 + 1 = 2, a Red
    // egg; picture 9 gives 8 % 3 + 1 = 3, a Yellow young.
    return stageName((picture - 1) % 3 + 1, picture <= 6 ? Stage::Egg : Stage::Young);
}

Text FaceModel::kindName(int kind) {
    static constexpr const char* kKinds[3] = {QT_TRANSLATE_NOOP("poko::BoardWindow", "Blue"),
                                              QT_TRANSLATE_NOOP("poko::BoardWindow", "Red"),
                                              QT_TRANSLATE_NOOP("poko::BoardWindow", "Yellow")};
    // Clamping keeps the index inside the table for any number: 0 reads as Blue and 7 as Yellow.
    return boardText(kKinds[std::clamp(kind, 1, 3) - 1]);
}

SpokenCounts FaceModel::spokenCounts() const {
    // Going through counters() rather than the world keeps the spoken numbers equal to the shown
    // ones, zeros before the first census included.
    const Counters c = counters();
    SpokenCounts spoken;
    spoken.total = boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "合計 %1 匹"),
                             {Text::numeral(c.population)});
    for (int k = 1; k <= 3; ++k) {
        spoken.kinds[static_cast<std::size_t>(k - 1)] =
            boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "%1 %2 匹"),
                      {kindName(k), Text::numeral(c.kinds[static_cast<std::size_t>(k - 1)])});
    }
    spoken.day =
        boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "%1 日目"), {Text::numeral(c.day)});
    spoken.fieldName = spokenText(spoken::kField);
    // The sentences built above are nested as arguments, so this must come after them; a Text used
    // earlier would still be empty.
    spoken.fieldDescription =
        boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "%1、%2、%3、%4、%5"),
                  {spoken.day, spoken.total, spoken.kinds[0], spoken.kinds[1], spoken.kinds[2]});
    return spoken;
}

namespace {
Text timelineText(const char* source, std::vector<Text> args = {}) {
    return Text::of("poko::TimelineWindow", source, std::move(args));
}
}  // namespace

TimelineView FaceModel::timeline() const {
    const Timeline& past = session_.past();
    TimelineView v;
    v.title = timelineText(QT_TRANSLATE_NOOP("poko::TimelineWindow", "タイムライン"));
    v.playOn = timelineText(QT_TRANSLATE_NOOP("poko::TimelineWindow", "ここから続ける"));
    v.available = !past.empty();
    // With no past, the day fields stay 0, the flags false and the day texts empty. Returning here
    // also keeps dayOf() from being asked about an empty timeline.
    if (!v.available) {
        v.hint = timelineText(QT_TRANSLATE_NOOP("poko::TimelineWindow",
                                                "亀の生活が始まると、過ぎた日をふり返れます。"));
        return v;
    }
    v.enabled = session_.canGoBack();
    v.first = past.first();
    v.last = past.last();
    v.shown = session_.shownDay();
    // shown and last are positions counted from the run's first day. dayOf() turns them into the
    // day numbers the player reads, so the raw positions must not be put into the texts.
    const Text shown = Text::numeral(past.dayOf(v.shown));
    const Text last = Text::numeral(past.dayOf(v.last));
    v.shownDay = timelineText(QT_TRANSLATE_NOOP("poko::TimelineWindow", "%1 日目"), {shown});
    v.lastDay = timelineText(QT_TRANSLATE_NOOP("poko::TimelineWindow", "%1 日目まで"), {last});
    v.spoken = timelineText(QT_TRANSLATE_NOOP("poko::TimelineWindow", "%1 日目（%2 日目まで）"),
                            {shown, last});
    // On the latest day there is nothing later to drop, so the button stays disabled there even
    // while the slider can be moved.
    v.playOnEnabled = v.enabled && v.shown < v.last;
    // The order matters: the hint about stopping time wins whenever the slider is locked,
    // whichever day is shown.
    v.hint = !v.enabled ? timelineText(QT_TRANSLATE_NOOP("poko::TimelineWindow",
                                                         "時間を止めると、過ぎた日に戻れます。"))
             : v.playOnEnabled
                 ? timelineText(QT_TRANSLATE_NOOP(
                       "poko::TimelineWindow",
                       "Startで この日から続けます。この日より後の日は なくなります。"))
                 : timelineText(QT_TRANSLATE_NOOP("poko::TimelineWindow",
                                                  "つまみを動かして、過ぎた日に戻れます。"));
    return v;
}

std::int64_t FaceModel::timelineStep(std::int64_t steps) const {
    const Timeline& past = session_.past();
    // With a past of 0 to 120 and day 100 shown, a step of 50 gives 150 and is cut to 120.
    // std::clamp requires first() to be no greater than last().
    return std::clamp(session_.shownDay() + steps, past.first(), past.last());
}

std::optional<Text> FaceModel::runAnnouncement(RunState from, RunState to) {
    if (from == to) return std::nullopt;
    // Running again after a strike or a hold continues the same run, so it is not announced as a
    // start.
    if (to == RunState::Running && from != RunState::Striking && from != RunState::Held)
        return spokenText(spoken::kStarted);
    // Only a run the player stops is paused news; an opened world merely stands still.
    if (to == RunState::Paused && (from == RunState::Running || from == RunState::Held))
        return spokenText(spoken::kPaused);
    if (to == RunState::Striking) return spokenText(spoken::kStrike);
    return std::nullopt;
}

std::vector<Text> FaceModel::extinctions(const Counters& before, const Counters& now) {
    std::vector<Text> said;
    // Fresh zeros stand for counts not yet shown. Compared with real ones, they would announce
    // every living kind as extinct.
    if (before.fresh || now.fresh) return said;
    // An empty field on day 0 is a new game or a field cleared for placing again: no turtle died.
    if (now.day == 0 && now.population == 0) return said;
    for (int k = 1; k <= 3; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        // Only the drop to zero counts, so a kind is not announced again on later days. From {12,
        // 0, 3} to {0, 0, 4}, Blue alone is reported.
        if (before.kinds[i] > 0 && now.kinds[i] == 0)
            said.push_back(spokenText(spoken::kDiedOut, {kindName(k)}));
    }
    return said;
}

Text FaceModel::trendValues(const WorldState& s) {
    constexpr const char* kGraph = "poko::GraphWindow";
    // The name arrives as a plain pointer, which the translation scanner cannot follow, so each
    // caller has to wrap its literal in the marker.
    const auto value = [&](const char* name, int n) {
        return Text::of(kGraph, QT_TRANSLATE_NOOP("poko::GraphWindow", "%1 %2"),
                        {Text::of(kGraph, name), Text::numeral(n)});
    };
    // The food sum is rounded to a whole number by the current rounding mode; under the default
    // one, halves go to the even neighbour, so 2.5 reads 2.
    return Text::of(kGraph, QT_TRANSLATE_NOOP("poko::GraphWindow", "%1、%2、%3、%4、%5"),
                    {value(QT_TRANSLATE_NOOP("poko::GraphWindow", "合計数"), s.Population),
                     value(QT_TRANSLATE_NOOP("poko::GraphWindow", "食物料"),
                           static_cast<int>(std::nearbyint(s.FoodSum))),
                     value(QT_TRANSLATE_NOOP("poko::GraphWindow", "Blue"), s.KindCount[1]),
                     value(QT_TRANSLATE_NOOP("poko::GraphWindow", "Red"), s.KindCount[2]),
                     value(QT_TRANSLATE_NOOP("poko::GraphWindow", "Yellow"), s.KindCount[3])});
}

std::vector<Text> FaceModel::describe(const CellInfo& info) {
    std::vector<Text> lines;
    lines.push_back(boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "ﾏｽ (%1, %2)"),
                              {Text::numeral(info.x), Text::numeral(info.y)}));
    if (info.kind != 0) {
        lines.push_back(stageName(info.kind, info.stage));
        // This tests whether a count exists, not its value, so an egg on day 0 still gets its
        // line. Adults have no count and skip it.
        if (info.daysInStage) {
            lines.push_back(boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "この姿で %1日"),
                                      {Text::numeral(*info.daysInStage)}));
        }
    }
    lines.push_back(
        boardText(QT_TRANSLATE_NOOP("poko::BoardWindow", "草 %1"), {Text::numeral(info.grass)}));
    return lines;
}

std::optional<std::vector<Text>> FaceModel::inspector(FieldPoint cell) const {
    // The run state is checked here because describe() is static and words any cell it is given.
    if (!inspectable(session_.run())) return std::nullopt;
    const std::optional<CellInfo> info = inspectCell(session_.world(), cell.x, cell.y);
    if (!info) return std::nullopt;
    return describe(*info);
}

FieldPoint FaceModel::cursorPoint() const {
    const int c = session_.cell();
    // Integer division finds the middle pixel: with 17-pixel cells, cell (2, 3) gives (42, 59);
    // with 5-pixel cells it gives (12, 17).
    return {cursor_.x * c + c / 2, cursor_.y * c + c / 2};
}

// The model holds its session as const, so choosing a kind goes through the parameter. The cursor
// is the model's own and moves without touching the session.
bool FaceModel::key(FieldKey key, Session& session) {
    auto move = [this](int dx, int dy) {
        cursor_.x = std::clamp(cursor_.x + dx, 0, kAreaW - 1);
        cursor_.y = std::clamp(cursor_.y + dy, 0, kAreaH - 1);
    };
    switch (key) {
        case FieldKey::Left:
            move(-1, 0);
            return false;
        case FieldKey::Right:
            move(1, 0);
            return false;
        case FieldKey::Up:
            move(0, -1);
            return false;
        case FieldKey::Down:
            move(0, 1);
            return false;
        case FieldKey::Place:
            // Nothing is placed here; true tells the face to make the press itself.
            return true;
        case FieldKey::Kind1:
        case FieldKey::Kind2:
        case FieldKey::Kind3:
            // This relies on Kind1, Kind2 and Kind3 being consecutive and in order in FieldKey:
            // Kind2 is 6 and Kind1 is 5, giving kind 2.
            session.chooseKind(static_cast<int>(key) - static_cast<int>(FieldKey::Kind1) + 1);
            return false;
    }
    return false;
}

Text FaceModel::proposedSaveName(int day) {
    return Text::of("poko::WorldFiles", QT_TRANSLATE_NOOP("poko::WorldFiles", "%1日目.poko"),
                    {Text::numeral(day)});
}

Text FaceModel::proposedRecordingName(int day) {
    return Text::of("poko::FieldRecording",
                    QT_TRANSLATE_NOOP("poko::FieldRecording", "%1日目から.gif"),
                    {Text::numeral(day)});
}

std::optional<int> FaceModel::frameAfterDay() const {
    // No value means that no frame is to be taken, which differs from a frame shown for 0
    // milliseconds.
    if (!recording_ || session_.striking()) return std::nullopt;
    return session_.stepInterval();
}

}  // namespace poko
