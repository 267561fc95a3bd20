// Whether the liquid volume computes its own Z at a temperature and
// pressure, or takes the one it retained from an earlier call.
#pragma once

namespace props {

/// Whether the radicand S of Z in saturated_liquid_volume at T (°C) and
/// P_MPa reaches subregion1::radicand_threshold, formed with the routine's
/// own roundings: where it does (a NaN S too), the routine computes Z from
/// T and P_MPa alone; where S is below 1e-6 it takes the retained Z. No
/// math function is called, so nothing fails.
bool liquid_volume_radicand_reached(const float& T, const float& P_MPa);

}  // namespace props
