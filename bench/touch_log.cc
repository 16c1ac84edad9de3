// touch_log FILE: reads one word of every 64-byte line of FILE through
// mapped windows of the scan's size, and does nothing else: what reading the
// log through windows costs before any scan, the floor under ksumma's CPU
// time. Prints the sum of the words.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "caller_log.h"
#include "dos_files.h"
#include "file_map.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: touch_log FILE\n");
    return 2;
  }
  ks::DosFile log;
  if (log.OpenRead(argv[1]) != 0) {
    std::fprintf(stderr, "touch_log: cannot open %s\n", argv[1]);
    return 1;
  }
  ks::FileMap map(log);
  std::uint64_t sum = 0;
  std::uint64_t offset = 0;
  const std::uint8_t* bytes = nullptr;
  while (std::size_t mapped = map.Map(offset, ks::kLogWindowBytes, &bytes)) {
    for (std::size_t at = 0; at + sizeof(std::uint64_t) <= mapped; at += 64) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, sizeof word);
      sum += word;
    }
    offset += mapped;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(sum));
  return 0;
}
