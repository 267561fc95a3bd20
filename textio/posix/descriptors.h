// The descriptors that the POSIX platform opens: above the standard ones,
// and pipes of two owned ends.
#pragma once

#include <cerrno>

#include "textio/files.h"
#include "textio/posix/owned_fd.h"

namespace textio {

/// What an open or a similar call gave (`fd`, -1 with errno set), moved
/// above the standard descriptors when it landed on one: a file must never
/// become the standard error that reports go to, even when one of those
/// could not be filled at start.
OpenResult above_standard_descriptors(int fd);

/// A pipe whose ends lie above the standard descriptors and are closed in
/// every program started.
struct Pipe {
  OwnedFd read_end;
  OwnedFd write_end;
};

/// Makes `pipe`; 0, or an errno value and no pipe.
int make_pipe(Pipe& pipe);

/// Waits until the descriptor is ready for `events` (poll's), after a
/// non-blocking descriptor said it was not; false when it can never be.
bool wait_until_ready(int fd, short events);

/// True for the errno of a non-blocking descriptor that is not ready.
inline bool not_ready(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace textio
