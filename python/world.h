// One world held by Python: made, stepped, run, taken back to a day of its past, saved and
// looked at.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <string>

#include "play/headless.h"
#include "play/timeline.h"
#include "python/arguments.h"
#include "runs/options.h"
#include "sim/world.h"

namespace pokopy {

namespace py = pybind11;

class World {
  public:
    // Starts as pokosim starts a run with these options: placed, or continued from options.loaded.
    explicit World(const pokosim::Options& options);

    // `days` is any whole number 0..INT64_MAX; ValueError or TypeError names it otherwise.
    void step(const py::object& days);
    // The row of the world as it stands, then one row per day: the DataFrame pokosim prints.
    py::object run(const py::object& days);
    // Back to the world as it stood when it reached `day` (a day number as day() shows it);
    // the days after it are forgotten. ValueError for a day outside the past.
    void rewind(const py::object& day);
    // Conditions and switches changed between two days, as World() takes them; None keeps one.
    void setConditions(const WorldKeywords& conditions);
    void save(const std::string& path) const;

    std::int32_t day() const { return s_->DayCount; }
    py::dict counts() const;
    long food() const;
    int growth() const { return s_->GrassGrowth; }
    py::dict grids() const;
    std::string repr() const;

  private:
    // Marks the world as running days for the life of a step() or run(): Python code that runs
    // meanwhile (a signal handler between two days, a thread it lets in) may look at the world
    // and save it, but another step(), run(), rewind() or set_conditions() of it raises
    // RuntimeError.
    class Running {
      public:
        Running(World& world, const char* call);
        ~Running() { busy_ = false; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

      private:
        bool& busy_;
    };

    // Runs the days, telling visit after each whether its meteor draw started a strike;
    // Ctrl-C ends the run between two days with KeyboardInterrupt.
    template <typename Visit>
    void advance(std::int64_t days, Visit visit);

    // The world as a saved file holds it now.
    poko::SavedWorld saved() const;

    std::unique_ptr<poko::WorldState> s_;
    poko::HeadlessHost host_;
    bool placing_ = true;  // no day has run since the turtles were placed
    bool busy_ = false;    // a step(), run(), rewind() or set_conditions() is under way
    // Every day since the world was made or loaded, the day it was made or loaded first.
    poko::Timeline past_;
};

void bindWorld(py::module_& m);

}  // namespace pokopy
