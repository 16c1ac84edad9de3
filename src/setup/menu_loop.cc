#include "menu_loop.h"

#include <array>
#include <string_view>

#include "config_file.h"
#include "console.h"
#include "credits.h"
#include "input_line.h"
#include "light_bar.h"
#include "program.h"
#include "setup_state.h"
#include "text_helpers.h"

namespace ks {
namespace {

constexpr char kDot[] = "\xFA";
constexpr int kFieldWidth = 49;

// The rows of an edit screen, top to bottom.
enum class Row { kBlank, kLabel, kValue, kField };
struct EditRow {
  Row kind = Row::kField;  // a screen of five rows ends on the field
  std::string_view text = {};
  std::uint8_t upper = 7, lower = 15, digit = 11;
};

// An entry of the menu, 26 columns with its dots, and the edit screen it
// opens: the window at columns 17-66, rows top_row-20, and the field of the
// record it edits. Quit opens none.
struct MenuEntry {
  std::string_view text;
  int top_row = 0;
  Str255 ConfigRecord::*field = nullptr;
  std::array<EditRow, 6> rows = {};
};

constexpr EditRow kBlank{Row::kBlank};
constexpr EditRow kValue{Row::kValue};
constexpr EditRow kField{Row::kField};
constexpr EditRow kCurrentPath{Row::kLabel, "Current Path:", 13, 5, 15};

constexpr int kQuitEntry = 1;
constexpr MenuEntry kMenu[] = {
    {"Quit KSUMMCFG.EXE\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"},
    {"BBS SysOp Name\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
     8,
     &ConfigRecord::SysOpName,
     {kBlank, EditRow{Row::kLabel, "BBS SysOp Name: "}, kValue, kBlank,
      EditRow{Row::kLabel, "Enter New SysOp Name: "}, kField}},
    {"BBS Name\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
     9,
     &ConfigRecord::BbsName,
     {kBlank, EditRow{Row::kLabel, "BBS Name: "}, kValue, kBlank,
      EditRow{Row::kLabel, "Enter Your BBS Name: "}, kField}},
    {"Path to CALLERS.LOG\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
     9,
     &ConfigRecord::LogDir,
     {EditRow{Row::kLabel, "Current Path: ", 13, 5, 15}, kValue, kBlank,
      EditRow{Row::kLabel, "Path to Where CALLERS.LOG Can Be Found:"}, kField}},
    {"Path to Write ANSi File\xFA\xFA\xFA",
     9,
     &ConfigRecord::AnsiFile,
     {EditRow{Row::kLabel, "Path & Name of ANSi File: "}, kBlank, kCurrentPath, kValue, kBlank,
      kField}},
    {"Path to Write ASCii File\xFA\xFA",
     9,
     &ConfigRecord::AsciiFile,
     {EditRow{Row::kLabel, "Path & Name of ASCii File: "}, kBlank, kCurrentPath, kValue, kBlank,
      kField}},
};
constexpr int kEntries = static_cast<int>(std::size(kMenu));
static_assert([] {
  for (const MenuEntry& entry : kMenu) {
    if (entry.text.size() != 26) return false;
  }
  return true;
}());

constexpr std::string_view kSavePrompt = " Changes Made * Save Them? (Y/N) :  ";
static_assert(kSavePrompt.size() == 36);
constexpr std::string_view kClosingLine = "Thanks for Using KSUMMA' Configuration Utility!";
constexpr unsigned kClosingPauseMs = 1500;

void MenuWindow() { Window(25, 7, 70, 25); }

int ShowMenu(int current) {
  static const std::array<Str255, kEntries> items = [] {
    std::array<Str255, kEntries> texts;
    for (int i = 0; i < kEntries; ++i) texts[i] = Str255(kMenu[i].text);
    return texts;
  }();
  return LightBarMenu(current, items,
                      {.first_item = {.col = 5, .row = 4},
                       .bar_col = 5,
                       .bar_width = 26,
                       .normal_attr = MakeAttr(15, 0),
                       .bar_attr = MakeAttr(15, 1)});
}

// The dotted field in light cyan on blue, the cursor shown on its first cell.
void DrawField() {
  const int col = WhereX();
  const int row = WhereY();
  TextColor(11);
  TextBackground(1);
  Write(Replicate(kDot, kFieldWidth));
  GotoXY(col, row);
  CursorOn();
  TextColor(15);
}

// Writes the rows above the field; an empty value takes no row.
void DrawEditRows(const MenuEntry& screen) {
  for (const EditRow& row : screen.rows) {
    switch (row.kind) {
      case Row::kBlank:
        TextColor(15);
        TextBackground(0);
        WriteLn();
        break;
      case Row::kLabel:
        ColorWriteLn(Str255(row.text), row.upper, row.lower, row.digit);
        break;
      case Row::kValue:
        ColorWriteLn(Setup().record.*screen.field, 7, 15, 11);
        break;
      case Row::kField:
        return;
    }
  }
}

// Asks until the answer is Y (save, close, fanfare) or N.
void AskToSave() {
  for (;;) {
    TextColor(15);
    TextBackground(7);
    Window(1, 1, 80, 25);
    GotoXY(22, 23);
    Write(kSavePrompt);
    const char answer = UpperCase(static_cast<char>(ReadKey()));
    if (answer == 'Y') {
      SaveConfig();
      PlayTune(2);
      CursorOn();
      break;
    }
    if (answer == 'N') break;
  }
  CursorOn();
}

[[noreturn]] void CloseScreen() {
  TextBackground(0);
  Window(1, 1, 80, 25);
  ClrScr();
  ColorWriteLn(Str255(kClosingLine), 7, 15, 11);
  ColorWriteLn(Str255(kPortCredit), 7, 15, 11);
  Delay(kClosingPauseMs);
  CursorOn();
  Halt(0);
}

// Shows the edit screen of a menu entry in its window, reads a new value
// and stores it when it is not empty; the menu window is current afterwards.
void EditField(const MenuEntry& screen) {
  Window(17, screen.top_row, 66, 20);
  TextBackground(0);
  ClrScr();
  DrawEditRows(screen);
  DrawField();
  const Str255 text = InputLine(kDot[0], kFieldWidth);
  if (!text.empty()) {
    // Only the length byte and the new characters change in the slot.
    (Setup().record.*screen.field).Assign(text.view());
    Setup().changed = true;
  }
  TextBackground(0);
  ClrScr();
  CursorOff();
  MenuWindow();
}

// The save prompt (only when something changed) and the closing screen.
[[noreturn]] void Quit() {
  if (Setup().changed) AskToSave();
  CloseScreen();
}

}  // namespace

void MenuLoop() {
  for (;;) {
    Setup().current_entry = ShowMenu(Setup().current_entry);
    if (Setup().current_entry == 0 || Setup().current_entry == kQuitEntry) Quit();
    EditField(kMenu[Setup().current_entry - 1]);
  }
}

}  // namespace ks
