// The files and descriptors of the POSIX platform (README.md).
#include "textio/posix/posix_files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "textio/posix/descriptors.h"
#include "textio/posix/owned_fd.h"
#include "textio/posix/retry_after_signal.h"

namespace textio {
namespace {

// One read or write, retried after a signal and, on a descriptor that a
// parent left non-blocking, after waiting until it is ready for `events`.
template <typename Call>
IoResult retried(int fd, short events, Call call) {
  for (;;) {
    const ssize_t n = retry_after_signal(call);
    if (n >= 0) return {static_cast<long>(n), 0};
    const int error = errno;
    if (not_ready(error) && wait_until_ready(fd, events)) continue;
    return {-1, error};
  }
}

}  // namespace

// A standard descriptor that the process was started without would be
// taken by the next file opened (the table file would then receive the
// failure reports). Each is given /dev/null, or where there is none (a
// container without devices) an event counter, which needs no file; it
// is still treated as closed.
void PosixFiles::prepare_standard_descriptors() {
  for (int fd = standard_input; fd <= standard_error; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed_at_start_[fd] = true;
    OwnedFd null_fd(::open("/dev/null", O_RDWR | O_NOCTTY));
    if (!null_fd.valid()) null_fd = OwnedFd(::eventfd(0, 0));
    if (!null_fd.valid()) continue;  // left empty: what the program opens goes above it
    if (null_fd.get() == fd) {
      null_fd.release();  // it is the standard descriptor now
    } else {
      ::dup2(null_fd.get(), fd);
    }
  }
  // A write to a pipe without reader or beyond the file-size limit fails
  // with EPIPE or EFBIG and is reported, instead of killing the process.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

IoResult PosixFiles::read(int fd, void* buffer, std::size_t size) {
  if (closed_at_start(fd)) return {-1, EBADF};
  return retried(fd, POLLIN, [&] { return ::read(fd, buffer, size); });
}

IoResult PosixFiles::write(int fd, const void* buffer, std::size_t size) {
  if (closed_at_start(fd)) return {-1, EBADF};
  return retried(fd, POLLOUT, [&] { return ::write(fd, buffer, size); });
}

// A pipe or FIFO is writable while it has a free buffer; an error or a
// reader gone counts as ready, for the write then fails at once.
bool PosixFiles::takes_writes_within(int fd, int milliseconds) {
  if (closed_at_start(fd)) return true;
  pollfd ready{fd, POLLOUT, 0};
  return retry_after_signal(::poll, &ready, 1, milliseconds) != 0;
}

// Retried after a signal: a file system over the network may be slow to
// open a file, and a signal then interrupts the open.
OpenResult PosixFiles::open_read_write_create(const std::string& path) {
  return above_standard_descriptors(
      retry_after_signal(::open, path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
}

// Without waiting: a FIFO would otherwise wait for a writer that never
// comes, and the descriptor is never read.
OpenResult PosixFiles::open_read_only(const std::string& path) {
  return above_standard_descriptors(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

bool PosixFiles::names_special_file(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// A FIFO is waited for until it has a reader (the open retries after a
// signal that the control-event thread does not take).
OpenResult PosixFiles::open_device_write_only(const std::string& path) {
  return above_standard_descriptors(retry_after_signal(::open, path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
}

int PosixFiles::lock_exclusively(int fd) { return retry_after_signal(::flock, fd, LOCK_EX) == 0 ? 0 : errno; }

int PosixFiles::try_lock_exclusively(int fd) {
  return retry_after_signal(::flock, fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

FileStatus PosixFiles::file_status(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return {};
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return {.whole_write_limit = PIPE_BUF};
  if (!S_ISREG(status.st_mode)) return {};
  return {.regular_file = true, .empty = status.st_size == 0};
}

int PosixFiles::truncate_at_position(int fd) {
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return errno;
  return ::ftruncate(fd, position) == 0 ? 0 : errno;
}

int PosixFiles::cut_back(int fd, std::size_t bytes) {
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return errno;
  const off_t end = position - static_cast<off_t>(bytes);
  if (end < 0) return EINVAL;
  if (::ftruncate(fd, end) != 0) return errno;
  return ::lseek(fd, end, SEEK_SET) < 0 ? errno : 0;
}

// Not retried after EINTR (so not through retry_after_signal): on Linux
// the descriptor is gone already, and a second close could close one
// that another thread has just opened.
int PosixFiles::close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

// What was put in place of a standard output closed at start has nothing
// to report.
int PosixFiles::close_standard_output() {
  if (closed_at_start(standard_output)) return 0;
  return close(standard_output);
}

long long PosixFiles::file_offset(int fd) {
  if (closed_at_start(fd)) return -1;
  const off_t offset = ::lseek(fd, 0, SEEK_CUR);
  return offset < 0 ? -1 : static_cast<long long>(offset);
}

int PosixFiles::set_file_offset(int fd, long long offset) {
  if (closed_at_start(fd)) return EBADF;
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

std::string PosixFiles::current_directory() {
  std::string path(PATH_MAX, '\0');
  for (;;) {
    if (::getcwd(path.data(), path.size()) != nullptr) {
      path.resize(std::strlen(path.c_str()));
      return path;
    }
    if (errno != ERANGE) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace textio
