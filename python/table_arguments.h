// The first, last and step of table() as the command line takes them: a
// number of Python's or numpy's as the decimal the caller meant, and each
// refusal as a ValueError naming the value and its rule in the command
// line's words.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>

#include "lib/vaptab.h"

namespace vaptab_python {

/// The sequence of first, last and step (10 °C or 1 MPa when none), each
/// taken as a double; a numpy float32 as the double of the shortest decimal
/// that reads back as the same float32, so that float32(0.1) is 0.1.
/// Raises ValueError for what the command line refuses, e.g. "invalid step
/// '0.0001' (a number from 0.001 to 10999 with at most 3 decimals)";
/// TypeError for a value that is no number.
vaptab_sequence table_sequence(vaptab_basis basis, const pybind11::handle& first, const pybind11::handle& last,
                               const std::optional<pybind11::object>& step);

}  // namespace vaptab_python
