#include "bulletin_source.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "bulletin_view.h"
#include "found_file.h"

namespace ks {
namespace {

constexpr std::string_view kTooLarge = "larger than ";

BulletinSource Refused(std::string error) {
  BulletinSource source;
  source.error = std::move(error);
  return source;
}

// How large a file refused for its size was, as the open file showed it.
std::string TooLarge(std::uint64_t size) {
  if (size <= kMaxBulletinBytes) {  // it grew as it was read
    return "too large for a bulletin (more than " + std::to_string(kMaxBulletinBytes) + " bytes)";
  }
  return "too large for a bulletin (" + std::to_string(size) + " bytes, at most " +
         std::to_string(kMaxBulletinBytes) + ")";
}

// ReadWholeFile's reason in ksview's words: a FIFO, a device or a socket
// is "not a regular file", a file too large is told with its size.
std::string Reason(const FileStamp& stamp, const std::string& why) {
  if (why.starts_with(kTooLarge)) return TooLarge(stamp.size);
  if (why.starts_with("is ") && why != "is a directory") return "not a regular file";
  return why;
}

// The file's bytes and stamp, unchecked.
BulletinSource ReadBytes(const std::string& path) {
  FoundFile file;  // a host path, shown and not judged by its owner
  file.dos_name = path;
  file.host_path = path;
  BulletinSource source;
  std::string why;
  if (ReadWholeFile(file, kMaxBulletinBytes, &source.bytes, &source.stamp, &why) != 0) {
    return Refused(Reason(source.stamp, why));
  }
  source.ok = true;
  return source;
}

// The bytes read, checked as a bulletin; the stamp stays.
BulletinSource Checked(BulletinSource read) {
  if (!read.ok) return read;
  BulletinSource source = CheckBulletin(std::move(read.bytes));
  source.stamp = read.stamp;
  return source;
}

}  // namespace

BulletinSource ReadBulletin(const std::string& path) { return Checked(ReadBytes(path)); }

BulletinSource ReadBulletinAgain(const std::string& path, const FileStamp& checked) {
  BulletinSource read = ReadBytes(path);
  if (read.ok && read.stamp != checked) return Refused("changed since it was checked");
  return Checked(std::move(read));
}

BulletinSource CheckBulletin(std::string bytes) {
  const std::size_t end = bytes.find('\x1a');
  if (end != std::string::npos) bytes.resize(end);
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string::npos) {
    return Refused("not a bulletin: binary data (a NUL byte at offset " + std::to_string(nul) +
                   ")");
  }
  std::size_t line_start = 0;
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    if (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n') continue;
    if (at - line_start > kMaxLineBytes) {
      return Refused("not a bulletin: a line of more than " + std::to_string(kMaxLineBytes) +
                     " bytes at offset " + std::to_string(line_start));
    }
    line_start = at + 1;
  }
  if (PageCount(bytes) > kMaxPages) {
    return Refused("not a bulletin: more than " + std::to_string(kMaxPages) + " pages");
  }
  BulletinSource source;
  source.ok = true;
  source.bytes = std::move(bytes);
  return source;
}

}  // namespace ks
