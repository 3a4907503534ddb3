// What every face of a game shows and how it takes input, derived once from the session: the
// controls' texts (as ids of the translations), their enabled and checked states, the counters,
// the inspector's words, the keyboard's cursor on the field, the names a file is offered under
// and the frames a recording takes. A face maps these to its widgets and words; it decides
// nothing itself.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "play/boarddesign.h"
#include "play/cellinfo.h"
#include "play/session.h"

namespace poko {

// A text of the translations: its context and source (Japanese) text, and what fills its
// %1, %2, ... in order; or a whole number, written plainly (no grouping) in every language.
struct Text {
    const char* context = "";
    const char* source = "";
    std::vector<Text> args;
    std::optional<int> number;

    static Text of(const char* context, const char* source, std::vector<Text> args = {}) {
        return {context, source, std::move(args), std::nullopt};
    }
    static Text numeral(int n) { return {"", "", {}, n}; }
    bool empty() const { return !number && *source == '\0'; }
    // The same words: the texts themselves compared, wherever they are stored.
    friend bool operator==(const Text& a, const Text& b) {
        return std::string_view(a.context) == b.context && std::string_view(a.source) == b.source &&
               a.args == b.args && a.number == b.number;
    }
};

// The board window's controls and counters as they stand.
struct BoardView {
    Text runCaption;            // the run button: 再配置, Start or Stop
    bool runEnabled = true;     // the button waits for a strike
    Text message;               // the standard board's message; the mini board has none
    bool placementOpen = true;  // the field and the kind choice take the player's input
    bool placing = true;        // a press on the field may place a turtle
    int selectedKind = 1;
    int population = 0;
    std::array<int, 3> kindCounts{};  // kinds 1..3
    int day = 0;
    bool countsFresh = false;  // the design's zeros: see Counters
    bool saveAllowed = true;   // nothing is saved while a strike plays: 保存 beeps
    bool recordChecked = false;
    std::array<bool, 2> sizeChecked{};  // 標準, 縮小: the board in use
    bool inputHeld = false;             // the meteor is in flight: the board takes no input
};

// A cell of the field, or a logical pixel of it (0, 0 the top-left pixel of cell 0, 0).
struct FieldPoint {
    int x = 0, y = 0;
    friend bool operator==(FieldPoint, FieldPoint) = default;
};

// The counters: cheap enough for every day. A board shows its design's zeros until it shows
// its first census (fresh): the total written "０", the others "0".
struct Counters {
    int population = 0;
    std::array<int, 3> kinds{};  // kinds 1..3
    int day = 0;
    bool fresh = false;
    // What the total counter reads.
    std::string totalText() const { return fresh ? kFreshTotal : std::to_string(population); }
};

// What a screen reader reads for the board: each counter's number in words, the field's name
// and what it holds.
struct SpokenCounts {
    Text total;                 // 合計 418 匹
    std::array<Text, 3> kinds;  // Blue 120 匹, ...
    Text day;                   // 12 日目
    Text fieldName;             // the field
    Text fieldDescription;      // the day and the counts in one line
};

// The timeline: the days of the run's past and the one the field shows. Its days are counted
// from the run's first (0), as Session::past() counts them; each is labelled with its day.
struct TimelineView {
    bool available = false;  // the run has a past: it has started, or was opened after its start
    bool enabled = false;    // the player may move it now: time stopped by the player
    std::int64_t first = 0, last = 0, shown = 0;
    Text title;                  // the timeline window's title
    Text shownDay;               // the day shown: 300 日目
    Text lastDay;                // the latest day: 812 日目まで
    bool playOnEnabled = false;  // the day shown is an earlier one: Start plays on from it
    Text playOn;                 // the button that does: ここから続ける
    Text spoken;                 // what a screen reader reads as the slider's value
    Text hint;                   // what the window tells the player as it stands
    // The days the bar moves for a key: an arrow, and a page (PageUp, PageDown, a click beside
    // the thumb).
    static constexpr int kStepDays = 1;
    static constexpr int kPageDays = 50;
};

// The keys of the field.
enum class FieldKey { Left, Right, Up, Down, Place, Kind1, Kind2, Kind3 };

class FaceModel {
  public:
    explicit FaceModel(const Session& session) : session_(session) {}

    BoardView board() const;
    Counters counters() const;
    // The meteor is in flight: the board takes no input.
    bool inputHeld() const { return session_.strikeFalling(); }

    // The inspector's lines for a cell, while the field may be looked into; nothing otherwise
    // or outside the area.
    std::optional<std::vector<Text>> inspector(FieldPoint cell) const;
    // The lines for one cell's contents, whenever asked: where, what stands there, how long it
    // has been so, and the grass.
    static std::vector<Text> describe(const CellInfo& info);

    // ---- Screen readers ----
    // A kind's name: Blue, Red or Yellow (1..3).
    static Text kindName(int kind);
    // What a picture of the panel shows: 1..3 the kinds' adults, 4..6 their eggs, 7..9 their
    // young.
    static Text pictureName(int picture);
    // The counters and the field in words, as they stand.
    SpokenCounts spokenCounts() const;
    // What is announced as the run goes from one state to another: a start, a pause or a
    // strike; nothing for other changes.
    static std::optional<Text> runAnnouncement(RunState from, RunState to);
    // What is announced when the counts go from before to now: each kind that has died out;
    // nothing when the field is emptied for a new game or for placing again.
    static std::vector<Text> extinctions(const Counters& before, const Counters& now);
    // The trend graph's text alternative: the latest value of each of its series (the total,
    // the food, Blue, Red and Yellow) as the last census left them, named as its legend names
    // them.
    static Text trendValues(const WorldState& s);

    // ---- The past ----
    TimelineView timeline() const;
    // The day `steps` days on (negative: back) from the one shown, kept within the past.
    std::int64_t timelineStep(std::int64_t steps) const;

    // ---- The keyboard on the field ----
    // The cursor's cell, kept over boards and games; it starts in the middle of the field.
    FieldPoint cursor() const { return cursor_; }
    // The field's logical point in the middle of the cursor's cell on the board in use: where a
    // face points the highlight and presses for the keyboard.
    FieldPoint cursorPoint() const;
    // What a key does: the arrows move the cursor (it stops at the edges), 1-3 choose the kind.
    // Returns whether the face is then to press at cursorPoint() (Enter or Space).
    bool key(FieldKey key, Session& session);

    // A board opened: it shows its design's counters until it shows a census.
    void boardOpened() { countsShown_ = false; }
    void countsShown() { countsShown_ = true; }

    // ---- Files ----
    static Text proposedSaveName(int day);
    static Text proposedRecordingName(int day);

    // ---- The recording ----
    // Whether the field is being recorded: the face sets it as its recording starts and ends.
    void setRecording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    // The frame a recording takes after the field is drawn for a day, shown for the returned
    // milliseconds: none inside a strike, whose impact frames are taken instead of its days.
    std::optional<int> frameAfterDay() const;
    // After an impact frame of a strike is drawn.
    int frameAfterImpact() const { return session_.strikeTiming().frameIntervalMs; }

  private:
    const Session& session_;
    FieldPoint cursor_{kAreaW / 2, kAreaH / 2};
    bool recording_ = false;
    bool countsShown_ = false;
};

}  // namespace poko
