// Writing a whole byte string through the files of a platform; no system
// call itself.
#include "textio/files.h"

#include <cerrno>

namespace textio {

WriteOutcome write_all(Files& system, int fd, std::string_view bytes) {
  WriteOutcome outcome;
  while (!bytes.empty()) {
    const IoResult written = system.write(fd, bytes.data(), bytes.size());
    if (written.count <= 0) {
      outcome.error = written.count < 0 ? written.error : EIO;
      return outcome;
    }
    outcome.written += static_cast<std::size_t>(written.count);
    bytes.remove_prefix(static_cast<std::size_t>(written.count));
  }
  return outcome;
}

}  // namespace textio
