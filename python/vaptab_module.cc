// The Python module vaptab: the library's rows as numpy structured arrays,
// of today's fields or of the columns chosen, computed with the
// interpreter's lock released, and a failing math function raised as
// vaptab.MathError.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "lib/vaptab.h"
#include "python/columns.h"

namespace py = pybind11;

namespace {

// A row of a table by pressure: the pressure asked for, then the six.
struct PressureRow {
  double p_set_MPa;
  float t_C, p_MPa, p_kgf_m2, v1_m3_kg, v2_m3_kg, rho2_kg_m3;
};

// Arrays shorter than this are computed with the lock held: releasing and
// taking it back would cost more than the rows.
constexpr std::size_t rows_worth_releasing = 64;

// The class vaptab.MathError, made once when the module is imported.
py::handle math_error_type;

[[noreturn]] void raise_math_error(vaptab_status status, std::size_t index) {
  py::object error = py::reinterpret_borrow<py::object>(math_error_type)(std::string(vaptab_status_text(status)) +
                                                                         " at row " + std::to_string(index));
  error.attr("function") = vaptab_status_function(status);
  error.attr("kind") = vaptab_status_kind(status);
  error.attr("index") = index;
  PyErr_SetObject(math_error_type.ptr(), error.ptr());
  throw py::error_already_set();
}

// A status other than VAPTAB_OK as the exception it is.
void raise_on_failure(vaptab_status status, std::size_t done) {
  if (status == VAPTAB_OK) return;
  if (vaptab_status_function(status) != nullptr) raise_math_error(status, done);
  throw py::value_error(vaptab_status_text(status));
}

std::vector<py::ssize_t> shape_of(const py::array& array) {
  return std::vector<py::ssize_t>(array.shape(), array.shape() + array.ndim());
}

using Temperatures = py::array_t<float, py::array::c_style | py::array::forcecast>;
using Pressures = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The rows, and the energy values when the columns need them, at the
// temperatures; a structured array of the columns.
py::array saturation_columns(const Temperatures& t_C, const vaptab_python::ColumnsArgument& argument) {
  const std::vector<vaptab_python::Column> columns = vaptab_python::chosen_columns(argument, false);
  const auto count = static_cast<std::size_t>(t_C.size());
  std::vector<vaptab_row> rows(count);
  std::vector<vaptab_energies> energies(vaptab_python::needs_energies(columns) ? count : 0);
  const float* temperatures = t_C.data();
  vaptab_state state = VAPTAB_STATE_INIT;
  std::size_t done = 0;
  vaptab_status status;
  {
    std::optional<py::gil_scoped_release> unlocked;
    if (count >= rows_worth_releasing) unlocked.emplace();
    status = energies.empty()
                 ? vaptab_saturation_array(&state, temperatures, count, rows.data(), &done)
                 : vaptab_saturation_energies_array(&state, temperatures, count, rows.data(), energies.data(), &done);
  }
  raise_on_failure(status, done);
  return vaptab_python::column_array(columns, shape_of(t_C), rows.data(), energies.data(), nullptr);
}

py::array saturation(const Temperatures& t_C, const std::optional<vaptab_python::ColumnsArgument>& columns) {
  if (columns) return saturation_columns(t_C, *columns);
  py::array_t<vaptab_row> rows(shape_of(t_C));
  const auto count = static_cast<std::size_t>(t_C.size());
  const float* temperatures = t_C.data();
  vaptab_row* out = rows.mutable_data();
  vaptab_state state = VAPTAB_STATE_INIT;
  std::size_t done = 0;
  vaptab_status status;
  {
    std::optional<py::gil_scoped_release> unlocked;
    if (count >= rows_worth_releasing) unlocked.emplace();
    status = vaptab_saturation_array(&state, temperatures, count, out, &done);
  }
  raise_on_failure(status, done);
  return rows;
}

py::array_t<float> saturation_temperature(const Pressures& p_MPa) {
  py::array_t<float> temperatures(shape_of(p_MPa));
  const auto count = static_cast<std::size_t>(p_MPa.size());
  const double* pressures = p_MPa.data();
  float* out = temperatures.mutable_data();
  {
    std::optional<py::gil_scoped_release> unlocked;
    if (count >= rows_worth_releasing) unlocked.emplace();
    for (std::size_t k = 0; k < count; ++k) out[k] = vaptab_saturation_temperature(pressures[k]);
  }
  return temperatures;
}

// The rows of `sequence`, and the energy values when the columns need
// them; a structured array of the columns.
py::array table_columns(const vaptab_sequence& sequence, const std::vector<vaptab_python::Column>& columns) {
  const std::size_t count = vaptab_table_size(&sequence);
  std::vector<vaptab_row> rows(count);
  std::vector<vaptab_energies> energies(vaptab_python::needs_energies(columns) ? count : 0);
  std::vector<double> p_set(count);
  vaptab_state state = VAPTAB_STATE_INIT;
  std::size_t done = 0;
  vaptab_status status;
  {
    py::gil_scoped_release unlocked;
    status = energies.empty()
                 ? vaptab_table(&state, &sequence, rows.data(), p_set.data(), count, &done)
                 : vaptab_table_energies(&state, &sequence, rows.data(), energies.data(), p_set.data(), count, &done);
  }
  raise_on_failure(status, done);
  return vaptab_python::column_array(columns, {static_cast<py::ssize_t>(count)}, rows.data(), energies.data(),
                                     p_set.data());
}

py::array table(double first, double last, std::optional<double> step, bool pressure,
                const std::optional<vaptab_python::ColumnsArgument>& columns) {
  std::vector<vaptab_python::Column> chosen;
  if (columns) chosen = vaptab_python::chosen_columns(*columns, pressure);
  const vaptab_basis basis = pressure ? VAPTAB_BY_PRESSURE : VAPTAB_BY_TEMPERATURE;
  vaptab_sequence sequence;
  raise_on_failure(vaptab_sequence_of(basis, first, last, step.value_or(pressure ? 1.0 : 10.0), &sequence), 0);
  if (columns) return table_columns(sequence, chosen);
  const std::size_t count = vaptab_table_size(&sequence);
  vaptab_state state = VAPTAB_STATE_INIT;
  std::size_t done = 0;
  if (!pressure) {
    py::array_t<vaptab_row> rows(static_cast<py::ssize_t>(count));
    vaptab_row* out = rows.mutable_data();
    vaptab_status status;
    {
      py::gil_scoped_release unlocked;
      status = vaptab_table(&state, &sequence, out, nullptr, count, &done);
    }
    raise_on_failure(status, done);
    return rows;
  }
  std::vector<vaptab_row> rows(count);
  std::vector<double> p_set(count);
  vaptab_status status;
  {
    py::gil_scoped_release unlocked;
    status = vaptab_table(&state, &sequence, rows.data(), p_set.data(), count, &done);
  }
  raise_on_failure(status, done);
  py::array_t<PressureRow> table_rows(static_cast<py::ssize_t>(count));
  PressureRow* out = table_rows.mutable_data();
  for (std::size_t k = 0; k < count; ++k) {
    const vaptab_row& r = rows[k];
    out[k] = {p_set[k], r.t_C, r.p_MPa, r.p_kgf_m2, r.v1_m3_kg, r.v2_m3_kg, r.rho2_kg_m3};
  }
  return table_rows;
}

}  // namespace

