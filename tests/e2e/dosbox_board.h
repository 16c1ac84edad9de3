// A board in the real DOSBox, for the end-to-end tests of ksumma beside
// it: a folder that DOSBox mounts as C:, a DOS batch that appends caller
// lines to C:\TRIBBS\CALLERS.LOG, and DOSBox started headless on a
// configuration whose [autoexec] runs it.
#pragma once

#include <filesystem>
#include <string>

namespace ks::test {

// The caller lines of the example board that a DOS "echo" can write, and
// the batch file of echo lines that appends them to C:\TRIBBS\CALLERS.LOG.
std::string CallerLines();
std::string CallerBatch();
// How many calls CallerLines() holds.
int CallerCount();

// The record of a board on C:, its bulletins STATS.ANS and STATS.ASC in
// C:\TRIBBS beside its log.
std::string BoardRecord();

// Runs DOSBox headless on the configuration file `conf`, started in its
// folder with its output in dosbox.log there; its exit code.
int RunDosbox(const std::filesystem::path& conf);

// A configuration that mounts `c` (as DOSBox is to read it) as C: and runs
// the lines of `autoexec` (DOS commands, CR LF ended), then exits.
std::string DosboxConfig(const std::string& c, const std::string& autoexec);

}  // namespace ks::test
