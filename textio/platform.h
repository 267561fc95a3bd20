// The operating system as the text layer sees it.
//
// Every system call of the program goes through this interface but
// iconv's: the shared code converts the console's and the print job's
// bytes with iconv itself (console_charset.cc, charset_conversion.cc,
// print_job.cc), which on Windows the platform's folder provides
// (win32/iconv.cc). The interface is abstract so that tests can replace it
// and inject failures. A system's implementation lives in a folder of its
// own (textio/posix/, textio/win32/), the one library the build links for
// that system; nothing else asks which system it runs on.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textio/call_frame.h"

namespace textio {

/// Result of a read or write: the byte count, or -1 with `error` set to the
/// errno value that the system reported.
struct IoResult {
  long count = 0;
  int error = 0;
};

/// An open descriptor's kind and size, as far as the program asks.
struct FileStatus {
  bool regular_file = false;
  bool empty = false;  ///< a regular file of size 0
  /// For a pipe, a FIFO or a socket, which a reader empties: the largest
  /// write that goes in whole or waits until it can (PIPE_BUF); 0 for any
  /// other file.
  std::size_t whole_write_limit = 0;
};

/// Result of an open: a descriptor, or -1 with `error` set.
struct OpenResult {
  int fd = -1;
  int error = 0;
};

/// What a program run to its end left behind.
struct ProgramRun {
  int error = 0;       ///< errno when it could not be started (ENOENT: not installed)
  int status = -1;     ///< its exit status; -1 when a signal or the time limit ended it
  std::string output;  ///< its standard output
  std::string errors;  ///< its standard error
};

/// A program started to read a pipe: the pipe's write end, and a
/// non-blocking read end of its standard error.
struct PipedProgram {
  int pid = -1;
  int input_fd = -1;
  int errors_fd = -1;
  int error = 0;  ///< errno when it could not be started
};

/// What differs from system to system in how the program names things and
/// ends, for the shared code to follow.
struct SystemConventions {
  /// The device that the printer "PRN" opens (a name the platform keeps,
  /// so that the conventions allocate nothing on the control-event thread).
  std::string_view printer_device;
  /// Where that device does not exist, the printer is a print job on the
  /// user's CUPS queue instead (else the connection fails with 29).
  bool print_job_without_device = false;
  /// What joins the current directory and a file's name in its full path.
  char directory_separator = '/';
  /// The exit status of a run that Ctrl+C ended: what the system's shells
  /// show for a command that an interrupt ended, so that no script takes
  /// an interrupted table for a complete one.
  std::uint32_t interrupted_status = 0;
};

/// A moment of the platform's monotonic clock, which only goes forward:
/// no change of the system's date moves it. Only the time between two
/// moments means anything.
using MonotonicTime = std::chrono::steady_clock::time_point;

/// The console control events the program ends on, and the request to end
/// that a service manager, `kill` or `timeout` sends (SIGTERM): the run
/// stops at a whole line, with no report, and ends by that request.
enum class ControlEvent { interrupt, break_key, close_window, terminate };

class Platform {
 public:
  virtual ~Platform() = default;

  /// Descriptors of the standard streams.
  static constexpr int standard_input = 0;
  static constexpr int standard_output = 1;
  static constexpr int standard_error = 2;

  /// Reads at most `size` bytes; EINTR is retried, and a descriptor that
  /// is not ready (non-blocking) is waited for. count 0 is end of file.
  /// A standard descriptor that was closed at start fails with EBADF.
  virtual IoResult read(int fd, void* buffer, std::size_t size) = 0;
  /// Writes at most `size` bytes once; EINTR is retried and a descriptor
  /// that is not ready is waited for. A short count is possible and is
  /// continued by the caller. A standard descriptor that was closed at
  /// start fails with EBADF.
  virtual IoResult write(int fd, const void* buffer, std::size_t size) = 0;
  /// Waits at most `milliseconds` until the descriptor takes a write
  /// without waiting for room: false when it stays full (a reader that
  /// holds a full pipe); true too when a write would fail at once.
  virtual bool takes_writes_within(int fd, int milliseconds) = 0;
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

