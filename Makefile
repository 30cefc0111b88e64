# The two commands a new user runs: `make run` and `make test`.
# Both install what is missing (scripts/install-deps) and build with CMake.

JOBS    ?= $(shell nproc)
BUILD   ?= build
# The test programs spend much of their time waiting on the X server, on
# calserver and on the program they start, so twice as many run at once
# as there are compiler jobs.
TEST_JOBS ?= $(shell echo $$((2 * $(JOBS))))

.PHONY: all deps build test plain-build test-plain test-plain-all run bench fuzz fuzz-build clean

# The libFuzzer build: clang, separate from the gcc builds.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=

all: build

deps:
	@bash scripts/install-deps

# Optimised build, used by `make run`.
build: deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
	cmake --build $(BUILD)/release -j $(JOBS)

# Every test, built with AddressSanitizer and UndefinedBehaviorSanitizer;
# then memcheck over the GUI tests in a build without sanitizers (test-plain).
# Line tables are all the sanitizers' reports need.
TEST_FLAGS ?= -g1
test: deps
	python3 scripts/check-layers
	cmake -S . -B $(BUILD)/test -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON \
	  "-DCMAKE_C_FLAGS_DEBUG=$(TEST_FLAGS)" "-DCMAKE_CXX_FLAGS_DEBUG=$(TEST_FLAGS)"
	cmake --build $(BUILD)/test -j $(JOBS)
	cd $(BUILD)/test && ctest --output-on-failure -j $(TEST_JOBS)
	$(MAKE) fuzz-build
	cd $(BUILD)/fuzz && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-plain

# The GUI test programs built without sanitizers (the sanitizers do not see
# inside Xt and Motif, and change what freed memory holds): only those
# programs and what they run, unoptimised with line tables only, and
# memcheck over the cases that open and close each dialog and window
# (tests/support/valgrind-gui). `make test-plain-all` runs every GUI case
# there as well.
PLAIN_FLAGS ?= -O0 -g1
plain-build: deps
	cmake -S . -B $(BUILD)/plain -DCMAKE_BUILD_TYPE=Debug \
	  "-DCMAKE_C_FLAGS_DEBUG=$(PLAIN_FLAGS)" "-DCMAKE_CXX_FLAGS_DEBUG=$(PLAIN_FLAGS)"
	cmake --build $(BUILD)/plain -j $(JOBS) --target qv_gui_tests

test-plain: plain-build
	bash tests/support/valgrind-gui $(BUILD)/plain $(TEST_JOBS)

test-plain-all: plain-build
	cd $(BUILD)/plain && ctest -L gui --output-on-failure -j $(TEST_JOBS)
	bash tests/support/valgrind-gui $(BUILD)/plain $(TEST_JOBS)

# The fuzz targets and their short fuzzing runs (the seed and crasher
# replays run in the sanitizer build of `make test`).
fuzz-build: deps
	cmake -S . -B $(BUILD)/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=OFF -DQV_BUILD_FUZZ=ON \
	  -DQV_FUZZ_REPLAY=OFF
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target qv_fuzzers

# Every fuzz target (or those named in FUZZ_TARGETS) for FUZZ_SECONDS each.
fuzz: fuzz-build
	bash fuzz/run-fuzzers $(BUILD)/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

run: build
	@bash scripts/run $(BUILD)/release

bench:
	@bash scripts/install-deps --bench
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON
	cmake --build $(BUILD)/bench -j $(JOBS)
	@mkdir -p $(BUILD)/bench/results && rm -f $(BUILD)/bench/results/*.json $(BUILD)/bench/results/loadavg.*
	@cp /proc/loadavg $(BUILD)/bench/results/loadavg.start
	@set -e; for run in 1 2 3; do for b in $(BUILD)/bench/bench/bench_*; do \
	  [ -x "$$b" ] && tests/support/with-xvfb "$$b" \
	    --benchmark_out=$(BUILD)/bench/results/$$(basename "$$b").$$run.json \
	    --benchmark_out_format=json; done; done; true
	@cp /proc/loadavg $(BUILD)/bench/results/loadavg.end
	bash scripts/bench-syscalls $(BUILD)/bench/bench/bench_localstore $(BUILD)/bench/results/syscalls.json
	python3 scripts/bench-report docs/benchmarks.md $(BUILD)/bench/results/*.json

clean:
	rm -rf $(BUILD)
