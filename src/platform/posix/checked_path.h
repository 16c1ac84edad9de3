// The way to a file as a run as root walks it: from "/" by directory
// descriptors, each directory checked before anything in it is trusted.
//
// A directory is safe when root owns it and no one else may write it but
// root's own group (gid 0): whoever root put in that group counts as
// root's, as sudo counts it for its sudoers file, and so it does for a
// file of root's. Any other group, or others, with write is a fault. A
// sticky directory that others may write (/tmp) is safe only for an entry
// root owns, as the kernel's protected links rule has it: no one else can
// rename or remove that entry. A symlink on the way is followed only when
// root owns it, and its target is walked the same way; the kernel's own
// links in /proc (/proc/self/fd/0) lead where they lead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ks {

// What becomes of a symlink at the last name of the path.
enum class LeafLink {
  kFollow,   // followed as one on the way, when root owns it
  kRefuse,   // a fault: the file must be there itself
  kReplace,  // left alone, for a new file to take its place
};

// The directory that holds the last name of a walked path.
struct CheckedDir {
  CheckedDir() = default;
  CheckedDir(const CheckedDir&) = delete;
  CheckedDir& operator=(const CheckedDir&) = delete;
  ~CheckedDir();
  int Release();  // hands the descriptor over

  int fd = -1;               // open when the walk found no fault
  std::string leaf;          // the last name, found in fd
  std::string where;         // fd's host path as walked
  bool shared = false;       // sticky and writable by others
  bool kernel_link = false;  // leaf is a link of /proc, to open as it leads
  std::string fault;         // why another account could change the way
  std::string fault_at;      // the directory or symlink at fault; empty: the leaf
  std::string case_match;    // the leaf's name as found, when not as written
};

// How the path's own last name is looked for.
enum class LeafCase {
  kExact,  // as written
  kDos,    // as written, else but for case, as a DOS name is
};

// A found file's way (found_file.h): the walk's end, kept open for every
// later step on the file.
struct CheckedWay {
  CheckedDir dir;
};

// Walks `host_path` (relative to the current directory unless rooted).
// Returns 0, with either `dir->fd` open or `dir->fault` set, or the errno
// value of the step that failed (ENOENT for a directory that is missing).
int WalkCheckedPath(const std::string& host_path, LeafLink leaf_link, CheckedDir* dir,
                    LeafCase leaf_case = LeafCase::kExact);

// The entry of the open directory `dir` named like `name` but for ASCII
// case, as DOS matches names; the smallest when several match. With
// `want_dir` only directories count, symlinks followed.
std::optional<std::string> MatchIgnoringCase(int dir, std::string_view name, bool want_dir);

// Why a file of `mode`, `owner` and `group` is not root's alone ("owned by
// uid 1000 and writable by group or others"); empty when it is, or when the
// run is not root's.
std::string RootTrustFaultOf(unsigned mode, unsigned owner, unsigned group);

// Whether an entry of `owner` in a directory of `dir_mode`, `dir_owner` and
// `dir_group` is safe from other accounts; `why` tells why not.
bool SafeEntry(unsigned dir_mode, unsigned dir_owner, unsigned dir_group, unsigned owner,
               const std::string& dir_path, const std::string& name, std::string* why);

}  // namespace ks
