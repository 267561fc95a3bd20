#!/bin/sh
# Makes sure clang with its libFuzzer runtime is there for the fuzzing part
# of the tests; installs it from Debian's packages when it is missing and we
# may install (root), else says what to install.
set -eu
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
cat > "$probe_dir/probe.cc" <<'CODE'
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
CODE
links() { clang++ -fsanitize=fuzzer,address,undefined "$probe_dir/probe.cc" -o "$probe_dir/probe" >/dev/null 2>&1; }
if command -v clang++ >/dev/null 2>&1 && links; then exit 0; fi
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing clang and its libFuzzer runtime (clang, libclang-rt-14-dev)"
  apt-get install -y -qq clang libclang-rt-14-dev >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq clang libclang-rt-14-dev >/dev/null; }
  links && exit 0
fi
echo "the fuzzing tests need clang with libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
exit 1
