// Fixed-point editing of arbitrary single-precision bit patterns in each of
// the program's five fields, and the same rounding without a width, against
// printf's exact conversion.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textio/fixed_point_field.h"

namespace {

struct Field {
  int width;
  int decimals;
};
constexpr Field fields[] = {{9, 3}, {12, 8}, {14, 5}, {11, 7}, {10, 6}};

std::string padded_right(std::string text, int width) {
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

std::string word(const char* text, int width) {
  std::string field = std::string(" ") + text;
  if (static_cast<int>(field.size()) > width) return std::string(width, '*');
  return field + std::string(width - field.size(), ' ');
}

std::string reference(float x, Field f) {
  if (std::isnan(x)) return word("NaN", f.width);
  if (std::isinf(x)) return word(x < 0 ? "-Infinity" : "Infinity", f.width);
  if (std::fpclassify(x) == FP_SUBNORMAL) {
    std::string text = "0." + std::string(f.decimals, '0') + "E+00";
    if (static_cast<int>(text.size()) > f.width) text.erase(0, 1);
    return padded_right(text, f.width);
  }
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.*f", f.decimals, static_cast<double>(x));
  std::string text = buffer;
  bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  if (text.find_first_not_of("0.") == std::string::npos) negative = false;  // rounded to zero
  // printf always writes a "0" before the point; it goes when the field is
  // exactly full without it.
  if (text.rfind("0.", 0) == 0 && static_cast<int>(text.size()) + (negative ? 1 : 0) > f.width) {
    text.erase(0, 1);
  }
  return padded_right((negative ? "-" : "") + text, f.width);
}

// The value without a width: printf's digits (a "0" before the point
// included), no minus sign on a rounded zero, subnormals like any value.
std::string reference_decimal(float x, int decimals) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(x));
  std::string text = buffer;
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

void expect(const std::string& got, const std::string& want, std::uint32_t bits, Field f) {
  if (got == want) return;
  std::fprintf(stderr, "bits %08x w %d d %d: got [%s] want [%s]\n", bits, f.width, f.decimals, got.c_str(),
               want.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, 4);
  float x;
  std::memcpy(&x, &bits, 4);
  for (const Field& f : fields) {
    expect(textio::edit_fixed_point(x, f.width, f.decimals), reference(x, f), bits, f);
    expect(textio::edit_decimal(x, f.decimals), reference_decimal(x, f.decimals), bits, {0, f.decimals});
  }
  return 0;
}
