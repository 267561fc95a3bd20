// The whole dialog and table on arbitrary input, through the replaceable
// platform: every run ends through one of the defined endings, with output
// bounded by the input, and a table file of whole records only.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "app/dialog.h"
#include "app/math_failure_ending.h"
#include "app/run_values.h"
#include "app/table_writer.h"
#include "tests/support/fake_platform.h"

namespace {

constexpr std::uint32_t severe = 0xC0000000u;
const std::set<std::uint32_t> defined_endings = {
    0, 3, severe + 24, severe + 28, severe + 29, severe + 38, severe + 39, severe + 64,
};

// The longest table holds 1000 rows of 80 bytes and its page titles; every
// answer line brings back at most one menu.
constexpr std::size_t table_bound = 200000;
constexpr std::size_t per_input_byte = 1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  testing_support::FakeRun run;
  testing_support::FakePlatform& platform = run.platform();
  const std::uint8_t flags = data[0];
  platform.input_is_terminal = (flags & 1) != 0;
  if ((flags & 2) != 0) platform.input_error = 5;  // EIO once the bytes are used up
  if ((flags & 4) != 0) {
    // The console or the file refuses a write somewhere along the run.
    const int fd = (flags & 8) != 0 ? 1 : 10;
    platform.write_failure = testing_support::FakePlatform::WriteFailure{fd, std::size_t{data[1]} * 64, 28};
  }
  if ((flags & 16) != 0) platform.max_write = 1 + data[1] % 7;
  platform.input.assign(reinterpret_cast<const char*>(data) + 2, size - 2);

  const auto status = run.run([] {
    app::install_math_failure_ending();
    app::RunValues values;
    app::run_dialog(values);
    app::write_table(app::whole_degrees(values.T1, values.T2));
  });
  if (!status || defined_endings.count(*status) == 0) std::abort();
  if (platform.output.size() > table_bound + per_input_byte * size) std::abort();
  for (const auto& [path, content] : platform.files) {
    // The file holds whole records only, also when its own write was refused
    // part-way: it ends at a record's CR or at the LF behind it.
    if (!content.empty() && content.back() != '\r' && content.back() != '\n') std::abort();
    if (content.size() > table_bound) std::abort();
  }
  return 0;
}
