#include "textio/console_charset.h"

#include <memory>
#include <optional>

#include "textio/platform.h"

namespace textio {

namespace {

// Set once at start on the program's thread; only that thread converts.
std::unique_ptr<CharsetConversion> conversion;

// The terminal character sets the console is converted to, by the names the
// C library gives a locale's character set.
std::optional<Charset> conversion_target(const std::string& codeset) {
  if (codeset == "UTF-8") return Charset::utf8;
  if (codeset == "EUC-JP") return Charset::euc_jp;
  return std::nullopt;
}

// The character set that a locale's name carries after its dot, before an
// "@modifier" ("ja_JP.UTF-8", "C.utf8", "ja_JP.eucJP@x"), by the name the C
// library would give it; "" for every other name.
std::string codeset_in_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view named = name.substr(dot + 1);
  named = named.substr(0, named.find('@'));
  std::string plain;
  for (const char c : named) {
    if (c == '-' || c == '_') continue;
    plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (plain == "utf8") return "UTF-8";
  if (plain == "eucjp") return "EUC-JP";
  return {};
}

// The locale's name as the user set it: the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty.
std::string locale_name() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::string name = console().environment_variable(variable);
    if (!name.empty()) return name;
  }
  return {};
}

// The locale's character set; for a locale that cannot be set (named but
// never installed, as in many containers), the one its name carries.
std::string user_codeset() {
  std::string codeset = console().locale_codeset();
  if (codeset.empty()) codeset = codeset_in_name(locale_name());
  return codeset;
}

void close_conversion() { conversion.reset(); }

}  // namespace

void follow_locale_charset() {
  close_conversion();
  if (const std::optional<Charset> target = conversion_target(user_codeset())) {
    conversion = console().open_conversion(*target);  // stays unconverted when refused
  }
}

void choose_console_charset() {
  close_conversion();
  if (console().is_terminal(Files::standard_output)) follow_locale_charset();
}

bool console_converts() { return conversion != nullptr; }

std::string_view console_bytes(std::string_view bytes, std::string& converted) {
  if (conversion == nullptr || !conversion->convert(bytes, converted)) return bytes;
  return converted;
}

void reset_console_charset_for_test() { close_conversion(); }

}  // namespace textio
