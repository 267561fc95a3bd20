// Selection of the platform in use; contains no system calls itself.
#include "textio/platform.h"

#include <cerrno>

namespace textio {

namespace {
Platform* installed = nullptr;
}  // namespace

Platform& platform() { return installed != nullptr ? *installed : system_platform(); }

void install_platform(Platform* replacement) { installed = replacement; }

void Deadline::nap(std::chrono::milliseconds step) const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - system_.now());
  if (left > std::chrono::milliseconds(0)) system_.sleep_for(left < step ? left : step);
}

WriteOutcome write_all(Platform& system, int fd, std::string_view bytes) {
  WriteOutcome outcome;
  while (!bytes.empty()) {
    const IoResult written = system.write(fd, bytes.data(), bytes.size());
    if (written.count <= 0) {
      outcome.error = written.count < 0 ? written.error : EIO;
      return outcome;
    }
    outcome.written += static_cast<std::size_t>(written.count);
    bytes.remove_prefix(static_cast<std::size_t>(written.count));
  }
  return outcome;
}

WriteOutcome write_all(int fd, std::string_view bytes) { return write_all(platform(), fd, bytes); }

}  // namespace textio
