#include "props/saturation_temperature.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "props/narrowed.h"
#include "props/saturation_line_inverse.h"
#include "props/saturation_pressure.h"
#include "props/saturation_stretches.h"

namespace props {
namespace {

// Positive singles are ordered as their bit patterns, so the temperatures
// of the range are the integers from `first` to `last`, in order.
using Index = std::uint32_t;
constexpr Index first = std::bit_cast<Index>(lowest_saturation_temperature);
constexpr Index last = std::bit_cast<Index>(highest_saturation_temperature);
constexpr Index monotonic_from = std::bit_cast<Index>(saturation_monotonic_from);

float temperature_at(Index index) { return std::bit_cast<float>(index); }

// The three pressures of saturation_pressure at a single of the range.
struct Pressures {
  float P_bar, P_MPa, P_kgf;
};

Pressures pressures_at(Index index) {
  const float T = temperature_at(index);
  Pressures at{};
  saturation_pressure(T, at.P_bar, at.P_MPa, at.P_kgf);
  return at;
}

double pressure_at(Index index) { return static_cast<double>(pressures_at(index).P_MPa); }

// The neighbouring single below or above among positive singles, whose
// bits are ordered as their values: nextafter toward 0 or toward infinity
// for a positive finite single, without the call.
float single_below(float t) { return std::bit_cast<float>(std::bit_cast<Index>(t) - 1); }
float single_above(float t) { return std::bit_cast<float>(std::bit_cast<Index>(t) + 1); }

// Where the search starts: the highest single at or below the saturation
// line's temperature in plain double, within the range.
Index guessed_index(double p_MPa) {
  const double T = approximate_saturation_temperature(p_MPa);
  if (!(T > static_cast<double>(lowest_saturation_temperature))) return first;
  if (!(T < static_cast<double>(highest_saturation_temperature))) return last;
  // T lies inside the range, so t is a positive normal single.
  float t = narrowed(T);
  if (static_cast<double>(t) > T) t = single_below(t);
  return std::clamp(std::bit_cast<Index>(t), first, last);
}

// Two neighbours with P(low) <= p < P(high), or both the lowest single
// where P(first) > p, or both the highest where P(last) <= p; with their
// P_MPa, and all three pressures of each, which the nearest single most
// often is.
struct Bracket {
  Index low, high;
  double P_low, P_high;
  Pressures at_low, at_high;
};

// From a single with P(low) <= p upwards by doubling steps until a single
// above p or the highest single is met.
Bracket step_up(Index low, const Pressures& at_low, double p_MPa) {
  Pressures at = at_low;
  for (Index step = 1;; step *= 2) {
    const double P_low = static_cast<double>(at.P_MPa);
    if (low == last) return {last, last, P_low, P_low, at, at};  // at or above the top
    const Index probe = last - low > step ? low + step : last;
    const Pressures at_probe = pressures_at(probe);
    const auto P_probe = static_cast<double>(at_probe.P_MPa);
    if (P_probe > p_MPa) return {low, probe, P_low, P_probe, at, at_probe};
    low = probe;
    at = at_probe;
  }
}

// From a single with P(high) > p downwards by doubling steps until a single
// at or below p or the lowest single is met.
Bracket step_down(Index high, const Pressures& at_high, double p_MPa) {
  Pressures at = at_high;
  for (Index step = 1;; step *= 2) {
    const double P_high = static_cast<double>(at.P_MPa);
    if (high == first) return {first, first, P_high, P_high, at, at};  // below the range
    const Index probe = high - first > step ? high - step : first;
    const Pressures at_probe = pressures_at(probe);
    const auto P_probe = static_cast<double>(at_probe.P_MPa);
    if (P_probe <= p_MPa) return {probe, high, P_probe, P_high, at_probe, at};
    high = probe;
    at = at_probe;
  }
}

// The guess and the single above it first, two calls of the routine that
// do not wait for each other; most often they enclose p. Otherwise steps
// from the one beside p, doubling, then bisects.
Bracket bracket_of(double p_MPa) {
  const Index guess = guessed_index(p_MPa);
  const Index next = guess < last ? guess + 1 : last;
  const Pressures at_guess = pressures_at(guess);
  const Pressures at_next = pressures_at(next);
  const auto P_guess = static_cast<double>(at_guess.P_MPa);
  const auto P_next = static_cast<double>(at_next.P_MPa);
  Bracket b = P_next <= p_MPa   ? step_up(next, at_next, p_MPa)
              : P_guess > p_MPa ? step_down(guess, at_guess, p_MPa)
                                : Bracket{guess, next, P_guess, P_next, at_guess, at_next};
  while (b.high - b.low > 1) {
    const Index middle = b.low + (b.high - b.low) / 2;
    const Pressures at_middle = pressures_at(middle);
    const auto P_middle = static_cast<double>(at_middle.P_MPa);
    if (P_middle <= p_MPa) {
      b.low = middle;
      b.P_low = P_middle;
      b.at_low = at_middle;
    } else {
      b.high = middle;
      b.P_high = P_middle;
      b.at_high = at_middle;
    }
  }
  return b;
}

// The lowest single of the range at or above T, and the highest at or
// below it.
Index first_at_or_above(double T) {
  if (!(T > static_cast<double>(lowest_saturation_temperature))) return first;
  float t = narrowed(T);  // a positive normal single, as T lies above the range's lowest
  if (static_cast<double>(t) < T) t = single_above(t);
  return std::min(std::bit_cast<Index>(t), last);
}

Index last_at_or_below(double T) {
  if (!(T < static_cast<double>(highest_saturation_temperature))) return last;
  float t = narrowed(T);
  // Positive: T is a temperature of the range, less the fall-back reach.
  if (static_cast<double>(t) > T) t = single_below(t);
  return std::max(std::bit_cast<Index>(t), first);
}

// The end of the stretch that begins at `start`, at most `limit`: from
// saturation_monotonic_from on everything up to `limit`, below it the
// singles that share start's powers, found by bisection (they form one
// unbroken stretch). P never falls within a stretch.
Index stretch_end(Index start, Index limit) {
  if (start >= monotonic_from) return limit;
  const SaturationPowers powers = saturation_powers(temperature_at(start));
  if (saturation_powers(temperature_at(limit)) == powers) return limit;
  Index same = start, other = limit;
  while (other - same > 1) {
    const Index middle = same + (other - same) / 2;
    (saturation_powers(temperature_at(middle)) == powers ? same : other) = middle;
  }
  return same;
}

// The lowest single of [start, top] whose pressure is at least `value`,
// where P never falls over [start, top] and P(top) >= value: steps down
// from top, doubling, then bisects. Most values are held by one single or
// a few; near 0.01 °C by up to some 3,000.
Index lowest_at_least(Index start, Index top, double value) {
  Index high = top;  // P(high) >= value
  Index step = 1;
  while (high > start) {
    const Index probe = high - start > step ? high - step : start;
    if (pressure_at(probe) < value) {
      Index low = probe;  // P(low) < value
      while (high - low > 1) {
        const Index middle = low + (high - low) / 2;
        (pressure_at(middle) < value ? low : high) = middle;
      }
      return high;
    }
    high = probe;
    step *= 2;
  }
  return start;
}

// The nearest single found so far: of two as near, the lower.
struct Nearest {
  Index index;
  double distance;
  void consider(Index candidate, double candidate_distance) {
    if (candidate_distance < distance || (candidate_distance == distance && candidate < index)) {
      index = candidate;
      distance = candidate_distance;
    }
  }
};

// The nearest single of a stretch [start, end] over which P never falls,
// one that lies below the crossing (`below`) or above it: the lowest single
// of the value nearest p from below, or the first above p. The pressures
// at the stretch's ends decide which are needed; a stretch below the
// crossing most often lies wholly below p (its top end decides), one above
// it wholly above (its lower end decides).
void search_stretch(Index start, Index end, double p_MPa, bool below, Nearest& nearest) {
  double P_start = 0.0, P_end = 0.0;
  // Every value at most P(end) <= p: the nearest is P(end), first held at
  // the lowest single with at least that value.
  const auto all_at_most_p = [&] {
    if (p_MPa - P_end <= nearest.distance) nearest.consider(lowest_at_least(start, end, P_end), p_MPa - P_end);
  };
  if (below) {
    P_end = pressure_at(end);
    if (P_end <= p_MPa) return all_at_most_p();
    P_start = start == end ? P_end : pressure_at(start);
    if (P_start >= p_MPa) return nearest.consider(start, P_start - p_MPa);
  } else {
    P_start = pressure_at(start);
    if (P_start >= p_MPa) return nearest.consider(start, P_start - p_MPa);
    P_end = start == end ? P_start : pressure_at(end);
    if (P_end <= p_MPa) return all_at_most_p();
  }
  // P(start) < p < P(end): a crossing inside, found by bisection.
  Index low = start, high = end;
  double P_low = P_start, P_high = P_end;
  while (high - low > 1) {
    const Index middle = low + (high - low) / 2;
    const double P_middle = pressure_at(middle);
    if (P_middle <= p_MPa) {
      low = middle;
      P_low = P_middle;
    } else {
      high = middle;
      P_high = P_middle;
    }
  }
  if (p_MPa - P_low <= nearest.distance) nearest.consider(lowest_at_least(start, low, P_low), p_MPa - P_low);
  nearest.consider(high, P_high - p_MPa);
}

// The search below, for a pressure that is not NaN.
SaturationPoint saturation_point_in_range(double p_MPa);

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
//    the crossing: the nearest single of that window, the lower of two
//    equals, is the answer.
// 3. The window splits into stretches over which P never falls (see
//    saturation_stretches.h): from saturation_monotonic_from on the whole
//    window, below it the singles sharing the routine's rounded powers of
//    u. Over such a stretch the values nearest p are the largest at most p
//    and the smallest above it, and the lowest single holding a value is
//    found by bisection; so each stretch is searched instead of scanned,
//    and a stretch whose nearest value is farther than the nearest found
//    is dropped once its end shows it. Within the crossing's own stretch
//    every single below `low` has a P at most P(low) and every one above
//    `high` at least P(high): the lowest single with P(low)'s value and
//    `high` are its candidates. Of all candidates the nearest, the lower
//    of two as near, is the nearest single of the window.
// Near 0.01 °C the window holds some 21,000 singles in about five
// stretches; above 4 °C it is one stretch, above 128 °C just the crossing.
float saturation_temperature(double p_MPa) {
  if (std::isnan(p_MPa)) return std::numeric_limits<float>::quiet_NaN();
  return saturation_point_in_range(p_MPa).T;
}

SaturationPoint saturation_point(double p_MPa) {
  if (std::isnan(p_MPa)) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan, nan, nan};
  }
  return saturation_point_in_range(p_MPa);
}

