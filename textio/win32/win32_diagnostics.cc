#include "textio/win32/win32_diagnostics.h"

#include <windows.h>

#include "textio/win32/error_numbers.h"
#include "textio/win32/win32_traceback.h"

namespace textio {
namespace {

// What Windows' shells show for a program that Ctrl+C ended.
constexpr std::uint32_t status_control_c_exit = 0xC000013Au;

}  // namespace

std::string Win32Diagnostics::error_text(int error) { return win32::error_text_for(error); }

std::vector<CallFrame> Win32Diagnostics::call_frames(int limit, std::uintptr_t caller) {
  return win32::call_frames(limit, caller);
}

std::uint32_t Win32Diagnostics::interrupted_status() { return status_control_c_exit; }

// The whole 32-bit status is kept. Ended at once, without the exit
// routines of the run-time's libraries, which could wait for a lock that
// a thread ended in the middle of a statement still holds.
void Win32Diagnostics::exit_process(std::uint32_t status) {
  ::TerminateProcess(::GetCurrentProcess(), status);
  ::ExitProcess(status);
}

// No event of the system's asks for it; as TerminateProcess's own status.
void Win32Diagnostics::exit_as_terminated() { exit_process(1); }

}  // namespace textio
