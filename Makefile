# The two commands of the README: `make run` and `make test`.
# Both install what is missing (scripts/install-deps) before building.

BUILD_DIR      ?= build
ASAN_BUILD_DIR ?= build-asan
GENERATOR      ?= Ninja
CMAKE_FLAGS    ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test format check-format asan-test unit-test clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G $(GENERATOR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/bin/wareloom

# Formatting, the core under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every test of the ordinary build (its summary is the last thing printed).
test: check-format asan-test unit-test

unit-test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j2

asan-test: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DWARELOOM_SANITIZE=ON
	cmake --build $(ASAN_BUILD_DIR)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -j2 -L core

FORMAT_FILES = $(shell git ls-files -co --exclude-standard -- '*.cc' '*.h' 2>/dev/null)

check-format: deps
	@echo "clang-format: checking $(words $(FORMAT_FILES)) files"
	@clang-format --dry-run --Werror $(FORMAT_FILES)

format:
	clang-format -i $(FORMAT_FILES)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR)
