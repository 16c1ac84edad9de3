#include "ksummcfg_main.h"
#include "run_program.h"

// The utility edits on a screen it must drive, so it refuses a terminal it cannot.
int main(int argc, char** argv) {
  return ks::RunProgram(argc, argv, ks::KsummcfgMain, ks::UndrivableTerminal::kRefuse);
}
