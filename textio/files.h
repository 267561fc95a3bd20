// The files and descriptors of the platform: reads and writes, the opens
// of a unit's destination, its locks and cuts, and where a file's name is
// taken from. The system's own is made by its platform folder (posix/,
// win32/); a test puts its own in place (platform.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

class Files {
 public:
  virtual ~Files() = default;

  /// Descriptors of the standard streams.
  static constexpr int standard_input = 0;
  static constexpr int standard_output = 1;
  static constexpr int standard_error = 2;

  /// Puts /dev/null (or, without one, another descriptor that needs no
  /// file) on each closed standard descriptor (which still reads and
  /// writes as closed), and makes a write to a pipe without reader or
  /// beyond the file-size limit fail instead of ending the process: the
  /// first thing the process does (prepare_process, platform.h).
  virtual void prepare_standard_descriptors() = 0;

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

  /// The current directory, or an empty string when it cannot be told.
  virtual std::string current_directory() = 0;
  /// What joins the current directory and a file's name in its full path.
  virtual char directory_separator() = 0;
  /// The device that the printer "PRN" opens (a name the platform keeps,
  /// so that it allocates nothing on the control-event thread). Where it
  /// does not exist, the printer is a print job on the user's CUPS queue
  /// on a platform that starts programs (Platform::programs), and else
  /// the connection fails with 29.
  virtual std::string_view printer_device() = 0;
};

/// What writing a whole byte string gave.
struct WriteOutcome {
  std::size_t written = 0;  ///< bytes that went out, also when refused later
  int error = 0;            ///< errno of the refused write; 0 when all went out
};

/// Writes all of `bytes` through `system`, continuing short writes; a
/// write that takes nothing counts as EIO. (Through the files in use:
/// platform.h.)
WriteOutcome write_all(Files& system, int fd, std::string_view bytes);

}  // namespace textio
