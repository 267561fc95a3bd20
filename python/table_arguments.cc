#include "python/table_arguments.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace py = pybind11;

namespace vaptab_python {

namespace {

bool is_float32(const py::handle& value) { return py::isinstance(value, py::module_::import("numpy").attr("float32")); }

// The shortest decimal, without an exponent, that reads back as `single`.
std::string shortest_decimal(float single) {
  char digits[64];
  const auto written = std::to_chars(digits, digits + sizeof digits, single, std::chars_format::fixed);
  return written.ec == std::errc() ? std::string(digits, written.ptr) : std::string();
}

// The double a caller means by `value`: a real number's own, or a
// float32's shortest decimal. A string is no number.
double number_of(const py::handle& value) {
  if (is_float32(value)) {
    const float single = value.cast<float>();
    const std::string text = shortest_decimal(single);
    double wide = 0.0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), wide);
    return read.ec == std::errc() && std::isfinite(single) ? wide : static_cast<double>(single);
  }
  const double number = PyFloat_AsDouble(value.ptr());
  if (number == -1.0 && PyErr_Occurred()) throw py::error_already_set();
  return number;
}

// The status's words with the value as the caller wrote it, quoted as the
// command line quotes it: before the rule in parentheses, or after ", not".
std::string refusal(vaptab_status status, const py::handle& value) {
  const std::string text = vaptab_status_text(status);
  const float single = is_float32(value) ? value.cast<float>() : 0.0f;
  const std::string written =
      is_float32(value) && std::isfinite(single) ? shortest_decimal(single) : std::string(py::str(value));
  const std::string quoted = "'" + written + "'";
  const std::size_t rule = text.find(" (");
  if (rule == std::string::npos) return text + ", not " + quoted;
  return text.substr(0, rule) + " " + quoted + text.substr(rule);
}

}  // namespace

vaptab_sequence table_sequence(vaptab_basis basis, const py::handle& first, const py::handle& last,
                               const std::optional<py::object>& step) {
  const py::object default_step = py::float_(basis == VAPTAB_BY_PRESSURE ? 1.0 : 10.0);
  const py::handle step_value = step ? py::handle(*step) : py::handle(default_step);
  vaptab_sequence sequence;
  const vaptab_status status =
      vaptab_command_line_sequence(basis, number_of(first), number_of(last), number_of(step_value), &sequence);
  switch (status) {
    case VAPTAB_OK: return sequence;
    case VAPTAB_INVALID_FIRST_TEMPERATURE:
    case VAPTAB_INVALID_FIRST_PRESSURE: throw py::value_error(refusal(status, first));
    case VAPTAB_INVALID_LAST_TEMPERATURE:
    case VAPTAB_INVALID_LAST_PRESSURE:
    case VAPTAB_LAST_TEMPERATURE_NOT_ABOVE_ZERO: throw py::value_error(refusal(status, last));
    case VAPTAB_INVALID_TEMPERATURE_STEP:
    case VAPTAB_INVALID_PRESSURE_STEP: throw py::value_error(refusal(status, step_value));
    default: throw py::value_error(vaptab_status_text(status));
  }
}

}  // namespace vaptab_python
