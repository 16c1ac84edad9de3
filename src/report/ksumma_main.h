// The run of ksumma from start-up to its end.
#pragma once

namespace ks {

// The program's body, for RunProgram and in-process tests.
void KsummaMain(int argc, char** argv);

}  // namespace ks
