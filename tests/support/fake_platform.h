// A platform held in memory, for tests: scripted standard input, captured
// output, in-memory files and devices, and failures injected on demand.
// Ending the process throws ProcessEnded instead, so a test can look at
// everything the run left behind.
#pragma once

#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "textio/platform.h"

namespace testing_support {

/// Thrown by exit_process: the run has ended with this status.
struct ProcessEnded {
  std::uint32_t status;
};
/// Thrown by park_forever: the thread would have waited for the end.
struct ThreadParked {};
/// Thrown by a write to a full standard output: the thread would have
/// waited for room that its reader may never make.
struct WriteWaitsForRoom {};

class FakePlatform : public textio::Platform {
 public:
  // --- standard input ---
  std::string input;                    ///< bytes the keyboard input delivers
  bool input_is_terminal = false;       ///< standard input counts as a console
  std::optional<int> input_error;       ///< errno once `input` is used up
  std::vector<std::size_t> read_sizes;  ///< sizes the program asked for

  // --- output ---
  bool output_is_terminal = false;         ///< standard output counts as a terminal
  std::string codeset = "ANSI_X3.4-1968";  ///< the user's locale's character set
  std::string output;                      ///< bytes written to standard output
  std::vector<std::size_t> output_writes;  ///< the size of each write to standard output
  std::string errors;                      ///< bytes written to standard error
  /// Standard output is a pipe that takes a write of up to this many bytes
  /// whole (0: not a pipe).
  std::size_t output_whole_write_limit = 0;
  /// Standard output is a pipe that its reader holds full: a write there
  /// waits until the reader reads again (WriteWaitsForRoom).
  bool output_full = false;
  /// Fail writes to a descriptor with this errno once `bytes` more have
  /// been written to it.
  struct WriteFailure {
    int fd;
    std::size_t after_bytes;
    int error;
    /// How many writes are refused before the descriptor takes bytes again.
    std::size_t refusals = static_cast<std::size_t>(-1);
  };
  std::optional<WriteFailure> write_failure;
  std::size_t max_write = 0;  ///< when set, every write is cut to this size

  // --- files and devices: path -> content ---
  std::map<std::string, std::string> files;
  std::map<std::string, int> open_errors;            ///< errno for read/write open
  std::map<std::string, int> read_only_open_errors;  ///< errno for read-only open
  std::map<std::string, int> close_errors;           ///< errno at close
  int cut_back_error = 0;                            ///< errno of every cut_back, which then cuts nothing
  std::string directory = "/home/user/tables";
  std::vector<std::string> closed;  ///< paths in the order they were closed

  // --- programs started (the CUPS client) ---
  std::map<std::string, std::string> environment;  ///< environment variables that are set
  /// What each program run to its end leaves, by its argv joined with
  /// blanks; a program not listed is not installed (ENOENT).
  std::map<std::string, textio::ProgramRun> programs;
  std::vector<std::string> started;  ///< argv of every program started, joined with blanks
  /// The piped program: its start's errno, and its exit status and
  /// standard error when it is waited for. Its input is files[piped_input].
  static constexpr const char* piped_input = "|piped";
  int piped_start_error = 0;
  int piped_input_fd = -1;  ///< the descriptor of its input, once started
  int piped_status = 0;
  /// Statuses of the first waits for the piped program, before piped_status
  /// (Platform::program_still_running: it has not ended in time).
  std::vector<int> piped_statuses;
  int piped_waits = 0;  ///< wait_for_program calls
  std::string piped_errors;
  /// The paths closed before the piped program was waited for; empty while
  /// it has not been.
  std::optional<std::vector<std::string>> closed_before_wait;

  std::vector<textio::CallFrame> frames;
  textio::ControlEvent next_event = textio::ControlEvent::interrupt;
  void (*started_thread)() = nullptr;

