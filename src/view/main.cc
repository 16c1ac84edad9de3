/*
 * Hands the command line to KsviewMain and returns its exit code.
 */
#include "ksview_main.h"

int main(int argc, char** argv) { return ks::KsviewMain(argc, argv); }
