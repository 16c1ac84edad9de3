#include "found_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "checked_path.h"
#include "dos_error.h"
#include "dos_files.h"
#include "dos_path.h"
#include "file_failure.h"

namespace ks {
namespace {

LeafLink LeafLinkOf(PathUse use) {
  switch (use) {
    case PathUse::kRead:
      return LeafLink::kFollow;
    case PathUse::kRecord:
      return LeafLink::kRefuse;
    case PathUse::kReplace:
      break;
  }
  return LeafLink::kReplace;
}

// A run as root walks the way once, here; the other runs follow the
// sysop's symlinks as the system does, at each open.
void CheckWay(FoundFile& file, LeafCase leaf_case) {
  if (geteuid() != 0) return;
  auto way = std::make_shared<CheckedWay>();
  if (const int error =
          WalkCheckedPath(file.host_path, LeafLinkOf(file.use), &way->dir, leaf_case)) {
    file.error = error == ENOENT ? kPathNotFound : DosErrorFromErrno(error);
    file.why = std::strerror(error);
  } else if (!way->dir.fault.empty()) {
    file.fault = way->dir.fault;
    file.fault_at = way->dir.fault_at;
  } else {
    if (!way->dir.case_match.empty()) {
      const std::size_t slash = file.host_path.find_last_of('/');
      file.host_path.replace(slash == std::string::npos ? 0 : slash + 1, std::string::npos,
                             way->dir.case_match);
    }
    file.way = std::move(way);
  }
}

}  // namespace

FoundFile FindFile(std::string_view dos_name, PathUse use) {
  FoundFile file;
  file.dos_name = std::string(dos_name);
  file.use = use;
  // A run as root looks for the last name in the directory it checks.
  const bool root = geteuid() == 0;
  file.error = ResolveDosPath(dos_name, &file.host_path, &file.why, !root);
  if (file.error == 0) CheckWay(file, root ? LeafCase::kDos : LeafCase::kExact);
  return file;
}

FoundFile FindHostFile(std::string_view host_path, PathUse use) {
  FoundFile file;
  file.dos_name = file.host_path = std::string(host_path);
  file.use = use;
  CheckWay(file, LeafCase::kExact);
  return file;
}

}  // namespace ks
