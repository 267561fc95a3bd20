#include "textio/file_lock.h"

#include <cerrno>

#include "textio/console_charset.h"
#include "textio/platform.h"

namespace textio {

namespace {
constexpr std::chrono::milliseconds lock_poll_step{10};
}  // namespace

std::string lock_wait_line(std::string_view path, std::string_view words) {
  std::string line = "vaptab: ";
  line += path;
  line += words;
  line += "\r\n";
  return line;
}

int lock_table_file(int fd, std::string_view path, std::string_view words) {
  // A lock given back at once (a run that is just finishing) is not worth
  // a word.
  const Deadline silence_ends(clock(), std::chrono::milliseconds(silent_lock_wait_milliseconds));
  for (;;) {
    const int error = files().try_lock_exclusively(fd);
    if (error != EWOULDBLOCK) return error;
    if (silence_ends.passed()) break;
    silence_ends.nap(lock_poll_step);
  }
  if (!words.empty()) {
    std::string converted;
    write_all(Files::standard_error, console_bytes(lock_wait_line(path, words), converted));
  }
  return files().lock_exclusively(fd);
}

}  // namespace textio
