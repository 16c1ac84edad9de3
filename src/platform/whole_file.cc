// What both hosts do around their read of a whole file: a file that was
// not found, or that a run as root refused when it found it, is not opened.
#include "whole_file.h"

#include "dos_error.h"

namespace ks {

int ReadWholeFile(const FoundFile& file, std::size_t limit, std::string* bytes, FileStamp* stamp,
                  std::string* why) {
  bytes->clear();
  if (file.error != 0) {
    *why = file.why;
    return file.error;
  }
  if (!file.fault.empty()) {
    *why = file.fault;
    return kAccessDenied;
  }
  const int error = HostReadWholeFile(file, limit, bytes, stamp, why);
  if (error != 0) bytes->clear();
  return error;
}

}  // namespace ks
