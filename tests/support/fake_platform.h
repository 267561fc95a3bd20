// A platform held in memory, for tests: one fake of each concept
// (fake_files.h, fake_console.h, fake_control_events.h, fake_clock.h,
// fake_diagnostics.h, fake_program_runner.h), together in one object whose
// members a test sets and reads, and FakeRun, which installs it.
#pragma once

#include <functional>
#include <optional>

#include "tests/support/fake_clock.h"
#include "tests/support/fake_console.h"
#include "tests/support/fake_control_events.h"
#include "tests/support/fake_diagnostics.h"
#include "tests/support/fake_files.h"
#include "tests/support/fake_program_runner.h"
#include "textio/platform.h"

namespace testing_support {

class FakePlatform : public FakeFiles,
                     public FakeConsole,
                     public FakeClock,
                     public FakeControlEvents,
                     public FakeDiagnostics,
                     public FakeProgramRunner {
 public:
  FakePlatform()
      : FakeControlEvents(static_cast<FakeClock&>(*this)), FakeProgramRunner(static_cast<FakeFiles&>(*this)) {}
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  /// Whether the platform starts programs, and so has print jobs; false:
  /// as Windows', whose printer is its device alone.
  bool starts_programs = true;

  /// The concepts of this platform, to install or to hand to what takes a
  /// platform (a print job).
  textio::Platform parts() {
    return {.files = this,
            .console = this,
            .control_events = this,
            .clock = this,
            .diagnostics = this,
            .programs = starts_programs ? static_cast<textio::ProgramRunner*>(this) : nullptr};
  }
  operator textio::Platform() { return parts(); }
};

/// Installs a fresh FakePlatform and fresh units for one test, and
/// restores the real platform afterwards.
class FakeRun {
 public:
  FakeRun();
  ~FakeRun();
  FakeRun(const FakeRun&) = delete;
  FakeRun& operator=(const FakeRun&) = delete;

  FakePlatform& platform() { return platform_; }

  /// Runs `body` until the run ends, on the platform as the test has set
  /// it up; returns the exit status, or nullopt when `body` returned
  /// without ending the run.
  std::optional<std::uint32_t> run(const std::function<void()>& body);

 private:
  FakePlatform platform_;
  textio::Platform parts_ = platform_.parts();
};

}  // namespace testing_support
