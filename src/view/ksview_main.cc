#include "ksview_main.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "bulletin_source.h"
#include "bulletin_view.h"
#include "console.h"
#include "page_printer.h"
#include "pause_prompt.h"
#include "program.h"
#include "terminal.h"
#include "terminal_safe.h"

namespace ks {
namespace {

constexpr char kUsage[] = "usage: ksview [--plain | --html] FILE...\n";
constexpr char kPagesAsText[] =
    "ksview: this terminal cannot show the pages one at a time, so all of them are printed as "
    "text\n";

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

// What the check of a file keeps: its name, and the stamp of what it read.
struct CheckedFile {
  std::string name;
  FileStamp stamp;
};

void SayRefused(const std::string& name, const std::string& error) {
  std::fprintf(stderr, "ksview: %s: %s\n", TerminalSafe(name).c_str(), error.c_str());
}

// Every file read and checked, one at a time, keeping only its verdict;
// false after naming each that failed.
bool CheckAll(const std::vector<std::string>& names, std::vector<CheckedFile>* files) {
  bool all = true;
  for (const std::string& name : names) {
    const BulletinSource source = ReadBulletin(name);
    if (!source.ok) SayRefused(name, source.error);
    all = all && source.ok;
    files->push_back({name, source.stamp});
  }
  return all;
}

// A file's name without its folders, as the page shows it.
std::string BaseName(const std::string& path) {
  return TerminalSafe(path.substr(path.find_last_of("/\\") + 1));
}

std::string Title(const std::vector<CheckedFile>& files) {
  std::string title;
  for (const CheckedFile& file : files) title += (title.empty() ? "" : ", ") + BaseName(file.name);
  return title;
}

// Prints the pages of each file, read again as it comes; false after a
// file that cannot be shown now or a failed write, named on standard error.
bool PrintAll(const std::vector<CheckedFile>& files, PageForm form) {
  PagePrinter printer(form);
  if (!printer.Begin(Title(files))) return false;
  for (const CheckedFile& file : files) {
    const BulletinSource source = ReadBulletinAgain(file.name, file.stamp);
    if (!source.ok) {
      SayRefused(file.name, source.error);
      return false;
    }
    if (!printer.BeginFile(BaseName(file.name)) || !ShowBulletin(source.bytes, printer)) {
      return false;
    }
  }
  return printer.End();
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

// Leaves the screen blank when it goes, however the show ends.
class BlankAtEnd {
 public:
  BlankAtEnd() = default;
  BlankAtEnd(const BlankAtEnd&) = delete;
  BlankAtEnd& operator=(const BlankAtEnd&) = delete;
  ~BlankAtEnd() { BlankScreen(); }
};

// The next checked file's text for the screen, read as it comes to be
// shown; one that cannot be shown now ends the run, named after it.
NextBulletin NextCheckedFile(const std::vector<CheckedFile>& files) {
  return [&files, next = std::size_t{0}](std::string* bytes) mutable {
    if (next == files.size()) return false;
    const CheckedFile& file = files[next++];
    BulletinSource source = ReadBulletinAgain(file.name, file.stamp);
    if (!source.ok) {
      SayWhy(file.name + ": " + source.error);
      Halt(kExitNotShown);
    }
    *bytes = std::move(source.bytes);
    return true;
  };
}

// On a terminal the pages with their prompts; else the pages as text,
// which are then all the run prints, saying so on a terminal it cannot drive.
void ViewBody(const std::vector<CheckedFile>& files) {
  if (TerminalStarted()) {
    ShowOnScreen(NextCheckedFile(files));
    return;
  }
  if (TerminalUndrivable()) std::fputs(kPagesAsText, stderr);
  const bool printed = PrintAll(files, PageForm::kColour);
  NoteOwnOutput();
  if (!printed) Halt(kExitNotShown);
}

}  // namespace

void ShowOnScreen(const NextBulletin& next) {
  const BlankAtEnd blank_at_end;
  PromptAtPageEnd prompt;
  std::string bytes;
  while (next(&bytes) && ShowBulletin(bytes, prompt)) {
  }
}

void ShowOnScreen(const std::vector<ViewFile>& files) {
  std::size_t next = 0;
  ShowOnScreen([&files, &next](std::string* bytes) {
    if (next == files.size()) return false;
    *bytes = files[next++].bytes;
    return true;
  });
}

ProgramBody KsviewMain(int argc, char** argv) {
  const Arguments args = ParseArguments(argc, argv);
  if (args.help) {
    std::fputs(kUsage, stdout);
    return {};
  }
  if (!args.error.empty()) {
    std::fprintf(stderr, "ksview: %s\n%s", args.error.c_str(), kUsage);
    Halt(kExitUsage);
  }
  std::vector<CheckedFile> files;
  if (!CheckAll(args.files, &files)) Halt(kExitNotShown);
  if (args.output == Output::kScreen) {
    return [files = std::move(files)](int, char**) { ViewBody(files); };
  }
  if (!PrintAll(files, args.output == Output::kPlain ? PageForm::kPlain : PageForm::kHtml)) {
    Halt(kExitNotShown);
  }
  return {};
}

}  // namespace ks
