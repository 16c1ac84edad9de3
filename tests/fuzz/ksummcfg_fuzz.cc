// Runs ksummcfg in-process on an arbitrary key stream, on the virtual clock,
// from one of several KSUMMA.CFG files, and checks how it ended and what it
// did to the file: the closing screen (exit 0), Ctrl+Break once the keys ran
// out (255), or the run-time error stop a bad file gives; the record written
// only by a "Y" at the save prompt, the last key read, and then changed in
// slots 1 to 5 alone, each to a typed text of 1 to 49 characters.
//
// Input: byte 0 picks the file the run starts with; every further byte is
// one key, an extended key being 0 and then its scan code. When the keys run
// out the script presses Ctrl+Break.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "config_record.h"
#include "dos_files.h"
#include "fuzz_check.h"
#include "ksummcfg_main.h"
#include "record_image.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

enum class Start { kNone, kNewFile, kFilled, kFullSlots, kLonger, kShort, kReadOnly };

constexpr std::string_view kClosingLine = "Thanks for Using KSUMMA' Configuration Utility!";

Start StartFor(std::uint8_t byte) {
  static constexpr Start kStarts[16] = {
      Start::kNone,    Start::kNone,      Start::kNone,      Start::kNewFile,
      Start::kNewFile, Start::kNewFile,   Start::kFilled,    Start::kFilled,
      Start::kFilled,  Start::kFullSlots, Start::kFullSlots, Start::kLonger,
      Start::kLonger,  Start::kLonger,    Start::kShort,     Start::kReadOnly};
  return kStarts[byte % 16];
}

std::string RecordBytes(const ConfigRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), kConfigRecordSize);
}

// Set values over slots whose bytes past the length hold leftovers.
std::string FilledImage() {
  struct Value {
    Str255 ConfigRecord::*field;
    const char* text;
  };
  static constexpr Value kValues[] = {
      {&ConfigRecord::IdText, "KSUMMA setup"},
      {&ConfigRecord::SysOpName, "Sam Sysop"},
      {&ConfigRecord::BbsName, "The Board"},
      {&ConfigRecord::LogDir, "C:\\TRIBBS"},
      {&ConfigRecord::AnsiFile, "C:\\TRIBBS\\KSTATS.ANS"},
      {&ConfigRecord::AsciiFile, "C:\\TRIBBS\\KSTATS.ASC"},
  };
  ConfigRecord record;
  unsigned leftover = 0;
  for (const Value& value : kValues) {
    Str255& slot = record.*value.field;
    for (unsigned char& byte : slot.slot()) byte = static_cast<unsigned char>(leftover += 7);
    slot.Assign(value.text);
  }
  return RecordBytes(record);
}

// Every slot 255 bytes long, control and high bytes included.
std::string FullSlotsImage() {
  std::string image(kConfigRecordSize, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) {
    image[i] = i % 256 == 0 ? '\xFF' : static_cast<char>(i * 13 + 1);
  }
  return image;
}

// The bytes KSUMMA.CFG holds before the run; empty for no file.
std::string StartImage(Start start) {
  switch (start) {
    case Start::kNone:
      return {};
    case Start::kNewFile:
      return test::NewFileImage();
    case Start::kFullSlots:
      return FullSlotsImage();
    case Start::kLonger:
      return FilledImage() + std::string(64, '\x5A');
    case Start::kShort:
      return FilledImage().substr(0, 1000);
    default:
      return FilledImage();
  }
}

