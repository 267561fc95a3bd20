// Diagnostics for tests: the C library's error texts, the frames a test
// gives, and ends of the process that throw ProcessEnded instead, so a
// test can look at everything the run left behind.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "textio/diagnostics.h"

namespace testing_support {

/// Thrown by exit_process: the run has ended with this status.
struct ProcessEnded {
  std::uint32_t status;
};

class FakeDiagnostics : public textio::Diagnostics {
 public:
  std::vector<textio::CallFrame> frames;
  /// Ctrl+C's status: the POSIX platform's unless a test sets it.
  std::uint32_t ctrl_c_status = 130;
  /// The status a shell shows for a process that SIGTERM ended, which
  /// exit_as_terminated ends the run with.
  static constexpr std::uint32_t terminated_status = 128 + 15;
  bool exited_as_terminated = false;  ///< the run ended by exit_as_terminated

  std::string error_text(int error) override { return std::strerror(error); }
  std::vector<textio::CallFrame> call_frames(int limit, std::uintptr_t) override {
    std::vector<textio::CallFrame> listed = frames;
    if (static_cast<int>(listed.size()) > limit) listed.resize(static_cast<std::size_t>(limit));
    return listed;
  }
  std::uint32_t interrupted_status() override { return ctrl_c_status; }
  [[noreturn]] void exit_process(std::uint32_t status) override { throw ProcessEnded{status}; }
  [[noreturn]] void exit_as_terminated() override {
    exited_as_terminated = true;
    throw ProcessEnded{terminated_status};
  }
};

}  // namespace testing_support
