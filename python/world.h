// One world held by Python: made, stepped, run, saved and looked at.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <string>

#include "play/headless.h"
#include "pokosim/options.h"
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
    // and save it, but another step() or run() of it raises RuntimeError.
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

    std::unique_ptr<poko::WorldState> s_;
    poko::HeadlessHost host_;
    bool placing_ = true;  // no day has run since the turtles were placed
    bool busy_ = false;    // a step() or run() is under way
};

void bindWorld(py::module_& m);

}  // namespace pokopy
