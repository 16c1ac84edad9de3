#include "program.h"
#include "startup.h"

int main(int argc, char** argv) { return ks::RunProgram(argc, argv, ks::KsummcfgMain); }