  /// Opens a disk file for reading and writing, creating it when missing.
  /// A relative path is taken from the current directory.
  virtual OpenResult open_read_write_create(const std::string& path) = 0;
  /// Opens an existing disk file for reading only, without waiting (a FIFO
  /// opens at once, writer or not).
  virtual OpenResult open_read_only(const std::string& path) = 0;
  /// True when `path` names an existing file, links followed, that is not a
  /// regular file: a FIFO, a device, a socket.
  virtual bool names_special_file(const std::string& path) = 0;
  /// What the system says of an open descriptor: whether it is a regular
  /// file (not a FIFO, device, ...), and whether that file is empty.
  virtual FileStatus file_status(int fd) = 0;
  /// Opens an existing device or FIFO for writing only; never creates it.
  /// A FIFO is waited for until it has a reader.
  virtual OpenResult open_device_write_only(const std::string& path) = 0;
  /// Waits for an exclusive advisory lock on the whole file, held until
  /// the descriptor is closed; returns 0, or the errno value of a file
  /// system that keeps no locks.
  virtual int lock_exclusively(int fd) = 0;
  /// Takes that lock only if no one holds it: 0, EWOULDBLOCK when another
  /// holds it, or the errno value of a file system that keeps no locks.
  virtual int try_lock_exclusively(int fd) = 0;
  /// Cuts the file at its current position; returns 0 or an errno value.
  virtual int truncate_at_position(int fd) = 0;
  /// Cuts the last `bytes` bytes before the current position off the file
  /// and moves the position back to the new end; returns 0 or an errno.
  virtual int cut_back(int fd, std::size_t bytes) = 0;
  /// Closes a descriptor; returns 0 or an errno value.
  virtual int close(int fd) = 0;
  /// Closes the standard output at the normal end of the run, so that an
  /// error that its file system reports only at close (over a network, a
  /// quota) is not lost; returns 0 or that errno value.
  virtual int close_standard_output() = 0;
  /// The descriptor's file offset, or -1 when it cannot seek (a pipe, a
  /// terminal).
  virtual long long file_offset(int fd) = 0;
  /// Moves the descriptor's file offset to `offset`; returns 0 or an errno.
  virtual int set_file_offset(int fd, long long offset) = 0;

  /// The value of an environment variable, "" when it is not set.
  virtual std::string environment_variable(const std::string& name) = 0;
  /// Runs a program found through PATH, its standard input empty (/dev/null,
  /// or without one a pipe without writer), in the "C" locale in every
  /// category so that its words can be read, and collects its output; a
  /// program still running after `time_limit_milliseconds` is killed.
  /// `error` ENOENT means that the program is not installed. Its status is
  /// read whatever SIGCHLD disposition the process has, and that
  /// disposition is, once no program started is left unwaited, what it was.
  virtual ProgramRun run_program(const std::vector<std::string>& argv, int time_limit_milliseconds) = 0;
  /// Starts a program found through PATH in a process group of its own
  /// (the console's control signals are not its own), with the signals of
  /// the program set back to their defaults, in the "C" locale as
  /// run_program's, reading its standard input from a pipe; its standard
  /// output goes to /dev/null (without one, to its standard error). Nothing
  /// else of the program's descriptors reaches it. `error` ENOENT means
  /// that the program is not installed.
  virtual PipedProgram start_piped_program(const std::vector<std::string>& argv) = 0;
  /// Waits for a program started so to end, for at most `milliseconds`,
  /// reading its standard error into `errors` meanwhile; its exit status,
  /// -1 when a signal ended it, or program_still_running when it has not
  /// ended in time (it is then left to run).
  virtual int wait_for_program(int pid, int errors_fd, int milliseconds, std::string& errors) = 0;
  /// What wait_for_program returns for a program that has not ended in time.
  static constexpr int program_still_running = -2;

  /// The system's conventions; the same for the whole run.
  virtual SystemConventions conventions() = 0;

  /// The current directory, or an empty string when it cannot be told.
  virtual std::string current_directory() = 0;
  /// The system's message text for an errno value.
  virtual std::string error_text(int error) = 0;

