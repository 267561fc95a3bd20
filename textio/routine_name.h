// The name a traceback gives a routine, from the symbol its image holds.
// A header alone: each platform's library, which links nothing of textio,
// takes it in.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace textio {

/// The routine's qualified name, demangled where the symbol is a C++ one,
/// without its parameter list ("app::TableRows::next").
inline std::string routine_name(const char* symbol) {
  if (symbol == nullptr) return {};
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(symbol, nullptr, nullptr, &status), std::free);
  std::string routine = status == 0 && plain ? std::string(plain.get()) : std::string(symbol);
  // The parameter list starts at the first "(" outside template arguments.
  int depth = 0;
  for (std::size_t i = 0; i < routine.size(); ++i) {
    if (routine[i] == '<') ++depth;
    if (routine[i] == '>') --depth;
    if (routine[i] == '(' && depth == 0 && i > 0) {
      routine.resize(i);
      break;
    }
  }
  return routine;
}

}  // namespace textio
