// The compiled part of the Python package vaptab, vaptab._vaptab: the
// library's rows as numpy structured arrays, of today's fields or of the
// columns chosen, computed in chunks with the interpreter's lock released,
// and a failing math function raised as vaptab.MathError. The package's
// __init__.py gives its functions their names in vaptab.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "lib/vaptab.h"
#include "python/chunked_rows.h"
#include "python/columns.h"
#include "python/table_arguments.h"

namespace py = pybind11;
using vaptab_python::Column;

namespace {

std::vector<py::ssize_t> shape_of(const py::array& array) {
  return std::vector<py::ssize_t>(array.shape(), array.shape() + array.ndim());
}

using Temperatures = py::array_t<float, py::array::c_style | py::array::forcecast>;
using Pressures = py::array_t<double, py::array::c_style | py::array::forcecast>;

std::vector<Column> columns_of(const std::optional<vaptab_python::ColumnsArgument>& argument, bool by_pressure) {
  return argument ? vaptab_python::chosen_columns(*argument, by_pressure) : vaptab_python::default_columns(by_pressure);
}

// By the point rule each point on its own; with carry, in C order through
// one state by the table's rule.
py::object saturation(const Temperatures& t_C, const std::optional<vaptab_python::ColumnsArgument>& argument,
                      bool carry) {
  const std::vector<Column> columns = columns_of(argument, false);
  const float* temperatures = t_C.data();
  vaptab_state state = VAPTAB_STATE_INIT;
  const auto compute = [&](std::size_t start, std::size_t count, vaptab_row* rows, vaptab_energies* energies, double*,
                           std::size_t* done) {
    const float* t = temperatures + start;
    if (carry) {
      return energies == nullptr ? vaptab_saturation_array(&state, t, count, rows, done)
                                 : vaptab_saturation_energies_array(&state, t, count, rows, energies, done);
    }
    return energies == nullptr ? vaptab_point_array(t, count, rows, nullptr, done)
                               : vaptab_point_energies_array(t, count, rows, energies, nullptr, done);
  };
  const auto count = static_cast<std::size_t>(t_C.size());
  return vaptab_python::scalar_if_0d(vaptab_python::computed_rows(columns, shape_of(t_C), count, compute));
}

py::object saturation_temperature(const Pressures& p_MPa) {
  const double* pressures = p_MPa.data();
  const auto compute = [pressures](std::size_t start, std::size_t count, float* out) {
    for (std::size_t k = 0; k < count; ++k) out[k] = vaptab_saturation_temperature(pressures[start + k]);
  };
  const auto count = static_cast<std::size_t>(p_MPa.size());
  return vaptab_python::scalar_if_0d(vaptab_python::computed_values(shape_of(p_MPa), count, compute));
}

py::array table(const py::object& first, const py::object& last, const std::optional<py::object>& step, bool pressure,
                const std::optional<vaptab_python::ColumnsArgument>& argument) {
  const std::vector<Column> columns = columns_of(argument, pressure);
  const vaptab_sequence sequence =
      vaptab_python::table_sequence(pressure ? VAPTAB_BY_PRESSURE : VAPTAB_BY_TEMPERATURE, first, last, step);
  vaptab_state state = VAPTAB_STATE_INIT;
  // A chunk is the table of its own rows, at the same units, through the
  // same state: its rows are those of the whole table.
  const auto compute = [&](std::size_t start, std::size_t count, vaptab_row* rows, vaptab_energies* energies,
                           double* p_set, std::size_t* done) {
    const auto from = sequence.first + static_cast<std::int64_t>(start) * sequence.step;
    const vaptab_sequence chunk{sequence.basis, from, from + static_cast<std::int64_t>(count - 1) * sequence.step,
                                sequence.step};
    return energies == nullptr ? vaptab_table(&state, &chunk, rows, p_set, count, done)
                               : vaptab_table_energies(&state, &chunk, rows, energies, p_set, count, done);
  };
  const std::size_t count = vaptab_table_size(&sequence);
  return vaptab_python::computed_rows(columns, {static_cast<py::ssize_t>(count)}, count, compute);
}

}  // namespace

