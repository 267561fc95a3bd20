#include "textio/file_lock.h"

#include <cerrno>

#include "textio/console_charset.h"
#include "textio/platform.h"

namespace textio {

namespace {
constexpr int lock_poll_milliseconds = 10;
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
  for (int waited = 0;; waited += lock_poll_milliseconds) {
    const int error = platform().try_lock_exclusively(fd);
    if (error != EWOULDBLOCK) return error;
    if (waited >= silent_lock_wait_milliseconds) break;
    platform().sleep_milliseconds(lock_poll_milliseconds);
  }
  if (!words.empty()) {
    std::string converted;
    write_all(Platform::standard_error, console_bytes(lock_wait_line(path, words), converted));
  }
  return platform().lock_exclusively(fd);
}

}  // namespace textio
