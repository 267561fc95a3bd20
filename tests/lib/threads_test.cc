// Any number of threads at once, each with its own state: eight threads
// compute whole tables side by side, and every table is, bit for bit, the
// one computed alone beforehand. Under ThreadSanitizer this also shows that
// the library shares nothing between them.
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "lib/vaptab.h"
#include "tests/lib/lib_expect.h"

namespace {

// A table and what it came to.
struct Computed {
  vaptab_status status = VAPTAB_OK;
  size_t done = 0;
  std::vector<vaptab_row> rows;
  std::vector<double> p_set;
};

Computed compute(const vaptab_sequence& sequence) {
  Computed c;
  c.rows.assign(vaptab_table_size(&sequence), lib_test::filled_row(-7.0f));
  c.p_set.assign(c.rows.size(), -7.0);
  vaptab_state state = VAPTAB_STATE_INIT;
  c.status = vaptab_table(&state, &sequence, c.rows.data(), c.p_set.data(), c.rows.size(), &c.done);
  return c;
}

TEST(Threads, EightThreadsComputeTheTablesEachComputesAlone) {
  // Tables by temperature and by pressure, through the retained Z, and two
  // that end in a failure part-way.
  // clang-format off
  const vaptab_sequence sequences[8] = {
      {VAPTAB_BY_TEMPERATURE, 0, 1000000, 25},          // 40,001 rows, 0 to 1000 °C
      {VAPTAB_BY_TEMPERATURE, 360000, 400000, 1},       // all in the retained range after the first
      {VAPTAB_BY_TEMPERATURE, 2000000, 2800000, 20},    // exp overflow from 2713 °C
      {VAPTAB_BY_TEMPERATURE, -100000, 100000, 7},      // log domain at -93 °C
      {VAPTAB_BY_PRESSURE, 612, 22000000, 2500},        // 8,800 rows by pressure
      {VAPTAB_BY_TEMPERATURE, 2855000, 7653000, 150},
      {VAPTAB_BY_PRESSURE, 1000000, 19000000, 1000},
      {VAPTAB_BY_TEMPERATURE, -50000, 374150, 13},
  };
  // clang-format on
  Computed alone[8];
  for (int k = 0; k < 8; ++k) alone[k] = compute(sequences[k]);
  EXPECT_EQ(alone[2].status, VAPTAB_EXP_OVERFLOW);
  EXPECT_EQ(alone[3].status, VAPTAB_LOG_DOMAIN);

  Computed together[8];
  std::vector<std::thread> threads;
  for (int k = 0; k < 8; ++k) threads.emplace_back([&, k] { together[k] = compute(sequences[k]); });
  for (std::thread& thread : threads) thread.join();

  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(together[k].status, alone[k].status);
    EXPECT_EQ(together[k].done, alone[k].done);
    lib_test::expect_same_rows(together[k].rows, alone[k].rows);
    ASSERT_EQ(together[k].p_set, alone[k].p_set);
  }
}

}  // namespace
