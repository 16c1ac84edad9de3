// Helpers the tests of both bulletin writers share.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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
