// Failure numbers, their severities and catalogue texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

/// Message numbers of the failures this program can meet.
enum class FailureNumber : std::uint16_t {
  access_denied = 9,
  end_of_file = 24,
  close_error = 28,
  file_not_found = 29,
  open_failure = 30,
  write_error = 38,
  read_error = 39,
  no_such_device = 42,
  file_name_error = 43,
  write_to_read_only = 47,
  input_conversion = 64,
  control_event = 200,
};

/// Kinds of math-library failure, numbered as the report prints them: those
/// that the property routines meet (props::MathFailure). Every one ends
/// the run.
enum class MathFailureKind : int {
  domain = 6201,
  singularity = 6202,
  overflow = 6203,
};

/// The 32-bit failure code: severity in the top two bits, number below.
std::uint32_t failure_code(FailureNumber number);

/// "severe", "error" or "info", from the top two bits of a failure code.
std::string_view severity_word(std::uint32_t code);

/// The catalogue text of a number, with "%d" for the unit number and "%s"
/// for the unit's name (or the event word for number 200), without line end.
std::string_view catalogue_text(FailureNumber number);

/// How a connection that the system refused is reported: the failure
/// number, and whether the system's own text for the errno comes first.
struct ConnectFailure {
  FailureNumber number;
  bool shows_system_text;
};

/// The report of a refused open, by its errno value. The same mapping holds
/// for the table file and the printer.
ConnectFailure connect_failure(int error);

/// True when an open for writing refused with this errno is tried again for
/// reading only (access denied, write protection).
bool refused_for_access(int error);

/// "DOMAIN", "SING" or "OVERFLOW".
std::string_view math_kind_word(MathFailureKind kind);

}  // namespace textio
