// The file probe of both programs: whether a file can be used, asked before
// it is opened for real.
#pragma once

#include "dos_files.h"
#include "program.h"
#include "str255.h"

namespace ks {

// Opens `name` for reading and writing into `file`, and says whether it is
// there: not when it is not found or cannot be opened that way (read-only,
// a directory, no access, a refused path). Any other failure, such as too
// many open files, no memory or an I/O error, stops the program with its
// number: it says nothing about the file.
bool OpenIfPresent(DosFile& file, const Str255& name,
                   LinkAtName link = LinkAtName::kFollowRootsOwn,
                   CallSite site = CallSite::Here());

// Whether `name` can be opened for reading and writing, tested by opening
// and closing it; stops as OpenIfPresent does.
bool FileExists(const Str255& name, CallSite site = CallSite::Here());

}  // namespace ks
