// Tables of many rows asked for on the command line, each beside the loop
// that calls the three property routines for the same temperatures and
// writes nothing:
//   - every 0.001 °C from 0 to 1000 °C (1,000,001 rows) as CSV, as CSV with
//     --exact and in the table format, into a file by standard output (CSV
//     and the table into /dev/null too), and
//     as CSV of all columns beside the loop with the energy values too;
//   - every 0.0001 MPa from 0.001 to 22 MPa (219,991 rows) by pressure, as
//     CSV, beside the routines called for its saturation temperatures
//     (found beforehand), and the search for those temperatures alone;
//   - the peak resident memory of a table of 2,700,001 rows against one of
//     10 rows.
// Each contender runs `rounds` times, in a new order each round; the
// medians and their ratios to the loop are printed, and the fastest rounds'
// ratios, which a busy machine disturbs least.
//   many_rows_bench [rounds]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_energies.h"
#include "props/saturation_pressure.h"
#include "props/saturation_temperature.h"

extern char** environ;

namespace {

constexpr int default_rounds = 5;

// What a run of the program took.
struct Run {
  double seconds = 0;
  long peak_kib = 0;  // the child's peak resident memory
};

// Runs the program with `arguments`, its standard output the file `output`.
// A file left by an earlier run is removed before the clock starts: the
// truncation of its pages would otherwise be timed as part of this run, so
// that a short table after a long one would pay for the long one's file.
Run run_program(const std::vector<std::string>& arguments, const std::string& output) {
  if (output != "/dev/null") std::filesystem::remove(output);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(VAPTAB_BINARY));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, VAPTAB_BINARY, &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "vaptab ended with status %d\n", status);
    std::exit(1);
  }
  return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

template <typename Body>
double seconds_of(Body body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The routines for each temperature, in order, as a table computes them,
// with the energy values too when asked; the sum keeps the compiler from
// dropping the work.
template <bool with_energies>
float routines_for(const std::vector<float>& temperatures) {
  props::LiquidVolumeState state;
  float sum = 0.0f;
  for (const float T : temperatures) {
    float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f, v1 = 0.0f, v2 = 0.0f;
    props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
    props::saturated_liquid_volume(state, T, P_MPa, v1);
    props::saturated_vapour_volume(T, P_MPa, v2);
    sum += P_kgf + v1 + props::narrowed(1.0 / double(v2));
    if constexpr (with_energies) {
      const props::SaturationEnergies e = props::saturation_energies(T, P_MPa);
      sum += e.h2 + e.hfg + e.s1 + e.s2 + e.u1 + e.u2;
    }
  }
  return sum;
}

struct Contender {
  std::string name;
  std::function<double()> round;  // seconds of one round
  std::vector<double> seconds{};
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : default_rounds;
  const std::filesystem::path directory = std::filesystem::temp_directory_path() / "vaptab-many-rows-bench";
  std::filesystem::create_directories(directory);
  const std::string output = (directory / "table.out").string();

  std::vector<float> by_degree;  // 0 to 1000 °C by 0.001
  for (std::int64_t k = 0; k <= 1000000; ++k) by_degree.push_back(props::narrowed(double(k) / 1000.0));
  std::vector<double> pressures;  // 0.001 to 22 MPa by 0.0001
  for (std::int64_t k = 1000; k <= 22000000; k += 100) pressures.push_back(double(k) / 1e6);
  std::vector<float> saturation;
  for (const double p : pressures) saturation.push_back(props::saturation_temperature(p));

  volatile float sink = 0.0f;
  const auto program = [&](std::vector<std::string> arguments) {
    return [arguments, &output] { return run_program(arguments, output).seconds; };
  };
  // The same into /dev/null: the program's own work without the file's.
  const auto program_to_null = [&](std::vector<std::string> arguments) {
    return [arguments] { return run_program(arguments, "/dev/null").seconds; };
  };
  std::vector<Contender> contenders;
  contenders.push_back(
      {"loop, 1,000,001 temperatures", [&] { return seconds_of([&] { sink = routines_for<false>(by_degree); }); }});
  contenders.push_back({"csv", program({"--format=csv", "--step=0.001", "0", "1000"})});
  contenders.push_back({"csv --exact", program({"--format=csv", "--exact", "--step=0.001", "0", "1000"})});
  contenders.push_back({"table", program({"--step=0.001", "0", "1000"})});
  contenders.push_back({"csv to /dev/null", program_to_null({"--format=csv", "--step=0.001", "0", "1000"})});
  contenders.push_back({"table to /dev/null", program_to_null({"--step=0.001", "0", "1000"})});
  contenders.push_back(
      {"loop with the energy values", [&] { return seconds_of([&] { sink = routines_for<true>(by_degree); }); }});
  contenders.push_back({"csv --columns=all", program({"--format=csv", "--columns=all", "--step=0.001", "0", "1000"})});
  contenders.push_back({"loop, 219,991 saturation temperatures",
                        [&] { return seconds_of([&] { sink = routines_for<false>(saturation); }); }});
  contenders.push_back({"the search alone", [&] {
                          return seconds_of([&] {
                            float sum = 0.0f;
                            for (const double p : pressures) sum += props::saturation_temperature(p);
                            sink = sum;
                          });
                        }});
  contenders.push_back({"--pressure csv", program({"--pressure", "--format=csv", "--step=0.0001", "0.001", "22"})});

  std::mt19937 shuffle(20261221);
  std::vector<std::size_t> order(contenders.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::shuffle(order.begin(), order.end(), shuffle);
    for (const std::size_t k : order) contenders[k].seconds.push_back(contenders[k].round());
  }

  std::printf("%d rounds: median, rows per second, and against its loop the median and the fastest round\n", rounds);
  const std::size_t pressure_start = 8;  // the contenders by pressure
  for (std::size_t k = 0; k < contenders.size(); ++k) {
    const std::size_t loop = k >= pressure_start ? pressure_start : 0;
    const double seconds = median(contenders[k].seconds);
    const double rows = k >= pressure_start ? double(pressures.size()) : double(by_degree.size());
    std::printf("  %-40s %8.3f s  %7.2f M rows/s  %5.2fx  %5.2fx\n", contenders[k].name.c_str(), seconds,
                rows / seconds / 1e6, seconds / median(contenders[loop].seconds),
                fastest(contenders[k].seconds) / fastest(contenders[loop].seconds));
  }

  const Run small = run_program({"--format=csv", "0", "90"}, output);
  const Run large = run_program({"--format=csv", "--step=0.001", "0", "2700"}, output);
  std::printf("peak resident memory: 10 rows %ld KiB, 2,700,001 rows %ld KiB, difference %ld KiB\n", small.peak_kib,
              large.peak_kib, large.peak_kib - small.peak_kib);
  std::filesystem::remove_all(directory);
}
