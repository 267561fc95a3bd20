// The files and descriptors of the Windows platform. Descriptors are small
// numbers, 0 to 2 for the standard handles, that stand for the handles the
// program opened.
#pragma once

#include <windows.h>

#include "textio/clock.h"
#include "textio/files.h"
#include "textio/win32/win32_control_events.h"

namespace textio {

/// True when `handle` is a console's.
bool is_console(HANDLE handle);

class Win32Files final : public Files {
 public:
  /// Files whose console reads wait, on `clock`, for the handler of a
  /// control event of `events` that cut them short.
  Win32Files(Win32ControlEvents& events, Clock& clock) : events_(events), clock_(clock) {}

  void prepare_standard_descriptors() override;
  IoResult read(int fd, void* buffer, std::size_t size) override;
  IoResult write(int fd, const void* buffer, std::size_t size) override;
  bool takes_writes_within(int fd, int milliseconds) override;
  OpenResult open_read_write_create(const std::string& path) override;
  OpenResult open_read_only(const std::string& path) override;
  bool names_special_file(const std::string& path) override;
  FileStatus file_status(int fd) override;
  OpenResult open_device_write_only(const std::string& path) override;
  int lock_exclusively(int fd) override;
  int try_lock_exclusively(int fd) override;
  int truncate_at_position(int fd) override;
  int cut_back(int fd, std::size_t bytes) override;
  int close(int fd) override;
  int close_standard_output() override;
  long long file_offset(int fd) override;
  int set_file_offset(int fd, long long offset) override;
  std::string current_directory() override;
  char directory_separator() override { return '\\'; }
  // "PRN" is the system's own device name: a printer port, or a port that
  // `net use` maps to a shared printer.
  std::string_view printer_device() override { return "PRN"; }

  /// The handle behind a descriptor; nullptr for none.
  HANDLE handle_of(int fd);

 private:
  int lock(int fd, DWORD flags);
  void await_control_event_handler();

  Win32ControlEvents& events_;
  Clock& clock_;
  bool prepared_ = false;
};

}  // namespace textio
