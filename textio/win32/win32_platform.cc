// The Windows platform: with the other files of win32/ the only code of the
// program built for Windows that calls the system. Descriptors are small
// numbers, 0 to 2 for the standard handles, that stand for the handles the
// program opened.
#include <windows.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>

#include "textio/platform.h"
#include "textio/win32/error_numbers.h"
#include "textio/win32/utf16_conversion.h"
#include "textio/win32/win32_traceback.h"

namespace textio {
namespace {

// What Windows' shells show for a program that Ctrl+C ended.
constexpr std::uint32_t status_control_c_exit = 0xC000013Au;

// The largest write that the program makes at once to a pipe when it
// gathers records: the same as on Linux, so that a table reaches a pipe in
// the same writes.
constexpr std::size_t pipe_write_limit = 4096;

// The stack of the control-event thread, as on Linux.
constexpr std::size_t control_thread_stack_bytes = 256 * 1024;

// How long a console read that a control event cut short waits for the
// event's handler to be called, on a thread the system starts for it.
constexpr std::chrono::milliseconds control_event_wait{500};

constexpr UINT shift_jis = 932;

int last_error() { return win32::errno_for(::GetLastError()); }

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
         ::GetConsoleMode(handle, &mode) != 0;
}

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
    for (int fd = Platform::standard_error + 1; fd < capacity; ++fd) {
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
    if (fd <= Platform::standard_error || fd >= capacity) return nullptr;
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

DWORD WINAPI run_thread_body(void* body) {
  reinterpret_cast<void (*)()>(body)();
  return 0;
}

// The console control events: the system calls the handler on a thread of
// its own; it marks the event and signals the control-event thread.
HANDLE event_arrived = nullptr;
std::atomic<int> pending_event{-1};

BOOL WINAPI on_control_event(DWORD kind) {
  ControlEvent event;
  switch (kind) {
    case CTRL_C_EVENT: event = ControlEvent::interrupt; break;
    case CTRL_BREAK_EVENT: event = ControlEvent::break_key; break;
    case CTRL_CLOSE_EVENT: event = ControlEvent::close_window; break;
    default: return FALSE;  // log-off and shut-down: the system's own handling
  }
  int none = -1;
  pending_event.compare_exchange_strong(none, static_cast<int>(event));
  ::SetEvent(event_arrived);
  // The system ends the process as soon as the handler of a closing
  // window returns: it waits here until the run has ended.
  if (kind == CTRL_CLOSE_EVENT) {
    for (;;) ::Sleep(INFINITE);
  }
  return TRUE;
}

OpenResult opened(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return {-1, last_error()};
  return handle_table.add(handle);
}

LARGE_INTEGER large(long long value) {
  LARGE_INTEGER result{};
  result.QuadPart = value;
  return result;
}

}  // namespace

class Win32Platform final : public Platform {
 public:
  IoResult read(int fd, void* buffer, std::size_t size) override {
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
  bool takes_writes_within(int, int) override { return true; }

  IoResult write(int fd, const void* buffer, std::size_t size) override {
    HANDLE handle = handle_of(fd);
    if (handle == nullptr) return {-1, EBADF};
    if (is_console(handle) && ::GetConsoleOutputCP() != shift_jis) {
      return write_console_as_utf16(handle, static_cast<const char*>(buffer), size);
    }
    DWORD written = 0;
    if (!::WriteFile(handle, buffer, static_cast<DWORD>(size), &written, nullptr)) return {-1, last_error()};
    return {static_cast<long>(written), 0};
  }

  bool is_terminal(int fd) override { return is_console(handle_of(fd)); }

  // A console does not hang up; its window's closing is a control event.
  bool terminal_hung_up(int) override { return false; }

  // The console's output code page ("CP932", "CP437", ...), or without a
  // console the system's ANSI code page. The program's bytes are code page
  // 932: a console of another code page is shown them as UTF-16 by write.
  std::string locale_codeset() override {
    const UINT console = ::GetConsoleOutputCP();
    return "CP" + std::to_string(console != 0 ? console : ::GetACP());
  }

  OpenResult open_read_write_create(const std::string& path) override {
    return opened(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  }

  OpenResult open_read_only(const std::string& path) override {
    return opened(
        ::CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  }

  // A device or a pipe, not a file on a disk.
  bool names_special_file(const std::string& path) override {
    HANDLE handle = ::CreateFileA(path.c_str(), 0, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool special = ::GetFileType(handle) != FILE_TYPE_DISK;
    ::CloseHandle(handle);
    return special;
  }

  FileStatus file_status(int fd) override {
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

  OpenResult open_device_write_only(const std::string& path) override {
    return opened(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  }

  int lock_exclusively(int fd) override { return lock(fd, LOCKFILE_EXCLUSIVE_LOCK); }

  int try_lock_exclusively(int fd) override { return lock(fd, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY); }

  int truncate_at_position(int fd) override {
    HANDLE handle = handle_of(fd);
    if (handle == nullptr) return EBADF;
    return ::SetEndOfFile(handle) ? 0 : last_error();
  }

  // The end of the file moves before the position does, so that a cut the
  // system refuses leaves both as they were: the next write still follows
  // the last byte written. Wine refuses to change the size of a file behind
  // a handle it made from a descriptor that a Linux shell redirected (the
  // standard handles of `vaptab.exe > t.csv`), with ERROR_INVALID_HANDLE.
  int cut_back(int fd, std::size_t bytes) override {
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

  int close(int fd) override {
    HANDLE handle = handle_table.remove(fd);
    if (handle == nullptr) return EBADF;
    return ::CloseHandle(handle) ? 0 : last_error();
  }

  int close_standard_output() override {
    HANDLE handle = handle_table.get(standard_output);
    if (handle == nullptr) return 0;  // a process started without one
    handle_table.set_standard(standard_output, nullptr);
    return ::CloseHandle(handle) ? 0 : last_error();
  }

  // A pipe or a console has no offset.
  long long file_offset(int fd) override {
    HANDLE handle = handle_of(fd);
    LARGE_INTEGER position{};
    if (handle == nullptr || ::GetFileType(handle) != FILE_TYPE_DISK ||
        !::SetFilePointerEx(handle, large(0), &position, FILE_CURRENT)) {
      return -1;
    }
    return position.QuadPart;
  }

  int set_file_offset(int fd, long long offset) override {
    HANDLE handle = handle_of(fd);
    if (handle == nullptr) return EBADF;
    return ::SetFilePointerEx(handle, large(offset), nullptr, FILE_BEGIN) ? 0 : last_error();
  }

  std::string environment_variable(const std::string& name) override {
    std::string value(256, '\0');
    for (;;) {
      const DWORD length = ::GetEnvironmentVariableA(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
      if (length < value.size()) {
        value.resize(length);  // 0 when it is not set
        return value;
      }
      value.resize(length);
    }
  }

  // The printer is a device here, never a print job: no program is started.
  ProgramRun run_program(const std::vector<std::string>&, int) override {
    ProgramRun run;
    run.error = ENOENT;
    return run;
  }
  PipedProgram start_piped_program(const std::vector<std::string>&) override {
    PipedProgram started;
    started.error = ENOENT;
    return started;
  }
  int wait_for_program(int, int, int, std::string&) override { return -1; }

  // "PRN" is the system's own device name: a printer port, or a port that
  // `net use` maps to a shared printer.
  SystemConventions conventions() override {
    return {.printer_device = "PRN",
            .print_job_without_device = false,
            .directory_separator = '\\',
            .interrupted_status = status_control_c_exit};
  }

  std::string current_directory() override {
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

  std::string error_text(int error) override { return win32::error_text_for(error); }

  std::vector<CallFrame> call_frames(int limit, std::uintptr_t caller) override {
    return win32::call_frames(limit, caller);
  }

  void prepare_process() override {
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

  bool prepare_control_events() override {
    event_arrived = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (event_arrived == nullptr) return false;
    return ::SetConsoleCtrlHandler(on_control_event, TRUE) != 0;
  }

  void wait_for_control_event() override {
    if (event_arrived == nullptr) park_forever();
    while (pending_event.load() < 0) ::WaitForSingleObject(event_arrived, INFINITE);
  }

  ControlEvent take_control_event() override {
    wait_for_control_event();
    const int event = pending_event.exchange(-1);
    ::ResetEvent(event_arrived);
    taken_ = true;
    return static_cast<ControlEvent>(event);
  }

  bool control_event_pending() override { return pending_event.load() >= 0; }

  void release_control_signals() override { ::SetConsoleCtrlHandler(on_control_event, FALSE); }

  bool start_thread(void (*body)()) override {
    HANDLE thread = ::CreateThread(nullptr, control_thread_stack_bytes, run_thread_body, reinterpret_cast<void*>(body),
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) return false;
    ::CloseHandle(thread);
    return true;
  }

  // The performance counter: finer than the 15.6 ms of the system's timer,
  // which a Sleep(1) lasts.
  MonotonicTime now() override {
    LARGE_INTEGER count{};
    ::QueryPerformanceCounter(&count);
    const long long ticks = count.QuadPart;
    const long long per_second = counter_frequency();
    const long long seconds = ticks / per_second;
    const long long rest = ticks % per_second;
    return MonotonicTime(std::chrono::duration_cast<MonotonicTime::duration>(
        std::chrono::seconds(seconds) + std::chrono::nanoseconds(rest * 1000000000LL / per_second)));
  }

  void sleep_for(std::chrono::milliseconds pause) override { ::Sleep(static_cast<DWORD>(pause.count())); }

  [[noreturn]] void park_forever() override {
    for (;;) ::Sleep(INFINITE);
  }

  // The whole 32-bit status is kept. Ended at once, without the exit
  // routines of the run-time's libraries, which could wait for a lock that
  // a thread ended in the middle of a statement still holds.
  [[noreturn]] void exit_process(std::uint32_t status) override {
    ::TerminateProcess(::GetCurrentProcess(), status);
    ::ExitProcess(status);
  }

  // No event of the system's asks for it; as TerminateProcess's own status.
  [[noreturn]] void exit_as_terminated() override { exit_process(1); }

 private:
  static constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

  HANDLE handle_of(int fd) {
    if (!prepared_ && fd >= standard_input && fd <= standard_error) prepare_process();
    return handle_table.get(fd);
  }

  int lock(int fd, DWORD flags) {
    HANDLE handle = handle_of(fd);
    if (handle == nullptr) return EBADF;
    OVERLAPPED whole{};
    if (::LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &whole)) return 0;
    return last_error();
  }

  // Converted from code page 932 and written as UTF-16, which the console
  // shows whatever its code page; every byte counts as written.
  static IoResult write_console_as_utf16(HANDLE console, const char* bytes, std::size_t size) {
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

  // The event's handler ends the run; until it has been called, the read
  // is not taken for the end of the input.
  void await_control_event_handler() {
    const Deadline deadline(*this, control_event_wait);
    while (!deadline.passed()) {
      if (control_event_pending() || taken_) park_forever();
      deadline.nap(std::chrono::milliseconds(10));
    }
  }

  // The counter's ticks a second, fixed at boot.
  static long long counter_frequency() {
    static const long long frequency = [] {
      LARGE_INTEGER value{};
      ::QueryPerformanceFrequency(&value);
      return value.QuadPart > 0 ? value.QuadPart : 1;
    }();
    return frequency;
  }

  bool prepared_ = false;
  std::atomic<bool> taken_{false};
};

Platform& system_platform() {
  static Win32Platform instance;
  return instance;
}

}  // namespace textio
