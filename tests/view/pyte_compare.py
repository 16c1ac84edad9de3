#!/usr/bin/python3
"""ksview's screen model held against pyte's VT100 model, cell by cell.

Usage: pyte_compare.py KSVIEW WORK_DIR BULLETIN...

Each bulletin and each sequence of SAME below is shown by ksview (its
headless output: rows of 80 cells with SGR colours) and fed to a pyte
Screen of 80 x 25 after decoding code page 437; the glyph and the PC
colours of every cell must be equal. The BBS's macros are a layer above the
terminal and are given to pyte as such: "@CLS@" as ESC [2J ESC [H, a page
ending at each "@PAUSE@" (a line end after either belongs to it). The
bulletins fill column 80 and go on on the next row, as a BBS terminal wraps:
they are fed to pyte with that wrap (BbsWrapScreen), the sequences to pyte
as it is.

A caller's BBS terminal is not a VT100; where they differ (DIFFERENT below)
ksview must give the BBS terminal's cells and pyte its own, so that each
difference stays written down and tested.
"""
import os
import re
import subprocess
import sys

try:
    import pyte
except ImportError:
    # Skipped (77) where python3-pyte is missing, failed in CI, which has it.
    print("python3-pyte is missing")
    sys.exit(1 if os.environ.get("CI") else 77)

ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]  # its own inverse
PYTE_COLOURS = {"black": 0, "red": 1, "green": 2, "brown": 3, "blue": 4,
                "magenta": 5, "cyan": 6, "white": 7}
BLINK = 0x80

ESC = "\x1b"
# The cases are texts of one character a byte (chr(0xC4) is byte C4h).
# Sequences on which a BBS terminal and a VT100 agree.
SAME = [
    ("text and line ends", "one\r\ntwo\r\n\r\nfour"),
    ("lone CR and LF", "abc\rX\ndef"),
    ("backspace, also at the left edge", "\babc\b\bZ"),
    ("SGR colours", ESC + "[31mr" + ESC + "[32;44mg" + ESC + "[0;1;33my" + ESC + "[mn"),
    ("bold brightens until 22", ESC + "[1;30md" + ESC + "[22mk" + ESC + "[1;37mw"),
    ("bold kept across colours", ESC + "[1m" + ESC + "[34mb" + ESC + "[35mm"),
    ("every foreground and background",
     "".join(ESC + "[%d;%dm%d" % (30 + f, 40 + (7 - f), f) for f in range(8)) +
     "".join(ESC + "[1;%dm%d" % (30 + f, f) for f in range(8))),
    ("default colours 39 and 49", ESC + "[31;42mx" + ESC + "[39my" + ESC + "[49mz"),
    ("reverse and back", ESC + "[34;47ma" + ESC + "[7mb" + ESC + "[1mc" + ESC + "[27md"),
    ("extended colours skipped", ESC + "[38;5;1mx" + ESC + "[48;2;1;2;3my" + ESC + "[0mz"),
    ("cursor forward, back, up, down",
     "a" + ESC + "[5Cb" + ESC + "[3Dc" + ESC + "[2Bd" + ESC + "[Ae" + ESC + "[Cf"),
    ("moves stop at the edges",
     ESC + "[10;10H" + ESC + "[99Aa" + ESC + "[99Db" + ESC + "[99Bc" + ESC + "[A" + ESC +
     "[99Cd"),
    ("cursor position", ESC + "[5;10Ha" + ESC + "[Hb" + ESC + "[12fc" + ESC + "[;40Hd" +
     ESC + "[3;70fe" + ESC + "[99;99H" + ESC + "[Df"),
    # pyte erases only the cells it has stored, so an erase of the display
    # in colour is left to ksview's own tests.
    ("erase below", "line1\r\nline2 more\r\nline3" + ESC + "[2;4H" + ESC + "[J"),
    ("erase above", "line1\r\nline2 more\r\nline3" + ESC + "[2;4H" + ESC + "[1J"),
    ("erase in line", "0123456789\r\nabcdefghij\r\nABCDEFGHIJ" + ESC + "[1;5H" + ESC + "[K" +
     ESC + "[2;5H" + ESC + "[41m" + ESC + "[1K" + ESC + "[3;5H" + ESC + "[2K"),
    ("tabs every 8", "a\tb\tc\r\n" + "\t" * 10 + "\bx\r\n1234567\tz"),
    ("save and restore the cursor", "ab" + ESC + "[s" + ESC + "[5;5Hx" + ESC + "[ucd" +
     ESC + "7" + ESC + "[9;9Hy" + ESC + "8e"),
    ("private and unknown sequences skipped", ESC + "[?25la" + ESC + "[?7hb" + ESC + "[5nc" +
     ESC + "[0cd"),
    ("scrolling past row 25", "".join("row %d\r\n" % n for n in range(1, 31)) + "last"),
    ("a long line wraps", "x" * 100 + "end"),
    ("glyphs of code page 437", "".join(chr(c) for c in range(0x80, 0x100)) + "\r\n" +
     "".join(chr(c) for c in range(0x20, 0x7F))),
]

