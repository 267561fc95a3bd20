#include "app/command_line.h"

#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace app {
namespace {

constexpr std::int32_t lowest_temperature = -999;
constexpr std::int32_t highest_temperature = 9999;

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

// Appended piece by piece: GCC 12 at -O3 takes "'" + std::string(text) for
// an overlapping copy and warns.
std::string quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

constexpr OptionSpec options[] = {
    {Option::format, "--format", true, "write the table as table, csv, tsv or json"},
    {Option::exact, "--exact", false, "csv, tsv, json: the shortest digits of each single-precision value"},
    {Option::help, "--help", false, "print the usage and exit"},
    {Option::version, "--version", false, "print the version and exit"},
};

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

// A whole decimal integer with an optional sign, from -999 to 9999: what a
// temperature answer of the dialog can be. Nothing else, not even a blank.
std::optional<std::int32_t> temperature(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int32_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > highest_temperature) return std::nullopt;  // also keeps leading zeros harmless
  }
  const std::int32_t value = negative ? -magnitude : magnitude;
  if (value < lowest_temperature) return std::nullopt;
  return value;
}

std::string invalid_temperature(std::string_view operand) {
  return "invalid temperature " + quoted(operand) + " (a whole number from -999 to 9999)";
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

  if (request.exact && request.format == DataFormat::table) {
    return bad("option '--exact' needs --format=csv, tsv or json");
  }
  if (operands.size() < 2) {
    return bad(operands.empty() ? "missing FIRST and LAST temperatures"
                                : "missing LAST temperature after " + quoted(operands[0]));
  }
  if (operands.size() > 2) return bad("extra operand " + quoted(operands[2]));
  const std::optional<std::int32_t> T1 = temperature(operands[0]);
  const std::optional<std::int32_t> T2 = temperature(operands[1]);
  if (!T1) return bad(invalid_temperature(operands[0]));
  if (!T2) return bad(invalid_temperature(operands[1]));
  if (*T2 <= 0) return bad("the LAST temperature must be above 0, not " + quoted(operands[1]));

  CommandLine line;
  line.kind = CommandLine::Kind::table;
  line.table = request;
  line.table.T1 = *T1;
  line.table.T2 = *T2;
  return line;
}

}  // namespace app
