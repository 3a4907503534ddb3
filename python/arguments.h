// Python's keywords read as pokosim's options: the same checks and the same words for a refusal.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "pokosim/options.h"
#include "sim/fault.h"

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
    // Refused as pokosim refuses the file: missing, unreadable or not a saved world. `keyword`
    // names the argument in a refusal of the name itself.
    void load(const char* keyword, const py::handle& path);
    // Each key a swept name, each value a range or rising evenly spaced whole numbers.
    void sweep(const py::handle& sweeps);
};

// Reads the arguments as pokosim does, the world to load without holding the GIL. A refusal
// raises ValueError with pokosim's message, or OSError when the world to load cannot be read at
// all (missing, unreadable, a folder, a pipe or a device).
pokosim::Options readOptions(const Arguments& arguments);

// A whole number (anything with __index__, not a float); TypeError otherwise.
py::object wholeNumber(const char* keyword, const py::handle& value);
// The same as text (anything with __index__, not a float); TypeError otherwise.
std::string wholeText(const char* keyword, const py::handle& value);

// The bytes of a file name given as str, bytes or os.PathLike, as open() takes it (os.fsencode):
// TypeError for anything else, ValueError for a name holding a NUL byte.
std::string pathBytes(const char* keyword, const py::handle& path);

// A message for Python: UTF-8, with any other byte (of a file name) shown as \xNN.
py::str messageText(const std::string& message);
// OSError(error, message), which Python makes FileNotFoundError and the like; without an error
// number (0) a plain OSError whose strerror is the message.
[[noreturn]] void raiseOSError(int error, const std::string& message);
// The same for OSError of a saved world's file: the error number its fault reason stands for.
[[noreturn]] void raiseFileError(const poko::Fault& fault, const std::string& message);
[[noreturn]] void raiseValueError(const std::string& message);

}  // namespace pokopy
