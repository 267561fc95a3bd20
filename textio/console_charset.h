// The character set of the console: the program's Shift-JIS (code page 932)
// bytes as they are, or converted for a terminal whose locale speaks UTF-8
// (or EUC-JP), so that a person at such a terminal reads the dialog.
#pragma once

#include <string>
#include <string_view>

namespace textio {

/// Looks once, at the start of the run, at standard output and at the
/// user's locale. Only when standard output is a terminal and the locale's
/// character set is UTF-8 or EUC-JP are the console's bytes converted to it
/// from then on; a pipe, a redirected output and every other locale keep
/// the bytes as they are. A locale that cannot be set counts by the
/// character set its name ends in (".UTF-8", ".utf8", ".eucJP", ...).
void choose_console_charset();

/// From now on converts the console's bytes to the locale's character set
/// (UTF-8 or EUC-JP) whether or not standard output is a terminal: for the
/// texts that are not part of the dialog (the help), which are read through
/// a pager as often as on a terminal. Other locales keep the bytes.
void follow_locale_charset();

/// True when the console's bytes are converted (see console_bytes).
bool console_converts();

/// The bytes that show `bytes` on the console: `bytes` themselves, or their
/// conversion, made in `converted` (at most three bytes for each byte given).
/// When some byte cannot be converted, `bytes` are returned as they are.
std::string_view console_bytes(std::string_view bytes, std::string& converted);

/// Goes back to unconverted console bytes (tests only).
void reset_console_charset_for_test();

}  // namespace textio
