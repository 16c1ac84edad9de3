// The speaker's choice of terminal and its timer counts. Only a virtual
// console that is the session's own terminal may sound. No test here sends
// a tone: the only request a console ever gets is the silence with which
// the speaker asks whether it may sound.
#include "pc_speaker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace ks {
namespace {

TEST(PcSpeakerTest, VirtualConsolesAreTty1ToTty63) {
  struct Case {
    unsigned major, minor;
    bool console;
    const char* what;
  } cases[] = {
      {4, 1, true, "tty1"},          {4, 63, true, "tty63"},     {4, 0, false, "tty0"},
      {4, 64, false, "ttyS0"},       {5, 0, false, "/dev/tty"},  {5, 1, false, "/dev/console"},
      {136, 0, false, "/dev/pts/0"}, {1, 3, false, "/dev/null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsVirtualConsole(makedev(c.major, c.minor)), c.console) << c.what;
  }
}

TEST(PcSpeakerTest, TonesBecomePeriodsOfThePcTimer) {
  struct Case {
    unsigned hz;
    unsigned long count;
  } cases[] = {
      {0, 0}, {392, 3043}, {523, 2281}, {659, 1810}, {784, 1521}, {1193182, 1}, {1193183, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ToneCount(c.hz), c.count) << c.hz;
}

// Runs `check` in a child that leads a session of its own, with no
// controlling terminal until it opens one; its exit code.
int InNewSession(const std::function<int()>& check) {
  const pid_t pid = fork();
  if (pid == 0) _exit(setsid() < 0 ? 99 : check());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

constexpr int kSilent = 0, kSounds = 1, kNoSuchTerminal = 2;

// Opens `path` as the session's controlling terminal, then asks the speaker.
int SpeakerOnOwnTerminal(const char* path) {
  const int fd = open(path, O_RDWR);
  const int own = open("/dev/tty", O_RDONLY);  // only once the session has a terminal
  if (fd < 0 || own < 0) return kNoSuchTerminal;
  PcSpeaker speaker;
  const bool sounds = speaker.Open(fd);
  speaker.Close();
  return sounds ? kSounds : kSilent;
}

// The ssh case: a pseudo-terminal, even as the session's own terminal.
TEST(PcSpeakerTest, APseudoTerminalStaysSilent) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const char* slave = ptsname(master);
  ASSERT_NE(slave, nullptr);
  EXPECT_EQ(InNewSession([slave] { return SpeakerOnOwnTerminal(slave); }), kSilent);
  close(master);
}

TEST(PcSpeakerTest, NoTerminalOrAnotherOnesConsoleStaysSilent) {
  for (const char* path : {"/dev/null", "/proc/self/status"}) {
    const int fd = open(path, O_RDONLY);
    ASSERT_GE(fd, 0) << path;
    EXPECT_FALSE(PcSpeaker().Open(fd)) << path;
    close(fd);
  }
  // A virtual console that this process has open but is not its terminal:
  // a user at another terminal never sounds the host's speaker.
  const int console = open("/dev/tty1", O_RDONLY | O_NOCTTY);
  if (console < 0) GTEST_SKIP() << "no /dev/tty1 to open here";
  EXPECT_FALSE(PcSpeaker().Open(console));
  close(console);
}

TEST(PcSpeakerTest, TheSessionsOwnVirtualConsoleSounds) {
  const int code = InNewSession([] { return SpeakerOnOwnTerminal("/dev/tty1"); });
  if (code == kNoSuchTerminal) GTEST_SKIP() << "/dev/tty1 cannot be this session's terminal here";
  EXPECT_EQ(code, kSounds);
}

}  // namespace
}  // namespace ks
