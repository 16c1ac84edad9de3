// gen_log SIZE SEED FILE: writes a caller log of about SIZE bytes (suffixes
// K, M, G) to FILE, the same bytes for the same SEED. It reads like a busy
// board's log: calls with their connection speeds (local log-ons and
// speeds no counter knows included), bulletins, doors, messages, chats,
// transfers, bad passwords, new users and carrier drops, mixed with lines
// that hold none of the counted texts, 30 to 40 bytes a line, CR LF ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  std::uint64_t state_;
};

struct Weighted {
  const char* text;
  unsigned weight;
};

// Connection speeds with the share a mid-nineties board saw.
const Weighted kSpeeds[] = {{"2400", 8},  {"4800", 1},  {"7200", 2},  {"9600", 8},
                            {"12000", 3}, {"14400", 28}, {"16800", 6}, {"19200", 5},
                            {"21600", 5}, {"24000", 5},  {"26400", 6}, {"28800", 18},
                            {"38400", 3}, {"57600", 2},  {"0", 3}};
const char* const kNames[] = {"Mary Jones", "Bob Smith",  "Al Wu",      "Jo Kim",
                              "Sam Lee",    "Kay Rowe",   "Ed Fox",     "Ann Li",
                              "Tim Hart",   "Liz Ford",   "Dan Cole",   "Sue Park"};
const char* const kFiles[] = {"PKZ204G.EXE", "QEDIT.ZIP", "DOOM19S.ZIP", "TETRIS.ARJ",
                              "NEWS0396.TXT", "LORD340.ZIP", "TELIX.ZIP",  "ANSI.LZH"};
const char* const kDoors[] = {"LORD", "TradeWars", "BRE", "Usurper", "Pimp Wars"};
const char* const kAreas[] = {"Main", "Sysop", "Games", "Files", "Local"};

std::string Number(std::uint64_t n) { return std::to_string(n); }

// The board's clock, a few seconds on for every line.
class Clock {
 public:
  std::string Tick(Random& r) {
    seconds_ = (seconds_ + 1 + r.Below(90)) % (24 * 3600);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u ", seconds_ / 3600, seconds_ / 60 % 60,
                  seconds_ % 60);
    return text;
  }

 private:
  unsigned seconds_ = 0;
};

const char* Speed(Random& r) {
  unsigned total = 0;
  for (const Weighted& w : kSpeeds) total += w.weight;
  unsigned pick = r.Below(total);
  for (const Weighted& w : kSpeeds) {
    if (pick < w.weight) return w.text;
    pick -= w.weight;
  }
  return kSpeeds[0].text;
}

// One thing a caller does online, as the text of its log line.
std::string Activity(Random& r) {
  switch (r.Below(16)) {
    case 0: case 1: return "Read Bulletin " + Number(1 + r.Below(12));
    case 2: return "Read Door Bull " + Number(1 + r.Below(5));
    case 3: case 4: return std::string("Executed door ") + r.Pick(kDoors);
    case 5: case 6: return std::string("Entered message to ") + r.Pick(kNames);
    case 7: return "Requested chat with SysOp";
    case 8: case 9: return std::string("Downloaded ") + r.Pick(kFiles);
    case 10: return std::string("Uploaded file ") + r.Pick(kFiles);
    case 11: return std::string("Read messages in ") + r.Pick(kAreas);
    case 12: return std::string("Joined conference ") + r.Pick(kAreas);
    case 13: return std::string("Listed files in ") + r.Pick(kAreas);
    case 14: return "Paged SysOp at " + Number(r.Below(24)) + ":" + Number(10 + r.Below(50));
    default: return "Viewed the user list";
  }
}

// One call: its number, the connection, what the caller did, how it ended.
void Call(Random& r, Clock& clock, std::uint64_t number, std::string& out) {
  const auto line = [&](const std::string& text) { out += clock.Tick(r) + text + "\r\n"; };
  const std::string name = r.Pick(kNames);
  line("Call Number " + Number(number) + " on line " + Number(1 + r.Below(4)));
  line(name + " on at " + Speed(r) + " baud");
  if (r.Below(25) == 0) line("NEW USER added: " + name);
  if (r.Below(12) == 0) line("Incorrect password by " + name);
  for (unsigned n = 1 + r.Below(9); n > 0; --n) line(Activity(r));
  line(r.Below(6) == 0 ? "Loss of carrier" : name + " logged off");
}

std::uint64_t ParseSize(const char* text) {
  char* end = nullptr;
  std::uint64_t size = std::strtoull(text, &end, 10);
  switch (*end) {
    case 'G': size <<= 10; [[fallthrough]];
    case 'M': size <<= 10; [[fallthrough]];
    case 'K': size <<= 10;
  }
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gen_log SIZE SEED FILE\n");
    return 2;
  }
  const std::uint64_t size = ParseSize(argv[1]);
  Random r(std::strtoull(argv[2], nullptr, 10));
  std::FILE* file = std::fopen(argv[3], "wb");
  if (file == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  Clock clock;
  std::string block;
  std::uint64_t written = 0;
  for (std::uint64_t number = 1; written < size; ++number) {
    Call(r, clock, number, block);
    const bool last = written + block.size() >= size;
    if (!last && block.size() < (1u << 20)) continue;
    if (last) {  // end on the last line end that fits
      const std::size_t room = static_cast<std::size_t>(size - written);
      const std::size_t end = room >= 2 ? block.rfind("\r\n", room - 2) : std::string::npos;
      block.resize(end == std::string::npos ? 0 : end + 2);
    }
    if (std::fwrite(block.data(), 1, block.size(), file) != block.size()) return 1;
    written += block.size();
    block.clear();
    if (last) break;
  }
  return std::fclose(file) == 0 ? 0 : 1;
}
