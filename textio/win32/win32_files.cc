// The files and descriptors of the Windows platform (textio/README.md).
#include "textio/win32/win32_files.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>

#include "textio/win32/error_numbers.h"
#include "textio/win32/utf16_conversion.h"

namespace textio {
namespace {

// The largest write that the program makes at once to a pipe when it
// gathers records: the same as on Linux, so that a table reaches a pipe in
// the same writes.
constexpr std::size_t pipe_write_limit = 4096;

// How long a console read that a control event cut short waits for the
// event's handler to be called, on a thread the system starts for it.
constexpr std::chrono::milliseconds control_event_wait{500};

constexpr UINT shift_jis = 932;

constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int last_error() { return win32::errno_for(::GetLastError()); }

// The handles behind the descriptors. The program's thread opens them;
// either thread closes them.
class HandleTable {
 public:
  static constexpr int capacity = 64;

  void set_standard(int fd, HANDLE handle) {
    std::lock_guard guard(mutex_);
    handles_[fd] = handle;
  }

  // A descriptor for a handle the program opened; -1 with EMFILE when none
  // is left (the handle is then closed).
  OpenResult add(HANDLE handle) {
    std::lock_guard guard(mutex_);
    for (int fd = Files::standard_error + 1; fd < capacity; ++fd) {
      if (handles_[fd] == nullptr) {
        handles_[fd] = handle;
        return {fd, 0};
      }
    }
    ::CloseHandle(handle);
    return {-1, EMFILE};
  }

  HANDLE get(int fd) {
    if (fd < 0 || fd >= capacity) return nullptr;
    std::lock_guard guard(mutex_);
    return handles_[fd];
  }

  HANDLE remove(int fd) {
    if (fd <= Files::standard_error || fd >= capacity) return nullptr;
    std::lock_guard guard(mutex_);
    HANDLE handle = handles_[fd];
    handles_[fd] = nullptr;
    return handle;
  }

 private:
  std::mutex mutex_;
  std::array<HANDLE, capacity> handles_{};
};

HandleTable handle_table;

OpenResult opened(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return {-1, last_error()};
  return handle_table.add(handle);
}

LARGE_INTEGER large(long long value) {
  LARGE_INTEGER result{};
  result.QuadPart = value;
  return result;
}

// Converted from code page 932 and written as UTF-16, which the console
// shows whatever its code page; every byte counts as written.
IoResult write_console_as_utf16(HANDLE console, const char* bytes, std::size_t size) {
  const std::wstring text = win32::utf16_from_cp932(std::string_view(bytes, size));
  std::size_t at = 0;
  while (at < text.size()) {
    DWORD written = 0;
    if (!::WriteConsoleW(console, text.data() + at, static_cast<DWORD>(text.size() - at), &written, nullptr)) {
      return {-1, last_error()};
    }
    if (written == 0) return {-1, EIO};
    at += written;
  }
  return {static_cast<long>(size), 0};
}

}  // namespace

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
         ::GetConsoleMode(handle, &mode) != 0;
}

IoResult Win32Files::read(int fd, void* buffer, std::size_t size) {
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return {-1, EBADF};
  DWORD got = 0;
  if (!::ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr)) {
    const DWORD error = ::GetLastError();
    // A pipe whose writer has gone has ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, 0};
    if (error == ERROR_OPERATION_ABORTED && is_console(handle)) await_control_event_handler();
    return {-1, win32::errno_for(error)};
  }
  // Ctrl+C or Ctrl+Break cut the console's line short: that is no end
  // of the input but the event, whose handler is called meanwhile.
  if (got == 0 && size > 0 && is_console(handle)) await_control_event_handler();
  return {static_cast<long>(got), 0};
}

// A pipe's room cannot be asked for without writing: every descriptor
// is taken to take its writes, which wait as before.
bool Win32Files::takes_writes_within(int, int) { return true; }

IoResult Win32Files::write(int fd, const void* buffer, std::size_t size) {
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return {-1, EBADF};
  if (is_console(handle) && ::GetConsoleOutputCP() != shift_jis) {
    return write_console_as_utf16(handle, static_cast<const char*>(buffer), size);
  }
  DWORD written = 0;
  if (!::WriteFile(handle, buffer, static_cast<DWORD>(size), &written, nullptr)) return {-1, last_error()};
  return {static_cast<long>(written), 0};
}

