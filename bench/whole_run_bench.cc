// Wall time of a whole run that writes the longest complete table to
// VAPTABV30.DOC: the program itself, cat copying the same bytes, and the bare
// writer, which makes only the program's own file system calls for them;
// then the same rows asked for on the command line, in the table format and
// as CSV, each into a file by its standard output. All take turns round
// after round, so that the machine's noise falls on them alike; the medians
// and their ratios are printed.
//   whole_run_bench [rounds]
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
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int default_rounds = 300;
constexpr const char* table_file = "VAPTABV30.DOC";

struct Contender {
  const char* name;
  std::vector<std::string> arguments;  // the program first
  const char* input;                   // standard input
  const char* output;                  // standard output, created or cut
  const char* result;                  // the file that holds what it wrote
  bool writes_the_table;               // the result is the table file's bytes, else CSV
  std::vector<double> milliseconds;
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
  posix_spawn_file_actions_addopen(&actions, 0, contender.input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, contender.output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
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
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(std::string(contender.name) + " did not end with 0");
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : default_rounds;
  if (rounds < 1) fail("the number of rounds must be at least 1");
  const std::string reference = contents(LONGEST_TABLE);
  if (reference.empty()) fail(std::string("no reference table at ") + LONGEST_TABLE);

  char directory[] = "/tmp/vaptab-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr || chdir(directory) != 0) fail("no temporary directory");
  {
    std::ofstream answers("answers", std::ios::binary);
    answers << LONGEST_TABLE_T1 << "\n" << LONGEST_TABLE_T2 << "\n4\n1\n\n";
    std::ofstream copy("reference.doc", std::ios::binary);
    copy << reference;
  }

  const std::string first = std::to_string(LONGEST_TABLE_T1);
  const std::string last = std::to_string(LONGEST_TABLE_T2);
  constexpr const char* csv_file = "steam.csv";
  std::array<Contender, 5> contenders = {{
      {"vaptab", {VAPTAB_BINARY}, "answers", "/dev/null", table_file, true, {}},
      {"cat", {"cat", "reference.doc"}, "/dev/null", table_file, table_file, true, {}},
      {"bare C writer", {BARE_WRITER}, "/dev/null", "/dev/null", table_file, true, {}},
      {"vaptab FIRST LAST", {VAPTAB_BINARY, first, last}, "/dev/null", table_file, table_file, true, {}},
      {"vaptab --format=csv", {VAPTAB_BINARY, "--format=csv", first, last}, "/dev/null", csv_file, csv_file,
       false, {}},
  }};
  const int rows = (LONGEST_TABLE_T2 - LONGEST_TABLE_T1) / 10 + 1;

  // A first round that is not counted brings every program into the cache.
  for (int round = -1; round < rounds; ++round) {
    for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
      Contender& contender = contenders[(static_cast<std::size_t>(round + 1) + turn) % contenders.size()];
      std::filesystem::remove(contender.result);
      const double milliseconds = timed_run(contender);
      const std::string result = contents(contender.result);
      if (contender.writes_the_table ? result != reference
                                     : std::count(result.begin(), result.end(), '\n') != rows + 1) {
        fail(std::string(contender.name) + " wrote another table");
      }
      if (round >= 0) contender.milliseconds.push_back(milliseconds);
    }
  }
  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);

  std::printf("The longest complete table, %d to %d deg C: %d rows, %zu bytes in %s\n", LONGEST_TABLE_T1,
              LONGEST_TABLE_T2, rows, reference.size(), table_file);
  std::printf("Median wall time of %d interleaved runs each, from the start to the reaped exit:\n", rounds);
  std::array<double, contenders.size()> medians{};
  for (std::size_t k = 0; k < contenders.size(); ++k) {
    medians[k] = median(contenders[k].milliseconds);
    std::printf("  %-42s %8.3f ms\n", contenders[k].name, medians[k]);
  }
  std::printf("Ratios:\n");
  // The dialog's run against cat and the floor; the same rows from the
  // command line, as a table and as CSV.
  constexpr std::array<std::array<std::size_t, 2>, 5> pairs = {{{0, 1}, {0, 2}, {1, 2}, {3, 0}, {4, 3}}};
  for (const auto& [a, b] : pairs) {
    const std::string label = std::string(contenders[a].name) + " / " + contenders[b].name;
    std::printf("  %-42s %8.2f\n", label.c_str(), medians[a] / medians[b]);
  }
  return 0;
}
