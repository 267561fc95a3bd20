#include "props/saturation_temperature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

#include "props/saturation_line_inverse.h"
#include "props/saturation_pressure.h"
#include "props/saturation_stretches.h"
#include "tests/props/float_bits.h"

namespace {

using props::saturation_temperature;
using props_test::same_single;

float P_MPa_at(float T) {
  float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
  props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
  return P_MPa;
}

float next_up(float T) { return std::nextafter(T, 1e9f); }

using Index = std::uint32_t;
constexpr Index first = std::bit_cast<Index>(props::lowest_saturation_temperature);
constexpr Index last = std::bit_cast<Index>(props::highest_saturation_temperature);

float temperature_at(Index index) { return std::bit_cast<float>(index); }
double pressure_at(Index index) { return double(P_MPa_at(temperature_at(index))); }

// The search as it stood before it started from a guess: bisection over
// the whole range, then every single of the window, upwards, taking only a
// strictly nearer value. Its results are the search's, bit for bit.
float reference_saturation_temperature(double p_MPa) {
  if (std::isnan(p_MPa)) return std::numeric_limits<float>::quiet_NaN();
  Index low = first;
  Index high = last;
  if (pressure_at(first) > p_MPa) {
    high = first;
  } else if (pressure_at(last) <= p_MPa) {
    low = last;
  } else {
    while (high - low > 1) {
      const Index middle = low + (high - low) / 2;
      (pressure_at(middle) <= p_MPa ? low : high) = middle;
    }
  }
  const double window_start = double(temperature_at(low)) - props::saturation_fall_back_reach;
  const double window_end = double(temperature_at(high)) + props::saturation_fall_back_reach;
  Index index = low;
  while (index > first && double(temperature_at(index - 1)) >= window_start) --index;
  Index nearest = index;
  double nearest_distance = std::fabs(pressure_at(index) - p_MPa);
  for (++index; index <= last && double(temperature_at(index)) <= window_end; ++index) {
    const double distance = std::fabs(pressure_at(index) - p_MPa);
    if (distance < nearest_distance) {
      nearest = index;
      nearest_distance = distance;
    }
  }
  return temperature_at(nearest);
}

// The single nearest to p among the singles from `low` to `high`, compared
// in double, the lower of two equally near: the rule, by brute force.
float nearest_by_scan(double p, float low, float high) {
  float nearest = low;
  double nearest_distance = std::fabs(double(P_MPa_at(low)) - p);
  for (float T = next_up(low); T <= high; T = next_up(T)) {
    const double distance = std::fabs(double(P_MPa_at(T)) - p);
    if (distance < nearest_distance) {
      nearest = T;
      nearest_distance = distance;
    }
  }
  return nearest;
}

// The search leans on this: two temperatures of the range farther apart
// than the reach give strictly ordered pressures. Checked for every single
// of the range, with a running maximum of the pressures that lie more than
// the reach below the current temperature.
TEST(SaturationFallBack, NoTemperatureFallsBackFartherThanTheReach) {
  // The pressures of the singles still within the reach of the current one.
  constexpr std::size_t ring = 1u << 16;
  std::vector<float> recent(ring);
  float maximum_below = -1.0f;   // of every single more than the reach below
  std::uint32_t behind = first;  // the next single to leave the reach
  std::uint64_t violations = 0;
  for (std::uint32_t b = first; b <= last; ++b) {
    const float Tb = std::bit_cast<float>(b);
    const float Pb = P_MPa_at(Tb);
    recent[b % ring] = Pb;
    while (double(std::bit_cast<float>(behind)) < double(Tb) - props::saturation_fall_back_reach) {
      ASSERT_LT(b - behind, ring) << "the reach spans more singles than the ring holds";
      maximum_below = std::max(maximum_below, recent[behind % ring]);
      ++behind;
    }
    if (!(maximum_below < Pb)) {
      if (++violations <= 5) ADD_FAILURE() << "a pressure below " << Tb << " °C reaches " << maximum_below;
    }
  }
  EXPECT_EQ(violations, 0u);
}

// The search of the window bisects over stretches of singles and leans on
// what props/saturation_stretches.h states, checked here for every single
// of the range against the one below it: each rounded power of u only
// shrinks, so that the singles sharing a set of powers are one stretch, and
// P_MPa never falls from one single to the next where both share their
// powers, nor anywhere from saturation_monotonic_from on.
TEST(SaturationStretches, NoSingleFallsBackWithinAStretch) {
  constexpr Index monotonic_from = std::bit_cast<Index>(props::saturation_monotonic_from);
  props::SaturationPowers below = props::saturation_powers(temperature_at(first));
  float P_below = P_MPa_at(temperature_at(first));
  std::uint64_t growing_powers = 0, fall_backs = 0;
  for (Index index = first + 1; index <= last; ++index) {
    const float T = temperature_at(index);
    const props::SaturationPowers powers = props::saturation_powers(T);
    const float P = P_MPa_at(T);
    if (powers.u2 > below.u2 || powers.u3 > below.u3 || powers.u4 > below.u4 || powers.u5 > below.u5) {
      if (++growing_powers <= 5) ADD_FAILURE() << "a power grows at " << T << " °C";
    }
    if ((powers == below || index - 1 >= monotonic_from) && P < P_below) {
      if (++fall_backs <= 5)
        ADD_FAILURE() << std::setprecision(9) << "P_MPa falls back within a stretch at " << T << " °C";
    }
    below = powers;
    P_below = P;
  }
  EXPECT_EQ(growing_powers, 0u);
  EXPECT_EQ(fall_backs, 0u);
}

TEST(SaturationFallBack, TheRangeEndsHoldTheLowestAndHighestPressures) {
  // At 374.15 °C the single sum with T0 is Tc exactly: u is 0, ln β is 0,
  // and the pressure is pc, 221.2 bar.
  EXPECT_TRUE(same_single(props::highest_saturation_pressure(), float(221.2 * double(0.1f))));
  EXPECT_TRUE(same_single(props::lowest_saturation_pressure(), P_MPa_at(0.01f)));
  // Beyond the ends the routine goes on falling and rising.
  EXPECT_LT(P_MPa_at(0.0f), props::lowest_saturation_pressure());
  EXPECT_GT(P_MPa_at(next_up(374.15f)), props::highest_saturation_pressure());
}

// Stretches of singles; the pressures asked for are every value the
// routine gives in the middle of the stretch, the midpoints between
// neighbouring values (a tie: the lower temperature wins) and values just
// beside them. The scan covers the stretch, which reaches well beyond the
// search's window for each of these pressures.
struct Stretch {
  const char* name;
  float middle;
  double half_width;  // °C of the middle part whose values are asked for
};
void PrintTo(const Stretch& s, std::ostream* os) { *os << s.name; }

class AgainstAScan : public testing::TestWithParam<Stretch> {};

TEST_P(AgainstAScan, TheSearchFindsTheNearestSingleAndTheLowerOfTwo) {
  const Stretch& s = GetParam();
  const double margin = 3 * props::saturation_fall_back_reach;
  const float low = std::max(props::lowest_saturation_temperature, float(s.middle - s.half_width - margin));
  const float high = std::min(props::highest_saturation_temperature, float(s.middle + s.half_width + margin));
  std::vector<double> values;
  for (float T = std::max(low, float(s.middle - s.half_width)); T <= float(s.middle + s.half_width); T = next_up(T)) {
    values.push_back(P_MPa_at(T));
    if (T == props::highest_saturation_temperature) break;
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  ASSERT_GE(values.size(), 2u);
  std::vector<double> pressures;
  for (std::size_t k = 0; k < values.size(); ++k) {
    pressures.push_back(values[k]);
    if (k + 1 < values.size()) pressures.push_back((values[k] + values[k + 1]) / 2);  // exact in double
    pressures.push_back(std::nextafter(values[k], 0.0));
    pressures.push_back(std::nextafter(values[k], 1e9));
  }
  // Sparse over the values, so that a stretch of thousands costs seconds.
  const std::size_t stride = std::max<std::size_t>(1, pressures.size() / 400);
  int checked = 0;
  for (std::size_t k = 0; k < pressures.size(); k += stride) {
    const double p = pressures[k];
    SCOPED_TRACE(testing::Message() << "p = " << std::hexfloat << p);
    ASSERT_TRUE(same_single(saturation_temperature(p), nearest_by_scan(p, low, high)));
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// Near 0.01 °C some 3,000 neighbouring singles give one value; below 4 °C
// the routine falls back by up to two units in the last place.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Stretches, AgainstAScan,
    testing::Values(Stretch{"at_the_triple_point", 0.01f, 1.5e-5},
                    Stretch{"a_plateau_above_it", 0.0102f, 8e-6},
                    Stretch{"at_2_C", 2.0f, 1e-4},
                    Stretch{"at_3_9_C", 3.9f, 1e-4},
                    Stretch{"at_50_C", 50.0f, 2e-4},
                    Stretch{"at_100_C", 100.0f, 4e-4},
                    Stretch{"at_350_C", 350.0f, 1e-3},
                    Stretch{"at_the_critical_point", 374.15f, 1e-3}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A pressure written with six decimals whose nearest single is what the
// routine gives at a whole temperature finds that temperature exactly.
TEST(SaturationTemperature, OfTheSixDecimalsOfAWholeDegreesPressureIsThatDegree) {
  for (const float T : {300.0f, 350.0f, 360.0f, 370.0f}) {
    const float P = P_MPa_at(T);
    char six_decimals[32];
    std::snprintf(six_decimals, sizeof six_decimals, "%.6f", double(P));
    const double p = std::strtod(six_decimals, nullptr);
    SCOPED_TRACE(six_decimals);
    ASSERT_TRUE(same_single(float(p), P)) << "six decimals do not identify the single here";
    EXPECT_TRUE(same_single(saturation_temperature(p), T));
  }
  // P_MPa at 350 °C, as the routine's edge cases give it.
  EXPECT_TRUE(same_single(saturation_temperature(16.535126), 350.0f));
}

// Beyond the range's pressures the nearest single is an end of the range;
// NaN has none.
TEST(SaturationTemperature, OutsideTheRangeGivesItsEnds) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double p;
    float T;
  };
  const float lowest = props::lowest_saturation_temperature;
  const float highest = props::highest_saturation_temperature;
  for (const Case& c : {Case{0.0, lowest}, Case{-0.0, lowest}, Case{1e-9, lowest}, Case{0.0006, lowest},
                        Case{-1.0, lowest}, Case{-infinity, lowest}, Case{22.2, highest}, Case{30.0, highest},
                        Case{100.0, highest}, Case{1e9, highest}, Case{infinity, highest}}) {
    SCOPED_TRACE(testing::Message() << "p = " << c.p);
    EXPECT_TRUE(same_single(saturation_temperature(c.p), c.T));
    EXPECT_TRUE(same_single(reference_saturation_temperature(c.p), c.T));
  }
  EXPECT_TRUE(std::isnan(saturation_temperature(std::nan(""))));
  // 22.12 itself lies just below P_MPa at 374.15 °C, 22.1200008.
  EXPECT_TRUE(same_single(saturation_temperature(22.12), reference_saturation_temperature(22.12)));
}

// The comparisons are cut under the sanitizers, whose trees run every test
// again beside the plain one: to every 7th pressure in millionths, a tenth
// of the random pressures and a fraction of the singles.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::int64_t millionths_stride = 7;
constexpr int random_count = 100'000;
constexpr int random_low_count = 1'000;
constexpr Index singles_per_stretch = 1u << 14;
constexpr int sampled_singles = 1024;
#else
constexpr std::int64_t millionths_stride = 1;
constexpr int random_count = 1'000'000;
constexpr int random_low_count = 10'000;
constexpr Index singles_per_stretch = 1u << 17;
constexpr int sampled_singles = 8192;
#endif

// Every pressure in millionths of an MPa from 0 to 22.2 MPa, below the
// range's lowest (0.000612 MPa) and beyond its highest; under the
// sanitizers every one up to 0.002 MPa, then every 7th.
TEST(SaturationTemperatureAgainstTheReference, PressuresInMillionths) {
  for (std::int64_t k = 0; k <= 22'200'000; k += k < 2000 ? 1 : millionths_stride) {
    const double p = double(k) / 1e6;
    ASSERT_TRUE(same_single(saturation_temperature(p), reference_saturation_temperature(p))) << "p = " << p;
  }
}

// The point's pressures are the routine's at its temperature, bit for bit,
// wherever the nearest single lies: most often an end of the bracket, whose
// pressures the search keeps, but below 7 °C often a single further down
// its stretch, and below and above the range the range's ends. Every
// pressure in millionths as above, and random ones over the lowest, where
// the window is widest.
TEST(SaturationPoint, IsTheTemperatureWithTheRoutinesPressuresAtIt) {
  const auto check = [](double p) {
    const props::SaturationPoint point = props::saturation_point(p);
    float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
    props::saturation_pressure(point.T, P_bar, P_MPa, P_kgf);
    return same_single(point.T, saturation_temperature(p)) && same_single(point.P_bar, P_bar) &&
           same_single(point.P_MPa, P_MPa) && same_single(point.P_kgf, P_kgf);
  };
  for (std::int64_t k = 0; k <= 22'200'000; k += k < 2000 ? 1 : millionths_stride) {
    ASSERT_TRUE(check(double(k) / 1e6)) << "p = " << double(k) / 1e6;
  }
  std::mt19937_64 random(20270104);
  for (int i = 0; i < random_low_count; ++i) {
    const double p = 0.0006 * std::pow(0.001 / 0.0006, double(random() >> 11) * 0x1p-53);
    ASSERT_TRUE(check(p)) << std::hexfloat << "p = " << p;
  }
  for (const double p : {-1.0, 0.0, 1e300, std::numeric_limits<double>::infinity()}) {
    EXPECT_TRUE(check(p)) << "p = " << p;
  }
  const props::SaturationPoint nan = props::saturation_point(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(nan.T) && std::isnan(nan.P_bar) && std::isnan(nan.P_MPa) && std::isnan(nan.P_kgf));
}

// Pressures uniform over 0 to 22.2 MPa, then uniform in their logarithm
// over the lowest ones, 0.0006 to 0.001 MPa (below 7 °C, where the window
// is widest), from mt19937_64's raw output, which the standard fixes.
TEST(SaturationTemperatureAgainstTheReference, RandomPressures) {
  std::mt19937_64 random(20261222);
  const auto fraction = [&] { return double(random() >> 11) * 0x1p-53; };
  for (int i = 0; i < random_count; ++i) {
    const double p = 22.2 * fraction();
    ASSERT_TRUE(same_single(saturation_temperature(p), reference_saturation_temperature(p)))
        << std::hexfloat << "p = " << p;
  }
  for (int i = 0; i < random_low_count; ++i) {
    const double p = 0.0006 * std::pow(0.001 / 0.0006, fraction());
    ASSERT_TRUE(same_single(saturation_temperature(p), reference_saturation_temperature(p)))
        << std::hexfloat << "p = " << p;
  }
}

// At a single's own pressure v, and one double either side of it, the
// nearest value is v (any other single lies a single's unit away), held
// first by the lowest single with that value: the answer. A value recurs
// only within the reach of the single that first holds it, so a walk
// upwards remembers the values first held within the reach below.
class FirstHolders {
 public:
  // The lowest single holding the value of `index`, for indices in
  // increasing order.
  Index of(Index index) {
    const float T = temperature_at(index);
    const float P = P_MPa_at(T);
    while (!recent_.empty() &&
           double(temperature_at(recent_.front().index)) < double(T) - props::saturation_fall_back_reach) {
      recent_.erase(recent_.begin());
    }
    for (const Held& held : recent_) {
      if (held.P == P) return held.index;
    }
    recent_.push_back({P, index});
    return index;
  }

 private:
  struct Held {
    float P;
    Index index;
  };
  std::vector<Held> recent_;  // in the order first held
};

::testing::AssertionResult finds_at_its_own_pressure(Index index, Index holder) {
  const double v = pressure_at(index);
  for (const double p : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e9)}) {
    const ::testing::AssertionResult same = same_single(saturation_temperature(p), temperature_at(holder));
    if (!same) {
      return ::testing::AssertionFailure()
             << same.message() << std::hexfloat << " at p = " << p << " of the single " << temperature_at(index);
    }
  }
  return ::testing::AssertionSuccess();
}

// Every single of stretches where the search is hardest: from 0.01 °C,
// where thousands of singles hold a value; up to and past 4 °C, where the
// routine last falls back; at 128 °C, where the window shrinks to the
// crossing; and up to 374.15 °C.
TEST(SaturationTemperatureAtEachSinglesPressure, EverySingleOfFourStretches) {
  const Index at_4 = std::bit_cast<Index>(4.0f);
  const Index at_128 = std::bit_cast<Index>(128.0f);
  struct Stretch {
    Index from, to;
  };
  for (const Stretch s : {Stretch{first, first + singles_per_stretch}, Stretch{at_4 - singles_per_stretch, at_4 + 1024},
                          Stretch{at_128 - 1024, at_128 + 1024}, Stretch{last - singles_per_stretch, last}}) {
    FirstHolders holders;
    // Start a reach below, so that the walk knows each value's first holder.
    Index walk = s.from;
    while (walk > first &&
           double(temperature_at(walk - 1)) >= double(temperature_at(s.from)) - 2 * props::saturation_fall_back_reach) {
      --walk;
    }
    for (; walk < s.from; ++walk) holders.of(walk);
    for (Index index = s.from; index <= s.to; ++index) {
      ASSERT_TRUE(finds_at_its_own_pressure(index, holders.of(index)));
    }
  }
}

// Singles spread evenly over the whole range, each first holder found by
// a walk over its reach below.
TEST(SaturationTemperatureAtEachSinglesPressure, SinglesOverTheWholeRange) {
  for (int k = 0; k <= sampled_singles; ++k) {
    const Index index = first + Index((std::uint64_t(last - first) * k) / sampled_singles);
    Index walk = index;
    while (walk > first &&
           double(temperature_at(walk - 1)) >= double(temperature_at(index)) - props::saturation_fall_back_reach) {
      --walk;
    }
    FirstHolders holders;
    for (; walk < index; ++walk) holders.of(walk);
    ASSERT_TRUE(finds_at_its_own_pressure(index, holders.of(index)));
  }
}

// The search starts from the saturation line solved in plain double; if
// that strayed, every result would stay right and only the time grow. The
// routine's roundings to single put the answer up to about a single from
// the line's own temperature, so the line lies within the reach or two
// singles of the answer over the whole range of pressures.
TEST(SaturationLineInverse, LiesWithinTheReachOrTwoSinglesOfTheAnswer) {
  for (std::int64_t k = 62; k <= 2'212'000; ++k) {
    const double p = double(k) / 1e5;
    const float T = saturation_temperature(p);
    const double allowed = std::max(props::saturation_fall_back_reach, 2 * (double(next_up(T)) - double(T)));
    ASSERT_LE(std::fabs(props::approximate_saturation_temperature(p) - double(T)), allowed) << "p = " << p;
  }
}

}  // namespace
