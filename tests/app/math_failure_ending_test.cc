// A failing math call of the property routines ends the run once the
// program's ending is installed: the two report lines, the traceback table,
// every unit closed, status 3.
#include "app/math_failure_ending.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "props/checked_math.h"
#include "tests/support/fake_platform.h"
#include "textio/output_statements.h"

namespace {

struct FailureCase {
  const char* name;
  double (*checked)(double);
  double argument;
  std::string report;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class MathFailureEnding : public testing::TestWithParam<FailureCase> {};

TEST_P(MathFailureEnding, ReportsClosesAndEndsWithThree) {
  const FailureCase& c = GetParam();
  testing_support::FakeRun run;
  run.platform().frames = {{"vaptab", 0x10, "props::checked_log", 50, "checked_math.h"}};
  const auto status = run.run([&] {
    app::install_math_failure_ending();
    textio::connect_unit(textio::console_unit(), "CON");
    textio::write_list_form(textio::console_unit(), "row");
    c.checked(c.argument);
  });
  props::set_math_failure_hook(nullptr);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 3u);
  EXPECT_EQ(run.platform().errors,
            c.report +
                "Image              PC        Routine            Line        Source             \r\n"
                "vaptab             00000010  props::checked_log          50  checked_math.h\r\n");
  EXPECT_EQ(run.platform().output, "row\r\n");  // the owed LF after the report
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryKind, MathFailureEnding,
    testing::Values(
        FailureCase{"ExpOverflow", props::checked_exp, 710.0, "\r\nrun-time error M6203: MATH\r\n- exp: OVERFLOW error\r\n"},
        FailureCase{"LogOfZero", props::checked_log, 0.0, "\r\nrun-time error M6202: MATH\r\n- log: SING error\r\n"},
        FailureCase{"LogOfANegative", props::checked_log, -1.0, "\r\nrun-time error M6201: MATH\r\n- log: DOMAIN error\r\n"},
        FailureCase{"SqrtOfANegative", props::checked_sqrt, -1.0,
                    "\r\nrun-time error M6201: MATH\r\n- sqrt: DOMAIN error\r\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
