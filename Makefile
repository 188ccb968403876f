# Front door: `make run` builds the engine and starts it, `make test` builds
# and runs every test.
BUILD       ?= build
SAN_BUILD   ?= build-sanitize
DEBUG_BUILD ?= build-debug
JOBS        := $(shell nproc 2>/dev/null || echo 2)
# The build's own sub-makes, without their "Entering directory" lines.
BUILD_IN     = cmake --build $(1) -j$(JOBS) $(2) -- --no-print-directory

.PHONY: all build run test test-sanitize debug bench profile-build clean format format-check

all: build

# The program and the benchmark only: no test program, no GoogleTest.
build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DORVEX_TESTS=OFF > /dev/null
	@$(call BUILD_IN,$(BUILD),--target orvex)

run: build
	./$(BUILD)/orvex

test:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DORVEX_TESTS=ON
	$(call BUILD_IN,$(BUILD))
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, with
# internal self-checks on; the long tests are left to the optimised run.
test-sanitize:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_SANITIZE=ON
	$(call BUILD_IN,$(SAN_BUILD))
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j$(JOBS) -LE long

# Everything with assertions, the library's own checks and the board
# self-check after every move; for a debugger, not for speed.
debug:
	cmake -S . -B $(DEBUG_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORVEX_DEBUG_CHECKS=ON
	$(call BUILD_IN,$(DEBUG_BUILD))

# The program and the benchmark built twice: instrumented, trained on the
# benchmark, then optimised with the measured profile. Fastest; the results
# are the same as in any other build.
PGO_BUILD ?= build-pgo

# The benchmark measures the fastest build, the profile-guided one.
bench: profile-build
	./$(PGO_BUILD)/orvex_bench

profile-build:
	rm -rf $(PGO_BUILD)/pgo-data
	cmake -S . -B $(PGO_BUILD) -DCMAKE_BUILD_TYPE=Release -DORVEX_TESTS=OFF -DORVEX_PGO=generate
	$(call BUILD_IN,$(PGO_BUILD),--target orvex orvex_bench)
	./$(PGO_BUILD)/orvex_bench > /dev/null
	cmake -S . -B $(PGO_BUILD) -DORVEX_PGO=use
	$(call BUILD_IN,$(PGO_BUILD),--target orvex orvex_bench)
	@echo "Built $(PGO_BUILD)/orvex and $(PGO_BUILD)/orvex_bench"

# The layout rules of .clang-format: format rewrites, format-check only reports.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)

format:
	clang-format -i $(FORMAT_FILES)

format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(DEBUG_BUILD) $(PGO_BUILD)
