// The library's array call beside the three property routines called
// directly in a loop, for the same 1,000,000 temperatures, those of
// numpy.arange(0, 1000, 0.001, dtype=numpy.float32): each writes every row
// into an array of rows. In turns, in a new order each round; the medians,
// the fastest rounds and the ratio array/loop are printed.
//   library_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lib/vaptab.h"
#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_pressure.h"

namespace {

constexpr int default_rounds = 15;
constexpr std::size_t count = 1000000;

template <typename Body>
double seconds_of(Body body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The routines for each temperature in order, as a table computes them.
void direct_loop(const std::vector<float>& temperatures, std::vector<vaptab_row>& rows) {
  props::LiquidVolumeState state;
  for (std::size_t k = 0; k < temperatures.size(); ++k) {
    vaptab_row& row = rows[k];
    row.t_C = temperatures[k];
    float P_bar = 0.0f;
    props::saturation_pressure(row.t_C, P_bar, row.p_MPa, row.p_kgf_m2);
    props::saturated_liquid_volume(state, row.t_C, row.p_MPa, row.v1_m3_kg);
    props::saturated_vapour_volume(row.t_C, row.p_MPa, row.v2_m3_kg);
    row.rho2_kg_m3 = props::narrowed(1.0 / double(row.v2_m3_kg));
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : default_rounds;
  // numpy's arange of float32 fills start + i·delta in single precision.
  std::vector<float> temperatures(count);
  for (std::size_t i = 0; i < count; ++i) temperatures[i] = 0.0f + float(i) * 0.001f;
  std::vector<vaptab_row> loop_rows(count), array_rows(count);

  struct Contender {
    std::string name;
    std::function<void()> run;
    std::vector<double> seconds{};
  };
  std::vector<Contender> contenders;
  contenders.push_back({"routines in a loop", [&] { direct_loop(temperatures, loop_rows); }});
  contenders.push_back({"vaptab_saturation_array", [&] {
                          vaptab_state state = VAPTAB_STATE_INIT;
                          size_t done = 0;
                          if (vaptab_saturation_array(&state, temperatures.data(), count, array_rows.data(), &done) !=
                              VAPTAB_OK) {
                            std::fprintf(stderr, "library_bench: the array call failed at row %zu\n", done);
                            std::exit(1);
                          }
                        }});
  std::mt19937 order_seed(20261220);
  std::vector<std::size_t> order{0, 1};
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), order_seed);
    for (std::size_t k : order) contenders[k].seconds.push_back(seconds_of(contenders[k].run));
  }
  if (std::memcmp(loop_rows.data(), array_rows.data(), count * sizeof(vaptab_row)) != 0) {
    std::fprintf(stderr, "library_bench: the array call's rows are not the loop's\n");
    return 1;
  }
  std::printf("1,000,000 rows at numpy.arange(0, 1000, 0.001, float32), %d rounds\n", rounds);
  for (const Contender& c : contenders) {
    std::printf("  %-26s median %8.2f ms  fastest %8.2f ms  %6.1f ns a row\n", c.name.c_str(), median(c.seconds) * 1e3,
                *std::min_element(c.seconds.begin(), c.seconds.end()) * 1e3, median(c.seconds) / count * 1e9);
  }
  std::printf("  array call / loop: %.3f (medians)\n", median(contenders[1].seconds) / median(contenders[0].seconds));
}
