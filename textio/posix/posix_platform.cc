// The POSIX platform of Linux (README.md): its concepts, each in a file of
// its own beside this one, which with the rest of the folder are the only
// code of the program that makes system calls (iconv's too, in the
// console's character conversions).
#include "textio/platform.h"
#include "textio/posix/posix_clock.h"
#include "textio/posix/posix_console.h"
#include "textio/posix/posix_control_events.h"
#include "textio/posix/posix_diagnostics.h"
#include "textio/posix/posix_files.h"
#include "textio/posix/posix_program_runner.h"

namespace textio {

const Platform& system_platform() {
  static PosixFiles files;
  static PosixConsole console(files);
  static PosixControlEvents events;
  static PosixClock clock;
  static PosixDiagnostics diagnostics;
  static PosixProgramRunner programs(events);
  static const Platform instance{.files = &files,
                                 .console = &console,
                                 .control_events = &events,
                                 .clock = &clock,
                                 .diagnostics = &diagnostics,
                                 .programs = &programs};
  return instance;
}

}  // namespace textio
