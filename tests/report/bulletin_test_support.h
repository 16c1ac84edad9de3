// Helpers the tests of both bulletin writers share.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin_screen.h"
#include "credits.h"
#include "load_config.h"

namespace ks::test {

// A configuration that writes the ANSI bulletin to `ansi` and the plain one
// to `plain`.
inline LoadedConfig BulletinConfig(const std::string& sysop, const std::string& bbs,
                                   const std::string& ansi, const std::string& plain) {
  LoadedConfig config;
  config.SysOpName = sysop;
  config.BbsName = bbs;
  config.LogPath = "CALLERS.LOG";
  config.AnsiFile = ansi;
  config.AsciiFile = plain;
  return config;
}

// What both bulletins show alike for the configuration their tests write
// (The Example BBS, John Doe, 12-25-1995): the frames, the speeds, the
// first column of counts and the sysop's line.
inline std::vector<Spot> SpotsOfBothBulletins() {
  return {
      {{1, 1}, "@CLS@ "},
      {{1, 2}, "\xDA\xC4"},
      {{78, 2}, "\xC4\xBF "},
      {{1, 3}, "\xB3\xDE KSUMMA!! v1.00 *        TriBBS Statistics Report        * For: "},
      {{66, 3}, " 12-25-1995 \xDD\xB3 "},
      {{1, 4}, "\xC0\xC4"},
      {{78, 4}, "\xC4\xD9 "},
      {{1, 5}, std::string(33, ' ') + "The Example BBS "},
      {{1, 7}, "Calls by BPS:    2400: "},
      {{34, 7}, "4800: "},
      {{50, 7}, "7200: "},
      {{66, 7}, "9600: "},
      {{17, 8}, "12000: "},
      {{33, 8}, "14400: "},
      {{17, 9}, "21600: "},
      {{64, 9}, " 28800: "},
      {{79, 10}, "\xC4 "},
      {{4, 11}, "Number of Calls Received: "},
      {{6, 12}, "Number of Local Logons: "},
      {{9, 13}, "Door Progs Accessed: "},
      {{12, 14}, "Files Downloaded: "},
      {{14, 15}, "Files Uploaded: "},
      {{79, 17}, "\xC4 "},
      {{1, 18}, "YOuR SYSTeM OPeRaTOR(S): John Doe "},
      {{1, 20}, " \xDA\xC4"},
      {{78, 20}, "\xC4\xBF "},
      {{1, 21}, " \xB3\xDE" + std::string(kBulletinCredit) + "\xDD\xB3 "},
      {{1, 22}, " \xC0\xC4"},
      {{78, 22}, "\xC4\xD9 "},
      {{1, 23}, std::string(36, ' ') + "@PAUSE@ "},
  };
}

// The bulletin's lines between CR LF pairs; the last one has no line end.
inline std::vector<std::string> CrLfLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string_view::npos;
       start = end + 2) {
    lines.emplace_back(bytes.substr(start, end - start));
  }
  lines.emplace_back(bytes.substr(start));
  return lines;
}

}  // namespace ks::test
