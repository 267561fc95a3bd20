// The descriptors that the POSIX platform opens: above the standard ones,
// and pipes of two owned ends.
#pragma once

#include "textio/platform.h"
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

}  // namespace textio
