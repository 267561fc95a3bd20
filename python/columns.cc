/*
 * Turns a caller's choice of columns into a list of descriptors, and from that list makes both the
 * numpy dtype and the bytes of its elements. A descriptor points into the row or into the energy
 * values, or has two null pointers for p_set_MPa, so the same list serves checking, layout and
 * writing. column_dtype and write_columns work out the packed layout separately, eight bytes for
 * p_set_MPa and four for another column, so a change of width or order must be made in both.
 */
#include "python/columns.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace py = pybind11;

namespace vaptab_python {

namespace {

// Every column, in the order of "all": the row's, then the energy values.
constexpr Column p_set_column{"p_set_MPa", nullptr, nullptr};
// An entry added here joins "all" at its place in this order; if it has a row_field it also joins
// default_columns, and so the fields of calls without columns=.
constexpr Column value_columns[] = {
    {"t_C", &vaptab_row::t_C, nullptr},
    {"p_MPa", &vaptab_row::p_MPa, nullptr},
    {"p_kgf_m2", &vaptab_row::p_kgf_m2, nullptr},
    {"v1_m3_kg", &vaptab_row::v1_m3_kg, nullptr},
    {"v2_m3_kg", &vaptab_row::v2_m3_kg, nullptr},
    {"rho2_kg_m3", &vaptab_row::rho2_kg_m3, nullptr},
    {"h1_kJ_kg", nullptr, &vaptab_energies::h1_kJ_kg},
    {"h2_kJ_kg", nullptr, &vaptab_energies::h2_kJ_kg},
    {"hfg_kJ_kg", nullptr, &vaptab_energies::hfg_kJ_kg},
    {"s1_kJ_kgK", nullptr, &vaptab_energies::s1_kJ_kgK},
    {"s2_kJ_kgK", nullptr, &vaptab_energies::s2_kJ_kgK},
    {"u1_kJ_kg", nullptr, &vaptab_energies::u1_kJ_kg},
    {"u2_kJ_kg", nullptr, &vaptab_energies::u2_kJ_kg},
};

bool is_p_set(const Column& column) { return column.row_field == nullptr && column.energy_field == nullptr; }

// The keys of "a,b,c".
std::vector<std::string> split_at_commas(const std::string& text) {
  std::vector<std::string> keys;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For "t_C,p_MPa" the first comma is at 3, which gives "t_C" and a start of 4; the rest has no
    // comma and is taken whole. After a trailing comma start equals the size, where substr still
    // gives an empty key.
    keys.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return keys;
    start = comma + 1;
  }
}

const Column& column_of(const std::string& key, bool by_pressure) {
  if (key == p_set_column.key) {
    if (!by_pressure) throw py::value_error("column 'p_set_MPa' is only in a table by pressure");
    return p_set_column;
  }
  for (const Column& column : value_columns) {
    if (key == column.key) return column;
  }
  throw py::value_error("unknown column '" + key + "'");
}

}  // namespace

std::vector<Column> chosen_columns(const ColumnsArgument& argument, bool by_pressure) {
  const std::vector<std::string> keys = std::holds_alternative<std::string>(argument)
                                            ? split_at_commas(std::get<std::string>(argument))
                                            : std::get<std::vector<std::string>>(argument);
  // An empty string splits into one empty key, not into none, hence the second test. In
  // "t_C,,p_MPa" the empty key goes on to column_of, which refuses it as unknown.
  if (keys.empty() || (keys.size() == 1 && keys[0].empty())) throw py::value_error("no column chosen");
  std::vector<Column> columns;
  if (keys.size() == 1 && keys[0] == "all") {
    if (by_pressure) columns.push_back(p_set_column);
    columns.insert(columns.end(), std::begin(value_columns), std::end(value_columns));
    return columns;
  }
  for (const std::string& key : keys) {
    if (key == "all") throw py::value_error("column 'all' stands alone, for every column");
    const Column& column = column_of(key, by_pressure);
    for (const Column& chosen : columns) {
      // The string_view makes this a comparison of characters; two const char* would be compared
      // by address.
      if (std::string_view(chosen.key) == column.key) throw py::value_error("column '" + key + "' chosen twice");
    }
    columns.push_back(column);
  }
  return columns;
}

std::vector<Column> default_columns(bool by_pressure) {
  std::vector<Column> columns;
  if (by_pressure) columns.push_back(p_set_column);
  for (const Column& column : value_columns) {
    if (column.row_field != nullptr) columns.push_back(column);
  }
  return columns;
}

bool needs_energies(const std::vector<Column>& columns) {
  for (const Column& column : columns) {
    if (column.energy_field != nullptr) return true;
  }
  return false;
}

py::dtype column_dtype(const std::vector<Column>& columns) {
  // The fields packed in their order, as numpy lays out a list of fields.
  py::list fields;
  std::size_t itemsize = 0;
  for (const Column& column : columns) {
    const bool p_set = is_p_set(column);
    fields.append(py::make_tuple(column.key, p_set ? py::dtype::of<double>() : py::dtype::of<float>()));
    itemsize += p_set ? sizeof(double) : sizeof(float);
  }
  py::dtype dtype = py::dtype::from_args(fields);
  // write_columns relies on this size. For t_C and p_set_MPa it is 4 + 8 = 12 bytes, where a
  // layout aligned as a C struct would have 16.
  if (static_cast<std::size_t>(dtype.itemsize()) != itemsize) throw std::logic_error("the dtype is not packed");
  return dtype;
}

void write_columns(const std::vector<Column>& columns, void* out, std::size_t count, const vaptab_row* rows,
                   const vaptab_energies* energies, const double* p_set_MPa) {
  std::vector<std::size_t> offsets;
  std::size_t itemsize = 0;
  for (const Column& column : columns) {
    offsets.push_back(itemsize);
    itemsize += is_p_set(column) ? sizeof(double) : sizeof(float);
  }
  auto* bytes = static_cast<unsigned char*>(out);
  for (std::size_t k = 0; k < count; ++k) {
    unsigned char* element = bytes + k * itemsize;
    for (std::size_t j = 0; j < columns.size(); ++j) {
      const Column& column = columns[j];
      if (is_p_set(column)) {
        // Packing can put the double at an offset such as 4, behind t_C, where a plain store
        // through a double pointer would be misaligned.
        std::memcpy(element + offsets[j], &p_set_MPa[k], sizeof(double));
      } else {
        // energies is read for energy columns alone, so it may be null when needs_energies is
        // false.
        const float value = column.row_field != nullptr ? rows[k].*column.row_field : energies[k].*column.energy_field;
        std::memcpy(element + offsets[j], &value, sizeof(float));
      }
    }
  }
}

}  // namespace vaptab_python
