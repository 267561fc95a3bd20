// The Windows platform: its concepts, each in a file of its own beside
// this one (no program runner: the printer is a device here, never a
// print job), which with the rest of win32/ are the only code of the program
// built for Windows that calls the system.
#include "textio/platform.h"
#include "textio/win32/win32_clock.h"
#include "textio/win32/win32_console.h"
#include "textio/win32/win32_control_events.h"
#include "textio/win32/win32_diagnostics.h"
#include "textio/win32/win32_files.h"

namespace textio {

const Platform& system_platform() {
  static Win32ControlEvents events;
  static Win32Clock clock;
  static Win32Files files(events, clock);
  static Win32Console console(files);
  static Win32Diagnostics diagnostics;
  static const Platform instance{.files = &files,
                                 .console = &console,
                                 .control_events = &events,
                                 .clock = &clock,
                                 .diagnostics = &diagnostics};  // no programs: the printer is "PRN" alone
  return instance;
}

}  // namespace textio