PYBIND11_MODULE(_vaptab, module) {
  module.doc() =
      "Saturation properties of water and steam by IFC-67, bit for bit as the vaptab program computes them.\n"
      "\n"
      "Every value is a float32 with the program's own bits: the saturation pressure in MPa and kgf/m2,\n"
      "the specific volumes of saturated liquid (v1) and steam (v2) in m3/kg, and the steam density\n"
      "1/v2 in kg/m3; chosen with columns=, also the enthalpy (h1, h2, hfg = h2 - h1, kJ/kg), entropy\n"
      "(s1, s2, kJ/(kg K)) and internal energy (u1, u2, kJ/kg) of liquid and steam, NaN for the\n"
      "liquid where its equation has no value (from 364.64 to 406 degrees C, for instance).\n"
      "\n"
      "Two rules give the liquid volume v1. table() follows the table's: its rows are computed in order,\n"
      "and where a row's own value (Z) is not computed (from 365 to 406 degrees C, for instance) it takes\n"
      "the one kept from the row before, so a first row there fails. saturation() computes each point\n"
      "on its own, whatever else it is given: v1 is NaN where its Z is not computed; carry=True asks\n"
      "for the table's rule instead. A failing math function raises MathError, with the rows before it.\n"
      "Every call can be ended with Ctrl+C.\n"
      "\n"
      "    import vaptab, pandas\n"
      "    steam = pandas.DataFrame(vaptab.table(0, 370))   # 38 rows, 0 to 370 degrees C\n"
      "    vaptab.saturation(100.0)['p_MPa']                # 0.10132527, a float32\n"
      "    vaptab.table(0, 370, columns='t_C,h1_kJ_kg,h2_kJ_kg')  # those fields alone\n";
  module.attr("__version__") = vaptab_version();

  const py::handle math_error_type = PyErr_NewExceptionWithDoc(
      "vaptab.MathError",
      "A math function of the routines failed, as the program's math-failure report says.\n"
      "\n"
      "Attributes: function ('exp', 'log' or 'sqrt'), kind ('domain', 'singularity' or 'overflow'),\n"
      "index, the row that failed, counted from 0 (of an array, in C order), and rows, the structured\n"
      "array (one-dimensional, in C order) of the rows computed before it.",
      PyExc_ArithmeticError, nullptr);
  if (!math_error_type) throw py::error_already_set();
  vaptab_python::set_math_error_type(math_error_type);
  module.attr("MathError") = math_error_type;

  module.def("saturation", &saturation, py::arg("t"), py::kw_only(), py::arg("columns") = py::none(),
             py::arg("carry") = false,
             "saturation(t, *, columns=None, carry=False) -> numpy structured array of the shape of t\n"
             "\n"
             "The rows at the temperatures t (degrees C, a number or an array of any shape, taken as\n"
             "float32), each point computed on its own: its values are the same whatever else t holds\n"
             "and in any order. Its v1 is the table's where the liquid's Z is computed, and NaN where it is\n"
             "not (from 365 to 406 degrees C and from -93.5 to -80.3, for instance). With carry=True the\n"
             "rows are computed in C order through one state, as a table computes its rows: such a row\n"
             "takes the Z kept from the row before, and a first row there fails. The fields, float32: t_C,\n"
             "p_MPa, p_kgf_m2, v1_m3_kg, v2_m3_kg, rho2_kg_m3. A number t gives one record (numpy.void)\n"
             "whose fields are numpy float32 scalars. Raises MathError at the first point whose math\n"
             "function fails, with the rows before it.\n"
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
             "the rows compute it, is nearest to p (of two as near, the lower). NaN for a pressure off the\n"
             "saturation line, below that of 0.01 degrees C (0.000612 MPa) or above that of 374.15\n"
             "(22.12 MPa), and for NaN. A number p gives a numpy float32. Never fails.");
  module.def("table", &table, py::arg("first"), py::arg("last"), py::arg("step") = py::none(),
             py::arg("pressure") = false, py::kw_only(), py::arg("columns") = py::none(),
             "table(first, last, step=None, pressure=False, *, columns=None) -> numpy structured array\n"
             "\n"
             "The rows of first to last by step, exactly as 'vaptab --format=csv [--pressure]\n"
             "[--step=STEP] FIRST LAST' makes them, by the table's rule: trunc((last - first) / step) + 1\n"
             "rows (none when that is 0 or less), counted in exact thousandths of a degree or millionths\n"
             "of an MPa. step defaults to 10 degrees C, or 1 MPa by pressure. By temperature row k is at the\n"
             "float32 nearest to first + k*step; by pressure at the saturation temperature of\n"
             "first + k*step MPa, which comes first as the float64 field p_set_MPa. The other fields are\n"
             "saturation()'s. Raises MathError at the first failing row, with the rows before it.\n"
             "\n"
             "It takes what the command line takes, and refuses the rest with ValueError in its words,\n"
             "naming the value and its rule: by temperature first and last from -999 to 9999 with at most\n"
             "3 decimals, last above 0, step from 0.001 to 10999; by pressure first and last on the\n"
             "saturation line, 0.000612 to 22.12 MPa, with at most 6 decimals, step from 0.000001 to 22.12.\n"
             "Each number counts as the fewest decimals that read back as the same float64; a numpy\n"
             "float32 as the fewest that read back as the same float32 (float32(0.1) is 0.1).\n"
             "\n"
             "columns chooses the fields as saturation()'s does, with p_set_MPa (float64) too in a table\n"
             "by pressure, and only there; by pressure 'all' puts p_set_MPa first.");
}
