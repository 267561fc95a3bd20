#include "props/saturation_temperature.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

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

}  // namespace

float lowest_saturation_pressure() { return static_cast<float>(pressure_at(first)); }
float highest_saturation_pressure() { return static_cast<float>(pressure_at(last)); }

// The search, and why it cannot miss:
// 1. Bisection over the indices keeps P(low) <= p < P(high) and ends at two
//    neighbours with that property: a crossing of p, though perhaps not the
//    only one where the routine falls back.
// 2. A temperature more than saturation_fall_back_reach below `low` has a P strictly
//    below P(low) <= p, so it lies farther from p than `low` does; one more
//    than saturation_fall_back_reach above `high` has a P strictly above P(high) > p,
//    farther than `high`. The nearest therefore lies within the reach of
//    the crossing, and a scan of that window, upwards, taking only a
//    strictly nearer value, finds it and keeps the lower of two equals.
// Near 0.01 °C the window holds some 21,000 singles; above 10 °C a few
// dozen, above 128 °C just the crossing.
float saturation_temperature(double p_MPa) {
  if (std::isnan(p_MPa)) return std::numeric_limits<float>::quiet_NaN();
  Index low = first;
  Index high = last;
  if (pressure_at(first) > p_MPa) {
    high = first;  // below the range: only the window above the lowest T
  } else if (pressure_at(last) <= p_MPa) {
    low = last;  // at or above the top: only the window below the highest T
  } else {
    while (high - low > 1) {
      const Index middle = low + (high - low) / 2;
      (pressure_at(middle) <= p_MPa ? low : high) = middle;
    }
  }

  const double window_start = static_cast<double>(temperature_at(low)) - saturation_fall_back_reach;
  const double window_end = static_cast<double>(temperature_at(high)) + saturation_fall_back_reach;
  Index index = low;
  while (index > first && static_cast<double>(temperature_at(index - 1)) >= window_start) --index;
  Index nearest = index;
  double nearest_distance = std::fabs(pressure_at(index) - p_MPa);
  for (++index; index <= last && static_cast<double>(temperature_at(index)) <= window_end; ++index) {
    const double distance = std::fabs(pressure_at(index) - p_MPa);
    if (distance < nearest_distance) {
      nearest = index;
      nearest_distance = distance;
    }
  }
  return temperature_at(nearest);
}

}  // namespace props
