/*
 * Hands KsummaMain to RunProgram, whose result becomes the exit status.
 */
#include "run_program.h"
#include "ksumma_main.h"

int main(int argc, char** argv) { return ks::RunProgram(argc, argv, ks::KsummaMain); }
