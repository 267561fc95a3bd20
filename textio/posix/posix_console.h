// The console of the POSIX platform.
#pragma once

#include "textio/console.h"
#include "textio/posix/posix_files.h"

namespace textio {

class PosixConsole final : public Console {
 public:
  /// A console of the descriptors of `files`.
  explicit PosixConsole(const PosixFiles& files) : files_(files) {}

  bool is_terminal(int fd) override;
  bool terminal_hung_up(int fd) override;
  std::string locale_codeset() override;
  std::string environment_variable(const std::string& name) override;
  /// Through the C library's iconv.
  std::unique_ptr<CharsetConversion> open_conversion(Charset target) override;

 private:
  const PosixFiles& files_;
};

}  // namespace textio
