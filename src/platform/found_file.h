// A file of a run, found once. Its DOS name is resolved to a host path and,
// for a run as root, the way to it is walked and checked from "/" in that
// same step (posix/checked_path.h), ending in an open directory and the name
// in it. Every later step on the file (the presence test, the opens, the
// same-file test, the replacement) takes this value and never resolves the
// name or walks the way again, so they all see the file the check saw.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ks {

// What a run does with a file, for the check of its way in a run as root.
enum class PathUse {
  kRead,     // the caller log, the emulator's files: a symlink root made is followed
  kRecord,   // KSUMMA.CFG: no symlink at the name is followed
  kReplace,  // a bulletin: a symlink at the name is replaced, never followed
};

// Where a root run's walk ended: the open, checked directory that holds
// the file and the name in it. Each host defines its own; a host without
// root never makes one.
struct CheckedWay;

struct FoundFile {
  std::string dos_name;   // as the run names it; a host file's own path
  std::string host_path;  // empty when the name stands for no host path
  PathUse use = PathUse::kRead;
  int error = 0;         // 0, or the DOS error of the resolution
  std::string why;       // the reason of `error`
  std::string fault;     // run as root: why another account could change the file
  std::string fault_at;  // the directory or symlink at fault; empty: the file itself
  std::shared_ptr<const CheckedWay> way;  // run as root, found without fault
};

// Resolves `dos_name` (dos_path.h) and, for a run as root, checks its way.
FoundFile FindFile(std::string_view dos_name, PathUse use);
// The same for a path that is the host's own already (an emulator's file).
FoundFile FindHostFile(std::string_view host_path, PathUse use);

// Notes `reason` as why a step on `file` failed, for the standard-error
// report; a root run's refusal is noted as one (file_failure.h).
void NoteFailure(const FoundFile& file, std::string_view reason);
void NoteRefusalForRoot(const FoundFile& file, std::string_view reason, std::string_view at);

}  // namespace ks
