// The text of failure reports: report lines and the traceback table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textio/call_frame.h"
#include "textio/failure_catalogue.h"

namespace textio {

/// "<prefix>: <system text>" and a line end, for a failure with an errno.
std::string system_text_line(std::string_view prefix, std::string_view system_text);

/// "<prefix>: severe (24): end-of-file during read, unit -4, file CONIN$"
/// and a line end: the catalogue text with the unit number and name put in.
std::string report_line(std::string_view prefix, FailureNumber number, int unit_number, std::string_view unit_name);

/// The report line of a console control event ("control-C", ...).
std::string control_event_line(std::string_view prefix, std::string_view event_word);

/// The two lines of a math failure, each preceded by CR LF as composed:
/// CR LF "run-time error M6202: MATH" CR LF "- log: SING error" CR LF.
std::string math_failure_lines(std::string_view function, MathFailureKind kind);

/// The traceback table: a header line and one line per frame (at most 20),
/// "Unknown" for each value that is not available.
std::string traceback_table(std::span<const CallFrame> frames);

/// The most frames a traceback table lists.
inline constexpr int traceback_frame_limit = 20;

}  // namespace textio
