#include "program.h"
#include "run_sequence.h"

int main(int argc, char** argv) { return ks::RunProgram(argc, argv, ks::KsummaMain); }
