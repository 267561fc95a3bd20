#include "textio/posix/descriptors.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "textio/posix/retry_after_signal.h"

namespace textio {

OpenResult above_standard_descriptors(int fd) {
  if (fd < 0) return {-1, errno};
  if (fd > Files::standard_error) return {fd, 0};
  const OwnedFd standard(fd);  // closed once the result, errno and all, is made
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, Files::standard_error + 1);
  return moved >= 0 ? OpenResult{moved, 0} : OpenResult{-1, errno};
}

int make_pipe(Pipe& pipe) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
  const OpenResult read_end = above_standard_descriptors(ends[0]);
  const OpenResult write_end = above_standard_descriptors(ends[1]);
  pipe.read_end = OwnedFd(read_end.fd);
  pipe.write_end = OwnedFd(write_end.fd);
  if (pipe.read_end.valid() && pipe.write_end.valid()) return 0;
  pipe = {};
  return read_end.fd < 0 ? read_end.error : write_end.error;
}

bool wait_until_ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  return retry_after_signal(::poll, &ready, 1, -1) > 0 && (ready.revents & POLLNVAL) == 0;
}

}  // namespace textio
