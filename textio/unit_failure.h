// A failure of a unit, as the unit table and the keyboard hand it up: the
// statement that met it ends the run with it.
#pragma once

#include <string>

#include "textio/failure_catalogue.h"

namespace textio {

struct UnitFailure {
  FailureNumber number;
  int unit_number;
  std::string unit_name;
  /// The errno value behind the failure, 0 when there is none.
  int error = 0;
  /// The report starts with the system's text for `error`.
  bool shows_system_text = false;
  /// The descriptor that failed, -1 when none did.
  int fd = -1;
  /// The console or the keyboard refused or ended: possibly the first sign
  /// of a control event (a terminal that went away, a reader that took the
  /// same Ctrl+C), whose ending then comes first.
  bool console_device = false;
  /// The report starts with this text instead when it is not empty: the
  /// print job's reason, which has no errno.
  std::string system_text = {};
};

}  // namespace textio
