// The new files of a replacement, made beside the name they will replace:
// ".ks-<process id>-<serial>.new", so that one a killed run left behind is
// known by its name.
#pragma once

#include <string>

namespace ks {

// Makes a new file in the directory `dir` that no one else has opened, with
// `mode` less the umask. Returns its descriptor, or -1 with errno set.
int MakeNewFile(int dir, unsigned mode, std::string* name);

// Removes from `dir` the new files that runs of this account left when they
// were killed before their rename: regular files of that name, owned by
// this account, whose process is gone. Nothing else is touched.
void RemoveLeftovers(int dir);

}  // namespace ks
