// zorvanta.compare and Result.step in the compiled part of the package.
#pragma once

#include <pybind11/pybind11.h>

// Adds compare_moves, overlay, save_overlay and step to the module.
void DefineCompare(pybind11::module_& m);
