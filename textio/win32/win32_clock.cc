#include "textio/win32/win32_clock.h"

#include <windows.h>

namespace textio {
namespace {

// The counter's ticks a second, fixed at boot.
long long counter_frequency() {
  static const long long frequency = [] {
    LARGE_INTEGER value{};
    ::QueryPerformanceFrequency(&value);
    return value.QuadPart > 0 ? value.QuadPart : 1;
  }();
  return frequency;
}

}  // namespace

// The performance counter: finer than the 15.6 ms of the system's timer,
// which a Sleep(1) lasts.
MonotonicTime Win32Clock::now() {
  LARGE_INTEGER count{};
  ::QueryPerformanceCounter(&count);
  const long long ticks = count.QuadPart;
  const long long per_second = counter_frequency();
  const long long seconds = ticks / per_second;
  const long long rest = ticks % per_second;
  return MonotonicTime(std::chrono::duration_cast<MonotonicTime::duration>(
      std::chrono::seconds(seconds) + std::chrono::nanoseconds(rest * 1000000000LL / per_second)));
}

void Win32Clock::sleep_for(std::chrono::milliseconds pause) { ::Sleep(static_cast<DWORD>(pause.count())); }

}  // namespace textio
