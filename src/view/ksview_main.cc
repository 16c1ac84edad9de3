/*
 * Turns the command line into one of three outputs: pages on the terminal with prompts, plain
 * text, or HTML. KsviewMain parses the arguments and reads all files before it shows anything. The
 * text and HTML options draw their pages on the console model and print them directly, while the
 * default goes through RunProgram, whose body ViewBody takes its files from view_files. There the
 * choice between prompts and coloured text depends on whether a terminal was started.
 */
#include "ksview_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "bulletin_source.h"
#include "bulletin_view.h"
#include "console.h"
#include "page_html.h"
#include "pause_prompt.h"
#include "program.h"
#include "run_program.h"
#include "terminal.h"
#include "terminal_safe.h"

namespace ks {
namespace {

constexpr char kUsage[] = "usage: ksview [--plain | --html] FILE...\n";

enum class Output { kScreen, kPlain, kHtml };

struct Arguments {
  Output output = Output::kScreen;
  std::vector<std::string> files;
  bool help = false;
  std::string error;  // a usage error
};

Arguments ParseArguments(int argc, char** argv) {
  Arguments args;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--plain" || arg == "--html")) {
      const Output output = arg == "--plain" ? Output::kPlain : Output::kHtml;
      // kScreen doubles as "no option yet": repeating one option is accepted, naming both is an
      // error.
      if (args.output != Output::kScreen && args.output != output) {
        args.error = "--plain and --html exclude each other";
      }
      args.output = output;
    } else if (options && (arg == "--help" || arg == "-h")) {
      // The scan goes on after this, but KsviewMain looks at help before error, so help wins over
      // a bad option.
      args.help = true;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short for this branch and counts as a file name, as does anything after
      // "--".
      args.error = "unknown option " + TerminalSafe(arg);
    } else {
      args.files.emplace_back(arg);
    }
  }
  if (args.error.empty() && !args.help && args.files.empty()) args.error = "no file given";
  return args;
}

// Every file read and checked; false after naming each that failed.
bool ReadAll(const std::vector<std::string>& names, std::vector<ViewFile>* files) {
  bool all = true;
  for (const std::string& name : names) {
    BulletinSource source = ReadBulletin(name);
    if (!source.ok) {
      std::fprintf(stderr, "ksview: %s: %s\n", TerminalSafe(name).c_str(), source.error.c_str());
      // The loop goes on so that one run names all the bad files. The entry is still added, with
      // whatever bytes the refusal carries, so the list is of use only when the result is true.
      all = false;
    }
    files->push_back({name, std::move(source.bytes)});
  }
  return all;
}

std::vector<Screen> AllPages(const std::vector<ViewFile>& files) {
  std::vector<Screen> pages;
  for (const ViewFile& file : files) {
    for (Screen& page : BulletinPages(file.bytes)) pages.push_back(std::move(page));
  }
  return pages;
}

// Writes `text` to standard output; false, with the reason on standard
// error, when it could not (a full disk, a closed pipe).
bool Print(const std::string& text) {
  // Cleared so that an older error is not reported as the reason for this one.
  errno = 0;
  // The flush belongs to the test: fwrite may only fill the buffer, and a full disk then shows up
  // at the flush.
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
    return true;
  }
  std::fprintf(stderr, "ksview: standard output: %s\n",
               errno != 0 ? std::strerror(errno) : "write failed");
  return false;
}

std::string Title(const std::vector<ViewFile>& files) {
  std::string title;
  for (const ViewFile& file : files) {
    const std::size_t slash = file.name.find_last_of("/\\");
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name; "art/a.ans" has its slash at 3 and gives "a.ans".
    title += (title.empty() ? "" : ", ") + TerminalSafe(file.name.substr(slash + 1));
  }
  return title;
}

class PromptAtPageEnd final : public PageEnd {
 public:
  bool AtPageEnd() override { return PausePrompt(); }
};

void BlankScreen() {
  Window(1, 1, kScreenCols, kScreenRows);
  SetTextAttr(7);
  ClrScr();
}

// The files for ViewBody, whose signature has no room for them; KsviewMain must fill this before
// RunProgram.
std::vector<ViewFile> view_files;

// On a terminal the pages with their prompts; else the pages as text.
void ViewBody(int, char**) {
  if (TerminalStarted()) {
    ShowOnScreen(view_files);
    return;
  }
  const bool printed = Print(PagesText(AllPages(view_files), true));
  // Collecting the pages left the last one on the console model, so it is blanked whether or not
  // the print worked, before a failure becomes the exit code.
  BlankScreen();
  if (!printed) Halt(kExitNotShown);
}

}  // namespace

void ShowOnScreen(const std::vector<ViewFile>& files) {
  PromptAtPageEnd prompt;
  try {
    for (const ViewFile& file : files) {
      // A false result leaves the loop, so quitting at one prompt skips the remaining files as
      // well.
      if (!ShowBulletin(file.bytes, prompt)) break;
    }
  } catch (const ProgramExit&) {
    // The exit is only passed through: the screen is blanked, then the same exception goes on to
    // end the program.
    BlankScreen();
    throw;
  }
  BlankScreen();
}

int KsviewMain(int argc, char** argv) {
  const Arguments args = ParseArguments(argc, argv);
  if (args.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!args.error.empty()) {
    std::fprintf(stderr, "ksview: %s\n%s", args.error.c_str(), kUsage);
    return kExitUsage;
  }
  std::vector<ViewFile> files;
  if (!ReadAll(args.files, &files)) return kExitNotShown;
  switch (args.output) {
    case Output::kPlain:
      return Print(PagesText(AllPages(files), false)) ? 0 : kExitNotShown;
    case Output::kHtml:
      return Print(PagesHtml(AllPages(files), Title(files))) ? 0 : kExitNotShown;
    case Output::kScreen:
      break;
  }
  view_files = std::move(files);
  return RunProgram(argc, argv, ViewBody);
}

}  // namespace ks
