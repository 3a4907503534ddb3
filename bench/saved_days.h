// Consecutive saved days of a seeded run from 30 random adults, as pokosim places them.
#pragma once

#include <memory>
#include <vector>

#include "play/headless.h"
#include "runs/run.h"

namespace bench {

// `count` consecutive days starting `firstDay` days into the run, each a full copy of the
// world (random stream included), so a benchmark can replay real days in turn.
inline std::vector<std::unique_ptr<poko::WorldState>> savedDays(int firstDay, int count) {
    poko::HeadlessHost host;
    auto s = std::make_unique<poko::WorldState>();
    s->rng.useSeed(1);
    pokosim::prepareWorld(pokosim::Options{}, *s, host);
    for (int day = 0; day < firstDay; ++day) host.advance(*s);
    std::vector<std::unique_ptr<poko::WorldState>> days;
    days.push_back(std::move(s));
    while (static_cast<int>(days.size()) < count) {
        days.push_back(std::make_unique<poko::WorldState>(*days.back()));
        host.advance(*days.back());
    }
    return days;
}

}  // namespace bench
