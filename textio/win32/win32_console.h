// The console of the Windows platform: a console handle among the files'
// descriptors, its output code page, and the environment.
#pragma once

#include "textio/console.h"
#include "textio/win32/win32_files.h"

namespace textio {

class Win32Console final : public Console {
 public:
  /// A console of the descriptors of `files`.
  explicit Win32Console(Win32Files& files) : files_(files) {}

  bool is_terminal(int fd) override;
  bool terminal_hung_up(int fd) override;
  std::string locale_codeset() override;
  std::string environment_variable(const std::string& name) override;
  /// Through the system's code pages.
  std::unique_ptr<CharsetConversion> open_conversion(Charset target) override;

 private:
  Win32Files& files_;
};

}  // namespace textio