PYBIND11_MODULE(vaptab, module) {
  module.doc() =
      "Saturation properties of water and steam by IFC-67, bit for bit as the vaptab program computes them.\n"
      "\n"
      "Every value is a float32 with the program's own bits: the saturation pressure in MPa and kgf/m2,\n"
      "the specific volumes of saturated liquid (v1) and steam (v2) in m3/kg, and the steam density\n"
      "1/v2 in kg/m3; chosen with columns=, also the enthalpy (h1, h2, hfg = h2 - h1, kJ/kg), entropy\n"
      "(s1, s2, kJ/(kg K)) and internal energy (u1, u2, kJ/kg) of liquid and steam, NaN for the\n"
      "liquid where its equation has no value (from 364.64 to 406 degrees C, for instance). The rows of\n"
      "one call are computed in order, as a table's rows are: the liquid volume keeps a value (Z) from\n"
      "row to row, used where its own is not computed (from 365 to 406 degrees C, for instance), so a\n"
      "first row there fails. A failing math function raises MathError.\n"
      "\n"
      "    import vaptab, pandas\n"
      "    steam = pandas.DataFrame(vaptab.table(0, 370))   # 38 rows, 0 to 370 degrees C\n"
      "    vaptab.saturation(100.0)['p_MPa']                # 0.10132527, a float32\n"
      "    vaptab.table(0, 370, columns='t_C,h1_kJ_kg,h2_kJ_kg')  # those fields alone\n";
  module.attr("__version__") = vaptab_version();
  // The rows' dtypes: their fields are the csv keys, in the order of the table.
  PYBIND11_NUMPY_DTYPE(vaptab_row, t_C, p_MPa, p_kgf_m2, v1_m3_kg, v2_m3_kg, rho2_kg_m3);
  PYBIND11_NUMPY_DTYPE(PressureRow, p_set_MPa, t_C, p_MPa, p_kgf_m2, v1_m3_kg, v2_m3_kg, rho2_kg_m3);

  math_error_type = PyErr_NewExceptionWithDoc(
      "vaptab.MathError",
      "A math function of the routines failed, as the program's math-failure report says.\n"
      "\n"
      "Attributes: function ('exp', 'log' or 'sqrt'), kind ('domain', 'singularity' or 'overflow')\n"
      "and index, the row that failed, counted from 0 (of an array, in C order).",
      PyExc_ArithmeticError, nullptr);
  if (!math_error_type) throw py::error_already_set();
  module.attr("MathError") = math_error_type;

  module.def("saturation", &saturation, py::arg("t"), py::kw_only(), py::arg("columns") = py::none(),
             "saturation(t, *, columns=None) -> numpy structured array of the shape of t\n"
             "\n"
             "The rows at the temperatures t (degrees C, a number or an array of any shape, taken as\n"
             "float32), computed in C order through one state as a table computes its rows. The fields,\n"
             "float32: t_C, p_MPa, p_kgf_m2, v1_m3_kg, v2_m3_kg, rho2_kg_m3. Raises MathError at the\n"
             "first row whose math function fails.\n"
             "\n"
             "columns, as the command line's --columns=LIST: a list of keys, or one string of keys\n"
             "separated by commas, or 'all'; the fields are then those keys in that order, float32, of\n"
             "t_C, p_MPa, p_kgf_m2, v1_m3_kg, v2_m3_kg, rho2_kg_m3, h1_kJ_kg, h2_kJ_kg, hfg_kJ_kg,\n"
             "s1_kJ_kgK, s2_kJ_kgK, u1_kJ_kg and u2_kJ_kg ('all': every one, in this order). A value\n"
             "without meaning (h1, s1, u1 and hfg from 364.64 to 406 degrees C) is NaN. ValueError for\n"
             "an unknown or repeated key, or none.");
  module.def("saturation_temperature", &saturation_temperature, py::arg("p"),
             "saturation_temperature(p) -> float32 array of the shape of p\n"
             "\n"
             "The saturation temperature (degrees C) of each pressure p (MPa, a number or an array of\n"
             "any shape, taken as float64): the float32 from 0.01 to 374.15 whose saturation pressure, as\n"
             "the rows compute it, is nearest to p (of two as near, the lower). Never fails.");
  module.def("table", &table, py::arg("first"), py::arg("last"), py::arg("step") = py::none(),
             py::arg("pressure") = false, py::kw_only(), py::arg("columns") = py::none(),
             "table(first, last, step=None, pressure=False, *, columns=None) -> numpy structured array\n"
             "\n"
             "The rows of first to last by step, exactly as 'vaptab --format=csv [--pressure]\n"
             "[--step=STEP] FIRST LAST' makes them: trunc((last - first) / step) + 1 rows (none when that\n"
             "is 0 or less), counted in exact thousandths of a degree or millionths of an MPa, so each\n"
             "value may have at most 3 (6) decimals. step defaults to 10 degrees C, or 1 MPa by pressure.\n"
             "By temperature row k is at the float32 nearest to first + k*step; by pressure at the\n"
             "saturation temperature of first + k*step MPa, which comes first as the float64 field\n"
             "p_set_MPa. The other fields are saturation()'s. Raises MathError at the first failing row,\n"
             "ValueError for a step of 0 or less or a value with too many decimals.\n"
             "\n"
             "columns chooses the fields as saturation()'s does, with p_set_MPa (float64) too in a table\n"
             "by pressure, and only there; by pressure 'all' puts p_set_MPa first.");
}
