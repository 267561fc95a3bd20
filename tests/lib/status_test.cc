// Every status has its text; a math status names its function and kind;
// the version is the program's.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "app/usage.h"
#include "lib/vaptab.h"

namespace {

TEST(Status, EveryStatusHasItsTextAndAMathStatusItsFunctionAndKind) {
  struct Case {
    vaptab_status status;
    const char* text;
    const char* function;  // nullptr: not a math failure
    const char* kind;
  };
  // clang-format off
  const Case cases[] = {
      {VAPTAB_OK,               "no failure",                                          nullptr, nullptr},
      {VAPTAB_EXP_OVERFLOW,     "exp: overflow (exponential beyond the double range)", "exp",   "overflow"},
      {VAPTAB_LOG_SINGULARITY,  "log: singularity (logarithm of zero)",                "log",   "singularity"},
      {VAPTAB_LOG_DOMAIN,       "log: domain (logarithm of a negative value)",         "log",   "domain"},
      {VAPTAB_SQRT_DOMAIN,      "sqrt: domain (square root of a negative value)",      "sqrt",  "domain"},
      {VAPTAB_INVALID_ARGUMENT, "invalid argument",                                    nullptr, nullptr},
      {VAPTAB_OUTPUT_TOO_SMALL, "output too small for the table",                      nullptr, nullptr},
      {VAPTAB_INVALID_FIRST_TEMPERATURE,
       "invalid FIRST temperature (a number from -999 to 9999 with at most 3 decimals)", nullptr, nullptr},
      {VAPTAB_INVALID_LAST_TEMPERATURE,
       "invalid LAST temperature (a number from -999 to 9999 with at most 3 decimals)", nullptr, nullptr},
      {VAPTAB_LAST_TEMPERATURE_NOT_ABOVE_ZERO, "the LAST temperature must be above 0", nullptr, nullptr},
      {VAPTAB_INVALID_TEMPERATURE_STEP,
       "invalid step (a number from 0.001 to 10999 with at most 3 decimals)", nullptr, nullptr},
      {VAPTAB_INVALID_FIRST_PRESSURE,
       "invalid FIRST pressure (a number from 0.000612 to 22.12 MPa, the saturation line from 0.01 to 374.15 deg C, "
       "with at most 6 decimals)", nullptr, nullptr},
      {VAPTAB_INVALID_LAST_PRESSURE,
       "invalid LAST pressure (a number from 0.000612 to 22.12 MPa, the saturation line from 0.01 to 374.15 deg C, "
       "with at most 6 decimals)", nullptr, nullptr},
      {VAPTAB_INVALID_PRESSURE_STEP,
       "invalid step (a number from 0.000001 to 22.12 MPa with at most 6 decimals)", nullptr, nullptr},
      {VAPTAB_OFF_THE_SATURATION_LINE,
       "pressure off the saturation line (from 0.000612 to 22.12 MPa, 0.01 to 374.15 deg C)", nullptr, nullptr},
      {VAPTAB_OUT_OF_MEMORY,    "out of memory",                                       nullptr, nullptr},
      {VAPTAB_INTERNAL_FAILURE, "internal failure of the library",                     nullptr, nullptr},
      {vaptab_status(17),       "unknown status",                                      nullptr, nullptr},
      {vaptab_status(-1),       "unknown status",                                      nullptr, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(vaptab_status_text(c.status), c.text);
    EXPECT_STREQ(vaptab_status_function(c.status), c.function);
    EXPECT_STREQ(vaptab_status_kind(c.status), c.kind);
  }
}

TEST(Version, IsTheProgramsVersionAsTextAndAsANumber) {
  EXPECT_STREQ(vaptab_version(), VAPTAB_VERSION);
  // "vaptab 3.00", the first line of `vaptab --version`.
  const std::string_view program = app::version_text();
  EXPECT_EQ(program.substr(0, program.find('\n')), std::string("vaptab ") + vaptab_version());
  // The number is the version times 1000: "3.00" is 3000.
  EXPECT_EQ(vaptab_version_number(), VAPTAB_VERSION_NUMBER);
  const std::string text = VAPTAB_VERSION;
  const std::size_t point = text.find('.');
  ASSERT_EQ(text.size(), point + 3);
  EXPECT_EQ(VAPTAB_VERSION_NUMBER, std::stoi(text.substr(0, point)) * 1000 + std::stoi(text.substr(point + 1)) * 10);
  EXPECT_EQ(VAPTAB_VERSION_NUMBER, 3000);
}

// No exception leaves the library: every function is noexcept to C++.
static_assert(noexcept(vaptab_status_text(VAPTAB_OK)));
static_assert(noexcept(vaptab_status_function(VAPTAB_OK)));
static_assert(noexcept(vaptab_status_kind(VAPTAB_OK)));
static_assert(noexcept(vaptab_state_init(nullptr)));
static_assert(noexcept(vaptab_saturation(nullptr, 0.0f, nullptr)));
static_assert(noexcept(vaptab_saturation_array(nullptr, nullptr, 0, nullptr, nullptr)));
static_assert(noexcept(vaptab_saturation_energies(nullptr, 0.0f, nullptr, nullptr)));
static_assert(noexcept(vaptab_saturation_energies_array(nullptr, nullptr, 0, nullptr, nullptr, nullptr)));
static_assert(noexcept(vaptab_sequence_of(VAPTAB_BY_TEMPERATURE, 0, 0, 0, nullptr)));
static_assert(noexcept(vaptab_table_size(nullptr)));
static_assert(noexcept(vaptab_table(nullptr, nullptr, nullptr, nullptr, 0, nullptr)));
static_assert(noexcept(vaptab_table_energies(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr)));
static_assert(noexcept(vaptab_saturation_temperature(0.0)));
static_assert(noexcept(vaptab_version()));
static_assert(noexcept(vaptab_version_number()));
static_assert(noexcept(vaptab_point(0.0f, nullptr, nullptr)));
static_assert(noexcept(vaptab_point_array(nullptr, 0, nullptr, nullptr, nullptr)));
static_assert(noexcept(vaptab_point_energies(0.0f, nullptr, nullptr, nullptr)));
static_assert(noexcept(vaptab_point_energies_array(nullptr, 0, nullptr, nullptr, nullptr, nullptr)));
static_assert(noexcept(vaptab_command_line_sequence(VAPTAB_BY_TEMPERATURE, 0, 0, 0, nullptr)));
static_assert(noexcept(vaptab_saturation_temperature_of(0.0, nullptr)));
static_assert(noexcept(vaptab_table_alloc(nullptr, nullptr, nullptr, nullptr, nullptr)));
static_assert(noexcept(vaptab_free(nullptr)));

}  // namespace
