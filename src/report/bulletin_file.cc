#include "bulletin_file.h"

#include <string>

#include "config_record.h"

namespace ks {
namespace {

// Stops the run with 5 when the bulletin would take the place of a file
// the run reads.
void RefuseFileInUse(const Str255& name, const Str255& log_path, CallSite site) {
  const std::pair<std::string_view, std::string_view> in_use[] = {
      {log_path.view(), "the caller log"}, {kConfigFileName, "KSUMMA.CFG"}};
  for (const auto& [other, what] : in_use) {
    if (!SameFile(name.view(), other)) continue;
    NoteRefusal(name.view(), "is the same file as " + std::string(what));
    RunError(kAccessDenied, site);
  }
}

}  // namespace

BulletinFile::BulletinFile(const Str255& name, const Str255& log_path, CallSite site) {
  RefuseFileInUse(name, log_path, site);
  CheckIo(out_.Create(name.view()), site);
}

void BulletinFile::Put(std::string_view text, CallSite site) { CheckIo(out_.Write(text), site); }

void BulletinFile::PutLn(std::string_view text, CallSite site) {
  CheckIo(out_.WriteLn(text), site);
}

void BulletinFile::Close(CallSite site) { CheckIo(out_.Close(), site); }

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
