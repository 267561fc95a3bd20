# Thin driver around CMake. `make run` builds and starts the program,
# `make test` builds and runs every test (plain and sanitizer builds).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Install prefix for `make install` (CMake's default when empty).
PREFIX ?=

.PHONY: all build program run test test-plain test-sanitize test-tsan test-fuzz test-deb bench deb install clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, without the tests (and so without GoogleTest), quietly.
program:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD) --target vaptab -j $(JOBS) -- --no-print-directory

run: program
	@./$(BUILD)/app/vaptab

test: test-plain test-sanitize test-tsan test-fuzz test-deb
FUZZ_SECONDS ?= 60

# The printing test needs a CUPS scheduler with its PDF printer: set up on a
# throwaway machine (CI=true, as root), else the test skips; never fails here.
test-plain: build
	-@./scripts/ensure-cups.sh
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(BUILD)-sanitize -DVAPTAB_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

test-tsan:
	cmake -S . -B $(BUILD)-tsan -DVAPTAB_TSAN=ON >/dev/null
	cmake --build $(BUILD)-tsan -j $(JOBS)
	cd $(BUILD)-tsan && ctest --output-on-failure -j $(JOBS)

# Each libFuzzer target runs for FUZZ_SECONDS on a copy of its seed corpus;
# a crash, leak, timeout or memory blow-up fails the run.
test-fuzz:
	./scripts/ensure-fuzz-toolchain.sh
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVAPTAB_FUZZ=ON >/dev/null
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	@set -e; for target in $$(ls fuzz/corpus); do \
	  fuzzer=$(BUILD)-fuzz/fuzz/$${target}_fuzzer; test -x $$fuzzer || continue; \
	  rm -rf $(BUILD)-fuzz/corpus-$$target; cp -r fuzz/corpus/$$target $(BUILD)-fuzz/corpus-$$target; \
	  echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
	  if ! $$fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -rss_limit_mb=1024 -timeout=20 \
	      -artifact_prefix=$(BUILD)-fuzz/$$target- -print_final_stats=1 \
	      $(BUILD)-fuzz/corpus-$$target > $(BUILD)-fuzz/$$target.log 2>&1; then \
	    tail -40 $(BUILD)-fuzz/$$target.log; exit 1; \
	  fi; \
	  grep -E '^stat::number_of_executed_units' $(BUILD)-fuzz/$$target.log; \
	done

# Builds the Debian package under a strict umask, so that its modes cannot
# come from the umask, and checks it against the program of $(BUILD).
test-deb: build
	./scripts/ensure-deb-tools.sh check
	@deb=$$(umask 077 && $(MAKE) -s --no-print-directory deb) && ./scripts/check-deb.sh "$$deb" $(BUILD)

# Builds the benchmarks and runs them: the cost of one table row, then whole
# runs of the longest complete table, BENCH_ROUNDS rounds of each contender.
BENCH_ROUNDS ?= 300

bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVAPTAB_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	./$(BUILD)-bench/bench/props_bench --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true \
	  --benchmark_report_aggregates_only=true
	./$(BUILD)-bench/bench/whole_run_bench $(BENCH_ROUNDS)

# The Debian package: a Release build of the program alone in $(BUILD)-deb,
# packed by CPack; prints the package's path, CPack's output only on failure.
deb:
	@./scripts/ensure-deb-tools.sh build
	@cmake -S . -B $(BUILD)-deb -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVAPTAB_DEB=ON >/dev/null
	@cmake --build $(BUILD)-deb -j $(JOBS) -- --no-print-directory >/dev/null
	@cd $(BUILD)-deb && if ! log=$$(cpack -G DEB 2>&1); then echo "$$log" >&2; exit 1; fi; \
	  echo "$$log" | sed -n 's|^CPack: - package: \(.*\) generated\.$$|\1|p'

# DESTDIR=, from the command line or the environment, is honoured by CMake.
install: program
	cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-tsan $(BUILD)-fuzz $(BUILD)-bench $(BUILD)-deb
