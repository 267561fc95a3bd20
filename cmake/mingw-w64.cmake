# Cross-compiles for 64-bit Windows with Debian's mingw-w64 GCC, the flavour
# with POSIX threads (std::thread and std::mutex need it). The programs are
# linked statically, so that the exe alone runs; the tests run them
# through Wine, where the machine has it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(VAPTAB_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(VAPTAB_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VAPTAB_WINE})
endif()
