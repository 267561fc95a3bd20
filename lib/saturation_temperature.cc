// The saturation temperature of a pressure, NaN off the saturation line.
#include "props/saturation_temperature.h"

#include <cmath>
#include <limits>

#include "lib/vaptab.h"

namespace {

// From the pressure of 0.01 °C to that of 374.15 °C, both included.
bool on_the_saturation_line(double p_MPa) {
  return p_MPa >= double(props::lowest_saturation_pressure()) && p_MPa <= double(props::highest_saturation_pressure());
}

}  // namespace

extern "C" {

// No math function fails in the range searched, so nothing is caught.
float vaptab_saturation_temperature(double p_MPa) noexcept {
  return on_the_saturation_line(p_MPa) ? props::saturation_temperature(p_MPa) : std::numeric_limits<float>::quiet_NaN();
}

vaptab_status vaptab_saturation_temperature_of(double p_MPa, float* t_C) noexcept {
  if (t_C == nullptr) return VAPTAB_INVALID_ARGUMENT;
  *t_C = vaptab_saturation_temperature(p_MPa);
  return std::isnan(*t_C) ? VAPTAB_OFF_THE_SATURATION_LINE : VAPTAB_OK;
}

}  // extern "C"
