// pokosim's batches from Python: replicates and sweeps on threads, read into data frames.
#pragma once

#include <pybind11/pybind11.h>

namespace pokopy {

namespace py = pybind11;

void bindBatch(py::module_& m);

}  // namespace pokopy
