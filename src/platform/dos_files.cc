// What the file layer does the same over every host's files: the start of
// each open, the order of a replacement's last steps, a refusal's note,
// exact reads and the buffered CR LF writer.
#include "dos_files.h"

#include <string>

#include "file_failure.h"

namespace ks {

int ProbeFile(DosFile& file, const FoundFile& name, bool* present) {
  *present = false;
  if (name.dos_name.empty()) return 0;
  const int error = file.OpenReadWrite(name);
  *present = error == 0;
  // Every failure is noted, so the last note is that of the open.
  const bool absent = error == kFileNotFound || error == kPathNotFound ||
                      (error == kAccessDenied && !LastRootRefusal());
  return absent ? 0 : error;
}

bool OpenIfPresent(DosFile& file, const FoundFile& name, CallSite site) {
  bool present = false;
  CheckIo(ProbeFile(file, name, &present), site);
  return present;
}

bool FileExists(const FoundFile& name, CallSite site) {
  DosFile file;
  if (!OpenIfPresent(file, name, site)) return false;
  CheckIo(file.Close(), site);
  return true;
}

void NoteFailure(const FoundFile& file, std::string_view reason) {
  NoteFileFailure(file.dos_name, file.host_path, reason);
}

void NoteRefusalForRoot(const FoundFile& file, std::string_view reason, std::string_view at) {
  NoteRootRefusal(file.dos_name, file.host_path, reason, at);
}

int DosFile::Start(const FoundFile& name) {
  if (is_open()) Close();
  found_ = name;
  if (name.error != 0) {
    NoteFailure(name, name.why);
    return name.error;
  }
  if (!name.fault.empty()) {
    NoteRefusalForRoot(name, name.fault, name.fault_at);
    return kAccessDenied;
  }
  return 0;
}

int DosFile::Open(const FoundFile& name, bool for_writing) {
  if (int error = Start(name)) return error;
  return HostOpen(for_writing);
}

int DosFile::OpenRead(const FoundFile& name) { return Open(name, false); }

int DosFile::OpenReadWrite(const FoundFile& name) { return Open(name, true); }

int DosFile::Create(const FoundFile& name) {
  if (int error = Start(name)) return error;
  return HostCreate();
}

// A replacement that missed a write is never put in the old file's place;
// the new file is removed whatever failed.
int DosFile::Close() {
  if (!is_open()) return kFileNotOpen;
  int error = write_error_;
  write_error_ = 0;
  const bool replacing = !temp_path_.empty();
  if (error == 0 && replacing) error = HostSync();
  error = HostClose(error);
  if (!replacing) return error;
  if (error == 0) error = HostReplace();
  Abandon();
  return error;
}

int DosFile::ReadExact(void* buffer, std::size_t size) {
  if (!is_open()) return kFileNotOpen;
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    std::size_t got = 0;
    if (int error = Read(bytes + done, size - done, &got)) return error;
    if (got == 0) {
      NoteFailure(found_, "read past the end of the file");
      return kReadPastEnd;
    }
    done += got;
  }
  return 0;
}

int TextWriter::Create(const FoundFile& name) {
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  error_ = 0;
  return file_.Create(name);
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
