# Front door: `make run` plays, `make test` builds and runs every test.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
JOBS       := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-sanitize bench clean format format-check

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@if [ -x $(BUILD)/orvex ]; then ./$(BUILD)/orvex; \
	 else echo "The engine's main loop is not built yet: there is no $(BUILD)/orvex."; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, with
# internal self-checks on; the long tests are left to the optimised run.
test-sanitize:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j$(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j$(JOBS) -LE long

bench: build
	./$(BUILD)/orvex_bench

# The layout rules of .clang-format: format rewrites, format-check only reports.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)

format:
	clang-format -i $(FORMAT_FILES)

format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