namespace {

SaturationPoint saturation_point_in_range(double p_MPa) {
  const Bracket b = bracket_of(p_MPa);

  const Index window_first = first_at_or_above(static_cast<double>(temperature_at(b.low)) - saturation_fall_back_reach);
  const Index window_last = last_at_or_below(static_cast<double>(temperature_at(b.high)) + saturation_fall_back_reach);
  Nearest nearest{b.low, std::fabs(b.P_low - p_MPa)};
  nearest.consider(b.high, std::fabs(b.P_high - p_MPa));
  for (Index start = window_first; start <= window_last;) {
    const Index end = stretch_end(start, window_last);
    if (end < b.low) {
      search_stretch(start, end, p_MPa, true, nearest);
    } else if (start <= b.low) {
      nearest.consider(lowest_at_least(start, b.low, b.P_low), std::fabs(b.P_low - p_MPa));
    } else if (start != b.high) {
      search_stretch(start, end, p_MPa, false, nearest);
    }  // a stretch that `high` begins holds nothing nearer than `high`
    start = end + 1;
  }
  // The nearest is most often an end of the bracket, whose pressures are
  // known; any other single of the window has them computed once more.
  const Pressures at = nearest.index == b.low    ? b.at_low
                       : nearest.index == b.high ? b.at_high
                                                 : pressures_at(nearest.index);
  return {temperature_at(nearest.index), at.P_bar, at.P_MPa, at.P_kgf};
}

}  // namespace

}  // namespace props
