/*
 * Maps failure numbers, errno values and math failure kinds to the codes and words of a report.
 * Everything here is a pure function over constants, with no shared state. A refused open starts
 * at connect_failure, whose number then leads to its code and catalogue text; severity_word reads
 * the severity back out of the code.
 */
#include "textio/failure_catalogue.h"

#include <cerrno>

namespace textio {

namespace {
// Top two bits 11, which severity_word reads as 3.
constexpr std::uint32_t severe = 0xC0000000u;
constexpr std::uint32_t error = 0x80000000u;
}  // namespace

std::uint32_t failure_code(FailureNumber number) {
  const auto low = static_cast<std::uint32_t>(number);
  // A number has 16 bits, so the sum cannot disturb the severity: end_of_file (24) gives
  // 0xC0000018, control_event (200) gives 0x800000C8.
  return (number == FailureNumber::control_event ? error : severe) + low;
}

std::string_view severity_word(std::uint32_t code) {
  switch (code >> 30) {
    case 3: return "severe";
    case 2: return "error";
    case 1: return "info";
    // Top bits 00 have no word.
    default: return "";
  }
}

// The report lines' words are the program's own, matched by scripts byte for
// byte, and stay as they are. Report 43 tells that the system refused the
// name the program was given for the file, as too long.
std::string_view catalogue_text(FailureNumber number) {
  switch (number) {
    case FailureNumber::access_denied: return "permission to access file denied, unit %d, file %s";
    case FailureNumber::end_of_file: return "end-of-file during read, unit %d, file %s";
    case FailureNumber::close_error: return "CLOSE error, unit %d, file %s";
    case FailureNumber::file_not_found: return "file not found, unit %d, file %s";
    case FailureNumber::open_failure: return "open failure, unit %d, file %s";
    case FailureNumber::write_error: return "error during write, unit %d, file %s";
    case FailureNumber::read_error: return "error during read, unit %d, file %s";
    case FailureNumber::no_such_device: return "no such device, unit %d, file %s";
    case FailureNumber::file_name_error: return "file name specification error, unit %d, file %s";
    case FailureNumber::write_to_read_only: return "write to READONLY file, unit %d, file %s";
    case FailureNumber::input_conversion: return "input conversion error, unit %d, file %s";
    case FailureNumber::control_event: return "program aborting due to %s event";
  }
  // Reached only by a value that is no enumerator; without a default label, compilers can warn of
  // one left out above.
  return "";
}

ConnectFailure connect_failure(int error) {
  switch (error) {
    case ENOENT:
    // ENOTDIR means that a directory in the path is none, so no file can be there.
    case ENOTDIR: return {FailureNumber::file_not_found, false};
    case ENXIO:
    case ENODEV: return {FailureNumber::no_such_device, false};
    case EACCES:
    case EPERM:
    case EROFS: return {FailureNumber::access_denied, false};
    case ENAMETOOLONG: return {FailureNumber::file_name_error, false};
    case EMFILE:
    // Descriptors have run out: the default's number, but without the system's text.
    case ENFILE: return {FailureNumber::open_failure, false};
    default: return {FailureNumber::open_failure, true};  // not named: the system says what
  }
}

// The same three values that connect_failure reports as access_denied.
bool refused_for_access(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::string_view math_kind_word(MathFailureKind kind) {
  switch (kind) {
    case MathFailureKind::domain: return "DOMAIN";
    case MathFailureKind::singularity: return "SING";
    case MathFailureKind::overflow: return "OVERFLOW";
  }
  return "";
}

}  // namespace textio
