// A descriptor that closes itself.
#pragma once

#include <unistd.h>

#include <utility>

namespace textio {

/// Owns one open descriptor (or none, -1) and closes it when it goes;
/// moved, not copied. A close is never retried (see PosixPlatform::close).
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() { reset(); }
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  /// The descriptor, -1 for none; it stays owned.
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  /// Hands the descriptor out, to be closed by whoever takes it.
  int release() { return std::exchange(fd_, -1); }
  /// Closes the descriptor now.
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace textio
