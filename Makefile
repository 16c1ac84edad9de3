# Thin front end over CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
CTEST = ctest --output-on-failure --no-tests=error -j $(JOBS)

.PHONY: all deps build test test-release test-aarch64 windows test-windows demo install clean

all: build

# What scripts/install-deps installs: with no word, what builds the
# programs (and make demo); test and the targets that run tests set
# DEPS_WORDS = test, which reaches their deps and build too.
DEPS_WORDS =
deps:
	@./scripts/install-deps $(DEPS_WORDS)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The test of the Windows programs (label windows) runs in test-windows.
test: DEPS_WORDS = test
test: build
	cd $(BUILD) && $(CTEST) -LE windows

# The suite on the Release build with warnings as errors, in build-release/.
test-release:
	$(MAKE) test BUILD=build-release CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Release -DKSUMMA_WERROR=ON"

# The whole suite cross-built for 64-bit ARM and run under qemu-aarch64, in
# build-aarch64/ (installs the cross tools and arm64 libraries when missing).
test-aarch64:
	./scripts/install-deps aarch64
	$(MAKE) test BUILD=build-aarch64 \
	  CMAKE_FLAGS="-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DKSUMMA_WERROR=ON"

# Wine starts many programs at once badly from cold (some hang or fail at
# start): before each burst of them (the tests' discovery in the build,
# ctest) a server is kept up for five minutes past its last program and
# one program readies the prefix.
WINE ?= /usr/lib/wine/wine64
WINESERVER ?= /usr/lib/wine/wineserver64
WINE_UP = $(WINESERVER) -p300 >/dev/null 2>&1 </dev/null; WINEDEBUG=-all $(WINE) cmd /c exit >/dev/null 2>&1 </dev/null

# ksumma.exe and ksummcfg.exe cross-built with mingw-w64, static, in
# build-windows/bin (installs mingw-w64 and Wine when missing).
windows:
	./scripts/install-deps windows $(DEPS_WORDS)
	$(WINE_UP)
	cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKSUMMA_WERROR=ON \
	  -DKSUMMA_WINE=$(WINE)
	cmake --build build-windows -j $(JOBS)

# The Windows build's unit and program tests under Wine, then the Linux
# build's end-to-end test of the .exe files (headless, and in a tmux pane,
# where Wine gives a console); build-windows/emulated/ holds the scripts
# that start each .exe under Wine.
test-windows: DEPS_WORDS = test
test-windows: windows deps
	$(WINE_UP)
	cd build-windows && $(CTEST) --timeout 120
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DKSUMMA_WINDOWS_PROGRAMS=$(abspath build-windows)/emulated
	cmake --build $(BUILD) -j $(JOBS) --target windows_e2e_tests
	$(WINE_UP)
	cd $(BUILD) && $(CTEST) --timeout 120 -L windows

# The Debian packages for amd64 and arm64 and the Windows zip, built with
# CPack from Release builds of the two programs in build-package/, and left
# in packages/ with SHA256SUMS.
PACKAGES = packages
VERSION := $(shell sed -n 's/^project(ksumma VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
# The time of every file in the packages and the source archive, and of all
# else in them that would take the clock's (the .deb's members, the .exe
# files' headers): the last commit's, or outside a git checkout that of
# CHANGELOG.md, which the source archive sets to it. A caller may set it.
SOURCE_DATE_EPOCH ?= $(shell if [ -e .git ]; then git log -1 --format=%ct; else stat -c %Y CHANGELOG.md; fi)
package dist: export SOURCE_DATE_EPOCH := $(SOURCE_DATE_EPOCH)
PACKAGE_CONFIGURE = -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKSUMMA_WERROR=ON
# $(call build_package,folder,CMake flags); under umask 022, as cpack gives
# the .deb's members the modes its umask leaves.
build_package = umask 022 && cmake -S . -B build-package/$(1) $(PACKAGE_CONFIGURE) $(2) && \
  cmake --build build-package/$(1) -j $(JOBS) && \
  cd build-package/$(1) && cpack -D CPACK_OUTPUT_FILE_PREFIX=$(abspath $(PACKAGES))
# Debian's hardening flags for architecture $(1), as its own packages get them.
DPKG_BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_HOST_ARCH=$(1) dpkg-buildflags --get
debian_flags = -DCMAKE_CXX_FLAGS="$$($(DPKG_BUILDFLAGS) CXXFLAGS) $$($(DPKG_BUILDFLAGS) CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$$($(DPKG_BUILDFLAGS) LDFLAGS)"
# SHA256SUMS of every other file in packages/, in name order.
sha256sums = cd $(PACKAGES) && sha256sum $$(LC_ALL=C ls | grep -vx SHA256SUMS) >SHA256SUMS
.PHONY: package dist
package:
	./scripts/install-deps aarch64 windows package
	mkdir -p $(PACKAGES)
	rm -f $(PACKAGES)/ksumma_*.deb $(PACKAGES)/ksumma-*-windows-x64.zip
	$(call build_package,amd64,$(call debian_flags,amd64))
	$(call build_package,arm64,-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake $(call debian_flags,arm64))
	$(call build_package,windows,-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
	$(sha256sums)
	ls -l $(PACKAGES)

# The source archive packages/ksumma-VERSION.tar.gz: the files of the last
# commit in ksumma-VERSION/, folders 0755, files 0644 (0755 for programs),
# owner root, in name order and dated SOURCE_DATE_EPOCH; then SHA256SUMS.
# build-dist/ holds the commit's files while they are packed.
dist:
	@[ -e .git ] || { echo "make dist archives the last commit: it needs the git checkout" >&2; exit 1; }
	rm -rf build-dist $(PACKAGES)/ksumma-*.tar.gz
	mkdir -p build-dist $(PACKAGES)
	git archive --prefix=ksumma-$(VERSION)/ --output=build-dist/commit.tar HEAD
	tar -x -C build-dist -f build-dist/commit.tar
	tar -C build-dist -c --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
	  --mtime=@$(SOURCE_DATE_EPOCH) --mode=u+w,go-w,a+rX --use-compress-program='gzip -9n' \
	  -f $(PACKAGES)/ksumma-$(VERSION).tar.gz ksumma-$(VERSION)
	rm -rf build-dist
	$(sha256sums)
	ls -l $(PACKAGES)

# Only the programs, then the example board in $(BUILD)/demo.
demo: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target ksumma ksummcfg ksview
	./scripts/demo $(BUILD)/bin/ksumma $(BUILD)/demo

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