// The run-time error stop of a bad file, or exit 0 from the closing screen
// or 255 from the Ctrl+Break of an exhausted script.
void CheckEnding(Start start, const test::TestHost& host, const test::Outcome& out) {
  const int want_error = start == Start::kShort      ? kReadPastEnd
                         : start == Start::kReadOnly ? kAccessDenied
                                                     : 0;
  if (want_error != 0) {
    fuzz::Require(out.exit_code == want_error && out.run_error &&
                      test::IsRunErrorLine(*out.run_error, want_error),
                  "a bad KSUMMA.CFG did not stop the run with " + std::to_string(want_error));
    return;
  }
  fuzz::Require(!out.run_error, "a run-time error stop: " + out.run_error.value_or(""));
  if (out.exit_code == 255) {
    fuzz::Require(host.script_ran_out(), "Ctrl+Break with keys left");
    return;
  }
  fuzz::Require(out.exit_code == 0, "exit code " + std::to_string(out.exit_code));
  fuzz::Require(!host.script_ran_out(), "exit 0 after the keys ran out");
  fuzz::Require(test::RowText(1) == kClosingLine, "exit 0 without the closing screen");
}

// A slot a save changed: a length of 1 to 49, a typed text (no byte that
// ends or edits the input), bytes 50-255 as they were.
void CheckChangedSlot(std::string_view before, std::string_view after) {
  const unsigned length = static_cast<unsigned char>(after[0]);
  fuzz::Require(length >= 1 && length <= 49, "a saved value of " + std::to_string(length));
  fuzz::Require(after.substr(50) == before.substr(50), "slot bytes past 49 changed");
  for (char c : after.substr(1, length)) {
    fuzz::Require(c != 0 && c != 8 && c != 10 && c != 13 && c != 27, "an untypable byte saved");
  }
}

void CheckRecord(const std::string& before, const std::string& after, bool saved) {
  if (!saved) {
    fuzz::Require(after == before, "KSUMMA.CFG changed without a save");
    return;
  }
  fuzz::Require(after.size() == before.size(), "the size of KSUMMA.CFG changed");
  fuzz::Require(after.compare(0, 256, before, 0, 256) == 0, "IdText changed");
  fuzz::Require(after.compare(kConfigRecordSize, std::string::npos, before, kConfigRecordSize) == 0,
                "bytes past the record changed");
  for (std::size_t slot = 1; slot <= 5; ++slot) {
    const std::string_view a = std::string_view(after).substr(slot * 256, 256);
    const std::string_view b = std::string_view(before).substr(slot * 256, 256);
    if (a != b) CheckChangedSlot(b, a);
  }
}

// Saved exactly when the fanfare played, which follows a "Y" at the prompt
// that is the last key the run reads.
bool CheckSave(std::string_view keys, const test::TestHost& host, const test::Outcome& out) {
  const bool saved = !host.tones().empty();
  const int read = host.key_reads();
  const char last = read > 0 && !host.script_ran_out() ? keys[read - 1] : '\0';
  const bool last_is_yes = last == 'Y' || last == 'y';
  fuzz::Require(saved == (out.exit_code == 0 && last_is_yes), "a save not made by a last 'Y'");
  return saved;
}

}  // namespace
}  // namespace ks

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ks::Start start = ks::StartFor(size > 0 ? data[0] : 0);
  const std::string_view keys(reinterpret_cast<const char*>(data) + (size > 0), size - (size > 0));
  const ks::test::ScopedTempDir dir;
  std::string before = ks::StartImage(start);
  if (start != ks::Start::kNone) ks::test::WriteFile(ks::kConfigFileName, before);
  if (start == ks::Start::kReadOnly) ks::test::MakeReadOnly(ks::kConfigFileName);
  if (start == ks::Start::kNone) before = ks::test::NewFileImage();
  ks::test::TestHost host;
  host.Type(keys);
  const ks::test::Outcome out = ks::test::RunInProcess(ks::KsummcfgMain);
  ks::CheckEnding(start, host, out);
  const bool saved = ks::CheckSave(keys, host, out);
  ks::CheckRecord(before, ks::test::ReadFile(ks::kConfigFileName), saved);
  for (const auto& entry : ks::fs::directory_iterator(".")) {
    ks::fuzz::Require(entry.path().filename() == ks::kConfigFileName, "a file besides KSUMMA.CFG");
  }
  return 0;
}
