// The diagnostics of the POSIX platform (README.md).
#include "textio/posix/posix_diagnostics.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "textio/posix/posix_traceback.h"

namespace textio {
namespace {

// strerror_r's text, whichever of its two forms the C library declares:
// the GNU one returns the text (in `buffer` or a static string of its
// own), the POSIX one fills `buffer` and returns 0 or an error number.
[[maybe_unused]] const char* error_text_of(const char* text, char*, std::size_t, int) { return text; }
[[maybe_unused]] const char* error_text_of(int failed, char* buffer, std::size_t size, int error) {
  if (failed != 0) std::snprintf(buffer, size, "Unknown error %d", error);
  return buffer;
}

}  // namespace

std::string PosixDiagnostics::error_text(int error) {
  char buffer[256];
  return std::string(error_text_of(::strerror_r(error, buffer, sizeof buffer), buffer, sizeof buffer, error));
}

std::vector<CallFrame> PosixDiagnostics::call_frames(int limit, std::uintptr_t caller) {
  return posix_call_frames(limit, caller);
}

// Ctrl+C's status is 128 + SIGINT, as a shell shows it.
std::uint32_t PosixDiagnostics::interrupted_status() { return 128 + SIGINT; }

// The system keeps the low eight bits of the status: a failure code,
// 0xC0000000 plus its message number, leaves the number below 256 itself
// (24 for the end of input, 38 for a refused write).
void PosixDiagnostics::exit_process(std::uint32_t status) { ::_exit(static_cast<int>(status)); }

// The signal's default action, unblocked in this thread alone: the
// process ends by SIGTERM as if it had never taken the signal over.
void PosixDiagnostics::exit_as_terminated() {
  ::signal(SIGTERM, SIG_DFL);
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  ::pthread_sigmask(SIG_UNBLOCK, &terminate, nullptr);
  ::raise(SIGTERM);
  ::_exit(128 + SIGTERM);  // the shell's status for it, should the signal not end the process
}

}  // namespace textio
