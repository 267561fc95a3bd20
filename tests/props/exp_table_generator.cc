// Prints the constants of the quick and fast paths of
// props::correctly_rounded_exp as hex double literals, from MPFR at 300
// bits: the fast path's table of 2^(j/128) as pairs (hi, lo) with hi of 26
// significant bits, the quick path's of 2^(j/512) as pairs of doubles, the
// splits of ln 2 / 512 and ln 2 / 128 and the factors 512 / ln 2 and
// 128 / ln 2. Its output is what props/correctly_rounded_exp_detail.h and
// props/correctly_rounded_exp_quick_table.cc hold, and
// correctly_rounded_exp_test checks every entry again against MPFR.
#include <mpfr.h>

#include <cstdio>
#include <initializer_list>

namespace {

constexpr mpfr_prec_t working_bits = 300;

// The value rounded to `bits` significant bits, to nearest, as a double.
double rounded_to(const mpfr_t value, mpfr_prec_t bits) {
  mpfr_t r;
  mpfr_init2(r, bits);
  mpfr_set(r, value, MPFR_RNDN);
  const double d = mpfr_get_d(r, MPFR_RNDN);  // exact: bits <= 53
  mpfr_clear(r);
  return d;
}

}  // namespace

int main() {
  mpfr_t v;
  mpfr_t rest;
  mpfr_init2(v, working_bits);
  mpfr_init2(rest, working_bits);

  std::printf(
      "// 2^(j/128) = hi + lo, hi the nearest number of 26 significant bits, lo the nearest double to the rest.\n");
  for (int j = 0; j < 128; ++j) {
    mpfr_set_si(v, j, MPFR_RNDN);
    mpfr_div_ui(v, v, 128, MPFR_RNDN);  // exact
    mpfr_exp2(v, v, MPFR_RNDN);
    const double hi = rounded_to(v, 26);
    mpfr_sub_d(rest, v, hi, MPFR_RNDN);  // exact at 300 bits
    const double lo = rounded_to(rest, 53);
    std::printf("{%a, %a},\n", hi, lo);
  }

  // The quick path's table: 2^(j/512) = hi + lo, hi and lo each the nearest double.
  std::printf("// 2^(j/512) = hi + lo, hi the nearest double, lo the nearest double to the rest.\n");
  for (int j = 0; j < 512; ++j) {
    mpfr_set_si(v, j, MPFR_RNDN);
    mpfr_div_ui(v, v, 512, MPFR_RNDN);  // exact
    mpfr_exp2(v, v, MPFR_RNDN);
    const double hi = rounded_to(v, 53);
    mpfr_sub_d(rest, v, hi, MPFR_RNDN);  // exact at 300 bits
    const double lo = rounded_to(rest, 53);
    std::printf("{%a, %a},\n", hi, lo);
  }
  // ln 2 / 512 = l1 + l2: l1 of 33 bits, l2 the nearest double to the rest.
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_div_ui(v, v, 512, MPFR_RNDN);
  const double quick_l1 = rounded_to(v, 33);
  mpfr_sub_d(v, v, quick_l1, MPFR_RNDN);  // exact at 300 bits
  std::printf("ln2_512_l1 = %a\nln2_512_l2 = %a\n", quick_l1, rounded_to(v, 53));
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_ui_div(v, 512, v, MPFR_RNDN);
  std::printf("inverse_ln2_512 = %a\n", rounded_to(v, 53));

  // ln 2 / 128 = l1 + l2 + l3: l1 and l2 of 35 bits each, l3 the nearest double to the rest.
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_div_ui(v, v, 128, MPFR_RNDN);
  const double l1 = rounded_to(v, 35);
  mpfr_sub_d(v, v, l1, MPFR_RNDN);  // exact at 300 bits
  const double l2 = rounded_to(v, 35);
  mpfr_sub_d(v, v, l2, MPFR_RNDN);
  const double l3 = rounded_to(v, 53);
  std::printf("ln2_128_l1 = %a\nln2_128_l2 = %a\nln2_128_l3 = %a\n", l1, l2, l3);

  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_ui_div(v, 128, v, MPFR_RNDN);
  std::printf("inverse_ln2_128 = %a\n", rounded_to(v, 53));
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_ui_div(v, 1, v, MPFR_RNDN);
  std::printf("inverse_ln2 = %a\n", rounded_to(v, 53));

  for (int n : {6, 24, 120, 720}) {
    mpfr_set_ui(v, 1, MPFR_RNDN);
    mpfr_div_ui(v, v, n, MPFR_RNDN);
    std::printf("1/%d = %a\n", n, rounded_to(v, 53));
  }
  mpfr_clear(v);
  mpfr_clear(rest);
  return 0;
}
