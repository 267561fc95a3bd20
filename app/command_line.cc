#include "app/command_line.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "app/run_values.h"
#include "props/saturation_temperature.h"

namespace app {
namespace {

// In thousandths of a degree.
constexpr std::int64_t lowest_temperature = -999 * units_per_degree;
constexpr std::int64_t highest_temperature = 9999 * units_per_degree;
constexpr std::int64_t default_temperature_step = 10 * units_per_degree;
constexpr std::int64_t smallest_temperature_step = 1;
constexpr std::int64_t largest_temperature_step = 10999 * units_per_degree;
// In millionths of a MPa.
constexpr std::int64_t default_pressure_step = units_per_MPa;
constexpr std::int64_t smallest_pressure_step = 1;
constexpr std::int64_t largest_pressure_step = 22120000;

CommandLine bad(std::string problem) {
  CommandLine line;
  line.kind = CommandLine::Kind::bad;
  line.problem = std::move(problem);
  return line;
}

CommandLine answer(CommandLine::Kind kind) {
  CommandLine line;
  line.kind = kind;
  return line;
}

// An argument longer than this is shown as its first shown_argument_bytes
// bytes and "...": a usage error stays one short line.
constexpr std::size_t longest_shown_argument = 64;
constexpr std::size_t shown_argument_bytes = 60;

// A byte that a terminal shows as itself: printable ASCII. Every other byte
// is escaped, as GNU tools do in the "C" locale the program runs in.
bool shows_as_itself(unsigned char c) { return c >= 0x20 && c < 0x7f; }

// A byte as $'...' writes it: its C escape, or three octal digits.
void append_escaped(std::string& out, unsigned char c) {
  constexpr std::string_view letters = "abtnvfr";  // 7 to 13
  out += '\\';
  if (c >= 7 && c <= 13) {
    out += letters[c - 7];
    return;
  }
  out += static_cast<char>('0' + (c >> 6));
  out += static_cast<char>('0' + ((c >> 3) & 7));
  out += static_cast<char>('0' + (c & 7));
}

// An argument quoted for the shell as GNU tools quote it in a diagnostic
// ('1'$'\n''2', 'it'\''s'), so that a usage error is one line that shows
// every byte and hands no control sequence to the terminal; a long one is
// shortened. Appended piece by piece: GCC 12 at -O3 takes "'" +
// std::string(text) for an overlapping copy and warns.
std::string quoted(std::string_view text) {
  const bool shortened = text.size() > longest_shown_argument;
  if (shortened) text = text.substr(0, shown_argument_bytes);
  enum class Mode { quoted, escaped, bare } mode = Mode::quoted;
  std::string out(1, '\'');
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\'') {
      if (mode != Mode::bare) out += '\'';
      out += "\\'";
      mode = Mode::bare;
    } else if (shows_as_itself(c)) {
      if (mode == Mode::escaped) out += "''";  // ends $'...' and opens '...'
      if (mode == Mode::bare) out += '\'';
      out += byte;
      mode = Mode::quoted;
    } else {
      if (mode == Mode::quoted) out += '\'';
      if (mode != Mode::escaped) out += "$'";
      append_escaped(out, c);
      mode = Mode::escaped;
    }
  }
  if (mode != Mode::bare) out += '\'';
  if (shortened) out += "...";
  return out;
}

// clang-format off
constexpr OptionSpec options[] = {
    {Option::format,   "--format",   true},
    {Option::exact,    "--exact",    false},
    {Option::step,     "--step",     true},
    {Option::pressure, "--pressure", false},
    {Option::columns,  "--columns",  true},
    {Option::help,     "--help",     false},
    {Option::version,  "--version",  false},
};
// clang-format on

constexpr std::string_view formats[] = {"table", "csv", "tsv", "json"};
static_assert(std::size(formats) == static_cast<std::size_t>(DataFormat::json) + 1, "a name for each format");

