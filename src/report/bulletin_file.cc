/*
 * Sends a bulletin's text through one TextWriter and hands the result of each operation to CheckIo
 * with the caller's site, so that a failure is laid to the bulletin code that asked for the write.
 * The name is resolved and compared with the run's input files first, then Create, Put or PutLn,
 * and Close follow in that order.
 */
#include "bulletin_file.h"

#include <string>

#include "config_record.h"

namespace ks {
namespace {

// Stops the run with 5 when the bulletin would take the place of a file
// the run reads.
void RefuseFileInUse(const ResolvedName& name, const FilesInUse& in_use, CallSite site) {
  const std::pair<const ResolvedName*, std::string_view> files[] = {{&in_use.log, "the caller log"},
                                                                    {&in_use.config, "KSUMMA.CFG"}};
  for (const auto& [other, what] : files) {
    if (!SameFile(name, *other)) continue;
    NoteRefusal(name, "is the same file as " + std::string(what));
    RunError(kAccessDenied, site);
  }
}

}  // namespace

FilesInUse::FilesInUse(const Str255& log_path)
    : log(Resolve(log_path.view())), config(Resolve(kConfigFileName)) {}

BulletinFile::BulletinFile(const Str255& name, const FilesInUse& in_use, CallSite site) {
  const ResolvedName resolved = Resolve(name.view());
  // Has to come before Create, so that a refused name never gets as far as an output file.
  RefuseFileInUse(resolved, in_use, site);
  CheckIo(out_.Create(resolved), site);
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
    // The row picks its counter by member pointer, so one constant table of rows serves whatever
    // CallStats is passed in, an all-zero one included.
    const Str255 count = field(stats.*row.count);
    if (row.end == RowEnd::kLineEnd) {
      bulletin.PutLn(count.view());
    } else {
      bulletin.Put(count.view());
    }
  }
}

}  // namespace ks
