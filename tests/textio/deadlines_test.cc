// Every wait of the shared code lasts its time on the platform's monotonic
// clock, however long each of its naps really lasts: on a system whose
// timer ticks coarsely (Windows' 15.6 ms), a nap of 1 ms lasts a whole
// tick, and a wait that counted its naps would last many times as long.
// The fake's clock moves only by its sleeps, each by the time asked for or
// by a whole tick when that is longer, so a wait ends at the first whole
// nap that reaches its length: exactly there with naps as asked, and at
// the length rounded up to whole ticks when every nap lasts a tick.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "tests/support/fake_platform.h"
#include "textio/destination_lock.h"
#include "textio/file_lock.h"
#include "textio/output_statements.h"
#include "textio/output_units.h"

namespace textio {
namespace {

using testing_support::FakePlatform;
using testing_support::FakeRun;

// A wait, run on the fake to its end.
struct WaitCase {
  const char* name;
  int length_milliseconds;                            // how long the wait lasts
  std::function<void(FakeRun&, FakePlatform&)> wait;  // runs it
};

struct DeadlineCase {
  WaitCase wait;
  int tick_milliseconds;     // how long a nap lasts at the least (0: as asked)
  int elapsed_milliseconds;  // the fake clock when the wait is over
};
void PrintTo(const DeadlineCase& c, std::ostream* os) { *os << c.wait.name << " tick " << c.tick_milliseconds; }

// The control-event thread waits half a second for a record being written
// (destination_lock.h), in naps of 1 ms.
const WaitCase record_being_written{"record_being_written", 500, [](FakeRun&, FakePlatform&) {
                                      DestinationLock lock;
                                      ASSERT_TRUE(lock.try_take());
                                      EXPECT_FALSE(lock.take_within(500));
                                    }};

// A console write that met a broken pipe waits 20 ms for a Ctrl+C, one
// that met EIO 200 ms for a hang-up (run_ending.cc), in naps of 5 ms; no
// event comes, and the write's own failure ends the run.
WaitCase console_write_failing_with(const char* name, int error, int length) {
  return {name, length, [error](FakeRun& run, FakePlatform& fake) {
            fake.write_failure = FakePlatform::WriteFailure{Files::standard_output, 0, error};
            const auto status = run.run([] {
              connect_unit(console_unit(), "CON");
              write_list_form(console_unit(), "title");
            });
            EXPECT_TRUE(status.has_value());
          }};
}
const WaitCase broken_pipe = console_write_failing_with("broken_pipe", EPIPE, 20);
const WaitCase hang_up = console_write_failing_with("hang_up", EIO, 200);

// The table file's lock, held by another, is waited for in silence for
// 200 ms (file_lock.h), in naps of 10 ms, then the wait is told.
const WaitCase table_file_lock{"table_file_lock", silent_lock_wait_milliseconds, [](FakeRun&, FakePlatform& fake) {
                                 fake.lock_held_by_another = true;
                                 const OpenResult opened = fake.open_read_write_create("VAPTABV30.DOC");
                                 ASSERT_GE(opened.fd, 0);
                                 EXPECT_EQ(lock_table_file(opened.fd, "VAPTABV30.DOC", " waits"), 0);
                                 EXPECT_EQ(fake.errors, "vaptab: VAPTABV30.DOC waits\r\n");
                               }};

class WaitByTheClock : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(WaitByTheClock, LastsItsLengthWhateverANapLasts) {
  const DeadlineCase& c = GetParam();
  FakeRun run;
  FakePlatform& fake = run.platform();
  fake.sleep_tick = std::chrono::milliseconds(c.tick_milliseconds);
  c.wait.wait(run, fake);
  EXPECT_EQ(fake.clock, std::chrono::milliseconds(c.elapsed_milliseconds));
}

// With 16 ms ticks: 500 ms is 31.25 ticks, so 32 (512 ms); 20 ms is 2
// ticks (32 ms); 200 ms is 12.5 ticks, so 13 (208 ms).
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitByTheClock,
    ::testing::Values(DeadlineCase{record_being_written, 0, 500}, DeadlineCase{record_being_written, 16, 512},
                      DeadlineCase{broken_pipe, 0, 20}, DeadlineCase{broken_pipe, 16, 32},
                      DeadlineCase{hang_up, 0, 200}, DeadlineCase{hang_up, 16, 208},
                      DeadlineCase{table_file_lock, 0, 200}, DeadlineCase{table_file_lock, 16, 208}),
    [](const auto& info) {
      return std::string(info.param.wait.name) + "_tick_" + std::to_string(info.param.tick_milliseconds);
    });
// clang-format on

}  // namespace
}  // namespace textio
