// Python's keywords read as pokosim's options: the same checks and the same words for a refusal.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "pokosim/options.h"

namespace pokopy {

namespace py = pybind11;

// The keywords that make a world, each None when not given.
struct WorldKeywords {
    py::object seed = py::none();
    py::object place = py::none();
    py::object random = py::none();
    py::object blue = py::none();
    py::object red = py::none();
    py::object yellow = py::none();
    py::object mutation = py::none();
    py::object meteor = py::none();
};

// pokosim's command line and the text of its place file, built from keywords.
struct Arguments {
    std::vector<std::string> args;
    std::optional<std::string> placeText;
    std::optional<std::string> loadPath;

    void world(const WorldKeywords& k);
    // NAME VALUE for a whole number, nothing for None.
    void whole(const char* option, const char* keyword, const py::handle& value);
    // Refused as pokosim refuses the file: missing, unreadable or not a saved world.
    void load(const py::handle& path);
    // Each key a swept name, each value a range or rising evenly spaced whole numbers.
    void sweep(const py::handle& sweeps);
};

// Reads the arguments as pokosim does. A refusal raises ValueError with pokosim's message, or
// OSError when the world to load cannot be read at all.
pokosim::Options readOptions(const Arguments& arguments);

// A whole number (anything with __index__, not a float); TypeError otherwise.
py::object wholeNumber(const char* keyword, const py::handle& value);
// The same as text (anything with __index__, not a float); TypeError otherwise.
std::string wholeText(const char* keyword, const py::handle& value);

// A file name from str, bytes or os.PathLike, as os.fsdecode gives it; TypeError otherwise.
std::string pathText(const py::handle& path);

[[noreturn]] void raiseOSError(int error, const std::string& message);

}  // namespace pokopy
