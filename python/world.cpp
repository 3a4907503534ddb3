// The World class of the module: pokosim's run loop, one day at a time, under Python's control.
#include "python/world.h"

#include <pybind11/numpy.h>

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "python/arguments.h"
#include "runs/options.h"
#include "runs/run.h"
#include "sim/savedworld.h"

namespace pokopy {
namespace {

// Ctrl-C is looked at every so many days: often enough to feel at once, rarely enough to cost
// nothing beside a day's step.
constexpr std::int64_t kDaysPerSignalCheck = 256;

// A day count as pokosim's --days takes it, 0..INT64_MAX, judged before anything is done.
std::int64_t checkedDays(const py::handle& days) {
    const py::object number = wholeNumber("days", days);
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow != 0 || value < 0) {
        throw py::value_error("days: " + std::string(py::str(number)) + " is out of range 0.." +
                              std::to_string(INT64_MAX));
    }
    return value;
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
    past_.begin(saved());
}

poko::SavedWorld World::saved() const {
    poko::SavedWorld saved;
    saved.world = *s_;
    saved.strike = host_.pending();
    saved.placing = placing_;
    return saved;
}

World::Running::Running(World& world, const char* call) : busy_(world.busy_) {
    if (busy_) {
        throw std::runtime_error(std::string(call) +
                                 ": the World is running days already (a signal handler or "
                                 "another thread called it meanwhile); it may be looked at "
                                 "and saved until then, not stepped or run");
    }
    busy_ = true;
}

template <typename Visit>
void World::advance(std::int64_t days, Visit visit) {
    for (std::int64_t done = 0; done < days;) {
        const bool started = host_.advance(*s_);
        placing_ = false;
        past_.reached(*s_, host_.pending());
        visit(started);
        if (++done % kDaysPerSignalCheck == 0 && PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
    }
}

void World::step(const py::object& days) {
    const Running running(*this, "step");
    advance(checkedDays(days), [](bool) {});
}

py::object World::run(const py::object& days) {
    const Running running(*this, "run");
    const std::int64_t count = checkedDays(days);
    // The columns grow with the days run, so that memory follows them: a run stopped early, or
    // one of more days than could ever be held, takes only what its days fill.
    using Column = std::vector<std::int64_t>;
    std::array<Column, std::tuple_size_v<pokosim::RowValues>> columns;
    const auto record = [&](bool started) {
        const pokosim::RowValues values = pokosim::rowValues(*s_, started);
        for (std::size_t c = 0; c < values.size(); ++c) columns[c].push_back(values[c]);
    };
    // A world whose last day started a strike shows it on its first row, as that day's did.
    record(host_.strikeJustStarted());
    advance(count, record);
    const std::vector<std::string> names = rowColumns();
    py::dict table;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // The array holds the column's own memory, freed with it.
        auto column = std::make_unique<Column>(std::move(columns[c]));
        const py::capsule owner(column.get(), [](void* p) { delete static_cast<Column*>(p); });
        const Column* held = column.release();
        table[py::str(names[c])] =
            py::array_t<std::int64_t>(static_cast<py::ssize_t>(held->size()), held->data(), owner);
    }
    return py::module_::import("pandas").attr("DataFrame")(table);
}

void World::rewind(const py::object& day) {
    const Running running(*this, "rewind");
    const py::object number = wholeNumber("day", day);
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
    std::optional<std::int64_t> index;
    if (overflow == 0 && value >= 0 && value <= poko::kLastDay) {
        index = past_.indexOfDay(static_cast<std::int32_t>(value));
    }
    if (!index) {
        throw py::value_error("rewind: day " + std::string(py::str(number)) +
                              " is not in the World's past, which runs from day " +
                              std::to_string(past_.dayOf(past_.first())) + " to day " +
                              std::to_string(past_.dayOf(past_.last())));
    }
    const poko::SavedWorld then = past_.at(*index);
    past_.truncate(*index);
    *s_ = then.world;
    host_ = poko::HeadlessHost();
    host_.resume(then.strike);
    placing_ = then.placing;
}

void World::setConditions(const WorldKeywords& conditions) {
    const Running running(*this, "set_conditions");
    Arguments arguments;
    arguments.world(conditions);
    pokosim::Options options = readOptions(arguments);
    // A switch not given stays as the world has it.
    if (!options.switchGiven[0]) options.mutation = s_->MutationOn == 1;
    if (!options.switchGiven[1]) options.meteor = s_->MeteorOn == 1;
    pokosim::applyConditions(options, *s_);
    past_.changed(*s_, false);
}

void World::save(const std::string& path) const {
    const poko::SavedWorld saved = this->saved();
    poko::Outcome r;
    {
        // The world is copied; the file is written while other Python threads go on.
        py::gil_scoped_release released;
        r = poko::writeWorldFile(path, saved);
    }
    if (!r) {
        const std::string message = pokosim::printable(path) + ": " + r.message();
        if (r.fault()) raiseFileError(*r.fault(), message);
        raiseOSError(0, message);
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
