// The frames of the calling thread's stack for a traceback: the part of the
// Windows platform that reads the program's own image.
#pragma once

#include <cstdint>
#include <vector>

#include "textio/call_frame.h"

namespace textio::win32 {

/// Up to `limit` frames, innermost first, from the one that `caller` (a
/// return address) lies in; as Diagnostics::call_frames. Frames of the
/// program's own image are named by the symbol table of its file; lines
/// and source files are not known.
std::vector<CallFrame> call_frames(int limit, std::uintptr_t caller);

}  // namespace textio::win32
