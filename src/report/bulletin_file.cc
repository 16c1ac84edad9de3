/*
 * Wraps the writer so that each step succeeds or stops the run, and callers need no checks.
 * WriteCountRows leaves the layout to its table and the look of a count to `field`.
 */
#include "bulletin_file.h"

#include <string>

#include "dos_error.h"

namespace ks {
namespace {

// Stops the run with 5 when the bulletin would take the place of a file
// the run reads.
void RefuseFileInUse(const FoundFile& name, const BoardFiles& files, CallSite site) {
  std::optional<FileId> at_name;
  CheckBoardIo(FileIdAt(name, &at_name), site);
  const std::pair<const std::optional<FileId>*, std::string_view> in_use[] = {
      {&files.log_id, "the caller log"}, {&files.config_id, "KSUMMA.CFG"}};
  for (const auto& [id, what] : in_use) {
    // With no file at the name nothing can clash, and an empty id equals no file that is there.
    if (!at_name || *id != at_name) continue;
    NoteFailure(name, "is the same file as " + std::string(what));
    RunError(kAccessDenied, site);
  }
}

}  // namespace

BulletinFile::BulletinFile(const FoundFile& name, const BoardFiles& files, CallSite site) {
  // Checked before Create, so a name in use stops the run with nothing created.
  RefuseFileInUse(name, files, site);
  CheckBoardIo(out_.Create(name), site);
}

void BulletinFile::Put(std::string_view text, CallSite site) { CheckIo(out_.Write(text), site); }

void BulletinFile::PutLn(std::string_view text, CallSite site) {
  CheckIo(out_.WriteLn(text), site);
}

void BulletinFile::Close(CallSite site) { CheckBoardIo(out_.Close(), site); }

void WriteCountRows(BulletinFile& bulletin, std::span<const CountRow> rows,
                    const CallStats& stats, CountField field) {
  for (const CountRow& row : rows) {
    bulletin.Put(row.label);
    const Str255 count = field(stats.*row.count);
    if (row.end == RowEnd::kLineEnd) {
      bulletin.PutLn(count.view());
    } else {
      bulletin.Put(count.view());
    }
  }
}

}  // namespace ks
