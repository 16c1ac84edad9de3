#include "config_trust.h"

#include <sys/stat.h>
#include <unistd.h>

#include "dos_path.h"

namespace ks {

std::string UntrustedConfigFault(std::string_view dos_name) {
  std::string host;
  struct stat st;
  if (geteuid() != 0 || ResolveDosPath(dos_name, &host) != 0 || stat(host.c_str(), &st) != 0) {
    return {};
  }
  std::string fault;
  if (st.st_uid != 0) fault = "owned by uid " + std::to_string(st.st_uid);
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    fault += (fault.empty() ? "" : " and ") + std::string("writable by group or others");
  }
  return fault;
}

}  // namespace ks
