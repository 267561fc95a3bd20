// The console of the POSIX platform (README.md).
#include "textio/posix/posix_console.h"

#include <iconv.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>

namespace textio {
namespace {

// An open conversion of iconv's; the conversion it was opened with only.
class IconvConversion final : public CharsetConversion {
 public:
  explicit IconvConversion(iconv_t conversion) : conversion_(conversion) {}
  ~IconvConversion() override { ::iconv_close(conversion_); }
  IconvConversion(const IconvConversion&) = delete;
  IconvConversion& operator=(const IconvConversion&) = delete;

  bool convert(std::string_view bytes, std::string& converted) override {
    // A Shift-JIS character of one or two bytes becomes at most three bytes
    // of UTF-8 or EUC-JP.
    converted.resize(3 * bytes.size());
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char* out = converted.data();
    std::size_t out_left = converted.size();
    ::iconv(conversion_, nullptr, nullptr, nullptr, nullptr);  // the initial shift state
    const std::size_t failed = static_cast<std::size_t>(-1);
    if (::iconv(conversion_, &in, &in_left, &out, &out_left) == failed ||
        ::iconv(conversion_, nullptr, nullptr, &out, &out_left) == failed) {
      return false;
    }
    converted.resize(converted.size() - out_left);
    return true;
  }

 private:
  iconv_t conversion_;
};

}  // namespace

bool PosixConsole::is_terminal(int fd) { return !files_.closed_at_start(fd) && ::isatty(fd) == 1; }

bool PosixConsole::terminal_hung_up(int fd) {
  if (files_.closed_at_start(fd)) return false;
  termios settings{};
  return ::tcgetattr(fd, &settings) != 0 && errno == EIO;
}

std::string PosixConsole::locale_codeset() {
  // Only asked, then put back: every other use of the C library goes on
  // in the "C" locale the program starts in.
  if (::setlocale(LC_CTYPE, "") == nullptr) return {};
  std::string codeset = ::nl_langinfo(CODESET);
  ::setlocale(LC_CTYPE, "C");
  return codeset;
}

std::string PosixConsole::environment_variable(const std::string& name) {
  const char* value = ::getenv(name.c_str());
  return value != nullptr ? std::string(value) : std::string();
}

std::unique_ptr<CharsetConversion> PosixConsole::open_conversion(Charset target) {
  const iconv_t conversion = ::iconv_open(target == Charset::utf8 ? "UTF-8" : "EUC-JP", "CP932");
  if (conversion == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<IconvConversion>(conversion);
}

}  // namespace textio
