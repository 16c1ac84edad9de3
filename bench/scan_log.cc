// scan_log FILE: runs the caller-log scan alone on FILE, headless, and
// prints the 23 counters and LineNo, one "Name value" a line.
#include <cstdio>

#include "call_stats.h"
#include "caller_log.h"
#include "console.h"
#include "dos_files.h"
#include "program.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scan_log FILE\n");
    return 2;
  }
  ks::CallStats s;
  try {
    ks::DosFile log;
    ks::CheckIo(log.OpenRead(argv[1]));
    ks::ScanCallerLog(log, s);
  } catch (const ks::ProgramExit& e) {
    if (auto line = ks::PendingRunErrorLine()) std::puts(line->c_str());
    return e.code;
  }
  for (const ks::CallStatsField& field : ks::kCallStatsFields) {
    std::printf("%.*s %lu\n", static_cast<int>(field.name.size()), field.name.data(),
                static_cast<unsigned long>(s.*field.counter));
  }
  return 0;
}
