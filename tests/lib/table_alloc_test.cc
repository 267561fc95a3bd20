// Tables into arrays of the library's allocating: the rows of vaptab_table,
// the pressures asked for by pressure only, and a table too large for any
// memory coming back as a status, nothing left allocated.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/vaptab.h"
#include "tests/lib/lib_expect.h"

namespace {

using lib_test::same_row;

TEST(TableAlloc, HoldsTheRowsOfTheTable) {
  struct Case {
    vaptab_sequence sequence;
    vaptab_status status;
    size_t done;
  };
  const Case cases[] = {
      {{VAPTAB_BY_TEMPERATURE, 0, 370000, 10000}, VAPTAB_OK, 38},
      {{VAPTAB_BY_PRESSURE, 500000, 5000000, 500000}, VAPTAB_OK, 10},
      {{VAPTAB_BY_TEMPERATURE, 2700000, 2800000, 10000}, VAPTAB_EXP_OVERFLOW, 2},  // the rows before it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence.first);
    const bool by_pressure = c.sequence.basis == VAPTAB_BY_PRESSURE;
    std::vector<vaptab_row> expected(vaptab_table_size(&c.sequence));
    std::vector<double> expected_p_set(expected.size());
    vaptab_state state = VAPTAB_STATE_INIT;
    size_t done = 0;
    ASSERT_EQ(vaptab_table(&state, &c.sequence, expected.data(), expected_p_set.data(), expected.size(), &done),
              c.status);
    vaptab_row* rows = nullptr;
    double* p_set = nullptr;
    vaptab_state alloc_state = VAPTAB_STATE_INIT;
    done = 12345;
    ASSERT_EQ(vaptab_table_alloc(&alloc_state, &c.sequence, &rows, &p_set, &done), c.status);
    ASSERT_EQ(done, c.done);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(p_set != nullptr, by_pressure);
    for (size_t k = 0; k < done; ++k) {
      EXPECT_TRUE(same_row(rows[k], expected[k])) << "row " << k;
      if (by_pressure) {
        EXPECT_EQ(p_set[k], expected_p_set[k]) << "row " << k;
      }
    }
    EXPECT_EQ(std::memcmp(&alloc_state, &state, sizeof state), 0);
    vaptab_free(rows);
    vaptab_free(p_set);
  }
  vaptab_free(nullptr);
}

TEST(TableAlloc, ATableBeyondAnyMemoryIsOutOfMemoryAndNothingIsLeft) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators end the process where operator new would throw";
#endif
  // 2·10^12 + 1 rows, 48 TB of them: operator new throws std::bad_alloc,
  // which the library's boundary turns into its status.
  const vaptab_sequence huge{VAPTAB_BY_TEMPERATURE, -1000000000000, 1000000000000, 1};
  ASSERT_EQ(vaptab_table_size(&huge), 2000000000001u);
  vaptab_row* rows = reinterpret_cast<vaptab_row*>(&rows);
  double* p_set = reinterpret_cast<double*>(&p_set);
  vaptab_state state = VAPTAB_STATE_INIT;
  size_t done = 12345;
  EXPECT_EQ(vaptab_table_alloc(&state, &huge, &rows, &p_set, &done), VAPTAB_OUT_OF_MEMORY);
  EXPECT_EQ(rows, nullptr);
  EXPECT_EQ(p_set, nullptr);
  EXPECT_EQ(done, 0u);
}

TEST(TableAlloc, ArgumentsThatCannotMakeATableAllocateNothing) {
  const vaptab_sequence valid{VAPTAB_BY_TEMPERATURE, 0, 100000, 10000};
  const vaptab_sequence no_step{VAPTAB_BY_TEMPERATURE, 0, 100000, 0};
  const vaptab_sequence no_rows{VAPTAB_BY_TEMPERATURE, 100000, 0, 10000};
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row* rows = reinterpret_cast<vaptab_row*>(&rows);
  size_t done = 12345;
  EXPECT_EQ(vaptab_table_alloc(&state, &no_step, &rows, nullptr, &done), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(rows, nullptr);
  EXPECT_EQ(vaptab_table_alloc(nullptr, &valid, &rows, nullptr, &done), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_table_alloc(&state, nullptr, &rows, nullptr, &done), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_table_alloc(&state, &valid, nullptr, nullptr, &done), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(vaptab_table_alloc(&state, &no_rows, &rows, nullptr, &done), VAPTAB_OK);
  EXPECT_EQ(rows, nullptr);
  EXPECT_EQ(done, 0u);
}

}  // namespace
