// The run of ksview: `ksview [--plain | --html] FILE...`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "program.h"

namespace ks {

inline constexpr int kExitNotShown = 1;  // a file or standard output failed
inline constexpr int kExitUsage = 2;

struct ViewFile {
  std::string name;
  std::string bytes;  // checked as a bulletin
};

// Gives the text of the next file into `bytes`, read as it comes to be
// shown; false when no file is left.
using NextBulletin = std::function<bool(std::string* bytes)>;

// Shows each file's pages on the console model with the pause prompt at
// each page end, until the last or until the prompt is answered with Esc;
// the screen is blank afterwards, also when the program is ended meanwhile.
void ShowOnScreen(const NextBulletin& next);
// The same for files whose text is at hand.
void ShowOnScreen(const std::vector<ViewFile>& files);

// The start of ksview, before the console is set up. Reads and checks
// every file first, keeping only what tells it again: one that cannot be
// shown ends the run with its reason on standard error before anything is
// shown. Then reads each file again as it is shown, and one that is no
// longer the file checked, unchanged, ends the run there with its reason
// on standard error. With --plain or --html prints the pages (as text of
// glyphs only, or as an HTML page) as each page ends, and gives no body;
// else gives the body that shows the pages with the pause prompt on a
// terminal, or prints them as text in colours.
ProgramBody KsviewMain(int argc, char** argv);

}  // namespace ks
