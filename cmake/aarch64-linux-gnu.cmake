# Cross build for 64-bit ARM Linux (a Raspberry Pi 3, 4 or 5 with a 64-bit
# system) with Debian's g++-aarch64-linux-gnu and the arm64 libraries of
# multiarch (dpkg --add-architecture arm64; libncurses-dev:arm64
# libgtest-dev:arm64 libstdc++6:arm64). The tests run under qemu-user, and
# the programs find their arm64 libraries where multiarch put them. (qemu's
# -L /usr/aarch64-linux-gnu would serve too, but it shows that folder's
# contents in place of the root directory, where the programs look for
# names case-insensitively.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# The cross g++, unless another compiler is given (clang++ for the fuzz
# targets, which then compiles for the target below).
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
endif()
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
# Libraries and CMake packages come from /usr/lib/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

find_program(KSUMMA_QEMU_AARCH64 qemu-aarch64)
if(KSUMMA_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KSUMMA_QEMU_AARCH64})
endif()
