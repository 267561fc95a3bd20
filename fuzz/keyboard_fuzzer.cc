// The keyboard reader and the integer field on arbitrary byte streams: every
// read yields the value the field's rules give, a conversion failure, or an
// ending (end of input, refused read), and nothing else.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"
#include "textio/keyboard_input.h"

namespace {

// The field's rules, stated a second way: the first four bytes up to a
// comma, with every blank removed, are an optional sign and digits.
std::optional<int> reference_field(const std::string& line) {
  std::string field = line.substr(0, 4);
  field = field.substr(0, field.find(','));
  std::string packed;
  for (char c : field) {
    if (c != ' ') packed += c;
  }
  std::size_t digits_from = !packed.empty() && (packed[0] == '+' || packed[0] == '-') ? 1 : 0;
  for (std::size_t i = digits_from; i < packed.size(); ++i) {
    if (packed[i] < '0' || packed[i] > '9') return std::nullopt;
  }
  if (packed.size() == digits_from) return 0;
  return static_cast<int>(std::strtol(packed.c_str(), nullptr, 10));
}

// The lines of the stream, stated a second way.
struct ReferenceLines {
  std::vector<std::string> lines;
  bool ctrl_z = false;        // a line of the single byte 0x1A ended the input
  bool last_partial = false;  // the last line has no LF
};

ReferenceLines reference_lines(const std::string& input) {
  ReferenceLines expected;
  std::size_t at = 0;
  while (at < input.size()) {
    const std::size_t lf = input.find('\n', at);
    std::string line = input.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
    // Only a CR before an LF is part of the line end.
    if (!line.empty() && line.back() == '\r' && lf != std::string::npos) line.pop_back();
    if (line == "\x1a") {
      expected.ctrl_z = true;
      expected.last_partial = lf == std::string::npos;
      break;
    }
    expected.lines.push_back(line);
    if (lf == std::string::npos) {
      expected.last_partial = true;
      break;
    }
    at = lf + 1;
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  testing_support::FakeRun run;
  testing_support::FakePlatform& platform = run.platform();
  platform.input_is_terminal = (data[0] & 1) != 0;
  if ((data[0] & 2) != 0) platform.input_error = 5;  // EIO once the bytes are used up
  platform.input.assign(reinterpret_cast<const char*>(data) + 1, size - 1);

  ReferenceLines expected = reference_lines(platform.input);
  // A read refused in the middle of a line loses that line, even a Ctrl+Z.
  const bool refused_at_end = (data[0] & 2) != 0 && (!expected.ctrl_z || expected.last_partial);
  if (refused_at_end && expected.last_partial && !expected.ctrl_z) expected.lines.pop_back();

  std::vector<std::optional<int>> got;
  const auto status = run.run([&] {
    for (;;) {
      int value = 12345;
      const int read_status = textio::read_with_error_branch(value);
      if (read_status == 0) {
        if (value < -999 || value > 9999) std::abort();
        got.emplace_back(value);
      } else {
        if (read_status != 64 || value != 0) std::abort();
        got.emplace_back(std::nullopt);
      }
    }
  });
  const std::uint32_t end_of_file = 0xC0000000u + 24, read_error = 0xC0000000u + 39;
  if (!status || *status != (refused_at_end ? read_error : end_of_file)) std::abort();
  if (got.size() != expected.lines.size()) std::abort();
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != reference_field(expected.lines[i])) std::abort();
  }
  return 0;
}
