/*
 * Brackets a test with resets of the units, keyboard and ending state, and turns a thrown
 * ProcessEnded into an exit status.
 */
#include "tests/support/fake_platform.h"

#include "textio/keyboard_input.h"
#include "textio/output_units.h"
#include "textio/run_ending.h"

namespace testing_support {

FakeRun::FakeRun() {
  textio::install_platform(&parts_);
  textio::install_run_endings();
  textio::unit_table::reset();
  textio::reset_keyboard_for_test();
  textio::reset_ending_for_test();
}

FakeRun::~FakeRun() {
  textio::unit_table::reset();
  textio::reset_keyboard_for_test();
  textio::reset_ending_for_test();
  textio::install_platform(nullptr);
}

std::optional<std::uint32_t> FakeRun::run(const std::function<void()>& body) {
  // Built again because the test may have cleared starts_programs since construction, which makes
  // programs null.
  parts_ = platform_.parts();
  try {
    body();
  } catch (const ProcessEnded& ended) {
    return ended.status;
  }
  return std::nullopt;
}

}  // namespace testing_support
