// A fresh world for each test, a host that records what the world asked of it, and helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "play/headless.h"
#include "sim/host.h"
#include "sim/world.h"
#include "tests/scripted_draws.h"

namespace poko::test {

// Clears the done bits like a board would, and remembers the other calls.
class RecordingHost : public Host {
  public:
    void mtrDraw(WorldState& s) override {
        ++draws;
        clearDoneBits(s);
    }
    void showCounts(const WorldState&) override {
        ++counts;
        drawsBeforeCounts = draws;
    }
    void graphRestart(const WorldState& s) override { restarts.push_back(s.GraphOrigin); }
    void historyRecorded(const WorldState&, int column) override { recorded.push_back(column); }
    void meteoStart(WorldState&) override { ++strikes; }

    int draws = 0;
    int counts = 0;
    int drawsBeforeCounts = -1;  // how many redraws came before the last count
    int strikes = 0;
    std::vector<std::int32_t> restarts;
    std::vector<int> recorded;  // the History column of each census
};

class WorldTest : public ::testing::Test {
  protected:
    WorldTest() : owned(std::make_unique<WorldState>()), s(*owned) {
        s.rng.useSeed(12345);
        condDefault(s);
        mtrReset(s);
    }

    // Grass everywhere in the area (the reset leaves 210).
    void fillGrass(int value) {
        for (int x = 0; x < kAreaW; ++x)
            for (int y = 0; y < kAreaH; ++y) s.Grass(x, y) = static_cast<std::uint8_t>(value);
    }
    // The next draws; the test then checks that exactly these were used, no more, no fewer.
    void script(std::vector<float> numbers) {
        scripted.reset();
        expectedDraws = s.rng.draws() + numbers.size();
        scripted.emplace(s.rng, std::move(numbers));
    }
    void expectScriptUsed() {
        ASSERT_TRUE(scripted);
        EXPECT_EQ(scripted->left(), 0u) << "scripted draws left unused";
        EXPECT_EQ(s.rng.draws(), expectedDraws) << "draws beyond the script";
    }

    std::unique_ptr<WorldState> owned;
    WorldState& s;
    RecordingHost host;
    std::uint64_t expectedDraws = 0;
    std::optional<ScriptedDraws> scripted;  // after the world: leaves its stream first
};

}  // namespace poko::test
