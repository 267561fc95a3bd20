// Where saturation_pressure's P_MPa is known not to fall back: the
// stretches of neighbouring singles over which the saturation-temperature
// search may bisect instead of looking at every single. The tests check
// both statements below for every single of the range.
#pragma once

#include "props/saturation_pressure.h"

namespace props {

/// From this temperature to highest_saturation_temperature, P_MPa never
/// falls from one single to the next: the last fall-back lies at 3.9792 °C.
inline constexpr float saturation_monotonic_from = 4.0f;

/// The powers u², u³, u⁴ and u⁵ as saturation_pressure rounds them to
/// single at a temperature. Where two neighbouring singles of the range
/// share their powers, P_MPa never falls from the lower to the upper: the
/// routine falls back only where one of these roundings steps. Each power
/// only shrinks as T grows (each is a rounded product of non-negative
/// factors that only shrink), so the singles sharing a set of powers form
/// one unbroken stretch.
struct SaturationPowers {
  float u2, u3, u4, u5;
  bool operator==(const SaturationPowers&) const = default;
};

inline SaturationPowers saturation_powers(float T) {
  const SaturationLinePowers powers = saturation_line_powers(T);
  return {powers.u2, powers.u3, powers.u4, powers.u5};
}

}  // namespace props
