// dosemu2's drives: its drive_c folder, the $_hdimage list of its
// .dosemurc and the lredir lines of the batch files it starts with.
#include <optional>

#include "emulator_config.h"
#include "emulator_lines.h"
#include "text_helpers.h"

namespace ks {
namespace {

constexpr std::string_view kHdimage = "$_hdimage";
// The batch files on C: that dosemu2 runs at start, in their order.
constexpr const char* kStartBatches[] = {"autoexec.bat", "userhook.bat"};

// A file of dosemu2's that is there is read, or named with the reason.
std::optional<ConfigText> ReadText(const std::string& path, const HostFolders& host,
                                   std::vector<std::string>* skipped) {
  std::string why;
  std::optional<std::string> text = host.read_file ? host.read_file(path, &why) : std::nullopt;
  // Without text, an empty `why` is taken as a file that is not there and passes silently; only a
  // stated reason is noted.
  if (!text && !why.empty()) skipped->push_back(path + " cannot be read (" + why + "); skipped");
  if (!text) return std::nullopt;
  return ConfigText{path, std::move(*text)};
}

// The Linux folder of an lredir target, "\\linux\fs\srv\bbs" or
// "linux\fs/srv/bbs" (any case); nullopt for another form.
std::optional<std::string> LinuxFolder(const std::string& target) {
  std::string rest = target.rfind("\\\\", 0) == 0 ? target.substr(2) : target;
  if (rest.size() < 8 || !SameIgnoringCase(rest.substr(0, 8), "linux\\fs")) return std::nullopt;
  rest = rest.substr(8);
  for (char& c : rest) c = c == '\\' ? '/' : c;
  if (rest.empty()) return "/";
  if (rest.front() != '/') return std::nullopt;
  return rest;
}

// The quoted value of a "$_hdimage = "..."" line, nullopt when the line is
// of that form but is not understood, and "" marked by `is_hdimage` false
// for any other line.
std::optional<std::string> HdimageValue(std::string_view line, bool* is_hdimage) {
  *is_hdimage = line.substr(0, kHdimage.size()) == kHdimage;
  if (!*is_hdimage) return std::nullopt;
  std::string_view rest = Trim(line.substr(kHdimage.size()));
  if (rest.empty() || rest.front() != '=') return std::nullopt;
  rest = Trim(rest.substr(1));
  // A lone quote would be both front and back, so two characters are needed before both ends are
  // cut off.
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return std::nullopt;
  return std::string(rest.substr(1, rest.size() - 2));
}

// The text before a "#" that is not inside quotes.
std::string_view WithoutComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

class DosemuReader {
 public:
  DosemuReader(const std::string& dir, const HostFolders& host) : dir_(dir), host_(host) {}

  void DefaultDriveC() {
    const std::string drive_c = JoinFolder(dir_, "drive_c", '/');
    if (host_.is_directory && host_.is_directory(drive_c)) {
      drives_.drives['C'] = {drive_c, dir_, ""};
    }
  }

  void Dosemurc(const ConfigText& rc) {
    ForEachLine(rc.text, [&](int number, std::string_view raw) {
      const std::string_view line = Trim(WithoutComment(raw));
      bool is_hdimage = false;
      const std::optional<std::string> value = HdimageValue(line, &is_hdimage);
      if (!is_hdimage) return;
      const LineSite site{rc.path, number, std::string(line)};
      if (!value) return Skip(site, "expected $_hdimage = \"...\"");
      Hdimage(site, *value);
    });
  }

  void Batch(const ConfigText& batch) {
    ForEachLine(batch.text, [&](int number, std::string_view raw) {
      std::string_view line = Trim(raw);
      if (!line.empty() && line.front() == '@') line.remove_prefix(1);
      const std::vector<std::string> words = CommandWords(line);
      if (words.empty()) return;
      const std::string command = CommandName(words[0]);
      const LineSite site{batch.path, number, std::string(line)};
      if (command == "lredir" || command == "lredir2") return Lredir(site, words);
      // Whether a line such as "if exist x lredir ..." takes effect is decided at run time, so it
      // is reported and changes no drive; a remark is passed over.
      if (command != "rem" && MentionsCommand(words, {"lredir", "lredir2"})) {
        Skip(site, "an lredir inside another command");
      }
    });
  }

  std::optional<ConfigText> Read(const std::string& path) {
    return ReadText(path, host_, &drives_.skipped);
  }

  // A batch file in the folder of C:, named in lower or upper case; the
  // upper-case name is looked for only when the lower-case one is not there,
  // so that a file that cannot be read is named once.
  std::optional<ConfigText> OnDriveC(const std::string& name) {
    const auto c = drives_.drives.find('C');
    if (c == drives_.drives.end() || c->second.folder.empty()) return std::nullopt;
    const std::size_t skipped = drives_.skipped.size();
    std::optional<ConfigText> text = Read(JoinFolder(c->second.folder, name, '/'));
    if (text || drives_.skipped.size() != skipped) return text;
    return Read(JoinFolder(c->second.folder, Upper(name), '/'));
  }