# Where a BBS terminal is not a VT100: the text, then where ksview and where
# pyte put a probe (its column and row, 1-based), and for a colour
# difference the PC attribute of that cell in each.
DIFFERENT = [
    ("column 80 written moves to the next row at once, so a line end after it"
     " makes an empty row", "a" * 80 + "\r\nB", "B", (1, 3), (1, 2)),
    ("the bottom-right cell written scrolls at once",
     "top" + ESC + "[25;80HX" + ESC + "[1;1H", "X", (80, 24), (80, 25)),
    ("erase all (ESC [2J) also homes the cursor, as ANSI.SYS does", "ABC" + ESC + "[2JX",
     "X", (1, 1), (4, 1)),
    ("control bytes show as glyphs: form feed is the female sign, not a line feed",
     "A\x0cB", "B", (3, 1), (2, 2)),
    ("a private sequence of ANSI.SYS (ESC [=7h) is skipped whole", ESC + "[=7hA", "A",
     (1, 1), (3, 1)),
    ("a VT100's reverse index (ESC M) is unknown to a BBS terminal and skipped",
     "ab" + ESC + "MX", "a", (1, 1), (1, 2)),
]
# (what, text, the cell (column, row), ksview's attribute, pyte's attribute)
DIFFERENT_COLOURS = [
    ("blink (SGR 5) blinks; pyte has no blink", ESC + "[5;31mA", (1, 1), BLINK | 4, 4),
    ("restoring the cursor keeps the colours (pyte's restore sets those it saved)",
     ESC + "[s" + ESC + "[31m" + ESC + "[uA", (1, 1), 4, 7),
    ("a row scrolled in is blank in the current colours", ESC + "[44m" + "\r\n" * 25,
     (1, 25), 0x17, 0x07),
]


def pc_attr(fg, bg, bold, reverse):
    if reverse:
        fg, bg = bg, fg
    return (bg << 4) | fg | (8 if bold else 0)


class BbsWrapScreen(pyte.Screen):
    """pyte's screen with the one change a bulletin needs: a character
    written in the last column moves the cursor to the next row at once (the
    first of DIFFERENT)."""

    def draw(self, data):
        for char in data:
            super().draw(char)
            if self.cursor.x == self.columns:
                self.carriage_return()
                self.linefeed()


def pyte_pages(data, screen_type=pyte.Screen):
    """The pages of `data`, bytes or a text of one character a byte, on a
    pyte screen of 80 x 25."""
    if isinstance(data, str):
        data = data.encode("latin-1")
    text = data.decode("cp437")
    text = re.sub("@CLS@(\r\n|\r|\n)?", ESC + "[2J" + ESC + "[H", text)
    # pyte knows the DEC forms of save and restore only.
    text = text.replace(ESC + "[s", ESC + "7").replace(ESC + "[u", ESC + "8")
    screen = screen_type(80, 25)
    stream = pyte.Stream(screen)
    pieces = re.split("@PAUSE@(?:\r\n|\r|\n)?", text)
    pages = []
    for i, piece in enumerate(pieces):
        stream.feed(piece)
        if i < len(pieces) - 1 or piece:
            pages.append(pyte_cells(screen))
    return pages


def pyte_cells(screen):
    rows = []
    for y in range(25):
        row = []
        for x in range(80):
            char = screen.buffer[y][x]
            fg = PYTE_COLOURS.get(char.fg, 7)
            bg = PYTE_COLOURS.get(char.bg, 0)
            row.append((char.data or " ",
                        pc_attr(ANSI_TO_PC[fg], ANSI_TO_PC[bg], char.bold, char.reverse)))
        rows.append(row)
    return rows


SGR = re.compile(ESC + r"\[([0-9;]*)m")


