// The diagnostics of the platform: the system's words for an error, the
// frames of a traceback, and the ends of the process with their statuses.
// The system's own is made by its platform folder (posix/, win32/); a test
// puts its own in place (platform.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textio/call_frame.h"

namespace textio {

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;

  /// The system's message text for an errno value.
  virtual std::string error_text(int error) = 0;
  /// Up to `limit` active frames of the calling thread, innermost first,
  /// starting at the frame that `caller` (a return address) lies in, so
  /// that the report machinery's own frames are left out with or without
  /// symbols; none when no frame holds `caller`.
  virtual std::vector<CallFrame> call_frames(int limit, std::uintptr_t caller) = 0;
  /// The exit status of a run that Ctrl+C ended: what the system's shells
  /// show for a command that an interrupt ended, so that no script takes
  /// an interrupted table for a complete one.
  virtual std::uint32_t interrupted_status() = 0;
  /// Ends the process at once with the given status (no exit handlers).
  [[noreturn]] virtual void exit_process(std::uint32_t status) = 0;
  /// Ends the process at once as the request to end would have with its
  /// default action, so that the parent sees a process that it ended.
  [[noreturn]] virtual void exit_as_terminated() = 0;
};

}  // namespace textio
