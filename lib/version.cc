#include "lib/vaptab.h"

extern "C" {

const char* vaptab_version(void) noexcept { return VAPTAB_VERSION; }

int vaptab_version_number(void) noexcept { return VAPTAB_VERSION_NUMBER; }

}  // extern "C"
