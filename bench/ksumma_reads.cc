// ksumma as it is but for one thing: it reads the caller log with reads
// alone, never through mapped windows, so that the benchmark shows what the
// windows save.
#include "caller_log.h"
#include "ksumma_main.h"
#include "run_program.h"

int main(int argc, char** argv) {
  ks::UseLogWindows(false);
  return ks::RunProgram(argc, argv, ks::KsummaMain);
}
