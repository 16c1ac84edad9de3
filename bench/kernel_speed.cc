// kernel_speed FILE [MIB [KERNEL]]: the byte scan alone on the first MIB
// (256) MiB of FILE held in memory, with each kernel the processor offers or
// the one named: the median CPU time of nine passes and the speed it gives,
// with no reading or screen.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "log_scan.h"

namespace {

const char* NameOf(ks::ScanKernel kernel) {
  switch (kernel) {
    case ks::ScanKernel::kAvx2:
      return "AVX2";
    case ks::ScanKernel::kSsse3:
      return "SSSE3";
    case ks::ScanKernel::kNeon:
      return "NEON";
    case ks::ScanKernel::kPortable:
      return "portable";
  }
  return "?";
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The log's first `most` bytes, cut to whole chunks, with the zero bytes
// the scan may read past them.
std::vector<std::uint8_t> LoadChunks(const char* path, std::size_t most) {
  std::vector<std::uint8_t> bytes(most + ks::kLookAheadBytes);
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return {};
  const std::size_t got = std::fread(bytes.data(), 1, most, in);
  std::fclose(in);
  const std::size_t whole = got / ks::kChunkBytes * ks::kChunkBytes;
  bytes.resize(whole + ks::kLookAheadBytes);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end(), 0);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: kernel_speed FILE [MIB [KERNEL]]\n");
    return 2;
  }
  const std::size_t mib = argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : 256;
  const std::vector<std::uint8_t> bytes = LoadChunks(argv[1], mib << 20);
  const std::size_t size = bytes.size() - ks::kLookAheadBytes;
  if (size == 0) {
    std::fprintf(stderr, "kernel_speed: nothing to scan in %s\n", argv[1]);
    return 1;
  }
  for (ks::ScanKernel kernel : ks::kScanKernels) {
    if (argc == 4 && std::strcmp(argv[3], NameOf(kernel)) != 0) continue;
    if (!ks::UseScanKernel(kernel)) continue;
    std::vector<double> times;
    std::uint64_t lines = 0;
    for (int pass = 0; pass < 9; ++pass) {
      ks::LogScan scan;
      const double start = CpuSeconds();
      ks::ScanLogBytes(scan, bytes.data(), size);
      times.push_back(CpuSeconds() - start);
      lines = scan.lines;
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double per_gib = static_cast<double>(1 << 30) / static_cast<double>(size);
    std::printf("  %-9s %7.3f s per GiB  %6.2f GB/s  (fastest pass %.3f s per GiB, %llu lines)\n",
                NameOf(kernel), median * per_gib, static_cast<double>(size) / median / 1e9,
                times.front() * per_gib, static_cast<unsigned long long>(lines));
  }
  return 0;
}