def ksview_attr(params):
    attr = 7
    for code in [int(p) for p in params.split(";") if p]:
        if code == 0:
            attr = 7
        elif 30 <= code <= 37:
            attr = (attr & 0xF0) | ANSI_TO_PC[code - 30]
        elif 90 <= code <= 97:
            attr = (attr & 0xF0) | ANSI_TO_PC[code - 90] | 8
        elif 40 <= code <= 47:
            attr = (attr & 0x8F) | (ANSI_TO_PC[code - 40] << 4)
        elif code == 5:
            attr |= BLINK
    return attr


def ksview_pages(ksview, paths):
    out = subprocess.run([ksview] + paths, stdout=subprocess.PIPE, check=True).stdout
    pages = []
    for page in out.decode("utf-8").split("\f\n"):
        lines = page.split("\n")
        assert lines[-1] == "" and len(lines) == 26, "a page of %d rows" % (len(lines) - 1)
        rows = []
        for line in lines[:25]:
            assert line.endswith(ESC + "[0m"), "a row without its reset: %r" % line
            cells, attr, at = [], 7, 0
            for match in SGR.finditer(line):
                cells += [(c, attr) for c in line[at:match.start()]]
                attr, at = ksview_attr(match.group(1)), match.end()
            assert len(cells) == 80, "a row of %d cells: %r" % (len(cells), line)
            rows.append(cells)
        pages.append(rows)
    return pages


BLANKS = (" ", "\u00a0")


def mismatches(name, ours, theirs):
    if len(ours) != len(theirs):
        return ["%s: %d pages, pyte %d" % (name, len(ours), len(theirs))]
    found = []
    for p, (our_page, their_page) in enumerate(zip(ours, theirs)):
        for y in range(25):
            for x in range(80):
                (oc, oa), (tc, ta) = our_page[y][x], their_page[y][x]
                # A blank shows its background only; pyte has no blink.
                mask = 0x70 if oc in BLANKS else 0x7F
                if oc != tc or (oa & mask) != (ta & mask):
                    found.append("%s: page %d row %d col %d: ksview %r %02x, pyte %r %02x" %
                                 (name, p + 1, y + 1, x + 1, oc, oa, tc, ta))
    return found[:5]


def where(page, probe):
    for y, row in enumerate(page):
        for x, (char, _) in enumerate(row):
            if char == probe:
                return (x + 1, y + 1)
    return None


def write_cases(work, prefix, cases):
    paths = []
    for n, case in enumerate(cases):
        path = os.path.join(work, "%s%02d.ans" % (prefix, n))
        with open(path, "wb") as f:
            f.write(case[1].encode("latin-1"))
        paths.append(path)
    return paths


def main():
    ksview, work, bulletins = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(work, exist_ok=True)
    failures = []
    for path in bulletins:
        with open(path, "rb") as f:
            data = f.read()
        failures += mismatches(path, ksview_pages(ksview, [path]),
                               pyte_pages(data, BbsWrapScreen))
    ours = ksview_pages(ksview, write_cases(work, "same", SAME))
    for (name, text), page in zip(SAME, ours):
        failures += mismatches(name, [page], pyte_pages(text))
    ours = ksview_pages(ksview, write_cases(work, "diff", DIFFERENT))
    for (name, text, probe, our_spot, pyte_spot), page in zip(DIFFERENT, ours):
        got_ours, got_pyte = where(page, probe), where(pyte_pages(text)[0], probe)
        if (got_ours, got_pyte) != (our_spot, pyte_spot):
            failures.append("%s: ksview %s (BBS %s), pyte %s (VT100 %s)" %
                            (name, got_ours, our_spot, got_pyte, pyte_spot))
    ours = ksview_pages(ksview, write_cases(work, "colour", DIFFERENT_COLOURS))
    for (name, text, (col, row), our_attr, pyte_attr), page in zip(DIFFERENT_COLOURS, ours):
        got_ours, got_pyte = page[row - 1][col - 1][1], pyte_pages(text)[0][row - 1][col - 1][1]
        if (got_ours, got_pyte) != (our_attr, pyte_attr):
            failures.append("%s: ksview %r (BBS %02x), pyte %r (VT100 %02x)" %
                            (name, got_ours, our_attr, got_pyte, pyte_attr))
    for failure in failures:
        print(failure)
    print("%d bulletins, %d sequences alike, %d differences: %s" %
          (len(bulletins), len(SAME), len(DIFFERENT) + len(DIFFERENT_COLOURS),
           "FAILED" if failures else "ok"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
