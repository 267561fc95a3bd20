// One frame of a traceback: what the platform finds on the stack and the
// failure report prints. It depends on neither.
#pragma once

#include <cstdint>
#include <string>

namespace textio {

/// One active call frame for a traceback; empty strings and a line of 0
/// stand for values that are not available.
struct CallFrame {
  std::string image;
  std::uintptr_t pc = 0;
  std::string routine;
  int line = 0;
  std::string source;
};

}  // namespace textio
