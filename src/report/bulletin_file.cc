#include "bulletin_file.h"

namespace ks {

BulletinFile::BulletinFile(const Str255& name, CallSite site) {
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
