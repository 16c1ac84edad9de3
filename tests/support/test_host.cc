/*
 * Stands in for keyboard, clock and display, so that console programs run in a test without
 * waiting. Constructing a TestHost installs it in all three roles, and it must outlive the code
 * that uses the console. Sleep() only advances a millisecond count, from which Now() and the time
 * stamps of Tone() are derived.
 */
#include "test_host.h"

#include <cstdio>

namespace ks::test {

TestHost::TestHost() {
  SetPresenter(this);
  SetKeySource(this);
  SetClock(this);
  InitConsole();
  ClearRunError();
}

TestHost::~TestHost() {
  SetPresenter(nullptr);
  SetKeySource(nullptr);
  SetClock(nullptr);
}

void TestHost::Keys(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }

// Goes through unsigned char so that bytes from 0x80 up become keys 128 to 255, not negative
// numbers that could be taken for kBreak.
void TestHost::Type(std::string_view text) {
  for (unsigned char c : text) keys_.push_back(c);
}

void TestHost::Update(const Screen&, bool) {}

void TestHost::Tone(unsigned hz) { tones_.emplace_back(elapsed_ms_, hz); }

int TestHost::ReadKey() {
  ++key_reads_;
  if (keys_.empty()) {
    ran_out_ = true;
    RequestBreak();
    return kNoKey;
  }
  const int key = keys_.front();
  keys_.pop_front();
  if (key == kBreak) {
    RequestBreak();
    return kNoKey;
  }
  return key;
}

void TestHost::Sleep(unsigned ms) {
  waits_.push_back(ms);
  elapsed_ms_ += ms;
}

// The start time plus the virtual time, in hundredths: from 12:00:00.00, waits of 61230 ms give
// 4320000 + 6123, which reads 12:01:01.23. The hour wraps at midnight, but Today() stays as set.
TimeParts TestHost::Now() {
  const unsigned long long total_cs =
      ((start_.hour * 60ULL + start_.minute) * 60 + start_.second) * 100 + start_.hundredths +
      elapsed_ms_ / 10;
  TimeParts t;
  t.hundredths = static_cast<int>(total_cs % 100);
  t.second = static_cast<int>(total_cs / 100 % 60);
  t.minute = static_cast<int>(total_cs / 6000 % 60);
  t.hour = static_cast<int>(total_cs / 360000 % 24);
  return t;
}

// The argv pointers point into `storage`, which must not change once they are taken. Returning
// from the body counts as exit code 0; an exception other than ProgramExit passes through to the
// test.
Outcome RunInProcess(const ProgramBody& body, std::vector<std::string> args) {
  std::vector<std::string> storage = {"program"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  ClearRunError();
  Outcome outcome;
  try {
    body(static_cast<int>(storage.size()), argv.data());
    outcome.exit_code = 0;
  } catch (const ProgramExit& e) {
    outcome.exit_code = e.code;
  }
  outcome.run_error = PendingRunErrorLine();
  outcome.why = TakeWhyLines();
  return outcome;
}

bool IsRunErrorLine(std::string_view line, int code) {
  char head[24];
  std::snprintf(head, sizeof head, "Runtime error %03d at ", code);
  const std::string_view expected_head = head;
  // The 10 characters after the head are "SSSS:OOOO.", with the colon at index 4 and the full stop
  // at index 9.
  if (line.size() != expected_head.size() + 10 || !line.starts_with(expected_head)) return false;
  const std::string_view place = line.substr(expected_head.size());
  for (std::size_t i = 0; i < place.size(); ++i) {
    const char c = place[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : i == 9 ? c != '.' : !hex) return false;
  }
  return true;
}

std::string RowText(const Screen& screen, int row) {
  std::string text;
  for (int col = 1; col <= kScreenCols; ++col) text += static_cast<char>(screen.At({col, row}).ch);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string RowText(int row) { return RowText(CurrentScreen(), row); }

std::string ScreenDump() {
  std::string dump;
  for (int row = 1; row <= kScreenRows; ++row) dump += RowText(row) + "\n";
  while (!dump.empty() && (dump.back() == '\n')) dump.pop_back();
  return dump;
}

}  // namespace ks::test
