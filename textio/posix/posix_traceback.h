// The frames of the calling thread's stack for a traceback: the part of the
// POSIX platform that reads the program's own image.
#pragma once

#include <cstdint>
#include <vector>

#include "textio/call_frame.h"

namespace textio {

/// Up to `limit` frames, innermost first, from the one that `caller` (a
/// return address) lies in; as Diagnostics::call_frames.
std::vector<CallFrame> posix_call_frames(int limit, std::uintptr_t caller);

}  // namespace textio
