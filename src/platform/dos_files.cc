// What the file layer does the same over every host's files: the start of
// each open, the order of a replacement's last steps, a refusal's note,
// exact reads and the buffered CR LF writer.
#include "dos_files.h"

#include <string>

#include "file_failure.h"

namespace ks {

bool OpenIfPresent(DosFile& file, const Str255& name, LinkAtName link, CallSite site) {
  if (name.empty()) return false;
  const int error = file.OpenReadWrite(name.view(), link);
  if (error == kFileNotFound || error == kPathNotFound || error == kAccessDenied) return false;
  CheckIo(error, site);
  return true;
}

bool FileExists(const Str255& name, CallSite site) {
  DosFile file;
  if (!OpenIfPresent(file, name, LinkAtName::kFollowRootsOwn, site)) return false;
  CheckIo(file.Close(), site);
  return true;
}

void NoteRefusal(std::string_view dos_name, std::string_view reason) {
  NoteRefusal(Resolve(dos_name), reason);
}

void NoteRefusal(const ResolvedName& name, std::string_view reason) {
  NoteFileFailure(name.dos_name, name.host_path, reason);
}

ResolvedName Resolve(std::string_view dos_name) {
  ResolvedName name{std::string(dos_name), {}, 0};
  name.error = ResolveDosPath(dos_name, &name.host_path);
  return name;
}

bool SameFile(std::string_view dos_name, std::string_view other_dos_name) {
  return SameFile(Resolve(dos_name), Resolve(other_dos_name));
}

int DosFile::Start(const ResolvedName& name) {
  if (is_open()) Close();
  dos_name_ = name.dos_name;
  host_path_ = name.host_path;
  return name.error;
}

int DosFile::Open(std::string_view dos_name, bool for_writing, LinkAtName link) {
  if (int error = Start(Resolve(dos_name))) return error;
  return HostOpen(for_writing, link);
}

int DosFile::OpenRead(std::string_view dos_name) {
  return Open(dos_name, false, LinkAtName::kFollowRootsOwn);
}

int DosFile::OpenReadWrite(std::string_view dos_name, LinkAtName link) {
  return Open(dos_name, true, link);
}

int DosFile::Create(std::string_view dos_name) { return Create(Resolve(dos_name)); }

int DosFile::Create(const ResolvedName& name) {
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
      NoteFileFailure(dos_name_, host_path_, "read past the end of the file");
      return kReadPastEnd;
    }
    done += got;
  }
  return 0;
}

int TextWriter::Create(std::string_view dos_name) { return Create(Resolve(dos_name)); }

int TextWriter::Create(const ResolvedName& name) {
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
