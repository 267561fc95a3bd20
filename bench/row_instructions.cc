// Runs the table rows of bench/table_rows.h `tables` times, for counting
// the instructions of a row under valgrind (bench/row_instructions.sh);
// without an argument it prints the rows of one table:
//   row_instructions [tables]
#include <cstdio>
#include <cstdlib>

#include "bench/table_rows.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("%d\n", bench::rows_per_table);
    return 0;
  }
  const long tables = std::strtol(argv[1], nullptr, 10);
  // Every value goes into the sum, so that no routine can be left out.
  double sum = 0;
  for (long i = 0; i < tables; ++i) {
    bench::table_rows([&](const bench::Row& row) { sum += row.P_MPa + row.P_kgf + row.v1 + row.density; });
  }
  std::printf("%.9g\n", sum);
  return 0;
}
