// The one retry of a system call that a signal interrupted.
#pragma once

#include <cerrno>

namespace textio {

/// Calls `call(arguments...)` until it ends otherwise than with -1 and
/// EINTR, and returns that result (errno tells a failure's cause). Not for
/// close, which must not be retried.
template <typename Call, typename... Arguments>
auto retry_after_signal(Call call, Arguments... arguments) {
  for (;;) {
    const auto result = call(arguments...);
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace textio
