#include "tests/run/vaptab_run.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "app/texts.h"
#include "tests/support/child_process.h"

namespace vaptab_test {

std::string VaptabRun::report() const { return errors.substr(0, errors.find("Image ")); }

std::string VaptabRun::report_lines() const {
  std::string lines;
  std::size_t start = 0;
  while (start < errors.size()) {
    const std::size_t end = errors.find('\n', start);
    const std::string line = errors.substr(start, end == std::string::npos ? end : end + 1 - start);
    // A traceback row begins with its image name and blanks, never a colon.
    if (line.rfind("vaptab: ", 0) == 0) lines += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<TracebackFrame> VaptabRun::traceback() const {
  std::vector<TracebackFrame> frames;
  const std::size_t header = errors.find("Image ");
  if (header == std::string::npos) return frames;
  std::istringstream table(errors.substr(errors.find('\n', header) + 1));
  std::string line;
  while (std::getline(table, line)) {
    // Blank-separated columns; a routine's name may run into the line's.
    std::istringstream columns(line);
    std::vector<std::string> words{std::istream_iterator<std::string>(columns), {}};
    if (words.size() < 5) break;
    TracebackFrame frame{words[0], words[1], words[2], words[words.size() - 2], words.back()};
    for (std::size_t k = 3; k + 2 < words.size(); ++k) frame.routine += " " + words[k];
    frames.push_back(frame);
  }
  return frames;
}

VaptabRun run_vaptab_at(const std::string& directory, testing_support::ChildOptions options,
                        const std::vector<std::string>& arguments) {
  options.directory = directory;
  const char* sanitizer_options = std::getenv("TSAN_OPTIONS");
  options.extra_environment.push_back(
      "TSAN_OPTIONS=" + std::string(sanitizer_options != nullptr ? sanitizer_options : "") + ":atexit_sleep_ms=0");
  const testing_support::ChildResult child = testing_support::run_child(VAPTAB_BINARY, arguments, options);
  VaptabRun run;
  run.exit_status = child.exit_status;
  run.signal = child.signal;
  run.console = child.output;
  run.errors = child.errors;
  return run;
}

VaptabRun run_vaptab_in(const testing_support::TemporaryDirectory& directory, testing_support::ChildOptions options,
                        const std::vector<std::string>& arguments) {
  VaptabRun run = run_vaptab_at(directory.path(), std::move(options), arguments);
  // A device or a directory in the file's place is not read.
  const std::string table_path = directory.file(table_file_name);
  if (std::filesystem::is_regular_file(table_path)) run.table_file = testing_support::read_file(table_path);
  return run;
}

VaptabRun run_vaptab(const std::string& answers, const std::optional<std::string>& existing_file) {
  testing_support::TemporaryDirectory directory;
  if (existing_file) testing_support::write_file(directory.file(table_file_name), *existing_file);
  testing_support::ChildOptions options;
  options.script = testing_support::whole_input(answers);
  return run_vaptab_in(directory, options);
}

std::string answers(int T1, int T2, int output_choice) {
  return std::to_string(T1) + "\n" + std::to_string(T2) + "\n4\n" + std::to_string(output_choice) + "\n\n";
}

namespace report {

std::string system_text(int error) { return "vaptab: " + std::string(std::strerror(error)) + "\r\n"; }

std::string write_error(int error, int unit, const std::string& name) {
  return system_text(error) + "vaptab: severe (38): error during write, unit " + std::to_string(unit) + ", file " +
         name + "\r\n";
}

std::string close_error(int unit, const std::string& name) {
  return "vaptab: severe (28): CLOSE error, unit " + std::to_string(unit) + ", file " + name + "\r\n";
}

}  // namespace report

namespace console {

namespace texts = app::texts;

std::string shown(std::string_view prompt) { return std::string(prompt.substr(1)); }

std::string banner() {
  return std::string(texts::console_title) + "\r\n" + std::string(texts::attribution_line) + "\r\n\r\n" +
         shown(texts::first_temperature_prompt);
}

std::string ask_last() { return "\r\n" + shown(texts::last_temperature_prompt); }

std::string pitch_menu() {
  std::string bytes;
  for (std::string_view line : texts::pitch_menu) bytes += std::string(line) + "\r\n";
  return bytes + "\r\n" + shown(texts::pitch_prompt);
}

std::string output_menu() {
  std::string bytes = "\r";
  for (std::string_view line : texts::output_menu_lines) {
    bytes += '\n';
    bytes += line;
    bytes += '\r';
  }
  return bytes + "\n\r\n" + shown(texts::output_prompt);
}

std::string ready() { return "\r\n" + std::string(texts::ready_message) + "\r\n"; }

std::string up_to_output_menu() { return banner() + ask_last() + pitch_menu() + output_menu(); }

std::string whole_dialog() { return up_to_output_menu() + ready(); }

std::string input_error_on_default_output() {
  std::string bytes = " ";
  bytes += texts::input_error;
  return bytes + "\r\n";
}

std::string first_temperature_again() {
  return input_error_on_default_output() + "\r\n" + shown(texts::first_temperature_prompt);
}

std::string last_temperature_again_after_error() {
  return std::string(texts::input_error) + "\r\n\r\n" + shown(texts::last_temperature_prompt);
}

std::string last_temperature_again_after_zero() {
  return "\r\n" + std::string(texts::ask_again_message) + "\r\n\r\n" + shown(texts::last_temperature_prompt);
}

std::string pitch_again() { return input_error_on_default_output() + shown(texts::pitch_prompt); }

}  // namespace console

namespace {

// Column ranges (0-based, the row's first column already dropped) of the two
// blanks between the six fields.
constexpr int separators[] = {8, 22, 38, 52, 65};

bool is_row(const std::string& line) {
  if (line.size() != 77) return false;
  for (int column : separators) {
    if (line.compare(column, 2, "  ") != 0) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> TableView::temperatures() const {
  std::vector<std::string> result;
  for (const std::string& row : rows) {
    const std::string field = row.substr(0, 8);
    result.push_back(field.substr(field.find_first_not_of(' ')));
  }
  return result;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
    pieces.push_back(text.substr(start, end - start));
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

TableView view_table(const std::string& file) {
  TableView view;
  view.ends_with_line_end = file.size() >= 2 && file.compare(file.size() - 2, 2, "\r\n") == 0;
  std::string rest = file;
  if (!rest.empty() && rest.back() == '\n') rest.pop_back();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = rest.find('\n', start);
    std::string line = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == app::texts::page_title) {
      view.shape += 'T';
    } else if (line == app::texts::attribution_line) {
      view.shape += 'A';
    } else if (line == column_header) {
      view.shape += 'H';
    } else if (line.empty()) {
      view.shape += '_';
    } else if (line == "\r\f") {
      view.shape += "_|";
    } else if (is_row(line)) {
      view.shape += 'R';
      view.rows.push_back(line);
    } else {
      view.shape += '?';
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return view;
}

std::string table_shape(int row_count) {
  std::string shape = "TA_H_";
  for (int row = 1; row <= row_count; ++row) {
    shape += 'R';
    if (row % 5 == 0) shape += '_';
    if (row % 25 == 0) shape += "|TA";
  }
  return shape;
}

std::vector<std::string> temperatures(int first, int count) {
  std::vector<std::string> result;
  for (int k = 0; k < count; ++k) result.push_back(std::to_string(first + 10 * k) + ".000");
  return result;
}

}  // namespace vaptab_test
