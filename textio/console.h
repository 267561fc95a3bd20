// The console of the platform: whether a descriptor is a terminal and
// whether it has hung up, the user's locale and environment, and the
// conversion of the program's code page 932 bytes for a terminal or a
// print queue that reads another character set. The system's own is made
// by its platform folder (posix/, win32/); a test puts its own in place
// (platform.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace textio {

/// The character sets that the program's code page 932 bytes are
/// converted to.
enum class Charset { utf8, euc_jp };

/// An open conversion from code page 932 to one character set. Used by
/// one thread at a time.
class CharsetConversion {
 public:
  virtual ~CharsetConversion() = default;
  /// Converts `bytes` into `converted` (at most three bytes for each byte
  /// given); false when some byte is no character of code page 932 or
  /// names one that the target cannot show.
  virtual bool convert(std::string_view bytes, std::string& converted) = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  /// True when the descriptor is a terminal.
  virtual bool is_terminal(int fd) = 0;
  /// True when the descriptor was a terminal whose far side has gone (a
  /// hang-up): the terminal refuses even to say that it is one.
  virtual bool terminal_hung_up(int fd) = 0;
  /// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG) as the
  /// C library names it ("UTF-8", "EUC-JP", "ANSI_X3.4-1968", ...), or an
  /// empty string when the locale cannot be set. The program's own locale
  /// stays "C".
  virtual std::string locale_codeset() = 0;
  /// The value of an environment variable, "" when it is not set.
  virtual std::string environment_variable(const std::string& name) = 0;
  /// A conversion from code page 932 to `target`; nullptr when the system
  /// has none (the bytes then go as they are).
  virtual std::unique_ptr<CharsetConversion> open_conversion(Charset target) = 0;
};

}  // namespace textio
