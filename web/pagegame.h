// The game as the web page plays it: the game with its field drawn (FieldGame), noting what
// changed for the page to show. The page holds no state of the game; it asks here and forwards
// the player's input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/faultphrase.h"
#include "render/fieldgame.h"
#include "web/rgbaview.h"

namespace poko {

class PageGame final : public FieldGame {
  public:
    // What changed since the page last asked (changes()).
    enum Change : std::uint32_t {
        FieldChanged = 1,    // the field's picture
        CountsChanged = 2,   // the counters and the day
        RunChanged = 4,      // the run button and what the menus allow
        GraphChanged = 8,    // the trend graph restarted or has new columns
        TimingChanged = 16,  // ask nextTick() again
        StrikeBegan = 32,    // a meteor strike began in this step
        StrikeEnded = 64,
    };

    explicit PageGame(StrikeTiming timing = {}) : FieldGame(timing) {}
    PageGame(const PageGame&) = delete;
    PageGame& operator=(const PageGame&) = delete;

    std::uint32_t changes();

    // ---- Boards and input, as FieldGame's, noted ----
    void openBoard(BoardSize size);
    void chooseSize(BoardSize size);
    void newGame();
    void pointerMoved(Point logical);
    void pointerLeft();
    bool press(Point logical);

    // ---- Files ----
    // The bytes of a saved file; empty while a strike plays (nothing is saved then).
    std::string save() const;
    // Opens the bytes of a file of `size` bytes (read only up to one byte past the largest saved
    // world, as the desktop reads it), time stopped; a strike it was saved inside plays on when
    // time starts. On refusal the world stays as it was and `refusal` says why, a phrase of the
    // translations' poko::FaultWords context.
    bool open(const std::string& bytes, std::size_t size, Phrase& refusal);

    // ---- The past ----
    // Day `index` of the run's past shown, as an opened world is (FieldGame::goTo); nothing
    // unless the player may go back now, or for a day the past does not hold.
    void goTo(std::int64_t index);
    // The conditions from now on, as the condition window sets them: on an earlier day the run
    // branches there and the graph starts over.
    void setConditions(const Conditions& conditions);

    // The picture as the player sees it, R, G, B, A bytes a pixel.
    const std::vector<std::uint8_t>& picture();

    // ---- The trend graph ----
    void openGraph();
    void closeGraph();
    // The graph's plot as bytes, brought up to date where it changed since the last call;
    // false when nothing changed.
    bool updateGraph(RgbaView::Area& changed) { return graphBytes_.update(changed); }
    const std::vector<std::uint8_t>& graphBytes() const { return graphBytes_.bytes(); }

    // ---- Screen readers ----
    // The news of the run told since the last call, oldest first, in the face model's words: a
    // start, a pause or a strike as the run changed, each kind that died out as the counters
    // changed (as the desktop's board announces them).
    std::vector<Text> takeNews();

    // ---- Recording (ﾌｧｲﾙ → 録画) ----
    // While on, the frames the desktop's recording takes are kept for the page to encode: the
    // field after each day's step, and after each impact frame of a strike instead of its
    // day, as pokosim --gif records them. Turning it off forgets the frames not taken.
    void setRecording(bool on);
    bool recording() const { return face().recording(); }
    // The frames kept since the last clearFrames(): each width() x height() words 0xFFRRGGBB
    // and the milliseconds it is shown.
    std::size_t frameCount() const { return frameDelays_.size(); }
    const std::uint32_t* framePixels(std::size_t i) const;
    int frameDelayMs(std::size_t i) const { return frameDelays_.at(i); }
    void clearFrames();

    // SessionFace
    void drawField(WorldState& world) override;
    void showCounts(const WorldState& world) override;
    void graphRestart(const WorldState& world) override;
    void graphColumns(const WorldState& world, int first, int last) override;
    void runChanged(RunState from, RunState to) override;
    void reloadBoard() override;
    void strikeAimed(const Strike& strike) override;
    void strikeMoved(std::size_t move) override;
    void strikeImpactComing(int frame) override;
    void strikeImpact(int frame) override;
    void strikeEnded(bool cancelled) override;
    void timingChanged() override;

  private:
    void keepFrame(int milliseconds);
    // The counters as now shown, and the kinds that died out since those last shown.
    void countsShown();

    std::vector<Text> news_;
    Counters spokenCounts_;  // the counters the news last compared with

    std::uint32_t changes_ = 0;
    std::vector<std::uint8_t> picture_;
    RgbaView graphBytes_{graph().canvas()};
    std::vector<std::uint32_t> frames_;
    std::vector<int> frameDelays_;
};

}  // namespace poko
