// The game as the web page plays it: one session, and the face that keeps the field's picture
// and notes what changed for the page to show. The page holds no state of the game; it asks here
// and forwards the player's input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "play/faultphrase.h"
#include "play/session.h"
#include "web/field.h"

namespace poko {

class PageGame final : public SessionFace {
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

    explicit PageGame(StrikeTiming timing = {});

    Session& session() { return session_; }
    const Session& session() const { return session_; }
    const FieldRenderer& field() const { return *field_; }
    std::uint32_t changes();

    // ---- Boards ----
    void openBoard(BoardSize size);
    void chooseSize(BoardSize size);
    void newGame();

    // ---- Input on the field, in its logical pixels ----
    void pointerMoved(int x, int y);
    void pointerLeft();
    bool press(int x, int y);

    // ---- Files ----
    // The bytes of a saved file; empty while a strike plays (nothing is saved then).
    std::string save() const;
    // Opens the bytes of a file of `size` bytes (read only up to one byte past the largest saved
    // world, as the desktop reads it); on refusal the world stays as it was and `refusal` says why.
    // The refusal is a phrase of the translations' poko::FaultWords context, or, for a world
    // saved inside a strike, empty with `inStrike` set (the page words it as the game does).
    bool open(const std::string& bytes, std::size_t size, Phrase& refusal, bool& inStrike);

    // The picture as the player sees it, R, G, B, A bytes a pixel.
    const std::vector<std::uint8_t>& picture();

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
    void loadField(BoardSize size, bool resumeRun);

    Session session_;
    std::unique_ptr<FieldRenderer> field_;
    std::uint32_t changes_ = 0;
    std::vector<std::uint8_t> picture_;
};

}  // namespace poko
