/*
 * Keeps a file system in memory, so that a run's reads and writes can be steered and looked at
 * afterwards. Contents live in `files` by path, while `open_files_` gives each descriptor its
 * path, position and mode; two descriptors on one path therefore share the content but not the
 * position. Reads serve standard input alone; writes go to `output`, `errors` or an open file.
 * Errors and limits set by a test are consulted before the contents change.
 */
#include "tests/support/fake_files.h"

#include <algorithm>
#include <cstring>

namespace testing_support {

textio::IoResult FakeFiles::read(int fd, void* buffer, std::size_t size) {
  if (fd != standard_input) return {-1, EBADF};
  read_sizes.push_back(size);
  // The error takes the place of end of input, so it shows only once all of `input` has been
  // delivered, and again at each later read.
  if (input_position_ == input.size()) {
    if (input_error) return {-1, *input_error};
    return {0, 0};
  }
  const std::size_t count = std::min(size, input.size() - input_position_);
  std::memcpy(buffer, input.data() + input_position_, count);
  input_position_ += count;
  return {static_cast<long>(count), 0};
}

textio::IoResult FakeFiles::write(int fd, const void* buffer, std::size_t size) {
  if (fd == standard_output && output_full) throw WriteWaitsForRoom{};
  if (max_write != 0) size = std::min(size, max_write);
  // With `after_bytes` 10 and `refusals` 1, a write of 16 takes 10, the next fails with `error`,
  // and those after it pass whole. The cut to `room` keeps the unsigned subtraction from wrapping.
  if (write_failure && write_failure->fd == fd) {
    const std::size_t room = write_failure->after_bytes - written_to_failing_fd_;
    if (room == 0 && write_failure->refusals > 0) {
      --write_failure->refusals;
      return {-1, write_failure->error};
    }
    if (room > 0) {
      size = std::min(size, room);
      written_to_failing_fd_ += size;
    }
  }
  const char* bytes = static_cast<const char*>(buffer);
  if (fd == standard_output && during_output_write) {
    // Cleared before the call, so a write to standard output made by the action does not start it
    // again. The action sees `output` without the present piece.
    auto act = std::move(during_output_write);
    during_output_write = nullptr;
    act();
  }
  if (fd == standard_output) {
    output.append(bytes, size);
    output_writes.push_back(size);
  } else if (fd == standard_error) {
    errors.append(bytes, size);
  } else {
    auto open = open_files_.find(fd);
    if (open == open_files_.end()) return {-1, EBADF};
    if (!open->second.writable) return {-1, EBADF};
    std::string& content = files[open->second.path];
    // Grows the file first, so that the replaced range exists: 4 bytes at position 3 of a 5-byte
    // file make it 7 long.
    if (content.size() < open->second.position + size) content.resize(open->second.position + size);
    content.replace(open->second.position, size, bytes, size);
    open->second.position += size;
  }
  return {static_cast<long>(size), 0};
}

textio::OpenResult FakeFiles::open_file(const std::string& name, bool writable, bool create, bool device) {
  // As the system does, a relative name is taken from the current
  // directory; the printer's device is a name of its own.
  const bool as_named = name.empty() || name.front() == '/' || name == system_conventions.printer_device;
  const std::string path = as_named ? name : directory + system_conventions.directory_separator + name;
  const auto& errors = writable ? open_errors : read_only_open_errors;
  // Looked up by full path and ahead of creation, so a refused open leaves no new file behind.
  if (auto error = errors.find(path); error != errors.end()) return {-1, error->second};
  if (files.find(path) == files.end()) {
    if (!create) return {-1, ENOENT};
    files[path] = "";
  }
  const int fd = next_fd_++;
  open_files_[fd] = OpenFile{path, 0, writable, device};
  return {fd, 0};
}

int FakeFiles::open_pipe(const std::string& path, bool writable) {
  const int fd = next_fd_++;
  open_files_[fd] = OpenFile{path, 0, writable, true};
  return fd;
}

textio::OpenResult FakeFiles::open_read_write_create(const std::string& path) { return open_file(path, true, true); }

textio::OpenResult FakeFiles::open_read_only(const std::string& path) { return open_file(path, false, false); }

textio::OpenResult FakeFiles::open_device_write_only(const std::string& path) {
  return open_file(path, true, false, true);
}

textio::FileStatus FakeFiles::file_status(int fd) {
  if (fd == standard_output) return {.whole_write_limit = output_whole_write_limit};
  auto open = open_files_.find(fd);
  if (open == open_files_.end() || open->second.device) return {};
  return {.regular_file = true, .empty = files[open->second.path].empty()};
}

int FakeFiles::lock_exclusively(int fd) {
  locked.push_back(fd);
  // Stands for another writer's bytes that arrive during the wait; they are added even when
  // `lock_error` is returned, and the descriptor's position stays.
  if (auto open = open_files_.find(fd); open != open_files_.end()) files[open->second.path] += written_while_locking;
  return lock_error;
}

int FakeFiles::try_lock_exclusively(int fd) {
  if (lock_held_by_another) return EWOULDBLOCK;
  return lock_exclusively(fd);
}

int FakeFiles::truncate_at_position(int fd) {
  ++truncations;
  auto open = open_files_.find(fd);
  if (open == open_files_.end()) return EBADF;
  files[open->second.path].resize(open->second.position);
  return 0;
}

int FakeFiles::cut_back(int fd, std::size_t bytes) {
  if (cut_back_error != 0) return cut_back_error;
  auto open = open_files_.find(fd);
  if (open == open_files_.end()) return EBADF;
  if (bytes > open->second.position) return EINVAL;
  // From position 10, cutting 4 leaves position and length at 6; content behind the old position
  // goes too.
  open->second.position -= bytes;
  files[open->second.path].resize(open->second.position);
  return 0;
}

int FakeFiles::close(int fd) {
  auto open = open_files_.find(fd);
  if (open == open_files_.end()) return EBADF;
  // Copied because the erase ends the entry's life. The descriptor is gone even when a close error
  // is returned.
  const std::string path = open->second.path;
  open_files_.erase(open);
  closed.push_back(path);
  if (auto error = close_errors.find(path); error != close_errors.end()) return error->second;
  return 0;
}

}  // namespace testing_support
