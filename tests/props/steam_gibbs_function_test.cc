#include "props/steam_gibbs_function.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "props/correctly_rounded_math.h"
#include "props/narrowed.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_pressure.h"
#include "tests/props/float_bits.h"
#include "tests/props/gibbs_derivative_check.h"
#include "tests/props/quad_math.h"

namespace {

using props_test::Quad;

// The patterns of the nearest double to each published decimal (see
// float_bits.h for how they were found); the other coefficients of region
// 2 are checked with the steam volume's.
TEST(SteamGibbsConstants, HaveTheBitsOfTheirDecimals) {
  namespace c = props::steam_gibbs;
  // clang-format off
  const props_test::DoubleConstant doubles[] = {
      {"B0", c::B0, 0x4030d6039ec5fe51},  // 16.83599274
      {"B01", c::B01, 0x403c8f88973dc9ba},  // 28.56067796
      {"B02", c::B02, 0xc04b31d2657d8841},  // -54.38923329
      {"B03", c::B03, 0x3fdbb75ba50d0256},  // 0.4330662834
      {"B04", c::B04, 0xbfe4f3e2ab073490},  // -0.6547711697
      {"B05", c::B05, 0x3fb5ed47183be4c9},  // 0.08565182058
  };
  // clang-format on
  props_test::expect_double_bits(doubles);
}

struct Reduced {
  double theta;
  double beta;
};

// θ and β of a temperature and a pressure, as the energy values form them.
Reduced reduced(float T, float P_MPa) {
  namespace c = props::region2;
  return {(static_cast<double>(T) + static_cast<double>(c::T0)) / c::Tc, static_cast<double>(P_MPa) / c::pc};
}

float saturation_pressure_of(float T) {
  float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
  props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
  return P_MPa;
}

props::ReducedGibbs<Quad> quad_steam(Quad theta, Quad beta) {
  return props::steam_gibbs_function<Quad, props_test::QuadMath>(theta, beta);
}

// On the saturation line and below it where the steam is superheated, up
// to the critical point where the boundary term (β/βL)^10 counts most.
TEST(SteamGibbsFunction, DerivativesAgreeWithDifferencesOfTheFunction) {
  for (const float T : {0.01f, 50.0f, 100.0f, 200.0f, 300.0f, 350.0f, 370.0f}) {
    const Reduced at = reduced(T, saturation_pressure_of(T));
    for (const double beta : {at.beta, 0.5 * at.beta}) {
      SCOPED_TRACE(testing::Message() << "T = " << T << ", β = " << beta);
      props_test::expect_derivatives_match_differences(quad_steam, Quad(at.theta), Quad(beta));
    }
  }
}

// Units in the last place between two finite singles of one sign.
std::int64_t ulps_apart(float a, float b) {
  return std::llabs(static_cast<std::int64_t>(props_test::bits(a)) - static_cast<std::int64_t>(props_test::bits(b)));
}

// vc·∂ζ2/∂β is the steam volume. The volume routine rounds βL and β/βL to
// single, so the two agree to a few units of the single, not to the bit.
TEST(SteamGibbsFunction, VolumeFromTheBetaDerivativeAgreesWithTheVolumeRoutine) {
  std::int64_t largest = 0;
  for (int t = 0; t <= 350; ++t) {
    SCOPED_TRACE(testing::Message() << "T = " << t);
    const float T = static_cast<float>(t);
    const float P_MPa = saturation_pressure_of(T);
    float v2 = 0.0f;
    props::saturated_vapour_volume(T, P_MPa, v2);
    const Reduced at = reduced(T, P_MPa);
    const double zeta_beta =
        props::steam_gibbs_function<double, props::CorrectlyRoundedMath>(at.theta, at.beta).zeta_beta;
    const std::int64_t apart = ulps_apart(props::narrowed(props::region2::vc * zeta_beta), v2);
    EXPECT_LE(apart, 4);
    if (apart > largest) largest = apart;
  }
  std::cout << "largest difference from the volume routine: " << largest << " units of the single\n";
}

}  // namespace
