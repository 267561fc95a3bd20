// Memory that a death-test child writes and its parent reads afterwards:
// an anonymous shared mapping survives the fork of the "fast" death-test
// style, so a test can see what a dying call left in its outputs.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <stdexcept>

namespace props_test {

template <typename T>
class SharedWithChild {
 public:
  SharedWithChild() {
    void* memory =
        mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
      throw std::runtime_error("no shared mapping");
    }
    value_ = new (memory) T{};
  }
  ~SharedWithChild() {
    value_->~T();
    munmap(value_, sizeof(T));
  }
  SharedWithChild(const SharedWithChild&) = delete;
  SharedWithChild& operator=(const SharedWithChild&) = delete;

  T& operator*() { return *value_; }
  T* operator->() { return value_; }

 private:
  T* value_;
};

}  // namespace props_test
