// Wall time of whole runs that write a table from 2855 deg C to VAPTABV30.DOC.
// For each length of table (10, 100 and 480 rows): the program's dialog, the
// system-call floor, which makes the program's own system calls for that
// table and computes nothing, and cat copying the same bytes. For the
// longest complete table (480 rows) also the bare writer, which makes only
// the program's calls on the table file, and the same rows asked for on the
// command line, in the table format and as CSV, each into a file by its
// standard output. All take turns round after round, in a new order each
// round, so that the machine's noise falls on them alike; the medians and
// their ratios are printed.
//   whole_run_bench [rounds] [rows...]
// times the tables of the given row counts (by default all of them).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int default_rounds = 300;
constexpr int first_temperature = LONGEST_TABLE_T1;
constexpr const char* table_file = "VAPTABV30.DOC";

// A table that the program's dialog writes, with its system-call floor.
struct FloorTable {
  int rows;
  int last_temperature;
  const char* reference;  // the program's table file
  const char* floor;      // the floor's program
};
constexpr FloorTable floor_tables[] = {FLOOR_TABLES};

struct Contender {
  std::string name;
  std::vector<std::string> arguments;  // the program first
  std::string input;                   // standard input
  std::string output;                  // standard output, created or cut
  std::string result;                  // the file that holds what it wrote
  const std::string* table;            // the bytes of the result; none for CSV
  int csv_rows = 0;                    // the CSV's rows, under its heading
  std::vector<double> milliseconds{};
};

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "whole_run_bench: %s\n", why.c_str());
  std::exit(1);
}

