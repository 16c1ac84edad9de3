// On Windows every file is read with ReadFile: no window is mapped, and a
// scan takes the whole log through its reads.
#include "file_map.h"

namespace ks {

FileMap::FileMap(const DosFile& file) : fd_(file.fd_) {}

FileMap::~FileMap() = default;

void FileMap::Unmap() {}

std::size_t FileMap::Map(std::uint64_t, std::size_t, const std::uint8_t**) { return 0; }

bool FileMap::Guarded(void (*pass)(void*), void* context) {
  pass(context);
  return true;
}

}  // namespace ks
