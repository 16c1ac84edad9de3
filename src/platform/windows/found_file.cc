// Windows has no root run, so a file found is its resolved name alone.
#include "found_file.h"

#include "dos_path.h"

namespace ks {

FoundFile FindFile(std::string_view dos_name, PathUse use) {
  FoundFile file;
  file.dos_name = std::string(dos_name);
  file.use = use;
  file.error = ResolveDosPath(dos_name, &file.host_path, &file.why);
  return file;
}

FoundFile FindHostFile(std::string_view host_path, PathUse use) {
  FoundFile file;
  file.dos_name = file.host_path = std::string(host_path);
  file.use = use;
  return file;
}

}  // namespace ks
