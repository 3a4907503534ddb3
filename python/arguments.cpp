// Keywords become pokosim's arguments, so that every check and message is pokosim's own.
#include "python/arguments.h"

#include <cerrno>

namespace pokopy {
namespace {

std::string typeName(const py::handle& value) {
    return py::str(py::type::of(value).attr("__name__"));
}

// True and False (NumPy's as well) are switches, never the numbers 1 and 0.
bool isTruthValue(const py::handle& value) {
    if (PyBool_Check(value.ptr())) return true;
    // NumPy's bool_ still passes as an index, with no more than a deprecation warning.
    PyObject* numpy = PyDict_GetItemString(PyImport_GetModuleDict(), "numpy");
    if (!numpy) return false;
    const py::object boolType = py::reinterpret_borrow<py::object>(numpy).attr("bool_");
    return py::isinstance(value, boolType);
}

// bytes are a sequence of whole numbers by accident, never a list of them.
bool isBytes(const py::handle& value) {
    return PyBytes_Check(value.ptr()) || PyByteArray_Check(value.ptr()) ||
           PyMemoryView_Check(value.ptr());
}

std::string onOff(const char* keyword, const py::handle& value) {
    if (PyBool_Check(value.ptr())) return value.ptr() == Py_True ? "on" : "off";
    throw py::type_error(std::string(keyword) + ": expected True or False, got " + typeName(value));
}

// "a,b,c,d" for a kind's four conditions; a wrong count is left for pokosim to refuse.
std::string conditionsText(const char* keyword, const py::handle& value) {
    if (py::isinstance<py::str>(value) || isBytes(value) || !py::isinstance<py::sequence>(value)) {
        throw py::type_error(std::string(keyword) +
                             ": expected four whole numbers (AT, GR, MV, BIR), got " +
                             typeName(value));
    }
    std::string text;
    for (const py::handle item : value) {
        if (!text.empty()) text += ",";
        text += wholeText(keyword, item);
    }
    return text;
}

// One line "x y kind" per turtle; a wrong count is left for pokosim to refuse with its line.
std::string placeText(const py::handle& place) {
    if (py::isinstance<py::str>(place) || isBytes(place) || !py::isinstance<py::iterable>(place)) {
        throw py::type_error("place: expected a list of (x, y, kind), got " + typeName(place));
    }
    std::string text;
    for (const py::handle turtle : place) {
        if (py::isinstance<py::str>(turtle) || isBytes(turtle) ||
            !py::isinstance<py::sequence>(turtle)) {
            throw py::type_error("place: expected (x, y, kind), got " + typeName(turtle));
        }
        std::string line;
        for (const py::handle item : turtle) {
            if (!line.empty()) line += " ";
            line += wholeText("place", item);
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace

py::object wholeNumber(const char* keyword, const py::handle& value) {
    if (PyFloat_Check(value.ptr()) || !PyIndex_Check(value.ptr()) || isTruthValue(value)) {
        throw py::type_error(std::string(keyword) + ": expected a whole number, got " +
                             typeName(value));
    }
    PyObject* number = PyNumber_Index(value.ptr());
    if (!number) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(number);
}

std::string wholeText(const char* keyword, const py::handle& value) {
    return py::str(wholeNumber(keyword, value));
}

std::string pathBytes(const char* keyword, const py::handle& path) {
    const py::module_ os = py::module_::import("os");
    if (!py::isinstance<py::str>(path) && !py::isinstance<py::bytes>(path) &&
        !py::isinstance(path, os.attr("PathLike"))) {
        throw py::type_error(std::string(keyword) + ": expected str, bytes or os.PathLike, got " +
                             typeName(path));
    }
    // os.fspath gives str or bytes (a TypeError of its own for a broken __fspath__); a str
    // becomes the bytes open() would use, undecodable bytes kept as they came.
    const std::string name = os.attr("fsencode")(os.attr("fspath")(path)).cast<std::string>();
    if (name.find('\0') != std::string::npos) {
        throw py::value_error(std::string(keyword) + ": embedded null byte");
    }
    return name;
}

py::str messageText(const std::string& message) {
    PyObject* text = PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()),
                                          "backslashreplace");
    if (!text) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

void raiseOSError(int error, const std::string& message) {
    const py::str text = messageText(message);
    if (error == 0) {
        // Nothing in errno names it: OSError(text), its strerror the text as for the others.
        py::object exception = py::reinterpret_borrow<py::object>(PyExc_OSError)(text);
        exception.attr("strerror") = text;
        PyErr_SetObject(PyExc_OSError, exception.ptr());
    } else {
        // OSError(errno, text) becomes FileNotFoundError, PermissionError and so on.
        PyErr_SetObject(PyExc_OSError, py::make_tuple(error, text).ptr());
    }
    throw py::error_already_set();
}

void raiseFileError(const poko::Fault& fault, const std::string& message) {
    using R = poko::Fault::Reason;
    switch (fault.reason) {
        case R::Folder:
            raiseOSError(EISDIR, message);
        case R::NotRegularFile:
            raiseOSError(0, message);
        default:
            raiseOSError(fault.error, message);
    }
}

void raiseValueError(const std::string& message) {
    PyErr_SetObject(PyExc_ValueError, messageText(message).ptr());
    throw py::error_already_set();
}

void Arguments::whole(const char* option, const char* keyword, const py::handle& value) {
    if (value.is_none()) return;
    args.insert(args.end(), {option, wholeText(keyword, value)});
}

void Arguments::world(const WorldKeywords& k) {
    whole("--seed", "seed", k.seed);
    whole("--random", "random", k.random);
    if (!k.place.is_none()) {
        placeText = pokopy::placeText(k.place);
        args.insert(args.end(), {"--place", "place"});
    }
    const std::pair<const char*, const py::object*> kinds[] = {
        {"blue", &k.blue}, {"red", &k.red}, {"yellow", &k.yellow}};
    for (const auto& [name, value] : kinds) {
        if (value->is_none()) continue;
        args.insert(args.end(), {std::string("--") + name, conditionsText(name, *value)});
    }
    if (!k.mutation.is_none())
        args.insert(args.end(), {"--mutation", onOff("mutation", k.mutation)});
    if (!k.meteor.is_none()) args.insert(args.end(), {"--meteor", onOff("meteor", k.meteor)});
}

void Arguments::load(const char* keyword, const py::handle& path) {
    loadPath = pathBytes(keyword, path);
    args.insert(args.end(), {"--load", *loadPath});
}

void Arguments::sweep(const py::handle& sweeps) {
    if (sweeps.is_none()) return;
    if (!py::isinstance<py::dict>(sweeps)) {
        throw py::type_error(
            "sweep: expected a dict such as {\"red.at\": range(0, 101, 10)}, got " +
            typeName(sweeps));
    }
    for (const auto [key, values] : py::reinterpret_borrow<py::dict>(sweeps)) {
        if (!py::isinstance<py::str>(key)) {
            throw py::type_error("sweep: expected a name such as \"red.at\", got " + typeName(key));
        }
        const std::string name = py::str(key);
        std::string from, to, step = "1";
        if (PyRange_Check(values.ptr())) {
            const py::sequence r = py::reinterpret_borrow<py::sequence>(values);
            if (py::len(r) == 0) throw py::value_error("--sweep: " + name + ": an empty range");
            // A range is its values: one value is swept as itself, whatever the range's step.
            from = wholeText("sweep", r[0]);
            to = wholeText("sweep", r[py::len(r) - 1]);
            if (py::len(r) > 1) step = wholeText("sweep", values.attr("step"));
        } else if (PyIndex_Check(values.ptr()) && !PyFloat_Check(values.ptr())) {
            from = to = wholeText("sweep", values);
        } else if (py::isinstance<py::sequence>(values) && !py::isinstance<py::str>(values) &&
                   !isBytes(values)) {
            // A list is FROM:TO:STEP spelt out, and must be one.
            std::vector<py::object> v;
            for (const py::handle item : values) v.push_back(wholeNumber("sweep", item));
            if (v.empty()) throw py::value_error("--sweep: " + name + ": no values");
            const auto difference = [&](std::size_t i) { return v[i].attr("__sub__")(v[i - 1]); };
            const py::object d = v.size() > 1 ? difference(1) : py::int_(1);
            for (std::size_t i = 1; i < v.size(); ++i) {
                if (!difference(i).equal(d)) {
                    throw py::value_error("--sweep: " + name +
                                          ": the values must rise in equal steps, as "
                                          "FROM:TO:STEP");
                }
            }
            from = py::str(v.front());
            to = py::str(v.back());
            step = py::str(d);
        } else {
            throw py::type_error("sweep: " + name + ": expected a range or whole numbers, got " +
                                 typeName(values));
        }
        args.insert(args.end(), {"--sweep", name + "=" + from + ":" + to + ":" + step});
    }
}

pokosim::Options readOptions(const Arguments& arguments) {
    pokosim::Options options;
    poko::Outcome r;
    {
        // Reading a saved world is file work: other Python threads go on meanwhile.
        py::gil_scoped_release released;
        r = pokosim::readInput(arguments.args, options,
                               arguments.placeText
                                   ? std::optional<std::string_view>(*arguments.placeText)
                                   : std::nullopt);
    }
    if (r) return options;
    // A world to load that cannot be read at all is a file error; pokosim judged its options
    // first, and refused a folder, a pipe or a device without waiting on it.
    using R = poko::Fault::Reason;
    if (const auto& fault = r.fault()) {
        switch (fault->reason) {
            case R::Folder:
            case R::NotRegularFile:
            case R::CannotOpen:
            case R::CannotRead:
                raiseFileError(*fault, r.message());
            default:
                break;
        }
    }
    raiseValueError(r.message());
}

}  // namespace pokopy
