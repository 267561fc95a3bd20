// The traceback part of the POSIX platform: the frames of the calling
// thread, named with file and line by libbacktrace where the program is
// built with it.
#include "textio/posix/posix_traceback.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "textio/routine_name.h"

#if VAPTAB_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace textio {
namespace {

#if VAPTAB_HAVE_LIBBACKTRACE
std::string base_name(const char* path) {
  if (path == nullptr || *path == '\0') return {};
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? std::string(slash + 1) : std::string(path);
}

struct FrameCollector {
  std::vector<CallFrame>* frames;
  int limit;
  // The return address into the statement that called the report; frames
  // inside the report machinery come before it and are passed over.
  std::uintptr_t caller;
  bool reached;
};

void ignore_backtrace_error(void*, const char*, int) {}

int collect_frame(void* data, std::uintptr_t pc, const char* filename, int lineno, const char* function) {
  auto* collector = static_cast<FrameCollector*>(data);
  if (pc == static_cast<std::uintptr_t>(-1)) return 0;  // the end-of-stack marker
  // Outer frames are given at the last byte of their call instruction, one
  // before the return address.
  if (!collector->reached && pc + 1 != collector->caller && pc != collector->caller) return 0;
  collector->reached = true;
  CallFrame frame;
  frame.pc = pc;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(pc), &info) != 0) {
    frame.image = base_name(info.dli_fname);
    // Addresses are shown relative to their image, so that they stay the
    // same from run to run whatever the load address.
    frame.pc = pc - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (function == nullptr) function = info.dli_sname;
  }
  frame.routine = routine_name(function);
  frame.line = lineno;
  frame.source = base_name(filename);
  collector->frames->push_back(std::move(frame));
  return static_cast<int>(collector->frames->size()) >= collector->limit ? 1 : 0;
}

backtrace_state* traceback_state() {
  static backtrace_state* state = backtrace_create_state(nullptr, 1, ignore_backtrace_error, nullptr);
  return state;
}
#endif

}  // namespace

std::vector<CallFrame> posix_call_frames(int limit, std::uintptr_t caller) {
  std::vector<CallFrame> frames;
#if VAPTAB_HAVE_LIBBACKTRACE
  if (backtrace_state* state = traceback_state()) {
    FrameCollector collector{&frames, limit, caller, false};
    backtrace_full(state, 0, collect_frame, ignore_backtrace_error, &collector);
  }
#else
  (void)limit;
  (void)caller;
#endif
  return frames;
}

}  // namespace textio
