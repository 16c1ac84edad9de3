/*
 * Passes the command line and KsviewMain to RunProgram, returning its result.
 */
#include "ksview_main.h"
#include "run_program.h"

int main(int argc, char** argv) { return ks::RunProgram(argc, argv, ks::KsviewMain); }
