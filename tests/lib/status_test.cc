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
      {vaptab_status(7),        "unknown status",                                      nullptr, nullptr},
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

TEST(Version, IsTheProgramsVersion) {
  EXPECT_STREQ(vaptab_version(), VAPTAB_VERSION);
  // "vaptab 3.00", the first line of `vaptab --version`.
  const std::string_view program = app::version_text();
  EXPECT_EQ(program.substr(0, program.find('\n')), std::string("vaptab ") + vaptab_version());
}

}  // namespace
