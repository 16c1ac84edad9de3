# Thin front end over CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps build test demo install clean

all: build

deps:
	@./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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
