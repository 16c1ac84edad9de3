// Helpers the tests of both bulletin writers share.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "loaded_config.h"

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

// Whether `line` is "Runtime error NNN at SSSS:OOOO." for error `code`, with
// upper-case hexadecimal digits.
inline bool IsRunErrorLine(std::string_view line, int code) {
  char head[24];
  std::snprintf(head, sizeof head, "Runtime error %03d at ", code);
  const std::string_view expected_head = head;
  if (line.size() != expected_head.size() + 10 || !line.starts_with(expected_head)) return false;
  const std::string_view place = line.substr(expected_head.size());
  for (std::size_t i = 0; i < place.size(); ++i) {
    const char c = place[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : i == 9 ? c != '.' : !hex) return false;
  }
  return true;
}

}  // namespace ks::test
