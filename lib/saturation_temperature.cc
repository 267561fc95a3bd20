#include "props/saturation_temperature.h"

#include "lib/vaptab.h"

// No math function fails in the range searched, so nothing is caught.
extern "C" float vaptab_saturation_temperature(double p_MPa) { return props::saturation_temperature(p_MPa); }
