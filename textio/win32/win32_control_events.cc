// The control events and threads of the Windows platform (textio/README.md).
#include "textio/win32/win32_control_events.h"

#include <windows.h>

#include <cstddef>

namespace textio {
namespace {

// The stack of the control-event thread, as on Linux.
constexpr std::size_t control_thread_stack_bytes = 256 * 1024;

DWORD WINAPI run_thread_body(void* body) {
  reinterpret_cast<void (*)()>(body)();
  return 0;
}

// The console control events: the system calls the handler on a thread of
// its own; it marks the event and signals the control-event thread.
HANDLE event_arrived = nullptr;
std::atomic<int> pending_event{-1};

BOOL WINAPI on_control_event(DWORD kind) {
  ControlEvent event;
  switch (kind) {
    case CTRL_C_EVENT: event = ControlEvent::interrupt; break;
    case CTRL_BREAK_EVENT: event = ControlEvent::break_key; break;
    case CTRL_CLOSE_EVENT: event = ControlEvent::close_window; break;
    default: return FALSE;  // log-off and shut-down: the system's own handling
  }
  int none = -1;
  pending_event.compare_exchange_strong(none, static_cast<int>(event));
  ::SetEvent(event_arrived);
  // The system ends the process as soon as the handler of a closing
  // window returns: it waits here until the run has ended.
  if (kind == CTRL_CLOSE_EVENT) {
    for (;;) ::Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

bool Win32ControlEvents::prepare_control_events() {
  event_arrived = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (event_arrived == nullptr) return false;
  return ::SetConsoleCtrlHandler(on_control_event, TRUE) != 0;
}

void Win32ControlEvents::wait_for_control_event() {
  if (event_arrived == nullptr) park_forever();
  while (pending_event.load() < 0) ::WaitForSingleObject(event_arrived, INFINITE);
}

ControlEvent Win32ControlEvents::take_control_event() {
  wait_for_control_event();
  const int event = pending_event.exchange(-1);
  ::ResetEvent(event_arrived);
  taken_ = true;
  return static_cast<ControlEvent>(event);
}

bool Win32ControlEvents::control_event_pending() { return pending_event.load() >= 0; }

void Win32ControlEvents::release_control_signals() { ::SetConsoleCtrlHandler(on_control_event, FALSE); }

bool Win32ControlEvents::start_thread(void (*body)()) {
  HANDLE thread = ::CreateThread(nullptr, control_thread_stack_bytes, run_thread_body, reinterpret_cast<void*>(body),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return false;
  ::CloseHandle(thread);
  return true;
}

void Win32ControlEvents::park_forever() {
  for (;;) ::Sleep(INFINITE);
}

}  // namespace textio
