#include "dosbox_board.h"

#include <sstream>

#include "record_image.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace ks::test {

std::string CallerLines() {
  std::istringstream log(
      ReadFile(std::filesystem::path(KS_SOURCE_DIR) / "examples" / "bbs" / "CALLERS.LOG"));
  std::string lines, line;
  for (int kept = 0; kept < 60 && std::getline(log, line);) {
    // What the DOS command line would take as a redirection, a pipe or a variable.
    if (line.find_first_of("<>|%\"") != std::string::npos) continue;
    lines += line + "\n";  // the CR is still there
    ++kept;
  }
  return lines;
}

std::string CallerBatch() {
  std::istringstream lines(CallerLines());
  std::string batch = "@echo off\r\n", line;
  while (std::getline(lines, line)) {
    line.pop_back();  // CR
    // "echo" drops the one blank after it and keeps the rest.
    batch += "echo " + line + ">>C:\\TRIBBS\\CALLERS.LOG\r\n";
  }
  return batch;
}

int CallerCount() {
  const std::string lines = CallerLines();
  int count = 0;
  for (std::size_t at = 0; (at = lines.find("Call Number", at)) != std::string::npos; ++at) ++count;
  return count;
}

std::string BoardRecord() {
  return RecordImage({kNewIdText, "Dale Harmon", "The Lighthouse BBS", "C:\\TRIBBS",
                      "C:\\TRIBBS\\STATS.ANS", "C:\\TRIBBS\\STATS.ASC"});
}

int RunDosbox(const std::filesystem::path& conf) {
  return Shell("cd " + Quote(conf.parent_path().string()) +
               " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -conf " +
               Quote(conf.filename().string()) + " -exit </dev/null >dosbox.log 2>&1")
      .exit_code;
}

std::string DosboxConfig(const std::string& c, const std::string& autoexec) {
  return "[sdl]\r\noutput=surface\r\n[mixer]\r\nnosound=true\r\n[autoexec]\r\nmount c " + c +
         "\r\n" + autoexec + "exit\r\n";
}

}  // namespace ks::test
