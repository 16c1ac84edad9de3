// The board of the end-to-end runs of ksumma: a folder with KSUMMA.CFG, a
// caller log and yesterday's bulletins, runs in it (under strace, or as
// another account), and the helpers to give files to that account.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ci_tool.h"
#include "folder_test.h"
#include "headless_run.h"
#include "record_image.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace ks::test {

inline constexpr uid_t kOther = 65534;
inline constexpr char kLog[] = "Call Number 1 at 14400 baud on 12-21-1995 21:04\r\n";
inline constexpr char kOld[] = "@CLS@\r\nyesterday\r\n@PAUSE@";
inline const std::vector<std::string> kAsOther = {"setpriv", "--reuid=65534", "--regid=65534",
                                                  "--clear-groups", "--"};

inline std::string Record(const std::string& ansi, const std::string& ascii) {
  return RecordImage({kNewIdText, "Sysop", "Board", ".", ansi, ascii});
}

// Gives `path` (a symlink itself, not its target) to `uid` with `mode`.
inline void Own(const std::filesystem::path& path, uid_t uid, mode_t mode) {
  ASSERT_EQ(lchown(path.c_str(), uid, uid), 0) << path;
  if (!std::filesystem::is_symlink(path)) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
  }
}

// The program run under strace with `how`.
inline RunOptions Traced(std::vector<std::string> how) {
  RunOptions options;
  options.wrapper = {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f"};
  options.wrapper.insert(options.wrapper.end(), how.begin(), how.end());
  options.wrapper.push_back("--");
  return options;
}

class BoardRunTest : public FolderTest {
 protected:
  void SetUp() override {
    KS_NEED_TOOL(std::filesystem::exists(BinDir() / "ksumma"), "the built ksumma");
    std::filesystem::permissions(dir(), std::filesystem::perms(0755));
  }
  // A board in `bbs`: root's record naming BULL.ANS and BULL.ASC, the
  // caller log and yesterday's bulletins.
  static void Board(const std::filesystem::path& bbs,
                    const std::string& record = Record("BULL.ANS", "BULL.ASC")) {
    std::filesystem::create_directories(bbs);
    WriteFile(bbs / "KSUMMA.CFG", record);
    WriteFile(bbs / "CALLERS.LOG", kLog);
    WriteFile(bbs / "BULL.ANS", kOld);
    WriteFile(bbs / "BULL.ASC", kOld);
  }
  // ksumma's exit code (-1 when it hung) and what it wrote.
  static std::pair<int, std::string> Run(const std::filesystem::path& where,
                                         const RunOptions& options = {}) {
    HeadlessRun run(BinDir() / "ksumma", where, {}, options);
    const std::optional<int> code = run.Wait(std::chrono::seconds(30));
    return {code.value_or(-1), run.Output()};
  }
};

}  // namespace ks::test
