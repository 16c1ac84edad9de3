/*
 * Ends a program by exception and keeps what is to be reported until the unwinding is over.
 * RunError stores the report line, queues the reason and only then throws through Halt, so nothing
 * after it runs. That state outlasts the throw and stays until ClearRunError drops it.
 */
#include "program.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "file_failure.h"

namespace ks {
namespace {

std::optional<std::string> pending_run_error;
std::vector<std::string> why_lines;
bool own_output = false;

// A fixed 16-bit code for the source file of a call site: the "segment".
std::uint16_t FileCode(std::string_view path) {
  // Only the name after the last slash is hashed (32-bit FNV-1a, its halves folded together by
  // xor), so the directory a build names does not change the code.
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

void Halt(int code) { throw ProgramExit{code}; }

std::string RunErrorLine(int error, std::uint16_t segment, std::uint16_t offset) {
  char line[48];
  // The remainder keeps the number to three digits: 1005 prints as 005.
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.", error % 1000, segment,
                offset);
  return line;
}

void RunError(int error, CallSite site) {
  pending_run_error =
      RunErrorLine(error, FileCode(site.file_name()), static_cast<std::uint16_t>(site.line()));
  const std::string failure = DescribeFileFailure();
  SayWhy("run-time error " + std::to_string(error) + (failure.empty() ? "" : ": " + failure));
  Halt(error);
}

std::optional<std::string> PendingRunErrorLine() { return pending_run_error; }

void ClearRunError() {
  pending_run_error.reset();
  why_lines.clear();
  own_output = false;
  ForgetFileFailure();
}

void NoteOwnOutput() { own_output = true; }

bool ScreenIsTranscript() { return !own_output; }

void SayWhy(std::string line) { why_lines.push_back(std::move(line)); }

std::vector<std::string> TakeWhyLines() { return std::exchange(why_lines, {}); }

}  // namespace ks
