// One day of the world: every adult acts, eggs and young age, the grass grows and is eaten.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/host.h"
#include "sim/invariants.h"
#include "sim/world.h"

namespace poko {
namespace {

// The bite of each kind (0 before any adult acts), worked out once a step: the conditions
// cannot change within one.
std::array<int, 4> bites(const State& s) {
    std::array<int, 4> b{};
    for (int kind = 0; kind <= 3; ++kind)
        b[kind] = wholePart(10.0f + 6.0f * s.prmAt[kind] + 3.0f * s.prmMv[kind]);
    return b;
}

// Once the day count wraps, the History columns would run below zero; the trend starts over.
void restartTrend(State& s, Host& host) {
    for (auto& series : s.History) series.fill(0);
    s.GraphOrigin = 0;
    s.GraphDrawnTo = 0;
    if (s.GraphOpen) host.graphRestart(s);
}

void actAdult(State& s, int x, int y) {
    std::uint8_t& here = s.World(x, y);
    here += cell::kDone;
    s.BlockedDir = 0;
    s.WillLay = false;
    s.WillDie = false;
    if (x >= 1 && x <= kAreaW - 2 && y >= 1 && y <= kAreaH - 2) {
        s.CurKind = static_cast<std::uint8_t>(cell::kindOf(here));
        s.Heading = static_cast<std::int16_t>(mtrSurvey(s, x, y));
        s.Heading = static_cast<std::int16_t>(mtrDecide(s, x, y, s.Heading));
    } else {
        // The outermost ring is deadly: no adult survives its first step there.
        s.Heading = 0;
        s.WillDie = true;
    }
    if (s.WillDie) {
        here = 0;
        s.Heading = 0;
    }
    if (s.Heading >= 1 && s.Heading <= 8)
        s.World(x + kDirX[s.Heading], y + kDirY[s.Heading]) = here;
    if (s.Heading != 0 && s.WillLay) {
        here = cell::asEgg(here);
        float r = s.rng.rnd();
        if (r < 0.004f && s.MutationOn == 1) {
            const int kind = wholePart(s.rng.rnd() * 3.0f + 1.0f);
            assert(kind >= 1 && kind <= 3);
            here = cell::asEggOf(here, kind);
        }
    } else if (s.Heading != 0) {
        here = 0;
    }
}

void ageEgg(State& s, int x, int y) {
    std::uint8_t& timer = s.StageTimer(x, y);
    ++timer;
    float r = s.rng.rnd();
    if (static_cast<float>(timer) > r * 4.0f) {
        s.World(x, y) += cell::kStep;
        timer = 0;
    }
}

void ageYoung(State& s, int x, int y) {
    std::uint8_t& timer = s.StageTimer(x, y);
    ++timer;
    if (timer > 1) {
        s.World(x, y) += cell::kStep;
        timer = 0;
    }
}

// The bite is whatever kind acted last, not the kind standing in the cell: an adult met
// again after moving, or a copy left by an attack, eats by the last actor's conditions.
void growAndGraze(State& s, int x, int y, int growth, int bite) {
    int grass = s.Grass(x, y) + growth;
    if (cell::isAdult(s.World(x, y))) grass -= bite;
    s.Grass(x, y) = static_cast<std::uint8_t>(grass > 99 ? std::min(grass, 235) : 100);
}

}  // namespace

void mtrStep(State& s, Host& host) {
    s.CurKind = 0;
    if (++s.DayCount > kLastDay) {
        s.DayCount = 0;
        restartTrend(s, host);
    }
    // Held in locals: the growth stays the same all step, the bite changes only when an adult
    // acts, and a byte store into a grid would make the compiler reload both from the state.
    const std::array<int, 4> bite = bites(s);
    const int growth = s.GrassGrowth;
    int lastBite = bite[0];
    // Column by column, down each column: an adult that moves down or right is met again
    // later in this scan; its done bit stops it acting twice, but it eats in its new cell.
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            const std::uint8_t b = s.World(x, y);
            if (cell::isFreshAdult(b)) {
                actAdult(s, x, y);
                lastBite = bite[s.CurKind];
            } else if (cell::isFreshEgg(b)) {
                ageEgg(s, x, y);
            } else if (cell::isFreshYoung(b)) {
                ageYoung(s, x, y);
            }
            growAndGraze(s, x, y, growth, lastBite);
        }
    }
    host.mtrDraw(s);
    mtrCensus(s, host);
#ifndef NDEBUG
    // Debug and sanitizer builds check the whole world after every day.
    if (const Outcome fault = checkInvariants(s); !fault) {
        std::fprintf(stderr, "world broken after day %d: %s\n", s.DayCount,
                     fault.message().c_str());
        std::abort();
    }
#endif
    // Drawn every day, whether or not a strike could follow, so the stream stays in step.
    float r = s.rng.rnd();
    if (r < 0.01f && s.DayCount > 120 && s.MeteorOn == 1) host.meteoStart(s);
}

}  // namespace poko
