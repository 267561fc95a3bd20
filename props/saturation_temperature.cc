#include "props/saturation_temperature.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "props/narrowed.h"
#include "props/saturation_line_inverse.h"
#include "props/saturation_pressure.h"

namespace props {
namespace {

// Positive singles are ordered as their bit patterns, so the temperatures
// of the range are the integers from `first` to `last`, in order.
using Index = std::uint32_t;
constexpr Index first = std::bit_cast<Index>(lowest_saturation_temperature);
constexpr Index last = std::bit_cast<Index>(highest_saturation_temperature);

float temperature_at(Index index) { return std::bit_cast<float>(index); }

double pressure_at(Index index) {
  const float T = temperature_at(index);
  float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
  saturation_pressure(T, P_bar, P_MPa, P_kgf);
  return static_cast<double>(P_MPa);
}

// Where the search starts: the single nearest to the saturation line's
// temperature in plain double, within the range.
Index guessed_index(double p_MPa) {
  const double T = approximate_saturation_temperature(p_MPa);
  if (!(T > static_cast<double>(lowest_saturation_temperature))) return first;
  if (!(T < static_cast<double>(highest_saturation_temperature))) return last;
  return std::clamp(std::bit_cast<Index>(narrowed(T)), first, last);
}

// Two neighbours with P(low) <= p < P(high), or both the lowest single
// where P(first) > p, or both the highest where P(last) <= p; with their
// pressures.
struct Bracket {
  Index low, high;
  double P_low, P_high;
};

// Steps from the guess, doubling, until p is enclosed or an end of the
// range is reached, then bisects.
Bracket bracket_of(double p_MPa) {
  const Index guess = guessed_index(p_MPa);
  const double P_guess = pressure_at(guess);
  Bracket b{guess, guess, P_guess, P_guess};
  Index step = 1;
  if (P_guess <= p_MPa) {
    while (true) {
      if (b.low == last) return b;  // at or above the top
      const Index probe = last - b.low > step ? b.low + step : last;
      const double P_probe = pressure_at(probe);
      if (P_probe > p_MPa) {
        b.high = probe;
        b.P_high = P_probe;
        break;
      }
      b.low = probe;
      b.P_low = P_probe;
      step *= 2;
    }
  } else {
    while (true) {
      if (b.high == first) return b;  // below the range
      const Index probe = b.high - first > step ? b.high - step : first;
      const double P_probe = pressure_at(probe);
      if (P_probe <= p_MPa) {
        b.low = probe;
        b.P_low = P_probe;
        break;
      }
      b.high = probe;
      b.P_high = P_probe;
      step *= 2;
    }
  }
  while (b.high - b.low > 1) {
    const Index middle = b.low + (b.high - b.low) / 2;
    const double P_middle = pressure_at(middle);
    if (P_middle <= p_MPa) {
      b.low = middle;
      b.P_low = P_middle;
    } else {
      b.high = middle;
      b.P_high = P_middle;
    }
  }
  return b;
}

// The lowest single of the range at or above T, and the highest at or
// below it.
Index first_at_or_above(double T) {
  if (!(T > static_cast<double>(lowest_saturation_temperature))) return first;
  float t = narrowed(T);
  if (static_cast<double>(t) < T) t = std::nextafter(t, std::numeric_limits<float>::infinity());
  return std::min(std::bit_cast<Index>(t), last);
}

Index last_at_or_below(double T) {
  if (!(T < static_cast<double>(highest_saturation_temperature))) return last;
  float t = narrowed(T);
  if (static_cast<double>(t) > T) t = std::nextafter(t, 0.0f);
  return std::max(std::bit_cast<Index>(t), first);
}

}  // namespace

float lowest_saturation_pressure() { return static_cast<float>(pressure_at(first)); }
float highest_saturation_pressure() { return static_cast<float>(pressure_at(last)); }

// The search, and why it cannot miss:
// 1. Any two neighbours with P(low) <= p < P(high) will do: a crossing of
//    p, though perhaps not the only one where the routine falls back. The
//    search steps from a guess, the saturation line solved in plain
//    double, outward by doubling steps of the routine itself until p is
//    enclosed (or an end of the range is met, as below), then bisects.
//    The guess decides only how many steps that takes: every step and the
//    bisection keep P(low) <= p < P(high), whatever the guess was, so it
//    changes the time, never the result.
// 2. A temperature more than saturation_fall_back_reach below `low` has a P strictly
//    below P(low) <= p, so it lies farther from p than `low` does; one more
//    than saturation_fall_back_reach above `high` has a P strictly above P(high) > p,
//    farther than `high`. The nearest therefore lies within the reach of
//    the crossing, and a scan of that window, upwards, taking only a
//    strictly nearer value, finds it and keeps the lower of two equals.
// Near 0.01 °C the window holds some 21,000 singles; above 10 °C a few
// dozen, above 128 °C just the crossing, whose pressures the bracket holds.
float saturation_temperature(double p_MPa) {
  if (std::isnan(p_MPa)) return std::numeric_limits<float>::quiet_NaN();
  const Bracket b = bracket_of(p_MPa);

  const Index window_first = first_at_or_above(static_cast<double>(temperature_at(b.low)) - saturation_fall_back_reach);
  const Index window_last = last_at_or_below(static_cast<double>(temperature_at(b.high)) + saturation_fall_back_reach);
  Index nearest = window_first;
  double nearest_distance = std::numeric_limits<double>::infinity();
  for (Index index = window_first; index <= window_last; ++index) {
    const double P = index == b.low ? b.P_low : index == b.high ? b.P_high : pressure_at(index);
    const double distance = std::fabs(P - p_MPa);
    if (index == window_first || distance < nearest_distance) {
      nearest = index;
      nearest_distance = distance;
    }
  }
  return temperature_at(nearest);
}

}  // namespace props
