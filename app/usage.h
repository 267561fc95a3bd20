// The answers to "--help" and "--version".
#pragma once

#include <string>
#include <string_view>

namespace app {

/// The two texts a command line can ask for.
enum class CommandLineRequest { usage, version };

/// The systems whose help differs: the printer, a script's answers, the
/// exit statuses as the system shows them, and where more is said.
enum class HelpSystem { posix, windows };

/// The system this program is built for, named by the build
/// (app/CMakeLists.txt): the help of Windows for vaptab.exe.
inline constexpr HelpSystem built_for_system = HelpSystem::VAPTAB_HELP_SYSTEM;

/// What the program does, its four answers with the prompts they answer,
/// the destinations, answers from a script, the table from the command line
/// with its formats, and the exit statuses, in Shift-JIS with LF line ends:
/// the help of `system`, or of the system this program is built for.
std::string usage_text(HelpSystem system);
std::string usage_text();

/// "vaptab 3.00" and a line about the formulation, with LF line ends.
std::string_view version_text();

/// Writes the usage or the version text on standard output, in the
/// locale's character set (UTF-8 or EUC-JP, also through a pipe; Shift-JIS
/// in every other locale), and ends the run with status 0; a refused write
/// ends it with number 38.
[[noreturn]] void answer_request(CommandLineRequest request);

}  // namespace app
