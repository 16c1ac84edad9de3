# Thin front end over CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps build test test-release test-aarch64 demo install clean

all: build

deps:
	@./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The suite on the Release build with warnings as errors, in build-release/.
test-release:
	$(MAKE) test BUILD=build-release CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Release -DKSUMMA_WERROR=ON"

# The whole suite cross-built for 64-bit ARM and run under qemu-aarch64, in
# build-aarch64/ (installs the cross tools and arm64 libraries when missing).
test-aarch64:
	./scripts/install-deps aarch64
	cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DKSUMMA_WERROR=ON
	cmake --build build-aarch64 -j $(JOBS)
	cd build-aarch64 && ctest --output-on-failure --no-tests=error -j $(JOBS)

demo: build
	./scripts/demo $(BUILD)/bin/ksumma

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)

# Runs every fuzz target for FUZZ_SECONDS (clang and libFuzzer).
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz:
	./scripts/install-deps fuzz
	./scripts/fuzz $(FUZZ_SECONDS)

# The caller-log scan benchmark: Release build in build-bench/, a 1 GiB log
# made once in bench/data/, the figures and their targets. Not part of test.
.PHONY: bench
bench:
	./bench/run
