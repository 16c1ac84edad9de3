/*
 * Loads a bulletin under a size limit and decides whether its bytes can be shown. ReadBulletin
 * lets Readable turn a path away by its status, then reads in chunks and passes the bytes to
 * CheckBulletin, which needs no file. A refusal travels back as a BulletinSource with ok false and
 * a reason.
 */
#include "bulletin_source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ks {
namespace {

namespace fs = std::filesystem;

BulletinSource Refused(std::string error) {
  BulletinSource source;
  source.error = std::move(error);
  return source;
}

// The system's reason for a failed open or read, e.g. "Permission denied".
std::string Reason(int error) { return std::strerror(error); }

// Refuses what is no regular file or is too large, before reading it.
bool Readable(const std::string& path, BulletinSource* refused) {
  std::error_code ec;
  const fs::file_status status = fs::status(fs::path(path), ec);
  if (ec) {
    *refused = Refused(ec.default_error_condition().message());
    return false;
  }
  if (fs::is_directory(status)) {
    *refused = Refused("is a directory");
    return false;
  }
  // This comes before the open because opening a named pipe, for one, could wait for a writer.
  if (!fs::is_regular_file(status)) {
    *refused = Refused("not a regular file");
    return false;
  }
  const std::uintmax_t size = fs::file_size(fs::path(path), ec);
  // A size that cannot be had is no reason to refuse: the read loop applies the same limit.
  if (!ec && size > kMaxBulletinBytes) {
    *refused = Refused("too large for a bulletin (" + std::to_string(size) + " bytes, at most " +
                       std::to_string(kMaxBulletinBytes) + ")");
    return false;
  }
  return true;
}

}  // namespace

BulletinSource ReadBulletin(const std::string& path) {
  BulletinSource refused;
  if (!Readable(path, &refused)) return refused;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Refused(Reason(errno));
  std::string bytes;
  char buffer[65536];
  std::size_t got = 0;
  // One byte past the limit tells a file that grew since its size was read.
  while (bytes.size() <= kMaxBulletinBytes &&
         (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    // One pass adds at most 65536 bytes, so the string ends no more than one buffer above the
    // limit.
    bytes.append(buffer, got);
  }
  // errno is taken before fclose, which may change it; a plain end of file leaves 0.
  const int error = std::ferror(file) != 0 ? errno : 0;
  std::fclose(file);
  if (error != 0) return Refused(Reason(error));
  if (bytes.size() > kMaxBulletinBytes) {
    return Refused("too large for a bulletin (more than " + std::to_string(kMaxBulletinBytes) +
                   " bytes)");
  }
  return CheckBulletin(std::move(bytes));
}

BulletinSource CheckBulletin(std::string bytes) {
  const std::size_t end = bytes.find('\x1a');
  // The cut comes before the other checks, so NUL bytes or long runs after the end-of-file byte do
  // not refuse the text.
  if (end != std::string::npos) bytes.resize(end);
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string::npos) {
    return Refused("not a bulletin: binary data (a NUL byte at offset " + std::to_string(nul) +
                   ")");
  }
  std::size_t line_start = 0;
  // The loop runs on to size() itself, so that a last line without a line end is measured too: in
  // "ab\ncd" the stop at 5 gives 5 - 3 = 2.
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    if (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n') continue;
    if (at - line_start > kMaxLineBytes) {
      return Refused("not a bulletin: a line of more than " + std::to_string(kMaxLineBytes) +
                     " bytes at offset " + std::to_string(line_start));
    }
    line_start = at + 1;
  }
  std::size_t pauses = 0;
  for (std::size_t at = bytes.find("@PAUSE@"); at != std::string::npos;
       at = bytes.find("@PAUSE@", at + 1)) {
    // Exactly kMaxPages pauses pass; the next one refuses the bulletin.
    if (++pauses > kMaxPages) {
      return Refused("not a bulletin: more than " + std::to_string(kMaxPages) + " pages");
    }
  }
  BulletinSource source;
  source.ok = true;
  source.bytes = std::move(bytes);
  return source;
}

}  // namespace ks
