// Selection of the platform in use; contains no system calls itself.
#include "textio/platform.h"

#include <cerrno>

namespace textio {

Platform& system_platform();  // posix_platform.cc, or win32/win32_platform.cc

namespace {
Platform* installed = nullptr;
}  // namespace

Platform& platform() { return installed != nullptr ? *installed : system_platform(); }

void install_platform(Platform* replacement) { installed = replacement; }

WriteOutcome write_all(int fd, std::string_view bytes) {
  WriteOutcome outcome;
  while (!bytes.empty()) {
    const IoResult written = platform().write(fd, bytes.data(), bytes.size());
    if (written.count <= 0) {
      outcome.error = written.count < 0 ? written.error : EIO;
      return outcome;
    }
    outcome.written += static_cast<std::size_t>(written.count);
    bytes.remove_prefix(static_cast<std::size_t>(written.count));
  }
  return outcome;
}

}  // namespace textio
