// An in-process host for the console: scripted keys, a virtual clock that
// records every wait, and a presenter that records bells and tones.
#pragma once

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "program.h"

namespace ks::test {

// A script entry that presses Ctrl+Break instead of a key.
inline constexpr int kBreak = -2;

class TestHost : public Presenter, public KeySource, public Clock {
 public:
  // Installs itself into the console and resets the console model.
  TestHost();
  ~TestHost() override;

  void Keys(std::initializer_list<int> keys);
  void Type(std::string_view text);  // each byte one key
  std::size_t KeysLeft() const { return keys_.size(); }

  // Presenter
  void Update(const Screen&, bool now) override;
  void Bell() override { ++bells_; }
  void Tone(unsigned hz) override;
  // KeySource: an exhausted script presses Ctrl+Break, so a test never hangs.
  int ReadKey() override;
  void Flush() override { keys_.clear(); }
  // Clock
  void Sleep(unsigned ms) override;
  DateParts Today() override { return today_; }
  TimeParts Now() override;

  int bells() const { return bells_; }
  const std::vector<unsigned>& waits() const { return waits_; }
  unsigned long long elapsed_ms() const { return elapsed_ms_; }
  // (time since start in ms, frequency) for every speaker change; 0 = silence
  const std::vector<std::pair<unsigned long long, unsigned>>& tones() const { return tones_; }
  int key_reads() const { return key_reads_; }
  bool script_ran_out() const { return ran_out_; }
  void set_today(DateParts d) { today_ = d; }
  void set_start_time(TimeParts t) { start_ = t; }

 private:
  std::deque<int> keys_;
  int bells_ = 0;
  int key_reads_ = 0;
  bool ran_out_ = false;
  std::vector<unsigned> waits_;
  std::vector<std::pair<unsigned long long, unsigned>> tones_;
  unsigned long long elapsed_ms_ = 0;
  DateParts today_{1995, 12, 25};
  TimeParts start_{12, 0, 0, 0};
};

struct Outcome {
  int exit_code = -1;
  std::optional<std::string> run_error;  // the "Runtime error ..." line
  std::vector<std::string> why;          // the lines for standard error
};

// Runs a program body in-process on the installed console and returns how
// it ended. The console model keeps its final screen for inspection.
Outcome RunInProcess(const ProgramBody& body, std::vector<std::string> args = {});

// Whether `line` is "Runtime error NNN at SSSS:OOOO." for error `code`, with
// upper-case hexadecimal digits.
bool IsRunErrorLine(std::string_view line, int code);

// Row `row` of `screen` as CP437 bytes, trailing blanks cut.
std::string RowText(const Screen& screen, int row);
// The same of the current screen.
std::string RowText(int row);
// The whole screen's rows joined by '\n', trailing blanks and empty rows cut.
std::string ScreenDump();

}  // namespace ks::test
