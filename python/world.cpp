// The World class of the module: pokosim's run loop, one day at a time, under Python's control.
#include "python/world.h"

#include <pybind11/numpy.h>

#include <cerrno>
#include <cmath>
#include <string_view>
#include <vector>

#include "pokosim/options.h"
#include "pokosim/run.h"
#include "python/arguments.h"
#include "sim/savedworld.h"

namespace pokopy {
namespace {

// Ctrl-C is looked at every so many days: often enough to feel at once, rarely enough to cost
// nothing beside a day's step.
constexpr std::int64_t kDaysPerSignalCheck = 256;

std::int64_t checkedDays(std::int64_t days) {
    if (days < 0) {
        throw py::value_error("days: " + std::to_string(days) + " is out of range 0.." +
                              std::to_string(INT64_MAX));
    }
    return days;
}

std::vector<std::string> rowColumns() {
    std::vector<std::string> columns;
    std::string_view header = pokosim::kRowHeader;
    for (std::size_t comma; (comma = header.find(',')) != std::string_view::npos;) {
        columns.emplace_back(header.substr(0, comma));
        header.remove_prefix(comma + 1);
    }
    columns.emplace_back(header);
    return columns;
}

}  // namespace

World::World(const pokosim::Options& options) : s_(std::make_unique<poko::WorldState>()) {
    pokosim::startWorld(options, *s_, host_);
    placing_ = !options.loaded || options.loaded->placing;
}

template <typename Visit>
void World::advance(std::int64_t days, Visit visit) {
    for (std::int64_t day = 1; day <= days; ++day) {
        const bool started = host_.advance(*s_);
        placing_ = false;
        visit(started);
        if (day % kDaysPerSignalCheck == 0 && PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
    }
}

void World::step(std::int64_t days) {
    advance(checkedDays(days), [](bool) {});
}

py::object World::run(std::int64_t days) {
    const std::vector<std::string> names = rowColumns();
    const auto rows = static_cast<py::ssize_t>(checkedDays(days) + 1);
    std::vector<py::array_t<std::int64_t>> columns;
    std::vector<std::int64_t*> data;
    for (std::size_t c = 0; c < names.size(); ++c) {
        columns.emplace_back(rows);
        data.push_back(columns.back().mutable_data());
    }
    py::ssize_t row = 0;
    const auto record = [&](bool started) {
        const pokosim::RowValues values = pokosim::rowValues(*s_, started);
        for (std::size_t c = 0; c < values.size(); ++c) data[c][row] = values[c];
        ++row;
    };
    // A world whose last day started a strike shows it on its first row, as that day's did.
    record(host_.strikeJustStarted());
    advance(days, record);
    py::dict table;
    for (std::size_t c = 0; c < names.size(); ++c) table[py::str(names[c])] = columns[c];
    return py::module_::import("pandas").attr("DataFrame")(table);
}

void World::save(const std::string& path) const {
    poko::SavedWorld saved;
    saved.world = *s_;
    saved.strike = host_.pending();
    saved.placing = placing_;
    if (auto r = poko::writeWorldFile(path, saved); !r) {
        int error = r.fault() ? r.fault()->error : 0;
        if (r.fault() && r.fault()->reason == poko::Fault::Reason::Folder) error = EISDIR;
        raiseOSError(error, pokosim::printable(path) + ": " + r.message());
    }
}

py::dict World::counts() const {
    py::dict counts;
    counts["total"] = pokosim::rowTotal(*s_);  // the total of pokosim's rows
    counts["blue"] = s_->KindCount[1];
    counts["red"] = s_->KindCount[2];
    counts["yellow"] = s_->KindCount[3];
    return counts;
}

long World::food() const {
    return pokosim::rowValues(*s_, false)[5];  // the food column, as pokosim rounds it
}

py::dict World::grids() const {
    // Fresh arrays of the area, [y, x] as the dump's lines and columns: writing to them
    // changes nothing in the world.
    const auto grid = [](auto value) {
        py::array_t<std::uint8_t> a({poko::kAreaH, poko::kAreaW});
        auto cells = a.mutable_unchecked<2>();
        for (int y = 0; y < poko::kAreaH; ++y) {
            for (int x = 0; x < poko::kAreaW; ++x) cells(y, x) = value(x, y);
        }
        return a;
    };
    const poko::WorldState& s = *s_;
    py::dict grids;
    grids["cell"] = grid([&](int x, int y) { return s.World(x, y); });
    grids["kind"] = grid([&](int x, int y) { return poko::cell::kindOf(s.World(x, y)); });
    grids["stage"] = grid([&](int x, int y) {
        const std::uint8_t b = s.World(x, y);
        return b & poko::cell::kOccupied ? (b & poko::cell::kStageBits) / poko::cell::kStep : 0;
    });
    grids["timer"] = grid([&](int x, int y) { return s.StageTimer(x, y); });
    grids["grass"] = grid([&](int x, int y) { return s.Grass(x, y); });
    return grids;
}

std::string World::repr() const {
    return "<pokopoko.World day " + std::to_string(s_->DayCount) + ", " +
           std::to_string(s_->Population) + " turtles>";
}

}  // namespace pokopy
