// Rows computed a chunk at a time into the numpy array of their columns:
// the interpreter's lock released for each chunk of a long call and taken
// back between chunks to look for a signal, so that Ctrl+C ends even the
// longest call at once; and a failing math function raised as
// vaptab.MathError with the rows done before it.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "lib/vaptab.h"
#include "python/columns.h"

namespace vaptab_python {

/// Computes rows[0, count) of a chunk starting at row `start`, their energy
/// values when `energies` is not null and p_set_MPa when `p_set_MPa` is
/// not null; sets *done to the rows done and gives the status. Called
/// without the interpreter's lock for a long call: it must not touch Python.
using ChunkRows = std::function<vaptab_status(std::size_t start, std::size_t count, vaptab_row* rows,
                                              vaptab_energies* energies, double* p_set_MPa, std::size_t* done)>;

/// Rows a chunk: well under a millisecond of the dearest rows in all but
/// the first few of a table by pressure.
inline constexpr std::size_t rows_per_chunk = 1024;

/// Calls this short are computed with the lock held: releasing and taking
/// it back would cost more than the rows.
inline constexpr std::size_t rows_worth_releasing = 64;

/// The class vaptab.MathError, made once when the module is imported.
void set_math_error_type(pybind11::handle type);

/// The array of `shape` (count elements) whose fields are `columns`, its
/// rows computed by `compute` in chunks. Raises MathError, with the rows
/// before the failing one, at a failing math function; ValueError for any
/// other status; KeyboardInterrupt (or what a signal handler raises)
/// between two chunks, the rows computed then freed.
pybind11::array computed_rows(const std::vector<Column>& columns, const std::vector<pybind11::ssize_t>& shape,
                              std::size_t count, const ChunkRows& compute);

/// float32 values computed in chunks, as computed_rows: `compute` writes
/// out[0, count) of a chunk starting at `start`.
pybind11::array_t<float> computed_values(
    const std::vector<pybind11::ssize_t>& shape, std::size_t count,
    const std::function<void(std::size_t start, std::size_t count, float* out)>& compute);

/// A 0-d array as the numpy scalar it holds (a record of a structured
/// array, a float32), as numpy's own functions give a scalar for a scalar;
/// any other array as it is.
pybind11::object scalar_if_0d(const pybind11::array& array);

}  // namespace vaptab_python
