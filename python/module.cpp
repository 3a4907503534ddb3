// The module's entry: the World class, batch() and the version.
#include <pybind11/pybind11.h>

#include "python/arguments.h"
#include "python/batch.h"
#include "python/world.h"
#include "sim/version.h"

namespace pokopy {

// Makes the simulation importable from Python as the extension module _pokopoko: PYBIND11_MODULE
// sets the module's text and version, then registers the World class and batch(). A World comes
// from its constructor or from load(); both collect their input in an Arguments, let readOptions
// check it as a pokosim command line, and build the World from the resulting options, so bad input
// raises before any World exists. The remaining methods act on that World directly, with a lambda
// in between only where Python values must first be converted or gathered.
void bindWorld(py::module_& m) {
    py::class_<World>(m, "World", R"(A world of turtles, as the game and pokosim run it.

World(*, seed=None, place=None, random=None, blue=None, red=None, yellow=None,
      mutation=True, meteor=True)

Made as pokosim makes the world of a run: the default conditions, those given, the two
switches, an empty field, then the turtles of `place` in their order and `random` more at
random cells (30 when neither is given), each followed by a census.

seed       seeded mode with this seed (0..2**32-1); None: the clock seeds it, as in the game
place      [(x, y, kind), ...]: adults of kind 1 (blue), 2 (red) or 3 (yellow), x in -5..40
           and y in -5..30 (cells outside 0..34 x 0..24 are written but never stepped)
random     adults placed at random free cells of the field (0..875)
blue, red, yellow
           the kind's four conditions (aggressiveness, gregariousness, activity,
           egg-laying rate), whole numbers 0..100; default 60,50,100,70 / 100,30,50,30 /
           50,100,40,60
mutation   eggs may turn into another kind
meteor     meteors may strike after day 120

Bad input raises ValueError with pokosim's message.)")
        .def(py::init([](const py::object& seed, const py::object& place, const py::object& random,
                         const py::object& blue, const py::object& red, const py::object& yellow,
                         const py::object& mutation, const py::object& meteor) {
                 // Lives for this call only; the World is built from the options read out of it.
                 Arguments arguments;
                 // Filled by position, so the order must be that of the members of WorldKeywords.
                 // mutation and meteor default to True here, so they go in as "--mutation on" and
                 // "--meteor on" even when the caller names neither; an explicit None leaves the
                 // option out and the choice to pokosim.
                 arguments.world({seed, place, random, blue, red, yellow, mutation, meteor});
                 // readOptions either returns accepted options or throws, and pybind11 turns the
                 // exception into the Python one. The World is returned by value and pybind11
                 // moves it into the new Python object.
                 return World(readOptions(arguments));
             }),
             py::kw_only(), py::arg("seed") = py::none(), py::arg("place") = py::none(),
             py::arg("random") = py::none(), py::arg("blue") = py::none(),
             py::arg("red") = py::none(), py::arg("yellow") = py::none(),
             py::arg("mutation") = true, py::arg("meteor") = true)
        .def_static(
            "load",
            [](const py::object& path) {
                // Only --load is given: the conditions, switches and random stream come from the
                // saved world, so no keyword for them is offered.
                Arguments arguments;
                // "path" is the name shown when the argument itself is refused, as in "path:
                // embedded null byte"; batch() passes "load" for the same check. This happens
                // before the file is looked at.
                arguments.load("path", path);
                // The file is read inside readOptions with the GIL released. A folder, a
                // non-regular file or one that cannot be opened or read becomes OSError; any other
                // refusal, such as contents that are not a saved world, becomes ValueError.
                return World(readOptions(arguments));
            },
            py::arg("path"), R"(load(path) -> World

The world saved in a .poko file by the game, pokosim --save or World.save, going on exactly
as it would have: its conditions, switches, random stream and a meteor strike in progress.
path is a str, bytes or os.PathLike, as open() takes it. A file that cannot be read raises
OSError, as does a folder, a pipe or a device (refused at once, never waited on); one that is
not a sound saved world ValueError, with pokosim's message. A name with a NUL byte raises
ValueError. Other Python threads run while the file is read.)")
        .def(
            "save",
            [](const World& world, const py::object& path) { world.save(pathBytes("path", path)); },
            py::arg("path"), R"(save(path) -> None

Writes the world to a .poko file that the game, pokosim --load and World.load continue
exactly. path is a str, bytes or os.PathLike, as open() takes it. The file is written whole
or not at all; a failure raises OSError, as does a target that is a folder, a pipe or a
device (refused at once, never waited on). A name with a NUL byte raises ValueError. Other
Python threads run while the file is written.)")
        .def("step", &World::step, py::arg("days") = 1, R"(step(days=1) -> None

Runs the days: each a step of the world and its census, a meteor strike played without
animation as pokosim plays it. Ctrl-C stops between two days with KeyboardInterrupt. While
it runs, a signal handler or another thread may look at the world or save it; step() or
run() of the same world raises RuntimeError.)")
        .def("run", &World::run, py::arg("days"), R"(run(days) -> pandas.DataFrame

Runs the days and returns pokosim's rows: the world as it stands, then one row after each
day's census, days + 1 rows with pokosim's columns day, total, blue, red, yellow, food,
growth and meteor (1 on the row of a day whose meteor draw started a strike). From the same
world, pokosim --days DAYS prints the same numbers. days is 0..2**63-1 as for pokosim's --days
(ValueError otherwise, before anything is run); the table grows with the days run. Ctrl-C
stops between two days with KeyboardInterrupt; the world keeps the days already run. As
for step(), the world is not stepped again while it runs (RuntimeError).)")
        .def("rewind", &World::rewind, py::arg("day"), R"(rewind(day) -> None

Takes the world back to the day of its past numbered `day` (as world.day shows it): exactly
as it stood when it reached that day, before any set_conditions() made on it, its random
stream and a meteor strike in progress included. The past begins on the day the world was
made or loaded and ends on its latest day; within a past of more than 100,000 days, where
the day numbers come round, it is the latest day of that number. The days after it are
forgotten: the world goes on from there as one line of time, and rewinding again goes no
further than that day. A day outside the past raises ValueError naming the past's first
and last day, one that is not a whole number TypeError. Refused while the world runs days
(RuntimeError), as step() is.)")
        .def(
            "set_conditions",
            [](World& world, const py::object& blue, const py::object& red,
               const py::object& yellow, const py::object& mutation, const py::object& meteor) {
                // Every member starts as None, so seed, place and random stay unset: they make a
                // world and have no meaning for one that already exists.
                WorldKeywords conditions;
                // Assigned by name, not in braces as for World(): a braced list would start at
                // seed, and the conditions would land in the wrong members.
                conditions.blue = blue;
                conditions.red = red;
                conditions.yellow = yellow;
                // The two switches default to None here, not to True as in World(); with True, a
                // call that changes only blue would also switch mutation and meteors back on.
                conditions.mutation = mutation;
                conditions.meteor = meteor;
                // All five go over in one call, so that they can be judged together before the
                // world is changed.
                world.setConditions(conditions);
            },
            py::kw_only(), py::arg("blue") = py::none(), py::arg("red") = py::none(),
            py::arg("yellow") = py::none(), py::arg("mutation") = py::none(),
            py::arg("meteor") = py::none(),
            R"(set_conditions(*, blue=None, red=None, yellow=None, mutation=None, meteor=None)
    -> None

Changes the conditions between two days, as the game's condition window does: the next day
runs with them. Each kind takes four whole numbers 0..100 (aggressiveness, gregariousness,
activity, egg-laying rate) and the switches True or False, as World() takes them; None
leaves one as it is. A strike in progress plays on. The change is part of the world's past:
rewind() to this day or an earlier one undoes it. Bad input raises ValueError with pokosim's message, or
TypeError, and changes nothing. Refused while the world runs days (RuntimeError).)")
        .def_property_readonly("day", &World::day,
                               "The day count of the census (it returns to 0 after 99999).")
        .def_property_readonly(
            "counts", &World::counts,
            "The census: {'total': ..., 'blue': ..., 'red': ..., 'yellow': ...}.")
        .def_property_readonly("food", &World::food,
                               "The grass of the field summed by the census, as a whole number.")
        .def_property_readonly("growth", &World::growth, "The grass growth rate of the census.")
        .def("grids", &World::grids, R"(grids() -> dict[str, numpy.ndarray]

Copies of the field's grids as 25 x 35 arrays of uint8 indexed [y, x]: 'cell' (the cell
byte, as pokosim --dump writes it), 'kind' (0 empty, 1 blue, 2 red, 3 yellow), 'stage'
(0 empty, 1 egg, 2 young, 3 adult), 'timer' (days in the stage) and 'grass'. Writing to
them leaves the world as it was.)")
        .def("__repr__", &World::repr);
}

}  // namespace pokopy

// The name is part of the symbol Python looks up on import, PyInit__pokopoko, so it must match the
// name of the built extension file.
PYBIND11_MODULE(_pokopoko, m) {
    // Its settings hold while the object lives and are restored when it is destroyed, so it must
    // stay in scope until both bind calls are done.
    pybind11::options options;
    // The docstrings above open with signatures written by hand; pybind11 would otherwise put its
    // own generated line in front of each.
    options.disable_function_signatures();
    m.doc() = "The turtle world of pokopoko, run as pokosim runs it.";
    // Taken from the simulation's own constant, so the module has no second version number to keep
    // in step.
    m.attr("__version__") = poko::kVersion;
    // The two bindings do not depend on each other's order: batch() takes and returns plain Python
    // objects, never a World.
    pokopy::bindWorld(m);
    pokopy::bindBatch(m);
}
