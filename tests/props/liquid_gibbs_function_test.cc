#include "props/liquid_gibbs_function.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "props/correctly_rounded_math.h"
#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_pressure.h"
#include "tests/props/float_bits.h"
#include "tests/props/gibbs_derivative_check.h"
#include "tests/props/quad_math.h"

namespace {

using props_test::Quad;
using props_test::same_single;

// The patterns of the nearest double to each published decimal (see
// float_bits.h for how they were found).
TEST(LiquidGibbsConstants, HaveTheBitsOfTheirDecimals) {
  namespace c = props::liquid_gibbs;
  // clang-format off
  const props_test::DoubleConstant doubles[] = {
      {"a1", c::a1, 0x3feb00b795f2b4d8},  // 0.8438375405
      {"a2", c::a2, 0x3f41921b8e5b62b3},  // 5.362162162e-4
      {"a3", c::a3, 0x3ffb851eb851eb85},  // 1.72
      {"a4", c::a4, 0x3fb2cbd5ebe24041},  // 0.07342278489
      {"a5", c::a5, 0x3fa979f52e52bf39},  // 0.0497585887
      {"a6", c::a6, 0x3fe4eb3c9f17b2cf},  // 0.65371543
      {"a7", c::a7, 0x3eb34b365f379dfc},  // 1.15e-6
      {"a8", c::a8, 0x3eefaf0bb584a07d},  // 1.5108e-5
      {"a9", c::a9, 0x3fc2291fb3fa6df0},  // 0.14188
      {"a10", c::a10, 0x401c02d1b9c68abe},  // 7.002753165
      {"a11", c::a11, 0x3f33a1411476c34d},  // 2.995284926e-4
      {"a12", c::a12, 0x3fca1cac083126e9},  // 0.204
      {"A0", c::A0, 0x40baa8b00fcb4f1e},  // 6.824687741e3
      {"A1", c::A1, 0xc080f1a6a3e623b6},  // -5.422063673e2
      {"A2", c::A2, 0xc0d479aa5f06f694},  // -2.096666205e4
      {"A3", c::A3, 0x40e33e9bc5974e66},  // 3.941286787e4
      {"A4", c::A4, 0xc0f0704c70307f24},  // -6.733277739e4
      {"A5", c::A5, 0x40f82cfcf6e8294a},  // 9.902381028e4
      {"A6", c::A6, 0xc0fab4f2d6a161e5},  // -1.093911774e5
      {"A7", c::A7, 0x40f4f946aaae2974},  // 8.590841667e4
      {"A8", c::A8, 0xc0e606f5ff583a54},  // -4.511168742e4
      {"A9", c::A9, 0x40cbb2b1d3458cd2},  // 1.418138926e4
      {"A10", c::A10, 0xc09f85159ea57215},  // -2.017271113e3
      {"A11", c::A11, 0x401fee46ffe62129},  // 7.982692717
      {"A12", c::A12, 0xbf9acb2fa3bb9754},  // -2.616571843e-2
      {"A13", c::A13, 0x3f58f175365791cd},  // 1.522411790e-3
      {"A14", c::A14, 0x3f976419b9465393},  // 2.284279054e-2
      {"A15", c::A15, 0x406e454539904486},  // 2.421647003e2
      {"A16", c::A16, 0x3de1736a94852502},  // 1.269716088e-10
      {"A17", c::A17, 0x3e8bd917180aaf8c},  // 2.074838328e-7
      {"A18", c::A18, 0x3e5757e6d186b756},  // 2.174020350e-8
      {"A19", c::A19, 0x3e12fef758c0e137},  // 1.105710498e-9
      {"A20", c::A20, 0x4029de6c3634198d},  // 1.293441934e1
      {"A21", c::A21, 0x3eeb6ee929a84f0c},  // 1.308119072e-5
      {"A22", c::A22, 0x3d3105c62731e58d},  // 6.047626338e-14
  };
  // clang-format on
  props_test::expect_double_bits(doubles);
}

// The volume routine holds the same coefficients as singles, some folded
// into products: each published value, or its product, narrowed once is
// that single. A11·a5 is held one unit below its narrowed product.
TEST(LiquidGibbsConstants, NarrowedAreTheSinglesOfTheVolumeRoutine) {
  namespace published = props::liquid_gibbs;
  namespace held = props::subregion1;
  struct Case {
    const char* symbol;
    double published;
    float held;
  };
  // clang-format off
  const Case cases[] = {
      {"a1", published::a1, held::a1},
      {"a2", published::a2, held::a2},
      {"a3", published::a3, held::a3},
      {"2a4", 2.0 * published::a4, held::two_a4},
      {"2a5", 2.0 * published::a5, held::two_a5},
      {"a6", published::a6, held::a6},
      {"a7", published::a7, held::a7},
      {"a8", published::a8, held::a8},
      {"a9", published::a9, held::a9},
      {"a10", published::a10, held::a10},
      {"a11", published::a11, held::a11},
      {"a12", published::a12, held::a12},
      {"-A12", -published::A12, held::minus_A12},
      {"A13", published::A13, held::A13},
      {"A14", published::A14, held::A14},
      {"A15", published::A15, held::A15},
      {"A16", published::A16, held::A16},
      {"A17", published::A17, held::A17},
      {"2A18", 2.0 * published::A18, held::two_A18},
      {"3A19", 3.0 * published::A19, held::three_A19},
      {"A20", published::A20, held::A20},
      {"3A21", 3.0 * published::A21, held::three_A21},
      {"A22", published::A22, held::A22},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_TRUE(same_single(props::narrowed(c.published), c.held));
  }
  const float product = props::narrowed(published::A11 * published::a5);
  EXPECT_EQ(props_test::bits(product) - 1, props_test::bits(held::A11_a5));
}

// θ and β of a temperature and a pressure, as the energy values form them.
struct Reduced {
  double theta;
  double beta;
};

Reduced reduced(float T, float P_MPa) {
  namespace c = props::region2;
  return {(static_cast<double>(T) + static_cast<double>(c::T0)) / c::Tc, static_cast<double>(P_MPa) / c::pc};
}

float saturation_pressure_of(float T) {
  float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
  props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
  return P_MPa;
}

props::ReducedGibbs<Quad> quad_liquid(Quad theta, Quad beta) {
  return props::liquid_gibbs_function<Quad, props_test::QuadMath>(theta, beta);
}

// On the saturation line, and above it where the liquid is compressed, at
// the θ of 150 °C where a6 − θ is near 0, and close to where Z ends.
TEST(LiquidGibbsFunction, DerivativesAgreeWithDifferencesOfTheFunction) {
  for (const float T : {0.01f, 25.0f, 100.0f, 150.0f, 200.0f, 300.0f, 350.0f, 360.0f}) {
    const Reduced at = reduced(T, saturation_pressure_of(T));
    for (const double beta : {at.beta, at.beta + 0.5}) {
      SCOPED_TRACE(testing::Message() << "T = " << T << ", β = " << beta);
      props_test::expect_derivatives_match_differences(quad_liquid, Quad(at.theta), Quad(beta));
    }
  }
}

// Units in the last place between two finite singles of one sign.
std::int64_t ulps_apart(float a, float b) {
  return std::llabs(static_cast<std::int64_t>(props_test::bits(a)) - static_cast<std::int64_t>(props_test::bits(b)));
}

// vc·∂ζ1/∂β is the liquid volume. The volume routine rounds θ, β and its
// powers to single and holds folded single coefficients, so the two agree
// to a few units of the single, not to the bit.
TEST(LiquidGibbsFunction, VolumeFromTheBetaDerivativeAgreesWithTheVolumeRoutine) {
  std::int64_t largest = 0;
  for (int t = 0; t <= 350; ++t) {
    SCOPED_TRACE(testing::Message() << "T = " << t);
    const float T = static_cast<float>(t);
    const float P_MPa = saturation_pressure_of(T);
    props::LiquidVolumeState state;
    float v1 = 0.0f;
    props::saturated_liquid_volume(state, T, P_MPa, v1);
    const Reduced at = reduced(T, P_MPa);
    const double zeta_beta =
        props::liquid_gibbs_function<double, props::CorrectlyRoundedMath>(at.theta, at.beta).zeta_beta;
    const std::int64_t apart = ulps_apart(props::narrowed(props::region2::vc * zeta_beta), v1);
    EXPECT_LE(apart, 4);
    if (apart > largest) largest = apart;
  }
  std::cout << "largest difference from the volume routine: " << largest << " units of the single\n";
}

}  // namespace
