// What the file layer does the same over every host's files: a refusal's
// note, the opens of an existing file, exact reads and the buffered CR LF
// writer.
#include <fcntl.h>

#include <string>

#include "dos_files.h"
#include "file_failure.h"

namespace ks {

void NoteRefusal(std::string_view dos_name, std::string_view reason) {
  std::string host;
  ResolveDosPath(dos_name, &host);
  NoteFileFailure(dos_name, host, reason);
}

int DosFile::OpenRead(std::string_view dos_name) { return Open(dos_name, O_RDONLY); }

int DosFile::OpenReadWrite(std::string_view dos_name, LinkAtName link) {
  return Open(dos_name, O_RDWR, link);
}

int DosFile::ReadExact(void* buffer, std::size_t size) {
  if (!is_open()) return kFileNotOpen;
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    std::size_t got = 0;
    if (int error = Read(bytes + done, size - done, &got)) return error;
    if (got == 0) {
      NoteFileFailure(dos_name_, host_path_, "read past the end of the file");
      return kReadPastEnd;
    }
    done += got;
  }
  return 0;
}

int TextWriter::Create(std::string_view dos_name) {
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  error_ = 0;
  return file_.Create(dos_name);
}

int TextWriter::Write(std::string_view text) {
  if (!file_.is_open()) return kFileNotOpen;
  if (error_ != 0) return error_;
  if (buffer_.size() + text.size() > kBufferSize) {
    if (int error = Flush()) return error;
    if (text.size() >= kBufferSize) {
      error_ = file_.WriteAll(text.data(), text.size());
      return error_;
    }
  }
  buffer_.append(text);
  return 0;
}

int TextWriter::WriteLn(std::string_view text) {
  if (int error = Write(text)) return error;
  return Write("\r\n");
}

int TextWriter::Close() {
  if (!file_.is_open()) return kFileNotOpen;
  int flushed = Flush();
  int closed = file_.Close();
  buffer_.clear();
  error_ = 0;
  return flushed != 0 ? flushed : closed;
}

// Bytes that could not be written are dropped, not retried: part of them
// may be on the disk already.
int TextWriter::Flush() {
  if (error_ != 0 || buffer_.empty()) return error_;
  error_ = file_.WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return error_;
}

}  // namespace ks
