#include "lib/vaptab.h"

extern "C" const char* vaptab_version(void) { return VAPTAB_VERSION; }
