// What the page's script may call: the game's state as numbers, its input, files as bytes.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>

#include "play/cellinfo.h"
#include "play/trendview.h"
#include "render/graphrenderer.h"
#include "render/pictures.h"
#include "render/startpicture.h"
#include "sim/version.h"
#include "web/pagegame.h"

namespace poko {
namespace {

using emscripten::val;

val phraseValue(const Phrase& p) {
    val v = val::object();
    v.set("text", p.text);
    v.set("number", p.number);
    val args = val::array();
    for (const Phrase& a : p.args) args.call<void>("push", phraseValue(a));
    v.set("args", args);
    return v;
}

// A text of the face model: {context, source, args, number (or null)}.
val textValue(const Text& t) {
    val v = val::object();
    v.set("context", std::string(t.context));
    v.set("source", std::string(t.source));
    v.set("number", t.number ? val(*t.number) : val::null());
    val args = val::array();
    for (const Text& a : t.args) args.call<void>("push", textValue(a));
    v.set("args", args);
    return v;
}

val intArray(const int* values, std::size_t n) {
    val a = val::array();
    for (std::size_t i = 0; i < n; ++i) a.call<void>("push", values[i]);
    return a;
}

val pictureValue(const std::string& name, int index) {
    const Picture* p = name == "sprite" && index >= 1 && index <= 9   ? &pictures::sprite(index)
                       : name == "meteor" && index >= 1 && index <= 4 ? &pictures::meteor(index)
                       : name == "icon"                               ? &pictures::icon()
                       : name == "board"                              ? &pictures::boardPicture()
                                                                      : nullptr;
    if (!p) return val::null();
    std::vector<std::uint8_t> rgba(p->pixels.size() * 4);
    for (std::size_t i = 0; i < p->pixels.size(); ++i) {
        const std::uint32_t argb = p->pixels[i];
        rgba[i * 4] = static_cast<std::uint8_t>(argb >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(argb);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(argb >> 24);
    }
    val v = val::object();
    v.set("width", p->width);
    v.set("height", p->height);
    v.set("rgba",
          val::global("Uint8Array").new_(emscripten::typed_memory_view(rgba.size(), rgba.data())));
    return v;
}

// One game for the page. Kinds 1..3, boards 0 (standard) and 1 (mini), run states as RunState.
class PageApi {
  public:
    PageApi(double pauseUnitUs, int frameIntervalMs)
        : game_(StrikeTiming{pauseUnitUs, frameIntervalMs}) {}

    int changes() { return static_cast<int>(game_.changes()); }

    void openBoard(int size) {
        if (size == 0 || size == 1) game_.openBoard(static_cast<BoardSize>(size));
    }
    void chooseSize(int size) {
        if ((size == 0 || size == 1) && game_.field())
            game_.chooseSize(static_cast<BoardSize>(size));
    }
    void newGame() { game_.newGame(); }
    int board() const { return static_cast<int>(s().board()); }
    int cell() const { return s().cell(); }

    int selectedKind() const { return s().selectedKind(); }
    void chooseKind(int kind) {
        if (kind >= 1 && kind <= 3) game_.session().chooseKind(kind);
    }
    void pointerMoved(int x, int y) { game_.pointerMoved({x, y}); }
    void pointerLeft() { game_.pointerLeft(); }
    bool press(int x, int y) { return game_.press({x, y}); }

    // ---- The face model ----
    // The board's controls and counters: {runCaption, runEnabled, message, placementOpen,
    // placing, selectedKind, population, kindCounts, day, countsFresh, saveAllowed, recordChecked,
    // sizeChecked, inputHeld}, the texts as {context, source, args, number}.
    val view() const {
        const BoardView b = game_.face().board();
        val v = val::object();
        v.set("runCaption", textValue(b.runCaption));
        v.set("runEnabled", b.runEnabled);
        v.set("message", textValue(b.message));
        v.set("placementOpen", b.placementOpen);
        v.set("placing", b.placing);
        v.set("selectedKind", b.selectedKind);
        v.set("population", b.population);
        v.set("kindCounts", intArray(b.kindCounts.data(), b.kindCounts.size()));
        v.set("day", b.day);
        v.set("countsFresh", b.countsFresh);
        v.set("saveAllowed", b.saveAllowed);
        v.set("recordChecked", b.recordChecked);
        val sizes = val::array();
        for (bool checked : b.sizeChecked) sizes.call<void>("push", checked);
        v.set("sizeChecked", sizes);
        v.set("inputHeld", b.inputHeld);
        return v;
    }
    bool inputHeld() const { return game_.face().inputHeld(); }
    // The counters: {population, kindCounts, day, total (what the total counter reads)}.
    val counters() const {
        const Counters c = game_.face().counters();
        val v = val::object();
        v.set("population", c.population);
        v.set("kindCounts", intArray(c.kinds.data(), c.kinds.size()));
        v.set("day", c.day);
        v.set("total", c.totalText());
        return v;
    }
    // The inspector's lines for the cell under the field's logical pixel, or null.
    val inspector(int x, int y) const {
        if (!game_.field()) return val::null();
        const Point at = FieldRenderer::cellAt(s().board(), {x, y});
        const auto lines = game_.face().inspector({at.x, at.y});
        if (!lines) return val::null();
        val a = val::array();
        for (const Text& line : *lines) a.call<void>("push", textValue(line));
        return a;
    }
    // A key on the field: "left", "right", "up", "down", "place", "1", "2", "3". False when it
    // was to place and placed nothing (the page beeps), or for another name.
    bool key(const std::string& name) {
        static const std::pair<const char*, FieldKey> kKeys[] = {
            {"left", FieldKey::Left}, {"right", FieldKey::Right}, {"up", FieldKey::Up},
            {"down", FieldKey::Down}, {"place", FieldKey::Place}, {"1", FieldKey::Kind1},
            {"2", FieldKey::Kind2},   {"3", FieldKey::Kind3},
        };
        for (const auto& [n, k] : kKeys)
            if (name == n) return game_.field() ? game_.key(k) : false;
        return false;
    }
    // The field's logical pixel in the middle of the keyboard's cell: {x, y}.
    val cursorPoint() const {
        const FieldPoint p = game_.face().cursorPoint();
        val v = val::object();
        v.set("x", p.x);
        v.set("y", p.y);
        return v;
    }
    // ---- Screen readers, in the face model's words ----
    // The counters and the field: {total, kinds: [Blue, Red, Yellow], day, fieldName,
    // fieldDescription}, each a text.
    val spokenCounts() const {
        const SpokenCounts spoken = game_.face().spokenCounts();
        val v = val::object();
        v.set("total", textValue(spoken.total));
        val kinds = val::array();
        for (const Text& kind : spoken.kinds) kinds.call<void>("push", textValue(kind));
        v.set("kinds", kinds);
        v.set("day", textValue(spoken.day));
        v.set("fieldName", textValue(spoken.fieldName));
        v.set("fieldDescription", textValue(spoken.fieldDescription));
        return v;
    }
    // The news of the run since the last call, oldest first: an array of texts.
    val news() {
        val a = val::array();
        for (const Text& said : game_.takeNews()) a.call<void>("push", textValue(said));
        return a;
    }
    // The trend graph's text alternative: each series' latest value.
    val trendValues() const { return textValue(FaceModel::trendValues(w())); }

    int speedSetting() const { return poko::speedSetting(s()); }
    void setSpeed(int setting) {
        if (validSpeed(setting)) poko::setSpeed(game_.session(), setting);
    }
    val saveName() const { return textValue(FaceModel::proposedSaveName(w().DayCount)); }
    val recordingName() const { return textValue(FaceModel::proposedRecordingName(w().DayCount)); }
    // The clock: microseconds until the page's timer is to call timer(); -1 while time stands
    // still. timer() takes the microseconds since the last call (or since the timing last
    // changed) and runs up to maxTicks ticks.
    double wanted() const { return micros(s().wanted()); }
    double timer(double elapsedUs, int maxTicks) {
        return micros(game_.session().timer(static_cast<std::int64_t>(elapsedUs), maxTicks));
    }

    int run() const { return static_cast<int>(s().run()); }
    bool runStarted() const { return s().runStarted(); }
    bool striking() const { return s().striking(); }
    bool strikeFalling() const { return s().strikeFalling(); }
    void pressButton() { game_.session().pressButton(); }
    // Microseconds to the next tick; -1 while time stands still.
    double nextTick() const {
        const auto next = s().nextTick();
        return next ? static_cast<double>(*next) : -1.0;
    }
    void tick() { game_.session().tick(); }
    int stepInterval() const { return s().stepInterval(); }
    void setStepInterval(int ms) {
        if (ms > 0) game_.session().setStepInterval(ms);
    }
    int speedUnit() const { return s().speedUnit(); }

    // The census as pokosim prints it.
    int day() const { return w().DayCount; }
    int population() const { return w().Population; }
    int kindCount(int kind) const { return kind >= 1 && kind <= 3 ? w().KindCount[kind] : 0; }
    double food() const { return static_cast<double>(std::lround(w().FoodSum)); }
    int growth() const { return w().GrassGrowth; }

    // The condition window's values: percentages (row 0..3: aggressiveness, gregariousness,
    // activity, egg-laying rate) and the two switches.
    int condition(int kind, int row) const {
        if (kind < 1 || kind > 3 || row < 0 || row > 3) return 0;
        const std::array<float, 4>* rows[] = {&w().prmAt, &w().prmGr, &w().prmMv, &w().prmBir};
        return static_cast<int>(std::nearbyint(static_cast<double>((*rows[row])[kind]) * 100.0));
    }
    // Each goes through the session, as the condition window's OK does: on a day the player went
    // back to, the run branches there.
    void setConditions(int kind, int at, int gr, int mv, int bir) {
        auto ok = [](int p) { return p >= 0 && p <= 100; };
        if (kind < 1 || kind > 3 || !ok(at) || !ok(gr) || !ok(mv) || !ok(bir)) return;
        Conditions c = Conditions::of(w());
        c.setKind(kind, at, gr, mv, bir);
        game_.setConditions(c);
    }
    bool mutation() const { return w().MutationOn != 0; }
    bool meteor() const { return w().MeteorOn != 0; }
    void setSwitches(bool mutation, bool meteor) {
        Conditions c = Conditions::of(w());
        c.mutation = mutation ? 1 : 0;
        c.meteor = meteor ? 1 : 0;
        game_.setConditions(c);
    }
    void defaultConditions() { game_.setConditions(Conditions::defaults()); }

    // ---- The past ----
    // The timeline window as it stands: {available, enabled, first, last, shown, title, shownDay,
    // lastDay, playOnEnabled, playOn, spoken, hint, stepDays, pageDays}, the texts as {context,
    // source, args, number}; first, last and shown are days of the past counted from the run's
    // first (0).
    val timeline() const {
        const TimelineView t = game_.face().timeline();
        val v = val::object();
        v.set("available", t.available);
        v.set("enabled", t.enabled);
        v.set("first", static_cast<double>(t.first));
        v.set("last", static_cast<double>(t.last));
        v.set("shown", static_cast<double>(t.shown));
        v.set("title", textValue(t.title));
        v.set("shownDay", textValue(t.shownDay));
        v.set("lastDay", textValue(t.lastDay));
        v.set("playOnEnabled", t.playOnEnabled);
        v.set("playOn", textValue(t.playOn));
        v.set("spoken", textValue(t.spoken));
        v.set("hint", textValue(t.hint));
        v.set("stepDays", TimelineView::kStepDays);
        v.set("pageDays", TimelineView::kPageDays);
        return v;
    }
    // The day of the past `steps` days on (negative: back) from the one shown, within the past.
    double timelineStep(double steps) const {
        if (!std::isfinite(steps)) return static_cast<double>(s().shownDay());
        return static_cast<double>(
            game_.face().timelineStep(static_cast<std::int64_t>(std::clamp(steps, -1e15, 1e15))));
    }
    // Goes to day `index` of the past (first..last) while time is stopped by the player: the
    // world as it was that day, shown as an opened world. Nothing otherwise.
    void goTo(double index) {
        if (!std::isfinite(index) || index != std::floor(index)) return;
        if (index < -1e15 || index > 1e15) return;
        game_.goTo(static_cast<std::int64_t>(index));
    }

    // The trend graph: the History and its window of days.
    int history(int series, int column) const {
        if (series < 0 || series >= kSeries || column < 0 || column >= kHistoryColumns) return 0;
        return w().History[series][column];
    }
    int graphOrigin() const { return w().GraphOrigin; }
    // The day marks under the plot.
    val graphAxis() const {
        const std::array<int, 3> days = graphAxisDays(w().GraphOrigin);
        return intArray(days.data(), days.size());
    }
    void openGraph() { game_.openGraph(); }
    void closeGraph() { game_.closeGraph(); }
    // The plot's pixels drawn since the last call, brought up to date in graphPixels():
    // {x, y, width, height}, or null when none changed.
    val graphChanged() {
        RgbaView::Area a;
        if (!game_.updateGraph(a)) return val::null();
        val v = val::object();
        v.set("x", a.left);
        v.set("y", a.top);
        v.set("width", a.right - a.left + 1);
        v.set("height", a.bottom - a.top + 1);
        return v;
    }
    int graphWidth() const { return GraphRenderer::kWidth; }
    int graphHeight() const { return GraphRenderer::kHeight; }
    // A view of the plot's R, G, B, A bytes in the game's memory, for an ImageData over it;
    // valid until the memory grows.
    val graphPixels() const {
        const std::vector<std::uint8_t>& p = game_.graphBytes();
        return val(emscripten::typed_memory_view(p.size(), p.data()));
    }

    // A saved file's bytes (empty while a strike plays).
    val save() const {
        const std::string bytes = game_.save();
        return val::global("Uint8Array")
            .new_(emscripten::typed_memory_view(
                bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data())));
    }
    // null when opened; otherwise {phrase}.
    // `size` is the file's: a file larger than any saved world is read only in part.
    val open(const std::string& bytes, double size) {
        Phrase refusal;
        if (game_.open(bytes, static_cast<std::size_t>(size), refusal)) return val::null();
        val v = val::object();
        v.set("phrase", phraseValue(refusal));
        return v;
    }

    int width() const { return game_.field() ? game_.field()->width() : 0; }
    int height() const { return game_.field() ? game_.field()->height() : 0; }
    // A view of the picture's bytes, valid until the next call into the game.
    val picture() {
        const std::vector<std::uint8_t>& p = game_.picture();
        return val(emscripten::typed_memory_view(p.size(), p.data()));
    }

    // ﾌｧｲﾙ → 録画: while on, the frames a recording takes are kept until cleared.
    void setRecording(bool on) { game_.setRecording(on); }
    bool recording() const { return game_.recording(); }
    int frameCount() const { return static_cast<int>(game_.frameCount()); }
    // A view of frame i's words 0xFFRRGGBB, valid until the next call into the game; null
    // for a frame not kept.
    val framePixels(int i) const {
        if (i < 0 || i >= frameCount()) return val::null();
        const std::size_t words = static_cast<std::size_t>(width()) * height();
        return val(emscripten::typed_memory_view(words, game_.framePixels(i)));
    }
    int frameDelayMs(int i) const { return i >= 0 && i < frameCount() ? game_.frameDelayMs(i) : 0; }
    void clearFrames() { game_.clearFrames(); }

  private:
    static double micros(std::optional<std::int64_t> us) {
        return us ? static_cast<double>(*us) : -1.0;
    }
    const Session& s() const { return game_.session(); }
    const WorldState& w() const { return game_.session().world(); }
    PageGame game_;
};

// One of the game's pictures by name ("sprite" 1..9, "meteor" 1..4, "icon", "board") as
// {width, height, rgba}; null for a name it does not have.
val picture(const std::string& name, int index) {
    return pictureValue(name, index);
}

// The start screen's picture, drawn once: {width, height, rgba} and where and in which colours
// the page writes the name over it.
val startPicture() {
    static const std::vector<std::uint8_t> rgba = [] {
        Canvas canvas(0);
        startpicture::draw(canvas);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(canvas.width()) * canvas.height() *
                                        4);
        canvas.toRgba(bytes.data());
        return bytes;
    }();
    val v = val::object();
    v.set("width", startpicture::kWidth);
    v.set("height", startpicture::kHeight);
    v.set("rgba", val(emscripten::typed_memory_view(rgba.size(), rgba.data())));
    v.set("nameBaseline", startpicture::kNameBaseline);
    v.set("nameMargin", startpicture::kNameMargin);
    v.set("namePixels", startpicture::kNamePixels);
    v.set("nameOutlineWidth", startpicture::kNameOutline);
    v.set("nameOutline", static_cast<int>(kNameOutline));
    v.set("nameFill", static_cast<int>(kNameFill));
    return v;
}

std::string version() {
    return kVersion;
}

}  // namespace
}  // namespace poko

