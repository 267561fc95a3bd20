// The diagnostics of the Windows platform: the words the program shows for
// an errno value (error_numbers.h), the traceback (win32_traceback.h), and
// the ends of the process with their whole 32-bit statuses.
#pragma once

#include "textio/diagnostics.h"

namespace textio {

class Win32Diagnostics final : public Diagnostics {
 public:
  std::string error_text(int error) override;
  std::vector<CallFrame> call_frames(int limit, std::uintptr_t caller) override;
  std::uint32_t interrupted_status() override;
  [[noreturn]] void exit_process(std::uint32_t status) override;
  [[noreturn]] void exit_as_terminated() override;
};

}  // namespace textio
