// Selection of the platform in use; contains no system calls itself.
#include "textio/platform.h"

namespace textio {

namespace {
// Not owned: a replacement must outlive its use here.
const Platform* installed = nullptr;
}  // namespace

// Chosen anew on each call, so references obtained earlier still point into the previous platform.
const Platform& platform() { return installed != nullptr ? *installed : system_platform(); }

Files& files() { return *platform().files; }
Console& console() { return *platform().console; }
ControlEvents& control_events() { return *platform().control_events; }
Clock& clock() { return *platform().clock; }
Diagnostics& diagnostics() { return *platform().diagnostics; }

WriteOutcome write_all(int fd, std::string_view bytes) { return write_all(files(), fd, bytes); }

// Null brings the system platform back.
void install_platform(const Platform* replacement) { installed = replacement; }

// Acts on the platform installed at that moment, so a replacement must be installed first.
void prepare_process() {
  files().prepare_standard_descriptors();
  control_events().block_control_signals();
}

}  // namespace textio
