// Why the last file operation failed, for the line a program writes on
// standard error beside its screen: the DOS name, the host path it resolved
// to (or why it could not be resolved) and the system's reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ks {

// Remembers a failure of the file named `dos_name`; an empty `host_path`
// means the name could not be resolved, and `reason` says why.
void NoteFileFailure(std::string_view dos_name, std::string_view host_path,
                     std::string_view reason);
// As NoteFileFailure, with the system's text for errno_value as the reason.
void NoteFileError(std::string_view dos_name, std::string_view host_path, int errno_value);

// As NoteFileFailure, for a run as root that refuses the file because
// another account could change it or its way; `at` is the directory or
// symlink at fault, empty for the file itself.
void NoteRootRefusal(std::string_view dos_name, std::string_view host_path,
                     std::string_view reason, std::string_view at);
// The last failure when it is such a refusal: the DOS name and where.
struct NotedRefusal {
  std::string dos_name;
  std::string at;
};
std::optional<NotedRefusal> LastRootRefusal();

// "DOS name (absolute host path): reason" of the last failure; empty when
// nothing has failed since ForgetFileFailure.
std::string DescribeFileFailure();
void ForgetFileFailure();

}  // namespace ks