OpenResult Win32Files::open_read_write_create(const std::string& path) {
  return opened(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

OpenResult Win32Files::open_read_only(const std::string& path) {
  return opened(
      ::CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A device or a pipe, not a file on a disk.
bool Win32Files::names_special_file(const std::string& path) {
  HANDLE handle = ::CreateFileA(path.c_str(), 0, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool special = ::GetFileType(handle) != FILE_TYPE_DISK;
  ::CloseHandle(handle);
  return special;
}

FileStatus Win32Files::file_status(int fd) {
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return {};
  switch (::GetFileType(handle)) {
    case FILE_TYPE_PIPE: return {.whole_write_limit = pipe_write_limit};
    case FILE_TYPE_DISK: {
      LARGE_INTEGER size{};
      if (!::GetFileSizeEx(handle, &size)) return {};
      return {.regular_file = true, .empty = size.QuadPart == 0};
    }
    default: return {};
  }
}

OpenResult Win32Files::open_device_write_only(const std::string& path) {
  return opened(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

int Win32Files::lock_exclusively(int fd) { return lock(fd, LOCKFILE_EXCLUSIVE_LOCK); }

int Win32Files::try_lock_exclusively(int fd) { return lock(fd, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY); }

int Win32Files::truncate_at_position(int fd) {
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return EBADF;
  return ::SetEndOfFile(handle) ? 0 : last_error();
}

// The end of the file moves before the position does, so that a cut the
// system refuses leaves both as they were: the next write still follows
// the last byte written. Wine refuses to change the size of a file behind
// a handle it made from a descriptor that a Linux shell redirected (the
// standard handles of `vaptab.exe > t.csv`), with ERROR_INVALID_HANDLE.
int Win32Files::cut_back(int fd, std::size_t bytes) {
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return EBADF;
  if (::GetFileType(handle) != FILE_TYPE_DISK) return ESPIPE;
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(handle, large(0), &position, FILE_CURRENT)) return last_error();
  const long long end = position.QuadPart - static_cast<long long>(bytes);
  if (end < 0) return EINVAL;
  FILE_END_OF_FILE_INFO new_end{};
  new_end.EndOfFile = large(end);
  if (!::SetFileInformationByHandle(handle, FileEndOfFileInfo, &new_end, sizeof new_end)) return last_error();
  return ::SetFilePointerEx(handle, large(end), nullptr, FILE_BEGIN) ? 0 : last_error();
}

int Win32Files::close(int fd) {
  HANDLE handle = handle_table.remove(fd);
  if (handle == nullptr) return EBADF;
  return ::CloseHandle(handle) ? 0 : last_error();
}

int Win32Files::close_standard_output() {
  HANDLE handle = handle_table.get(standard_output);
  if (handle == nullptr) return 0;  // a process started without one
  handle_table.set_standard(standard_output, nullptr);
  return ::CloseHandle(handle) ? 0 : last_error();
}

// A pipe or a console has no offset.
long long Win32Files::file_offset(int fd) {
  HANDLE handle = handle_of(fd);
  LARGE_INTEGER position{};
  if (handle == nullptr || ::GetFileType(handle) != FILE_TYPE_DISK ||
      !::SetFilePointerEx(handle, large(0), &position, FILE_CURRENT)) {
    return -1;
  }
  return position.QuadPart;
}

int Win32Files::set_file_offset(int fd, long long offset) {
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return EBADF;
  return ::SetFilePointerEx(handle, large(offset), nullptr, FILE_BEGIN) ? 0 : last_error();
}

std::string Win32Files::current_directory() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetCurrentDirectoryA(static_cast<DWORD>(path.size()), path.data());
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

void Win32Files::prepare_standard_descriptors() {
  // A failure is reported on standard error, never in a window that
  // waits for someone to close it.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  for (int fd = standard_input; fd <= standard_error; ++fd) {
    const DWORD which = fd == standard_input    ? STD_INPUT_HANDLE
                        : fd == standard_output ? STD_OUTPUT_HANDLE
                                                : STD_ERROR_HANDLE;
    HANDLE handle = ::GetStdHandle(which);
    handle_table.set_standard(fd, handle == INVALID_HANDLE_VALUE ? nullptr : handle);
  }
  prepared_ = true;
}

HANDLE Win32Files::handle_of(int fd) {
  if (!prepared_ && fd >= standard_input && fd <= standard_error) prepare_standard_descriptors();
  return handle_table.get(fd);
}

int Win32Files::lock(int fd, DWORD flags) {
  HANDLE handle = handle_of(fd);
  if (handle == nullptr) return EBADF;
  OVERLAPPED whole{};
  if (::LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &whole)) return 0;
  return last_error();
}

// The event's handler ends the run; until it has been called, the read
// is not taken for the end of the input.
void Win32Files::await_control_event_handler() {
  const Deadline deadline(clock_, control_event_wait);
  while (!deadline.passed()) {
    if (events_.control_event_pending() || events_.taken()) events_.park_forever();
    deadline.nap(std::chrono::milliseconds(10));
  }
}

}  // namespace textio