  /// Up to `limit` active frames of the calling thread, innermost first,
  /// starting at the frame that `caller` (a return address) lies in, so
  /// that the report machinery's own frames are left out with or without
  /// symbols; none when no frame holds `caller`.
  virtual std::vector<CallFrame> call_frames(int limit, std::uintptr_t caller) = 0;

  /// Prepares the process, first thing in main: puts /dev/null (or, without
  /// one, another descriptor that needs no file) on each closed standard
  /// descriptor (which still reads and writes as closed),
  /// ignores SIGPIPE and SIGXFSZ so that such writes fail instead, and
  /// blocks in every thread created afterwards each console control signal
  /// that the process did not inherit as ignored.
  virtual void prepare_process() = 0;
  /// Creates what waiting for a control event needs, before the
  /// control-event thread starts; false when the system cannot give it
  /// (no descriptor left), and the events then cannot be waited for.
  virtual bool prepare_control_events() = 0;
  /// Blocks the calling thread until a console control event has arrived;
  /// an event whose signal was ignored at start never does. The event is
  /// left pending (control_event_pending() stays true) until it is taken.
  /// Runs on the control-event thread only.
  virtual void wait_for_control_event() = 0;
  /// Takes the event that has arrived (waits for one if none has).
  virtual ControlEvent take_control_event() = 0;
  /// True when a console control event has arrived that the control-event
  /// thread has not taken yet.
  virtual bool control_event_pending() = 0;
  /// Unblocks the control signals that prepare_process blocked, leaving
  /// them their default actions: for a process without a control-event
  /// thread.
  virtual void release_control_signals() = 0;
  /// Starts `body` on a thread of its own, detached; false when the system
  /// cannot start another thread. Allocates nothing but its stack and
  /// throws nothing.
  virtual bool start_thread(void (*body)()) = 0;
  /// The time now on the monotonic clock, by which every wait of the
  /// shared code keeps its deadline (Deadline below).
  virtual MonotonicTime now() = 0;
  /// Lets the calling thread sleep for about `pause`: at least that long,
  /// and on a system whose timer ticks coarsely (Windows' 15.6 ms) up to a
  /// tick longer, so that a wait counts the time on now(), never its naps.
  virtual void sleep_for(std::chrono::milliseconds pause) = 0;
  /// Blocks the calling thread for good (used by a thread that lost the
  /// race to end the run).
  [[noreturn]] virtual void park_forever() = 0;

  /// Ends the process at once with the given status (no exit handlers).
  [[noreturn]] virtual void exit_process(std::uint32_t status) = 0;
  /// Ends the process at once as the request to end would have with its
  /// default action, so that the parent sees a process that it ended.
  [[noreturn]] virtual void exit_as_terminated() = 0;
};

/// The platform in use: the system's own unless a test installed its own.
Platform& platform();

/// The system's own platform, made at its first use; defined by the
/// platform library that the build links (textio/posix/ or textio/win32/).
Platform& system_platform();

/// Installs a replacement platform (tests); nullptr restores the real one.
void install_platform(Platform* replacement);

/// The end of a wait of a given length on the monotonic clock of a
/// platform: a wait that naps until it is over keeps its length however
/// long each nap really lasts.
class Deadline {
 public:
  /// Ends `wait` from now on `system`'s clock.
  Deadline(Platform& system, std::chrono::milliseconds wait) : system_(system), end_(system.now() + wait) {}
  /// True once the wait is over.
  bool passed() const { return system_.now() >= end_; }
  /// Sleeps for `step`, or for what is left of the wait when that is less
  /// (rounded up to a whole millisecond, so that every nap moves on).
  void nap(std::chrono::milliseconds step) const;

 private:
  Platform& system_;
  MonotonicTime end_;
};

/// What writing a whole byte string gave.
struct WriteOutcome {
  std::size_t written = 0;  ///< bytes that went out, also when refused later
  int error = 0;            ///< errno of the refused write; 0 when all went out
};

/// Writes all of `bytes` through `system`, continuing short writes; a
/// write that takes nothing counts as EIO.
WriteOutcome write_all(Platform& system, int fd, std::string_view bytes);
/// The same through the platform in use.
WriteOutcome write_all(int fd, std::string_view bytes);

}  // namespace textio
