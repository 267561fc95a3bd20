// The lock of the table file, taken before its first record: runs side by
// side in one directory, and any other holder of the lock, take turns with
// the file, and a run that has to wait says so.
#pragma once

#include <string>
#include <string_view>

namespace textio {

/// How long the lock is waited for in silence before the wait is told.
inline constexpr int silent_lock_wait_milliseconds = 200;

/// The line that tells of the wait for `path`'s lock: "vaptab: ", the path,
/// the words (Shift-JIS: the app's), CR LF.
std::string lock_wait_line(std::string_view path, std::string_view words);

/// Takes the exclusive lock of the open file `fd`, waiting for it as long as
/// another holds it. When it is still held after
/// silent_lock_wait_milliseconds, lock_wait_line goes to standard error
/// once, in the console's character set, on a line of its own (never
/// without `words`). Returns 0,
/// or the errno value of a file system that keeps no locks (the run goes on
/// without). A control event ends the run during the wait as anywhere.
/// Thread: the program's thread, holding no destination's lock.
int lock_table_file(int fd, std::string_view path, std::string_view words);

}  // namespace textio
