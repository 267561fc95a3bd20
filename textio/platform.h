// The platform: every system call of the program is made behind one of
// its concepts, each a small interface of its own header, so that the
// shared code names the one it uses and a test replaces them by fakes:
//
//   files.h           files and descriptors, their locks and cuts
//   console.h         terminals, the user's locale and environment, and
//                     the conversion of the program's bytes for them
//   control_events.h  the console's control events, threads, parking
//   clock.h           the monotonic clock and its sleeps (Deadline)
//   diagnostics.h     the system's error texts, tracebacks, the exits
//   program_runner.h  programs started and waited for (the print job)
//
// The system's own are made by its platform folder (textio/posix/,
// textio/win32/), the one library the build links for that system; nothing
// else asks which system it runs on.
#pragma once

#include "textio/clock.h"
#include "textio/console.h"
#include "textio/control_events.h"
#include "textio/diagnostics.h"
#include "textio/files.h"
#include "textio/program_runner.h"

namespace textio {

/// The concept objects of one platform, the system's or a test's.
struct Platform {
  Files* files = nullptr;
  Console* console = nullptr;
  ControlEvents* control_events = nullptr;
  Clock* clock = nullptr;
  Diagnostics* diagnostics = nullptr;
  /// The programs it starts; none on a platform that starts none (Windows',
  /// whose printer is its device alone), which then has no print job.
  ProgramRunner* programs = nullptr;
};

/// The platform in use: the system's own unless a test installed its own.
const Platform& platform();
/// Each concept of the platform in use.
Files& files();
Console& console();
ControlEvents& control_events();
Clock& clock();
Diagnostics& diagnostics();

/// The system's own platform, made at its first use; defined by the
/// platform library that the build links (textio/posix/ or textio/win32/).
const Platform& system_platform();

/// Installs a replacement platform (tests), which must outlive its use;
/// nullptr restores the real one.
void install_platform(const Platform* replacement);

/// write_all (files.h) through the files in use.
WriteOutcome write_all(int fd, std::string_view bytes);

/// Prepares the process, first thing in main: the standard descriptors
/// (Files::prepare_standard_descriptors), then the control signals
/// (ControlEvents::block_control_signals).
void prepare_process();

}  // namespace textio
