# Thin front door to the CMake presets of CMakePresets.json. `make run`
# builds and starts the program, `make test` builds and runs every test:
# plain, ASan+UBSan, TSan, fuzzing, the Debian package and vaptab.exe for
# Windows under Wine. `make windows` builds vaptab.exe and its zip.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Install prefix for `make install` (CMake's default when empty).
PREFIX ?=
# Seconds of fuzzing for each libFuzzer target, read by its test.
FUZZ_SECONDS ?= 60
export FUZZ_SECONDS
# Compile and test jobs of a workflow preset, which takes no -j of its own.
parallel = CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) CTEST_PARALLEL_LEVEL=$(JOBS)

.PHONY: all build program run test build-deps trees test-plain test-sanitize test-tsan test-fuzz test-deb test-windows windows bench deb install install-python clean

all: build

# Nothing here installs anything: the build dependencies are debian/control's
# Build-Depends, which scripts/install-build-deps.sh installs (as root).
build:
	cmake --preset plain >/dev/null
	cmake --build --preset plain -j $(JOBS)

# The program alone, without the tests (and so without GoogleTest), in
# build-program/, quietly: its flags are its own, whatever was built before.
program:
	@cmake --preset program >/dev/null
	@cmake --build --preset program -j $(JOBS) -- --no-print-directory

run: program
	@./build-program/app/vaptab

# The four trees are built side by side, sharing JOBS compile jobs; their
# tests then run one build after the other, so that no test of a whole run
# shares the machine with a compiler. The fuzzers, timed by the clock, run
# meanwhile at the lowest priority, so that they never delay a test that
# waits for a program; their result is told after the TSan tests'.
test: build-deps
	@$(MAKE) --no-print-directory -j $(JOBS) trees
	@echo "fuzzing for $(FUZZ_SECONDS) s beside the other tests, log in build-fuzz/fuzz-tests.log"
	@setsid nice -n 19 cmake --workflow --preset fuzz >build-fuzz/fuzz-tests.log 2>&1 & fuzzing=$$!; \
	  $(MAKE) --no-print-directory -j1 test-plain test-sanitize test-tsan || { kill -- -$$fuzzing 2>/dev/null || kill $$fuzzing 2>/dev/null; exit 1; }; \
	  wait $$fuzzing; status=$$?; cat build-fuzz/fuzz-tests.log; exit $$status
	@$(MAKE) --no-print-directory -j1 test-deb
	@$(MAKE) --no-print-directory test-windows

# The sanitizer build takes longest: it starts first. No -j here, so that
# each build takes its compile jobs from this make's.
trees: tree-sanitize tree-tsan tree-plain tree-fuzz
tree-%:
	cmake --preset $* >/dev/null
	+cmake --build --preset $*

# Each tree is configured, built and tested by its workflow preset.
test-plain test-sanitize test-tsan:
	$(parallel) cmake --workflow --preset $(@:test-%=%)

# Says which of debian/control's build dependencies are missing, without
# failing: a test whose tools are missing skips (the printing test, the
# Windows tree), a build whose tools are missing fails on its own.
build-deps:
	@missing=$$(dpkg-checkbuilddeps 2>&1 | sed -n 's/.*Unmet build dependencies: //p'); \
	  [ -z "$$missing" ] || echo "missing build dependencies (scripts/install-build-deps.sh installs them): $$missing"

# Each libFuzzer target runs for FUZZ_SECONDS on a copy of its seed corpus,
# the three side by side; a crash, leak, timeout or memory blow-up fails it.
test-fuzz:
	$(parallel) cmake --workflow --preset fuzz

# Builds the Debian packages under a strict umask, so that their modes
# cannot come from the umask, and checks them: lintian on the whole upload
# (the .changes), the program's package against the program of the plain
# build (build/), then the library's three; as root on a throwaway machine
# (CI=true) the packages are installed and removed again, and the
# autopkgtests of debian/tests run against them.
test-deb: build
	@for tool in lintian man pkg-config; do command -v $$tool >/dev/null || \
	  { echo "make test-deb needs $$tool (scripts/install-build-deps.sh installs it)" >&2; exit 1; }; done
	@debs=$$(umask 077 && $(MAKE) -s --no-print-directory deb) && \
	  echo "packages: lintian --pedantic $(deb_changes)" && \
	  lintian --pedantic --fail-on error,warning $(deb_changes) && \
	  ./scripts/check-deb.sh "$$(echo "$$debs" | grep '/vaptab_')" build && \
	  ./scripts/check-lib-debs.sh $$(echo "$$debs" | grep -v '/vaptab_') && \
	  ./scripts/run-autopkgtests.sh $$debs

# vaptab.exe for 64-bit Windows, cross-built with mingw-w64 in
# build-windows-program/, and its zip vaptab-3.00-win64.zip there: the
# program alone, so that it needs no GoogleTest (the tested tree is
# build-windows/, of make test-windows).
windows:
	cmake --preset windows-program >/dev/null
	cmake --build --preset windows-program -j $(JOBS)

