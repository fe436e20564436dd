# Front door: `make test` and `make run` do all set-up on a fresh Debian 12 machine.
BUILD ?= build
BENCH_BUILD ?= build-bench
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
# The window tests drive a real program under Xvfb with timed input; a
# failing test gets one more run, so a slow moment does not fail the suite
# (a real fault fails both).
CTEST_RETRY = --repeat until-pass:2
# Sanitizer findings end the test that hit them; leaks are findings too.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build editor test test-sanitize fuzz run bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The editor alone, without the tests and fuzz replays.
editor: configure
	@cmake --build $(BUILD) -j $(JOBS) --target corvanelle

# Window tests need an X display; without one, a private Xvfb serves the run.
test: build
	@scripts/with-display ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(CTEST_RETRY)

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANELLE_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@$(SANITIZER_ENV) scripts/with-display ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) $(CTEST_RETRY)

# libFuzzer harnesses (clang); run one with e.g. build-fuzz/fuzz/fuzz_canvas fuzz/corpus/canvas
fuzz:
	@scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANELLE_FUZZ=ON \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target corvanelle_fuzzers

run: editor
	@./$(BUILD)/corvanelle $(ARGS)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANELLE_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
