// The files and descriptors of the POSIX platform.
#pragma once

#include "textio/files.h"

namespace textio {

class PosixFiles final : public Files {
 public:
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
  char directory_separator() override { return '/'; }
  std::string_view printer_device() override { return "/dev/lp0"; }

  /// True for a standard descriptor that the process was started without
  /// (prepare_standard_descriptors put a stand-in there).
  bool closed_at_start(int fd) const { return fd >= 0 && fd <= standard_error && closed_at_start_[fd]; }

 private:
  // Set once, before any other thread exists.
  bool closed_at_start_[3] = {false, false, false};
};

}  // namespace textio