EMSCRIPTEN_BINDINGS(pokopoko) {
    using poko::PageApi;
    emscripten::class_<PageApi>("Game")
        .constructor<double, int>()
        .function("changes", &PageApi::changes)
        .function("openBoard", &PageApi::openBoard)
        .function("chooseSize", &PageApi::chooseSize)
        .function("newGame", &PageApi::newGame)
        .function("board", &PageApi::board)
        .function("cell", &PageApi::cell)
        .function("selectedKind", &PageApi::selectedKind)
        .function("chooseKind", &PageApi::chooseKind)
        .function("pointerMoved", &PageApi::pointerMoved)
        .function("pointerLeft", &PageApi::pointerLeft)
        .function("press", &PageApi::press)
        .function("view", &PageApi::view)
        .function("inputHeld", &PageApi::inputHeld)
        .function("counters", &PageApi::counters)
        .function("inspector", &PageApi::inspector)
        .function("key", &PageApi::key)
        .function("cursorPoint", &PageApi::cursorPoint)
        .function("spokenCounts", &PageApi::spokenCounts)
        .function("news", &PageApi::news)
        .function("trendValues", &PageApi::trendValues)
        .function("speedSetting", &PageApi::speedSetting)
        .function("setSpeed", &PageApi::setSpeed)
        .function("saveName", &PageApi::saveName)
        .function("recordingName", &PageApi::recordingName)
        .function("wanted", &PageApi::wanted)
        .function("timer", &PageApi::timer)
        .function("run", &PageApi::run)
        .function("runStarted", &PageApi::runStarted)
        .function("striking", &PageApi::striking)
        .function("strikeFalling", &PageApi::strikeFalling)
        .function("pressButton", &PageApi::pressButton)
        .function("nextTick", &PageApi::nextTick)
        .function("tick", &PageApi::tick)
        .function("stepInterval", &PageApi::stepInterval)
        .function("setStepInterval", &PageApi::setStepInterval)
        .function("speedUnit", &PageApi::speedUnit)
        .function("day", &PageApi::day)
        .function("population", &PageApi::population)
        .function("kindCount", &PageApi::kindCount)
        .function("food", &PageApi::food)
        .function("growth", &PageApi::growth)
        .function("condition", &PageApi::condition)
        .function("setConditions", &PageApi::setConditions)
        .function("mutation", &PageApi::mutation)
        .function("meteor", &PageApi::meteor)
        .function("setSwitches", &PageApi::setSwitches)
        .function("defaultConditions", &PageApi::defaultConditions)
        .function("timeline", &PageApi::timeline)
        .function("timelineStep", &PageApi::timelineStep)
        .function("goTo", &PageApi::goTo)
        .function("history", &PageApi::history)
        .function("graphOrigin", &PageApi::graphOrigin)
        .function("graphAxis", &PageApi::graphAxis)
        .function("openGraph", &PageApi::openGraph)
        .function("closeGraph", &PageApi::closeGraph)
        .function("graphChanged", &PageApi::graphChanged)
        .function("graphWidth", &PageApi::graphWidth)
        .function("graphHeight", &PageApi::graphHeight)
        .function("graphPixels", &PageApi::graphPixels)
        .function("save", &PageApi::save)
        .function("open", &PageApi::open)
        .function("width", &PageApi::width)
        .function("height", &PageApi::height)
        .function("picture", &PageApi::picture)
        .function("setRecording", &PageApi::setRecording)
        .function("recording", &PageApi::recording)
        .function("frameCount", &PageApi::frameCount)
        .function("framePixels", &PageApi::framePixels)
        .function("frameDelayMs", &PageApi::frameDelayMs)
        .function("clearFrames", &PageApi::clearFrames);
    emscripten::function("picture", &poko::picture);
    emscripten::function("startPicture", &poko::startPicture);
    emscripten::function("version", &poko::version);
    emscripten::constant("speedMin", poko::kSpeedMin);
    emscripten::constant("speedMax", poko::kSpeedMax);
}