const OptionSpec* option_named(std::string_view name) {
  for (const OptionSpec& spec : options) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

std::optional<DataFormat> format_named(std::string_view name) {
  for (std::size_t k = 0; k < std::size(formats); ++k) {
    if (formats[k] == name) return static_cast<DataFormat>(k);
  }
  return std::nullopt;
}

// A number as the command line writes it: an optional sign, digits, and
// at most `most_decimals` decimals behind a point. Nothing else, not even a
// blank: no exponent, no hexadecimal, no decimal comma.
struct Decimal {
  std::int64_t units = 0;  ///< the value in units of 10^-most_decimals, exact
  int decimals = 0;        ///< as written
};

std::optional<Decimal> decimal(std::string_view text, int most_decimals) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && fraction.empty())) return std::nullopt;
  if (fraction.size() > static_cast<std::size_t>(most_decimals)) return std::nullopt;
  // Far beyond every range here, and far below the overflow of the units.
  constexpr std::int64_t too_large = std::int64_t{1} << 50;
  Decimal number{.units = 0, .decimals = static_cast<int>(fraction.size())};
  const auto take = [&number](char digit) {
    if (digit < '0' || digit > '9') return false;
    number.units = number.units * 10 + (digit - '0');
    return number.units <= too_large;  // also keeps leading zeros harmless
  };
  for (const char c : whole) {
    if (!take(c)) return std::nullopt;
  }
  for (std::size_t k = 0; k < static_cast<std::size_t>(most_decimals); ++k) {
    if (!take(k < fraction.size() ? fraction[k] : '0')) return std::nullopt;
  }
  if (negative) number.units = -number.units;
  return number;
}

// The values that stand for a number in a range: `units` of 10^-decimals.
struct Range {
  std::int64_t lowest;
  std::int64_t highest;
};

std::optional<Decimal> decimal_in(std::string_view text, int most_decimals, Range range) {
  const std::optional<Decimal> number = decimal(text, most_decimals);
  if (!number || number->units < range.lowest || number->units > range.highest) return std::nullopt;
  return number;
}

// The pressures, in millionths, whose doubles lie within what the
// saturation pressure gives from 0.01 to 374.15 °C.
Range pressure_range() {
  const double lowest = props::lowest_saturation_pressure();
  const double highest = props::highest_saturation_pressure();
  const auto in_MPa = [](std::int64_t millionths) { return double(millionths) / double(units_per_MPa); };
  auto low = static_cast<std::int64_t>(std::ceil(lowest * double(units_per_MPa)));
  while (in_MPa(low) < lowest) ++low;
  while (in_MPa(low - 1) >= lowest) --low;
  auto high = static_cast<std::int64_t>(std::floor(highest * double(units_per_MPa)));
  while (in_MPa(high) > highest) --high;
  while (in_MPa(high + 1) <= highest) ++high;
  return {low, high};
}

// A pressure in millionths with no more decimals than it needs.
std::string shortest_pressure(std::int64_t millionths) {
  int decimals = 6;
  for (std::int64_t rest = millionths; decimals > 0 && rest % 10 == 0; rest /= 10) --decimals;
  return pressure_text(millionths, decimals);
}

std::string invalid_temperature(std::string_view operand) {
  return "invalid temperature " + quoted(operand) + " (a number from -999 to 9999 with at most 3 decimals)";
}

std::string invalid_pressure(std::string_view operand, Range range) {
  return "invalid pressure " + quoted(operand) + " (a number from " + shortest_pressure(range.lowest) + " to " +
         shortest_pressure(range.highest) +
         " MPa, the saturation line from 0.01 to 374.15 deg C, with at most 6 decimals)";
}

std::string invalid_step(std::string_view value, TableBasis basis) {
  return "invalid step " + quoted(value) +
         (basis == TableBasis::pressure ? " (a number from 0.000001 to 22.12 MPa with at most 6 decimals)"
                                        : " (a number from 0.001 to 10999 with at most 3 decimals)");
}

// The key names of "--columns", for its refusals.
std::string column_keys() {
  std::string keys;
  for (int number = 0; number < column_number_count; ++number) {
    keys += std::string(row_column(number).key) + ", ";
  }
  return keys + std::string(p_set_key) + " (by pressure) or all";
}

// The columns that "--columns" names: keys parted by commas, or "all" for
// every column (by pressure the pressure asked for first); a problem for
// an unknown, repeated or empty key, or for p_set_MPa by temperature.
std::optional<std::string> read_columns(std::string_view list, TableBasis basis, ColumnList& columns) {
  columns = ColumnList{.chosen = true};
  if (list == "all") {
    if (basis == TableBasis::pressure) columns.add(p_set_column);
    for (int number = 0; number < column_number_count; ++number) columns.add(number);
    return std::nullopt;
  }
  if (list.empty()) return "empty column list (choose from " + column_keys() + ")";
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string_view key = list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
    int number = column_number_count;
    if (key == p_set_key) {
      if (basis != TableBasis::pressure) return "column " + quoted(key) + " needs --pressure";
      number = p_set_column;
    } else {
      for (int k = 0; k < column_number_count; ++k) {
        if (row_column(k).key == key) number = k;
      }
    }
    if (number == column_number_count) {
      return (key.empty() ? std::string("empty column name") : "unknown column " + quoted(key)) + " in " +
             quoted(list) + " (choose from " + column_keys() + ")";
    }
    for (const int taken : columns.list()) {
      if (taken == number) return "column " + quoted(key) + " is named twice";
    }
    columns.add(number);
    if (comma == std::string_view::npos) return std::nullopt;
    start = comma + 1;
  }
}