  // Gives the table away, so it must be the last call on the reader.
  EmulatorDrives Done() {
    drives_.unmapped_why =
        "not given by " + JoinFolder(dir_, "drive_c", '/') + ", a $_hdimage line or an lredir line";
    return std::move(drives_);
  }

 private:
  // The drives from C: on, one for each name; a later line replaces them.
  void Hdimage(const LineSite& site, const std::string& value) {
    // Clearing comes first, so an empty list leaves no drive from C: on, not even the default
    // drive_c; A: and B: are kept.
    for (char letter = 'C'; letter <= 'Z'; ++letter) drives_.drives.erase(letter);
    char letter = 'C';
    for (std::string name : CommandWords(value)) {
      if (letter > 'Z') return;
      // Letters go by position, so one name that cannot be read makes those after it uncertain;
      // the drives already assigned stay.
      if (name.empty() || name.find('*') != std::string::npos || name.front() == '+') {
        return Skip(site, name + " is not read; the drives from " + letter + ": on are unknown");
      }
      // The read-only mark is not part of the path. With "drive_c /srv/doors:ro", both being
      // folders, C: is drive_c under dir_ and D: is /srv/doors.
      if (name.ends_with(":ro")) name.resize(name.size() - 3);
      drives_.drives[letter++] = Image(site, name);
    }
  }

  // Decides what a name from the list stands for. Only a name that is a folder on the host gets a
  // path; partitions, unknown home folders and the rest get a reason in its place.
  EmulatorDrive Image(const LineSite& site, const std::string& name) {
    if (name.rfind("/dev/", 0) == 0) return {"", site.Origin(), "the partition " + name};
    std::optional<std::string> path = ExpandHome(name, host_);
    if (!path) return {"", site.Origin(), "in the home folder of an unknown user"};
    if (path->front() != '/') path = JoinFolder(dir_, *path, '/');
    if (host_.is_directory && host_.is_directory(*path)) return {*path, site.Origin(), ""};
    return {"", site.Origin(), "the disk image " + *path};
  }

  void Lredir(const LineSite& site, const std::vector<std::string>& words) {
    std::vector<std::string> positional;
    bool remove = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
      const std::string word = Lower(words[i]);
      if (word == "-n" || word == "-nc") return Skip(site, "-n takes a drive chosen at run time");
      // "del" counts only before the drive, as in "lredir del d:"; later it is an ordinary word.
      // Options not named here are dropped without a note.
      if (word == "-d" || (word == "del" && positional.empty())) {
        remove = true;
      } else if (word.size() < 2 || word[0] != '-') {
        positional.push_back(words[i]);
      }
    }
    if (positional.empty()) return;  // lists the redirections
    const char letter = DriveLetterOf(positional[0]);
    if (letter == 0) return Skip(site, positional[0] + " is no drive letter");
    if (remove) {
      // Overwritten rather than erased, so that a later lookup can say the drive was removed.
      drives_.drives[letter] = {"", site.Origin(), "removed by lredir"};
      return;
    }
    if (positional.size() < 2) {
      return Skip(site, "expected a drive and \\\\linux\\fs\\FOLDER", letter);
    }
    const std::optional<std::string> folder = LinuxFolder(positional[1]);
    // A "%" marks a batch variable, whose value is not known here.
    if (!folder || folder->find('%') != std::string::npos) {
      return Skip(site, positional[1] + " is not \\\\linux\\fs\\FOLDER", letter);
    }
    drives_.drives[letter] = {*folder, site.Origin(), ""};
  }

  // With a letter, the drive is also marked unknown, replacing an earlier mapping that the line
  // may have changed.
  void Skip(const LineSite& site, const std::string& why, char letter = 0) {
    drives_.skipped.push_back(site.Skipped(why));
    if (letter != 0) drives_.drives[letter] = {"", site.Origin(), "on a line not understood"};
  }

  // References, so the caller's folder name and host must outlive the reader.
  const std::string& dir_;
  const HostFolders& host_;
  EmulatorDrives drives_;
};

}  // namespace

EmulatorDrives ReadDosemuConfig(const std::string& dir, const HostFolders& host) {
  DosemuReader reader(dir, host);
  // The order matters: an $_hdimage line clears the default C:, and the batch files are sought on
  // the C: that .dosemurc leaves.
  reader.DefaultDriveC();
  if (std::optional<ConfigText> rc = reader.Read(JoinFolder(dir, ".dosemurc", '/'))) {
    reader.Dosemurc(*rc);
  }
  for (const char* name : kStartBatches) {
    if (std::optional<ConfigText> batch = reader.OnDriveC(name)) reader.Batch(*batch);
  }
  return reader.Done();
}

}  // namespace ks