# The Windows tests run through Wine, after the Linux trees, whose program
# the whole runs are compared with; skipped where the tools are missing.
test-windows: build
	@if command -v x86_64-w64-mingw32-g++-posix >/dev/null && [ -x /usr/lib/wine/wine64 ] && \
	  [ -f /usr/src/googletest/googletest/CMakeLists.txt ]; then $(parallel) cmake --workflow --preset windows; \
	  else echo "the Windows tests are skipped: they need g++-mingw-w64-x86-64-posix, wine64 and googletest" \
	    "(scripts/install-build-deps.sh installs them)"; fi

# Builds the benchmarks and runs them: the cost of one table row, with the
# program's own exp and log and with the math library's, timed and counted
# in instructions, then whole
# runs of tables of 10, 100 and 480 rows (the longest complete one) beside
# their system-call floor, BENCH_ROUNDS rounds of each contender; then
# tables of a million rows beside the loop of their routines; then the
# library's array call beside that loop, and the Python module beside the
# array call and python3-iapws.
BENCH_ROUNDS ?= 300
# Rounds of the tables of a million rows, each some seconds.
MANY_ROWS_ROUNDS ?= 5
# Rounds of the library's array call, the loop of its routines, the Python
# module and python3-iapws, each well under a second.
LIBRARY_ROUNDS ?= 15

bench:
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	./build-bench/bench/props_bench --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true \
	  --benchmark_report_aggregates_only=true
	./build-bench/bench/props_bench_library_exp_log --benchmark_filter='^BM_TableRows$$' --benchmark_repetitions=20 \
	  --benchmark_report_aggregates_only=true
	./bench/row_instructions.sh own=build-bench/bench/row_instructions \
	  library=build-bench/bench/row_instructions_library_exp_log
	./build-bench/bench/field_editor_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	./build-bench/bench/whole_run_bench $(BENCH_ROUNDS)
	./build-bench/bench/many_rows_bench $(MANY_ROWS_ROUNDS)
	./build-bench/bench/library_bench $(LIBRARY_ROUNDS)
	PYTHONPATH=build-bench/python VAPTAB_LIBRARY=build-bench/lib/libvaptab.so.1 \
	  /usr/bin/python3 bench/python_bench.py $(LIBRARY_ROUNDS)

# The Debian packages, by dpkg-buildpackage from debian/, over a copy of the
# source tree in build-deb/vaptab/: dpkg-buildpackage writes the packages
# beside the tree it builds, so they land in build-deb/ and the project's
# parent folder gets nothing. The nocheck profile, since the package's
# build runs no test (make test does): it needs only the Build-Depends
# without <!nocheck>. Prints the packages' paths, one a line, the program's
# first, and dpkg-buildpackage's output only on failure.
deb_version = $(shell dpkg-parsechangelog -l debian/changelog -S Version)
deb_architecture = $(shell dpkg --print-architecture)
deb_changes = build-deb/vaptab_$(deb_version)_$(deb_architecture).changes
deb:
	@rm -rf build-deb && mkdir -p build-deb/vaptab
	@tar -c --exclude=./.git --exclude='./build*' --exclude=./VAPTABV30.DOC --exclude='./crash-*' . | \
	  tar -x -C build-deb/vaptab
	@if ! (cd build-deb/vaptab && DEB_BUILD_OPTIONS="nocheck parallel=$(JOBS)" \
	    dpkg-buildpackage -us -uc -b -Pnocheck) >build-deb/dpkg-buildpackage.log 2>&1; then \
	  cat build-deb/dpkg-buildpackage.log >&2; exit 1; fi
	@for package in $$(sed -n 's/^Package: //p' debian/control); do \
	  echo "$(CURDIR)/build-deb/$${package}_$(deb_version)_$(deb_architecture).deb"; done

# Installs, under PREFIX (/usr/local by default) and DESTDIR, the program,
# its manual page and bash completion, the shared library and its links,
# the archive, vaptab.h, vaptab.pc and the CMake package (lib/cmake/vaptab).
# The library's files go to lib/, or lib/<triplet> when the build was
# configured with the prefix /usr, as Debian's are.
install:
	@cmake --preset program >/dev/null
	cmake --build build-program -j $(JOBS)
	cmake --install build-program $(if $(PREFIX),--prefix "$(PREFIX)")

# The Python module vaptab, for Debian's python3: the package folder in
# lib/python3/dist-packages/ under PREFIX, where Debian's python3 finds it
# when PREFIX is /usr (else PYTHONPATH names that folder). It needs the
# library that `make install` installs.
install-python:
	@cmake --preset program -DVAPTAB_PYTHON=ON >/dev/null
	cmake --build build-program -j $(JOBS) --target vaptab_python
	cmake --install build-program --component python $(if $(PREFIX),--prefix "$(PREFIX)")

clean:
	rm -rf build build-program build-sanitize build-tsan build-fuzz build-bench build-deb build-windows build-windows-program
