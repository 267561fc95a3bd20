// Files and descriptors held in memory, for tests: scripted standard
// input, captured output, in-memory files and devices, and failures
// injected on demand.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "textio/files.h"

namespace testing_support {

/// Thrown by a write to a full standard output: the thread would have
/// waited for room that its reader may never make.
struct WriteWaitsForRoom {};

class FakeFiles : public textio::Files {
 public:
  // --- standard input ---
  std::string input;                          ///< bytes the keyboard input delivers
  std::optional<int> input_error;             ///< errno once `input` is used up
  std::vector<std::size_t> read_sizes;        ///< sizes the program asked for
  bool input_seekable = false;                ///< standard input is a file
  std::optional<long long> input_offset_set;  ///< where the program put it back

  // --- output ---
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
  /// Called in the middle of every write to standard output, once: lets a
  /// test act while the program is inside a record.
  std::function<void()> during_output_write;
  int standard_output_close_error = 0;  ///< errno of closing the standard output at the end
  bool standard_output_closed = false;  ///< the normal end has closed it

  // --- files and devices: path -> content ---
  std::map<std::string, std::string> files;
  std::map<std::string, int> open_errors;            ///< errno for read/write open
  std::map<std::string, int> read_only_open_errors;  ///< errno for read-only open
  std::map<std::string, int> close_errors;           ///< errno at close
  int cut_back_error = 0;                            ///< errno of every cut_back, which then cuts nothing
  std::string directory = "/home/user/tables";
  std::vector<std::string> closed;      ///< paths in the order they were closed
  std::set<std::string> special_files;  ///< paths that name a FIFO or a device
  int truncations = 0;                  ///< truncate_at_position calls

  // --- locks ---
  std::vector<int> locked;  ///< descriptors locked, in order
  int lock_error = 0;       ///< errno of every lock (0: it is taken)
  /// Bytes another run appends to the file while the program waits for
  /// its lock.
  std::string written_while_locking;
  /// Whether another holds the lock when the program first tries it: the
  /// program then waits for it with lock_exclusively.
  bool lock_held_by_another = false;

  /// The printer's device and the path separator: those of the POSIX
  /// platform unless a test sets them.
  struct Conventions {
    std::string_view printer_device = "/dev/lp0";
    char directory_separator = '/';
  };
  Conventions system_conventions;

  /// Opens a writable device of the given path that no path opens (a
  /// started program's pipe); its bytes are files[path].
  int open_pipe(const std::string& path, bool writable);

  void prepare_standard_descriptors() override {}
  textio::IoResult read(int fd, void* buffer, std::size_t size) override;
  textio::IoResult write(int fd, const void* buffer, std::size_t size) override;
  bool takes_writes_within(int fd, int) override { return !(fd == standard_output && output_full); }
  bool names_special_file(const std::string& path) override { return special_files.count(path) != 0; }
  int lock_exclusively(int fd) override;
  int try_lock_exclusively(int fd) override;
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
  int close_standard_output() override {
    standard_output_closed = true;
    return standard_output_close_error;
  }
  std::string current_directory() override { return directory; }
  char directory_separator() override { return system_conventions.directory_separator; }
  std::string_view printer_device() override { return system_conventions.printer_device; }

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

}  // namespace testing_support
