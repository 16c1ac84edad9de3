#include "file_probe.h"

#include "dos_files.h"

namespace ks {

bool FileExists(const Str255& name) {
  DosFile file;
  const int open_error = file.OpenReadWrite(name.view());
  const int close_error = open_error == 0 ? file.Close() : 0;
  return open_error == 0 && close_error == 0 && !name.empty();
}

}  // namespace ks
