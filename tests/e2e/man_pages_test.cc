// The manual pages as `man` shows them on a terminal of 80 columns: groff
// finds nothing to warn about, each page's SEE ALSO names the other two,
// its EXIT STATUS lists every code its text names, and ksumma(1) lists the
// scan's texts one to a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ci_tool.h"
#include "log_texts.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

const fs::path kPages = KS_MAN_DIR;
constexpr const char* kPageNames[] = {"ksumma", "ksummcfg", "ksview"};

struct Rendered {
  std::vector<std::string> lines;
  std::string warnings;
};

// The page as plain text at man's line length for 80 columns (78n), with
// tables as man lays them out (-t) and every warning groff has (-ww);
// `words_whole` turns hyphenation off.
Rendered Render(const std::string& page, bool words_whole = false) {
  const ScopedTempDir dir;
  const fs::path warnings = dir.path() / "warnings.txt";
  const ShellRun run =
      Shell("groff -t -man -Tutf8 -ww -rLL=78n " + std::string(words_whole ? "-rHY=0 " : "") +
            "-P-c -P-b -P-o -P-u " + Quote((kPages / (page + ".1")).string()) + " 2>" +
            Quote(warnings.string()));
  Rendered rendered;
  std::istringstream text(run.out);
  for (std::string line; std::getline(text, line);) rendered.lines.push_back(line);
  rendered.warnings = ReadFile(warnings);
  if (run.exit_code != 0) rendered.warnings += "groff exit code " + std::to_string(run.exit_code);
  return rendered;
}

// The lines of the section headed `name`, up to the next heading.
std::vector<std::string> Section(const Rendered& page, const std::string& name) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : page.lines) {
    if (!line.empty() && line[0] != ' ') {
      inside = line == name;
    } else if (inside) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The lines as one text, each run of spaces one space.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    for (const char c : line + " ") {
      if (c != ' ' || text.empty() || text.back() != ' ') text += c;
    }
  }
  return text;
}

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The numbers below 256 in `text`, each a word of its own; with `after`,
// only those that follow one of its words and a space.
std::set<int> CodesIn(const std::string& text, std::initializer_list<std::string_view> after = {}) {
  std::set<int> codes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool starts = std::isdigit(static_cast<unsigned char>(text[at])) != 0 &&
                        (at == 0 || !IsWordByte(text[at - 1]));
    if (!starts) continue;
    std::size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) ++end;
    if (end < text.size() && IsWordByte(text[end])) continue;
    const std::string_view before = std::string_view(text).substr(0, at);
    bool follows = after.size() == 0;
    for (const std::string_view word : after) {
      const std::string phrase = std::string(word) + " ";
      follows = follows || (before.ends_with(phrase) &&
                            (before.size() == phrase.size() ||
                             !IsWordByte(before[before.size() - phrase.size() - 1])));
    }
    const int number = end - at <= 3 ? std::stoi(text.substr(at, end - at)) : 256;
    if (follows && number < 256) codes.insert(number);
    at = end;
  }
  return codes;
}

class ManPagesTest : public ::testing::Test {
 protected:
  void SetUp() override { KS_NEED_TOOL(Installed("groff"), "groff"); }
};

TEST_F(ManPagesTest, EachRendersAt80ColumnsWithoutAWarning) {
  for (const char* page : kPageNames) {
    SCOPED_TRACE(page);
    const Rendered rendered = Render(page);
    EXPECT_GT(rendered.lines.size(), 40u);
    EXPECT_EQ(rendered.warnings, "");
  }
}

TEST_F(ManPagesTest, EachSeeAlsoNamesTheOtherPages) {
  for (const char* page : kPageNames) {
    SCOPED_TRACE(page);
    const std::string see_also = Joined(Section(Render(page, true), "SEE ALSO"));
    for (const char* other : kPageNames) {
      if (std::string(other) == page) continue;
      EXPECT_NE(see_also.find(std::string(other) + "(1)"), std::string::npos)
          << other << " in: " << see_also;
    }
  }
}

// Each entry of EXIT STATUS is a tag (the codes) and its text; a code that
// an entry's text names, or that the page names anywhere as an "exit
// status" or "exit code", is among the tags.
TEST_F(ManPagesTest, EachExitStatusListNamesEveryCodeItsTextNames) {
  for (const char* page : kPageNames) {
    SCOPED_TRACE(page);
    const Rendered rendered = Render(page, true);
    std::vector<std::vector<std::string>> entries(1);
    for (const std::string& line : Section(rendered, "EXIT STATUS")) {
      if (line.empty()) {
        entries.emplace_back();
      } else {
        entries.back().push_back(line);
      }
    }
    std::set<int> tagged;
    std::set<int> named_in_entries;
    for (const std::vector<std::string>& entry : entries) {
      if (entry.empty()) continue;
      std::vector<std::string> text = entry;
      text[0].erase(0, text[0].find_first_not_of(' '));
      const std::string tag = text[0].substr(0, std::min(text[0].find("  "), text[0].size()));
      text[0].erase(0, tag.size());
      for (int code : CodesIn(tag)) tagged.insert(code);
      for (int code : CodesIn(Joined(text))) named_in_entries.insert(code);
    }
    EXPECT_GE(tagged.size(), 4u);
    for (int code : named_in_entries) EXPECT_EQ(tagged.count(code), 1u) << "code " << code;
    for (int code : CodesIn(Joined(rendered.lines), {"status", "code"})) {
      EXPECT_EQ(tagged.count(code), 1u) << "exit status " << code;
    }
  }
}

// The scan's texts under their heading, one to a line, none left out and
// no line between them.
TEST_F(ManPagesTest, TheReportsPageListsTheScansTextsOneToALine) {
  const std::vector<std::string> section = Section(Render("ksumma"), "DESCRIPTION");
  std::size_t at = 0;
  while (at < section.size() && section[at].find("Adds one to") == std::string::npos) ++at;
  ASSERT_LT(at + kLogTests, section.size());
  for (std::size_t test = 0; test < kLogTests; ++test) {
    const std::string& line = section[at + 1 + test];
    EXPECT_EQ(line.find(std::string(kLogTexts[test].text)), line.find_first_not_of(' ')) << line;
  }
}

}  // namespace
}  // namespace ks::test
