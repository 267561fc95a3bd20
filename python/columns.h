// The columns= of table() and saturation(): the keys chosen, checked, and
// the numpy structured array whose fields are those columns in that order.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "lib/vaptab.h"

namespace vaptab_python {

/// A column's key and where its value comes from: a field of the row, one
/// of the energy values, or (neither) the pressure asked for by a table by
/// pressure.
struct Column {
  const char* key;
  float vaptab_row::*row_field;
  float vaptab_energies::*energy_field;
};

/// A list of keys, or one string of keys separated by commas, or "all".
using ColumnsArgument = std::variant<std::string, std::vector<std::string>>;

/// The columns that `argument` names, in its order; "all" is every column
/// there is, p_set_MPa first and only by pressure. Raises ValueError, naming
/// the key, for an unknown or repeated key, p_set_MPa elsewhere than by
/// pressure, or no key at all.
std::vector<Column> chosen_columns(const ColumnsArgument& argument, bool by_pressure);

/// The columns of a call without columns=: the row's six, and by pressure
/// p_set_MPa first.
std::vector<Column> default_columns(bool by_pressure);

/// Whether any of `columns` is an energy value.
bool needs_energies(const std::vector<Column>& columns);

/// The structured dtype whose fields are `columns` (float32, p_set_MPa
/// float64), packed in their order.
pybind11::dtype column_dtype(const std::vector<Column>& columns);

/// Writes `count` elements of column_dtype(columns) at `out`, element k made
/// from rows[k], energies[k] and p_set_MPa[k] (those that its columns need).
void write_columns(const std::vector<Column>& columns, void* out, std::size_t count, const vaptab_row* rows,
                   const vaptab_energies* energies, const double* p_set_MPa);

}  // namespace vaptab_python
