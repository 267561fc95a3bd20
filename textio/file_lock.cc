#include "textio/file_lock.h"

#include <cerrno>

#include "textio/console_charset.h"
#include "textio/platform.h"

namespace textio {

namespace {
constexpr int lock_poll_milliseconds = 10;
}  // namespace

std::string lock_wait_line(std::string_view path) {
  std::string line = "vaptab: ";
  line += path;
  line +=
      "\x82\xcd\x91\xbc\x82\xc5\x8e\x67\x97\x70\x92\x86\x82\xc5\x82\xb7\x81\x42"  // は他で使用中です。
      "\x8b\xf3\x82\xad\x82\xdc\x82\xc5\x91\xd2\x82\xbf\x82\xdc\x82\xb7"          // 空くまで待ちます
      "\r\n";
  return line;
}

int lock_table_file(int fd, std::string_view path) {
  // A lock given back at once (a run that is just finishing) is not worth
  // a word.
  for (int waited = 0;; waited += lock_poll_milliseconds) {
    const int error = platform().try_lock_exclusively(fd);
    if (error != EWOULDBLOCK) return error;
    if (waited >= silent_lock_wait_milliseconds) break;
    platform().sleep_milliseconds(lock_poll_milliseconds);
  }
  std::string converted;
  write_all(Platform::standard_error, console_bytes(lock_wait_line(path), converted));
  return platform().lock_exclusively(fd);
}

}  // namespace textio
