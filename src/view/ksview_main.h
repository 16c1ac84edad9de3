// The run of ksview: `ksview [--plain | --html] FILE...`.
#pragma once

#include <string>
#include <vector>

namespace ks {

inline constexpr int kExitNotShown = 1;  // a file or standard output failed
inline constexpr int kExitUsage = 2;

struct ViewFile {
  std::string name;
  std::string bytes;  // checked as a bulletin
};

// Shows each file's pages on the console model with the pause prompt at
// each page end, until the last or until the prompt is answered with Esc;
// the screen is blank afterwards, also when the program is ended meanwhile.
void ShowOnScreen(const std::vector<ViewFile>& files);

// Reads every file first: one that cannot be shown ends the run with its
// reason on standard error before anything is shown. On a terminal shows
// the pages with the pause prompt; else prints them (as text, glyphs only
// with --plain, or as an HTML page with --html). Returns the exit code.
int KsviewMain(int argc, char** argv);

}  // namespace ks
