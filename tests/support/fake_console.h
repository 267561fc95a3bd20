// A console for tests: which standard descriptors are terminals, a
// terminal that hangs up, and the user's locale and environment. Its
// character conversions are the system's own, which call nothing but
// compute.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "textio/console.h"
#include "textio/files.h"
#include "textio/platform.h"

namespace testing_support {

class FakeConsole : public textio::Console {
 public:
  bool input_is_terminal = false;          ///< standard input counts as a console
  bool output_is_terminal = false;         ///< standard output counts as a terminal
  std::string codeset = "ANSI_X3.4-1968";  ///< the user's locale's character set
  /// The terminal of standard input and output has hung up.
  bool terminal_gone = false;
  std::map<std::string, std::string> environment;  ///< environment variables that are set

  bool is_terminal(int fd) override {
    if (terminal_gone) return false;
    return (fd == textio::Files::standard_input && input_is_terminal) ||
           (fd == textio::Files::standard_output && output_is_terminal);
  }
  bool terminal_hung_up(int fd) override { return terminal_gone && fd <= textio::Files::standard_output; }
  std::string locale_codeset() override { return codeset; }
  std::string environment_variable(const std::string& name) override {
    auto value = environment.find(name);
    return value != environment.end() ? value->second : std::string();
  }
  std::unique_ptr<textio::CharsetConversion> open_conversion(textio::Charset target) override {
    return textio::system_platform().console->open_conversion(target);
  }
};

}  // namespace testing_support
