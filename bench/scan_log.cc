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
  const struct {
    const char* name;
    unsigned long value;
  } counters[] = {{"Calls", s.Calls},         {"Bps2400", s.Bps2400},
                  {"Bps4800", s.Bps4800},     {"Bps7200", s.Bps7200},
                  {"Bps9600", s.Bps9600},     {"Bps12000", s.Bps12000},
                  {"Bps14400", s.Bps14400},   {"Bps16800", s.Bps16800},
                  {"Bps19200", s.Bps19200},   {"Bps21600", s.Bps21600},
                  {"Bps24000", s.Bps24000},   {"Bps26400", s.Bps26400},
                  {"Bps28800", s.Bps28800},   {"Bulletins", s.Bulletins},
                  {"Doors", s.Doors},         {"Messages", s.Messages},
                  {"NewUsers", s.NewUsers},   {"LocalLogons", s.LocalLogons},
                  {"CarrierDrops", s.CarrierDrops}, {"ChatRequests", s.ChatRequests},
                  {"Downloads", s.Downloads}, {"Uploads", s.Uploads},
                  {"BadPasswords", s.BadPasswords}};
  for (const auto& c : counters) std::printf("%s %lu\n", c.name, c.value);
  return 0;
}
