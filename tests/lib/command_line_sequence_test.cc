// A table's FIRST, LAST and STEP as the library takes them for the command
// line's rule: the same tables as the program's command line makes, and
// each refusal with its status, whose words are the command line's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "lib/vaptab.h"

namespace {

// One case feeds both sides: the command line gets the words as they stand, the library the
// numbers that strtod reads from them, so each word has to be a plain number.
struct Case {
  bool by_pressure;
  const char* first;
  const char* last;
  const char* step;  // nullptr: the default, 10 °C or 1 MPa
  vaptab_status status;
};

// The words come out as, for example, "vaptab --pressure --step=22.12 -- 1 5". Without a step no
// --step is passed, which leaves the default to the parser.
app::CommandLine command_line(const Case& c) {
  std::vector<std::string> words{"vaptab"};
  if (c.by_pressure) words.push_back("--pressure");
  if (c.step != nullptr) words.push_back(std::string("--step=") + c.step);
  // The "--" ends the options, so a negative FIRST such as -999 is read as a value.
  words.insert(words.end(), {"--", c.first, c.last});
  std::vector<const char*> argv;
  // Pointers are taken only once words is complete: a later push_back could move the strings and
  // leave argv dangling.
  for (const std::string& word : words) argv.push_back(word.c_str());
  return app::parse_command_line(static_cast<int>(argv.size()), argv.data());
}

// The part of a refusal from " (" on: the rule.
std::string rule_of(const std::string& text) {
  // Without " (" the result is empty, so two texts that both lack a rule compare equal; the caller
  // checks for that separately.
  const std::size_t open = text.find(" (");
  return open == std::string::npos ? "" : text.substr(open);
}

// Limits are tried from both sides: a step of 10999 is taken and 10999.001 refused, a first
// pressure of 0.000612 taken and 0.000611 refused.
TEST(CommandLineSequence, TakesAndRefusesWhatTheCommandLineDoesWithItsWords) {
  // Short values for by_pressure, to keep the table's columns narrow.
  constexpr bool T = false, p = true;
  // clang-format off
  const Case cases[] = {
      {T, "0", "100", nullptr,        VAPTAB_OK},
      {T, "-999", "9999", "10999",    VAPTAB_OK},
      {T, "-10", "0.001", "0.001",    VAPTAB_OK},
      {T, "100", "90", nullptr,       VAPTAB_OK},  // no row, as the command line's
      {T, "-999.001", "100", nullptr, VAPTAB_INVALID_FIRST_TEMPERATURE},
      {T, "0.0001", "100", nullptr,   VAPTAB_INVALID_FIRST_TEMPERATURE},
      {T, "0", "9999.001", nullptr,   VAPTAB_INVALID_LAST_TEMPERATURE},
      {T, "-10", "-5", nullptr,       VAPTAB_LAST_TEMPERATURE_NOT_ABOVE_ZERO},
      {T, "-10", "0", nullptr,        VAPTAB_LAST_TEMPERATURE_NOT_ABOVE_ZERO},
      {T, "0", "100", "0",            VAPTAB_INVALID_TEMPERATURE_STEP},
      {T, "0", "100", "-1",           VAPTAB_INVALID_TEMPERATURE_STEP},
      {T, "0", "100", "0.0001",       VAPTAB_INVALID_TEMPERATURE_STEP},
      {T, "0", "100", "10999.001",    VAPTAB_INVALID_TEMPERATURE_STEP},
      {p, "0.000612", "22.12", "0.000001", VAPTAB_OK},
      {p, "1", "5", "22.12",          VAPTAB_OK},
      {p, "0.000611", "1", nullptr,   VAPTAB_INVALID_FIRST_PRESSURE},
      {p, "-5", "1", nullptr,         VAPTAB_INVALID_FIRST_PRESSURE},
      {p, "19", "30", nullptr,        VAPTAB_INVALID_LAST_PRESSURE},
      {p, "1", "22.120001", nullptr,  VAPTAB_INVALID_LAST_PRESSURE},
      {p, "1", "2", "0.0000001",      VAPTAB_INVALID_PRESSURE_STEP},
      {p, "1", "2", "22.120001",      VAPTAB_INVALID_PRESSURE_STEP},
      {p, "1", "2", "0",              VAPTAB_INVALID_PRESSURE_STEP},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A null step is shown as "-", since a null pointer must not be appended to a string.
    SCOPED_TRACE(std::string(c.first) + " " + c.last + " " + (c.step != nullptr ? c.step : "-"));
    const app::CommandLine line = command_line(c);
    const vaptab_basis basis = c.by_pressure ? VAPTAB_BY_PRESSURE : VAPTAB_BY_TEMPERATURE;
    // The library is given its step outright, so the cases without one also check that the
    // parser's defaults are 10 and 1.
    const double step = c.step != nullptr ? std::strtod(c.step, nullptr) : c.by_pressure ? 1.0 : 10.0;
    // The -1 values show afterwards whether the call wrote anything.
    vaptab_sequence sequence{VAPTAB_BY_PRESSURE, -1, -1, -1};
    ASSERT_EQ(vaptab_command_line_sequence(basis, std::strtod(c.first, nullptr), std::strtod(c.last, nullptr), step,
                                           &sequence),
              c.status);
    if (c.status == VAPTAB_OK) {
      ASSERT_EQ(line.kind, app::CommandLine::Kind::table) << line.problem;
      EXPECT_EQ(sequence.basis, basis);
      // Both sides hold whole units, thousandths of a degree or millionths of a MPa, so equality
      // is exact: "-10", "0.001", "0.001" gives -10000, 1, 1.
      EXPECT_EQ(sequence.first, line.table.rows.first);
      EXPECT_EQ(sequence.last, line.table.rows.last);
      EXPECT_EQ(sequence.step, line.table.rows.step);
      continue;
    }
    EXPECT_EQ(sequence.first, -1);  // left as it was
    ASSERT_EQ(line.kind, app::CommandLine::Kind::bad);
    const std::string text = vaptab_status_text(c.status);
    if (c.status == VAPTAB_LAST_TEMPERATURE_NOT_ABOVE_ZERO) {
      // For LAST "-5" the problem is the library's text followed by ", not '-5'".
      EXPECT_EQ(line.problem, text + ", not '" + c.last + "'");
    } else {
      // "invalid temperature '0.0001' (...)": the same rule, and the word
      // before the quoted value; the library's names FIRST or LAST too.
      EXPECT_EQ(rule_of(text), rule_of(line.problem));
      // The step statuses are tested first, because by_pressure is also true for a refused
      // pressure step.
      const std::string kind = c.status == VAPTAB_INVALID_TEMPERATURE_STEP || c.status == VAPTAB_INVALID_PRESSURE_STEP
                                   ? "step"
                               : c.by_pressure ? "pressure"
                                               : "temperature";
      // Cuts "invalid step '0' (...)" down to "invalid step".
      EXPECT_EQ(line.problem.substr(0, line.problem.find(" '")), "invalid " + kind);
      // Keeps the comparison of the rules above from passing on two empty strings.
      EXPECT_NE(rule_of(text), "");
    }
  }
}

// Every call has exactly one bad argument, so the status can only come from that one. NaN compares
// false with any limit, so a plain below-or-above test would let it through.
TEST(CommandLineSequence, NanInfinityAndNoSuchBasisAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  vaptab_sequence sequence{VAPTAB_BY_PRESSURE, -1, -1, -1};
  EXPECT_EQ(vaptab_command_line_sequence(VAPTAB_BY_TEMPERATURE, nan, 100, 10, &sequence),
            VAPTAB_INVALID_FIRST_TEMPERATURE);
  EXPECT_EQ(vaptab_command_line_sequence(VAPTAB_BY_TEMPERATURE, 0, inf, 10, &sequence),
            VAPTAB_INVALID_LAST_TEMPERATURE);
  EXPECT_EQ(vaptab_command_line_sequence(VAPTAB_BY_PRESSURE, 1, 2, nan, &sequence), VAPTAB_INVALID_PRESSURE_STEP);
  EXPECT_EQ(vaptab_command_line_sequence(vaptab_basis(2), 0, 100, 10, &sequence), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_command_line_sequence(VAPTAB_BY_TEMPERATURE, 0, 100, 10, nullptr), VAPTAB_INVALID_ARGUMENT);
  // The four calls above that were given the sequence share it, so this one check covers them all.
  EXPECT_EQ(sequence.first, -1);
}

}  // namespace