  textio::IoResult read(int fd, void* buffer, std::size_t size) override;
  textio::IoResult write(int fd, const void* buffer, std::size_t size) override;
  bool takes_writes_within(int fd, int) override { return !(fd == standard_output && output_full); }
  bool is_terminal(int fd) override {
    if (terminal_gone) return false;
    return (fd == standard_input && input_is_terminal) || (fd == standard_output && output_is_terminal);
  }
  /// The terminal of standard input and output has hung up.
  bool terminal_gone = false;
  bool terminal_hung_up(int fd) override { return terminal_gone && fd <= standard_output; }
  std::string locale_codeset() override { return codeset; }
  std::set<std::string> special_files;  ///< paths that name a FIFO or a device
  bool names_special_file(const std::string& path) override { return special_files.count(path) != 0; }
  std::vector<int> locked;  ///< descriptors locked, in order
  int lock_error = 0;       ///< errno of every lock (0: it is taken)
  /// Bytes another run appends to the file while the program waits for
  /// its lock.
  std::string written_while_locking;
  int lock_exclusively(int fd) override;
  /// Whether another holds the lock when the program first tries it: the
  /// program then waits for it with lock_exclusively.
  bool lock_held_by_another = false;
  int try_lock_exclusively(int fd) override;
  int truncations = 0;                        ///< truncate_at_position calls
  bool input_seekable = false;                ///< standard input is a file
  std::optional<long long> input_offset_set;  ///< where the program put it back
  long long file_offset(int fd) override {
    return fd == standard_input && input_seekable ? static_cast<long long>(input_position_) : -1;
  }
  int set_file_offset(int fd, long long offset) override {
    if (fd != standard_input || !input_seekable) return ESPIPE;
    input_offset_set = offset;
    return 0;
  }
  textio::OpenResult open_read_write_create(const std::string& path) override;
  textio::OpenResult open_read_only(const std::string& path) override;
  textio::OpenResult open_device_write_only(const std::string& path) override;
  textio::FileStatus file_status(int fd) override;
  int truncate_at_position(int fd) override;
  int cut_back(int fd, std::size_t bytes) override;
  int close(int fd) override;
  int standard_output_close_error = 0;  ///< errno of closing the standard output at the end
  bool standard_output_closed = false;  ///< the normal end has closed it
  int close_standard_output() override {
    standard_output_closed = true;
    return standard_output_close_error;
  }
  /// The printer's device, the path separator and Ctrl+C's status: those
  /// of the POSIX platform unless a test sets them.
  textio::SystemConventions system_conventions{
      .printer_device = "/dev/lp0", .print_job_without_device = true, .interrupted_status = 130};
  textio::SystemConventions conventions() override { return system_conventions; }
  std::string current_directory() override { return directory; }
  std::string environment_variable(const std::string& name) override {
    auto value = environment.find(name);
    return value != environment.end() ? value->second : std::string();
  }
  textio::ProgramRun run_program(const std::vector<std::string>& argv, int time_limit_milliseconds) override;
  textio::PipedProgram start_piped_program(const std::vector<std::string>& argv) override;
  int wait_for_program(int pid, int errors_fd, int milliseconds, std::string& errors) override;
  std::string error_text(int error) override;
  std::vector<textio::CallFrame> call_frames(int limit, std::uintptr_t caller) override;
  void prepare_process() override {}
  bool control_events_unavailable = false;  ///< no descriptor for the control events
  bool prepare_control_events() override { return !control_events_unavailable; }
  void wait_for_control_event() override {}
  textio::ControlEvent take_control_event() override { return next_event; }
  /// A control event has arrived and waits for the control-event thread;
  /// it arrives during the given sleep_for call (1 = the first)
  /// when `event_pending_after_sleeps` is set.
  bool event_pending = false;
  std::optional<int> event_pending_after_sleeps;
  bool control_event_pending() override {
    return event_pending || (event_pending_after_sleeps && sleeps >= *event_pending_after_sleeps);
  }
  bool control_signals_released = false;
  void release_control_signals() override { control_signals_released = true; }
  bool thread_start_fails = false;
  bool start_thread(void (*body)()) override {
    if (thread_start_fails) return false;
    started_thread = body;
    return true;
  }
  /// Called in the middle of every write to standard output, once: lets a
  /// test act while the program is inside a record.
  std::function<void()> during_output_write;
  int sleeps = 0;              ///< sleep_for calls
  int slept_milliseconds = 0;  ///< the time they asked for, in all
  /// Called after every sleep, with the number of sleeps so far: lets a
  /// test act while the run waits.
  std::function<void(int sleeps)> after_sleep;
  /// The fake monotonic clock: it stands still but for the sleeps, each of
  /// which moves it on by the time asked for, or by a whole `sleep_tick`
  /// when that is longer (a system whose timer ticks coarsely, as
  /// Windows' 15.6 ms: a nap of 1 ms lasts a tick).
  std::chrono::milliseconds clock{0};
  std::chrono::milliseconds sleep_tick{0};
  textio::MonotonicTime now() override { return textio::MonotonicTime(clock); }
  void sleep_for(std::chrono::milliseconds pause) override {
    ++sleeps;
    slept_milliseconds += static_cast<int>(pause.count());
    clock += pause > sleep_tick ? pause : sleep_tick;
    if (after_sleep) after_sleep(sleeps);
  }
  [[noreturn]] void park_forever() override { throw ThreadParked{}; }
  [[noreturn]] void exit_process(std::uint32_t status) override { throw ProcessEnded{status}; }
  /// The status a shell shows for a process that SIGTERM ended, which
  /// exit_as_terminated ends the run with.
  static constexpr std::uint32_t terminated_status = 128 + 15;
  bool exited_as_terminated = false;  ///< the run ended by exit_as_terminated
  [[noreturn]] void exit_as_terminated() override {
    exited_as_terminated = true;
    throw ProcessEnded{terminated_status};
  }

 private:
  struct OpenFile {
    std::string path;
    std::size_t position = 0;
    bool writable = false;
    bool device = false;
  };
  std::map<int, OpenFile> open_files_;
  int next_fd_ = 10;
  std::size_t input_position_ = 0;
  std::size_t written_to_failing_fd_ = 0;
  textio::OpenResult open_file(const std::string& path, bool writable, bool create, bool device = false);
};

/// Installs a fresh FakePlatform and fresh units for one test, and
/// restores the real platform afterwards.
class FakeRun {
 public:
  FakeRun();
  ~FakeRun();
  FakeRun(const FakeRun&) = delete;
  FakeRun& operator=(const FakeRun&) = delete;

  FakePlatform& platform() { return platform_; }

  /// Runs `body` until the run ends; returns the exit status, or nullopt
  /// when `body` returned without ending the run.
  std::optional<std::uint32_t> run(const std::function<void()>& body);

 private:
  FakePlatform platform_;
};

}  // namespace testing_support