// One run from the spawn to the reaped exit, in milliseconds. The streams
// are opened by the child, as a shell opens a redirection.
double timed_run(const Contender& contender) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, contender.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, contender.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  std::vector<char*> argv;
  for (const std::string& argument : contender.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    fail(std::string("cannot start ") + argv[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(contender.name + " did not end with 0");
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The contenders of one length of table, by their place in the list.
struct TableContenders {
  const FloorTable* table;
  std::string reference;
  std::size_t program, floor, cat;
};

// The floor tables to time: those named on the command line, else all.
std::vector<const FloorTable*> chosen_tables(int argc, char** argv) {
  std::vector<const FloorTable*> chosen;
  for (int k = 2; k < argc; ++k) {
    const int rows = std::atoi(argv[k]);
    const auto found = std::find_if(std::begin(floor_tables), std::end(floor_tables),
                                    [rows](const FloorTable& table) { return table.rows == rows; });
    if (found == std::end(floor_tables)) fail(std::string("no table of ") + argv[k] + " rows is built");
    chosen.push_back(&*found);
  }
  if (chosen.empty()) {
    for (const FloorTable& table : floor_tables) chosen.push_back(&table);
  }
  return chosen;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : default_rounds;
  if (rounds < 1) fail("the number of rounds must be at least 1");
  const std::vector<const FloorTable*> tables = chosen_tables(argc, argv);
  const std::string longest = contents(LONGEST_TABLE);
  if (longest.empty()) fail(std::string("no reference table at ") + LONGEST_TABLE);

  char directory[] = "/tmp/vaptab-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr || chdir(directory) != 0) fail("no temporary directory");

  // Reserved whole, so that the contenders' pointers to the references stay.
  std::vector<TableContenders> lengths;
  lengths.reserve(tables.size());
  std::vector<Contender> contenders;
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t longest_program = none;  // the dialog's run of the longest table
  for (const FloorTable* table : tables) {
    TableContenders& length = lengths.emplace_back(TableContenders{table, contents(table->reference), 0, 0, 0});
    if (length.reference.empty()) fail(std::string("no reference table at ") + table->reference);
    const std::string rows = std::to_string(table->rows);
    const std::string answers = "answers_" + rows;
    const std::string copy = "reference_" + rows + ".doc";
    std::ofstream(answers, std::ios::binary) << first_temperature << "\n" << table->last_temperature << "\n4\n1\n\n";
    std::ofstream(copy, std::ios::binary) << length.reference;

    const std::string of_rows = ", " + rows + " rows";
    length.program = contenders.size();
    contenders.push_back({"vaptab" + of_rows, {VAPTAB_BINARY}, answers, "/dev/null", table_file, &length.reference});
    length.floor = contenders.size();
    contenders.push_back(
        {"system-call floor" + of_rows, {table->floor}, answers, "/dev/null", table_file, &length.reference});
    length.cat = contenders.size();
    contenders.push_back({"cat" + of_rows, {"cat", copy}, "/dev/null", table_file, table_file, &length.reference});
    if (table->last_temperature == LONGEST_TABLE_T2) longest_program = length.program;
  }

  // The longest table also by the bare writer and from the command line.
  const std::size_t longest_runs = contenders.size();
  const std::string first = std::to_string(first_temperature);
  const std::string last = std::to_string(LONGEST_TABLE_T2);
  constexpr const char* csv_file = "steam.csv";
  const int longest_rows = (LONGEST_TABLE_T2 - LONGEST_TABLE_T1) / 10 + 1;
  if (longest_program != none) {
    contenders.push_back({"bare C writer", {BARE_WRITER}, "/dev/null", "/dev/null", table_file, &longest});
    contenders.push_back(
        {"vaptab FIRST LAST", {VAPTAB_BINARY, first, last}, "/dev/null", table_file, table_file, &longest});
    contenders.push_back({"vaptab --format=csv",
                          {VAPTAB_BINARY, "--format=csv", first, last},
                          "/dev/null",
                          csv_file,
                          csv_file,
                          nullptr,
                          longest_rows});
  }

  // A first round that is not counted brings every program into the cache.
  // Each round takes the contenders in a new order, so that none always
  // follows the same one and inherits the state it leaves behind.
  std::vector<std::size_t> order(contenders.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937 shuffling(20261220);
  for (int round = -1; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), shuffling);
    for (const std::size_t turn : order) {
      Contender& contender = contenders[turn];
      std::filesystem::remove(contender.result);
      const double milliseconds = timed_run(contender);
      const std::string result = contents(contender.result);
      if (contender.table != nullptr ? result != *contender.table
                                     : std::count(result.begin(), result.end(), '\n') != contender.csv_rows + 1) {
        fail(contender.name + " wrote another table");
      }
      if (round >= 0) contender.milliseconds.push_back(milliseconds);
    }
  }
  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);

  std::vector<double> medians;
  for (const Contender& contender : contenders) medians.push_back(median(contender.milliseconds));
  std::printf("Median wall time of %d interleaved runs each, from the start to the reaped exit:\n", rounds);
  for (std::size_t k = 0; k < contenders.size(); ++k) {
    std::printf("  %-42s %8.3f ms\n", contenders[k].name.c_str(), medians[k]);
  }

  if (longest_program != none) {
    std::printf("The longest complete table, %d to %d deg C: %d rows, %zu bytes in %s. Ratios:\n", LONGEST_TABLE_T1,
                LONGEST_TABLE_T2, longest_rows, longest.size(), table_file);
    // The dialog's run against cat, the bare writer and the system-call
    // floor; the same rows from the command line, as a table and as CSV.
    const std::size_t program = longest_program, floor = program + 1, cat = program + 2;
    const std::size_t bare = longest_runs, command_line = longest_runs + 1, csv = longest_runs + 2;
    const std::array<std::array<std::size_t, 2>, 6> pairs = {
        {{program, cat}, {program, bare}, {program, floor}, {cat, bare}, {command_line, program}, {csv, command_line}}};
    for (const auto& [a, b] : pairs) {
      const std::string label = contenders[a].name + " / " + contenders[b].name;
      std::printf("  %-58s %8.2f\n", label.c_str(), medians[a] / medians[b]);
    }
  }

  std::printf("The dialog's run by the length of the table, from %d deg C by 10:\n", first_temperature);
  std::printf("  %5s | %9s | %9s | %12s | %10s\n", "rows", "vaptab ms", "floor ms", "vaptab/floor", "vaptab/cat");
  for (const TableContenders& length : lengths) {
    const double program = medians[length.program];
    std::printf("  %5d | %9.3f | %9.3f | %12.2f | %10.2f\n", length.table->rows, program, medians[length.floor],
                program / medians[length.floor], program / medians[length.cat]);
  }
  return 0;
}