bool looks_like_a_number(std::string_view argument) {
  return argument.size() >= 2 && argument[0] == '-' && argument[1] >= '0' && argument[1] <= '9';
}

}  // namespace

std::span<const OptionSpec> command_line_options() { return options; }

std::span<const std::string_view> format_names() { return formats; }

CommandLine parse_command_line(int argc, const char* const argv[]) {
  if (argc <= 1) return answer(CommandLine::Kind::dialog);

  TableRequest request;
  std::optional<std::string_view> step;
  std::optional<std::string_view> columns;
  std::vector<std::string_view> operands;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-' || looks_like_a_number(argument)) {
      operands.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument.starts_with("--")) {
      const std::size_t equals = argument.find('=');
      const std::string_view name = argument.substr(0, equals);
      const OptionSpec* spec = option_named(name);
      if (spec == nullptr) return bad("unrecognized option " + quoted(argument));
      std::string_view value;
      if (equals != std::string_view::npos) {
        if (!spec->takes_value) return bad("option " + quoted(name) + " doesn't allow an argument");
        value = argument.substr(equals + 1);
      } else if (spec->takes_value) {
        if (i + 1 >= argc) return bad("option " + quoted(name) + " requires an argument");
        value = argv[++i];
      }
      switch (spec->option) {
        case Option::help: return answer(CommandLine::Kind::usage);
        case Option::version: return answer(CommandLine::Kind::version);
        case Option::exact: request.exact = true; break;
        case Option::step: step = value; break;
        case Option::columns: columns = value; break;
        case Option::pressure: request.rows.basis = TableBasis::pressure; break;
        case Option::format: {
          const std::optional<DataFormat> format = format_named(value);
          if (!format) return bad("invalid format " + quoted(value) + " (choose table, csv, tsv or json)");
          request.format = *format;
          break;
        }
      }
    } else {
      return bad("invalid option -- " + quoted(argument.substr(1, 1)));
    }
  }

  if (columns) {
    if (std::optional<std::string> problem = read_columns(*columns, request.rows.basis, request.columns)) {
      return bad(*problem);
    }
  }
  if (request.exact && request.format == DataFormat::table) {
    return bad("option '--exact' needs --format=csv, tsv or json");
  }
  if (operands.empty()) {
    const std::string_view kind = request.rows.basis == TableBasis::pressure ? "pressure" : "temperature";
    return bad("missing FIRST and LAST " + std::string(kind) + "s");
  }
  // FIRST alone is the one row of FIRST, as FIRST FIRST is.
  if (operands.size() == 1) operands.push_back(operands[0]);
  if (operands.size() > 2) return bad("extra operand " + quoted(operands[2]));
  RowSequence& rows = request.rows;
  const bool by_pressure = rows.basis == TableBasis::pressure;
  const int most_decimals = by_pressure ? 6 : 3;
  const Range values = by_pressure ? pressure_range() : Range{lowest_temperature, highest_temperature};
  const std::optional<Decimal> first = decimal_in(operands[0], most_decimals, values);
  const std::optional<Decimal> last = decimal_in(operands[1], most_decimals, values);
  for (const auto& [number, operand] : {std::pair{first, operands[0]}, std::pair{last, operands[1]}}) {
    if (!number) return bad(by_pressure ? invalid_pressure(operand, values) : invalid_temperature(operand));
  }
  if (!by_pressure && !last_temperature_taken(double(last->units) / double(units_per_degree))) {
    return bad("the LAST temperature must be above 0, not " + quoted(operands[1]));
  }
  rows.first = first->units;
  rows.last = last->units;
  rows.step = by_pressure ? default_pressure_step : default_temperature_step;
  int step_decimals = 0;
  if (step) {
    const Range steps = by_pressure ? Range{smallest_pressure_step, largest_pressure_step}
                                    : Range{smallest_temperature_step, largest_temperature_step};
    const std::optional<Decimal> number = decimal_in(*step, most_decimals, steps);
    if (!number) return bad(invalid_step(*step, rows.basis));
    rows.step = number->units;
    step_decimals = number->decimals;
  }
  rows.decimals = std::max(first->decimals, step_decimals);

  CommandLine line;
  line.kind = CommandLine::Kind::table;
  line.table = request;
  return line;
}

}  // namespace app
