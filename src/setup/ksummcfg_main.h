// The run of ksummcfg from start-up to its end.
#pragma once

namespace ks {

// The program's body, for RunProgram and in-process tests.
void KsummcfgMain(int argc, char** argv);

}  // namespace ks
