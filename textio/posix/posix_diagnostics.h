// The diagnostics of the POSIX platform: strerror_r's texts, the traceback
// (posix_traceback.h), and the ends of the process.
#pragma once

#include "textio/diagnostics.h"

namespace textio {

class PosixDiagnostics final : public Diagnostics {
 public:
  std::string error_text(int error) override;
  std::vector<CallFrame> call_frames(int limit, std::uintptr_t caller) override;
  std::uint32_t interrupted_status() override;
  [[noreturn]] void exit_process(std::uint32_t status) override;
  [[noreturn]] void exit_as_terminated() override;
};

}  // namespace textio
