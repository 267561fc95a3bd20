#include "python/chunked_rows.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace vaptab_python {

namespace {

py::handle math_error_type;

// The first `done` elements of `array`, flattened in C order, as an array
// of their own: the rest of a large array is not kept alive with them.
py::object first_rows(const py::array& array, std::size_t done) {
  const py::object flat = array.attr("reshape")(-1);
  return flat[py::slice(0, static_cast<py::ssize_t>(done), 1)].attr("copy")();
}

[[noreturn]] void raise_math_error(vaptab_status status, std::size_t index, py::object rows) {
  py::object error = py::reinterpret_borrow<py::object>(math_error_type)(std::string(vaptab_status_text(status)) +
                                                                         " at row " + std::to_string(index));
  error.attr("function") = vaptab_status_function(status);
  error.attr("kind") = vaptab_status_kind(status);
  error.attr("index") = index;
  error.attr("rows") = std::move(rows);
  PyErr_SetObject(math_error_type.ptr(), error.ptr());
  throw py::error_already_set();
}

// After a chunk: a status other than VAPTAB_OK as the exception it is, and
// a signal that came meanwhile as its handler's exception.
void after_chunk(vaptab_status status, const py::array& out, std::size_t done) {
  if (status != VAPTAB_OK) {
    if (vaptab_status_function(status) != nullptr) raise_math_error(status, done, first_rows(out, done));
    throw py::value_error(vaptab_status_text(status));
  }
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

}  // namespace

void set_math_error_type(py::handle type) { math_error_type = type; }

py::array computed_rows(const std::vector<Column>& columns, const std::vector<py::ssize_t>& shape, std::size_t count,
                        const ChunkRows& compute) {
  py::array out(column_dtype(columns), shape);
  auto* data = static_cast<unsigned char*>(out.mutable_data());
  const auto itemsize = static_cast<std::size_t>(out.itemsize());
  const std::size_t chunk = std::min(count, rows_per_chunk);
  std::vector<vaptab_row> rows(chunk);
  std::vector<vaptab_energies> energies(needs_energies(columns) ? chunk : 0);
  std::vector<double> p_set(chunk);
  for (std::size_t start = 0; start < count;) {
    const std::size_t n = std::min(chunk, count - start);
    std::size_t done = 0;
    vaptab_status status;
    {
      std::optional<py::gil_scoped_release> unlocked;
      if (count >= rows_worth_releasing) unlocked.emplace();
      status = compute(start, n, rows.data(), energies.empty() ? nullptr : energies.data(), p_set.data(), &done);
      write_columns(columns, data + start * itemsize, done, rows.data(), energies.data(), p_set.data());
    }
    start += done;
    after_chunk(status, out, start);
  }
  return out;
}

py::array_t<float> computed_values(
    const std::vector<py::ssize_t>& shape, std::size_t count,
    const std::function<void(std::size_t start, std::size_t count, float* out)>& compute) {
  py::array_t<float> out(shape);
  float* data = out.mutable_data();
  for (std::size_t start = 0; start < count;) {
    const std::size_t n = std::min(rows_per_chunk, count - start);
    {
      std::optional<py::gil_scoped_release> unlocked;
      if (count >= rows_worth_releasing) unlocked.emplace();
      compute(start, n, data + start);
    }
    start += n;
    after_chunk(VAPTAB_OK, out, start);
  }
  return out;
}

py::object scalar_if_0d(const py::array& array) {
  if (array.ndim() != 0) return array;
  return array[py::tuple()];
}

}  // namespace vaptab_python
