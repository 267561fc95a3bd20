// The answers to "--help" and "--version": the only command lines the
// program reads. Every other command line, none included, starts the
// dialog and its arguments are ignored.
#pragma once

#include <string>
#include <string_view>

namespace app {

/// What a command line asks for.
enum class CommandLineRequest { dialog, usage, version };

/// `usage` when the single argument is exactly "--help", `version` when it
/// is exactly "--version", `dialog` for every other command line.
CommandLineRequest command_line_request(int argc, const char* const argv[]);

/// What the program does, its four answers with the prompts they answer,
/// the destinations, answers from a script and the exit statuses, in
/// Shift-JIS with LF line ends.
std::string usage_text();

/// "vaptab 3.00" and a line about the formulation, with LF line ends.
std::string_view version_text();

/// Writes the usage or the version text on standard output (converted as
/// the console is) and ends the run with status 0; a refused write ends it
/// with number 38.
[[noreturn]] void answer_request(CommandLineRequest request);

}  // namespace app
