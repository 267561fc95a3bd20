// Selection of the platform in use; contains no system calls itself.
#include "textio/platform.h"

namespace textio {

Platform& posix_platform();  // posix_platform.cc

namespace {
Platform* installed = nullptr;
}  // namespace

Platform& platform() { return installed != nullptr ? *installed : posix_platform(); }

void install_platform(Platform* replacement) { installed = replacement; }

}  // namespace textio
