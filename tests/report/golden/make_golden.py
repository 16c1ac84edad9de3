#!/usr/bin/env python3
"""Writes the expected bulletins of each golden case, spelled out by hand line
by line as the bulletin shows them, apart from the code that writes them.

"␛" is the escape byte and the box glyphs stand for their code page 437
bytes. Border lines are written as run lists ("D8 B1 ..."). Every label's
width is checked against the width of its field, and every border and box
line against its 79 or 80 columns.

Run from anywhere:  python3 tests/report/golden/make_golden.py
"""

import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))

GLYPHS = {"␛": 0x1B, "┌": 0xDA, "┐": 0xBF, "└": 0xC0, "┘": 0xD9,
          "─": 0xC4, "│": 0xB3, "▐": 0xDE, "▌": 0xDD}
CRLF = "\r\n"


def cp437(text):
    out = bytearray()
    for ch in text:
        out.append(GLYPHS[ch] if ch in GLYPHS else ord(ch))
    return bytes(out)


def columns(text):
    """Visible columns: SGR codes take none, ␛[nC takes n."""
    text = re.sub(r"␛\[[0-9;]*m", "", text)
    total = 0
    for m in re.finditer(r"␛\[([0-9]+)C|.", text):
        total += int(m.group(1)) if m.group(1) else 1
    return total


def runs(run_list):
    out = ""
    for run in run_list.split():
        code = {"D": "␛[0;34m", "B": "␛[1m"}[run[0]]
        out += code + "─" * int(run[1:])
    return out


def checked(text, width):
    assert columns(text) == width, (text, columns(text), width)
    return text


# ---------------------------------------------------------------- ANSI --

ANSI_TOP = checked("␛[0;1;34m┌" + runs(
    "D8 B1 D1 B1 D9 B4 D1 B3 D1 B1 D18 B3 D1 B3 D8 B1 D10 B1 D1 B1") + "␛[0;34m┐", 79)
ANSI_TITLE_BOTTOM = checked(" └──" + runs(
    "D11 B1 D1 B3 D11 B2 D1 B2 D1 B6 D8 B2 D9 B2 D1 B3 D7 B1 D1 B2") + "┘␛[0m", 80)
ANSI_MAIN_RULE = checked("␛[0;1;34m─" + runs(
    "D6 B1 D4 B2 D7 B4 D1 B3 D1 B1 D13 B3 D3 B3 D11 B1 D5 B4 D1 B3 D1"), 79)
ANSI_SPEED_RULE = checked("␛[0;1;34m─" + runs(
    "D6 B1 D4 B2 D7 B4 D1 B3 D1 B1 D5 B7 D9 B6 D6 B1 D3 B4 D3 B2 D2"), 79)
ANSI_CREDIT_TOP = checked(" ␛[1C␛[0;34m┌" + runs(
    "B1 D7 B1 D1 B1 D17 B4 D1 B2 D16 B1 D4 B2 D1 B7 D7 B1 D1 B1") + "┐", 80)
ANSI_CREDIT_BOTTOM = checked("  ␛[1m└" + runs(
    "D1 B1 D13 B4 D1 B5 D1 B2 D7 B4 D3 B1 D1 B2 D4 B3 D11 B1 D1 B3 D4 B3") + "┘␛[0m", 80)

# The implementer's credit line (74 columns), as the program writes it.
ANSI_CREDIT = ("       ␛[1;37mKSUMMA v1.00 * ␛[33mTriBBS Statistics by Vardel"
               "␛[37m * C++20 port 2026       ")
PLAIN_CREDIT = "       KSUMMA v1.00 * TriBBS Statistics by Vardel * C++20 port 2026       "
assert columns(ANSI_CREDIT) == 74 and len(PLAIN_CREDIT) == 74

ANSI_SPEED_ROWS = [  # label, columns, counter, line end
    (" ␛[0mC␛[1malls by ␛[0mBPS␛[1;30m:    ␛[36m2400␛[0;36m: ␛[0;1;37m", 24, "Bps2400", False),
    ("␛[6C␛[36m4800␛[0;36m: ␛[0;1;37m", 12, "Bps4800", False),
    ("␛[6C␛[36m7200␛[0;36m: ␛[0;1;37m", 12, "Bps7200", False),
    ("␛[6C␛[36m9600␛[0;36m: ␛[0;1;37m", 12, "Bps9600", True),
    ("␛[16C␛[36m12000␛[0;36m: ␛[0;1;37m", 23, "Bps12000", False),
    ("␛[5C␛[36m14400␛[0;36m: ␛[0;1;37m", 12, "Bps14400", False),
    ("␛[5C␛[36m16800␛[0;36m: ␛[0;1;37m", 12, "Bps16800", False),
    ("␛[5C␛[36m19200␛[0;36m: ␛[0;1;37m", 12, "Bps19200", True),
    ("␛[16C␛[36m21600␛[0;36m: ␛[0;1;37m", 23, "Bps21600", False),
    ("␛[5C␛[36m24000␛[0;36m: ␛[0;1;37m", 12, "Bps24000", False),
    ("␛[5C␛[36m26400␛[0;36m: ␛[0;1;37m", 12, "Bps26400", False),
    ("␛[5C␛[36m28800␛[0;36m: ␛[0;1;37m", 12, "Bps28800", True),
]

ANSI_ACTIVITY_ROWS = [
    ("    ␛[0mN␛[1mumber of ␛[0mC␛[1malls ␛[0mR␛[1meceived␛[30m: ␛[0;1;35m", 30, "Calls", False),
    ("␛[23C␛[0mB␛[1mulletins ␛[0mR␛[1mead␛[30m: ␛[0;1;35m", 39, "Bulletins", False),
    ("         ␛[0mN␛[1mumber of ␛[0mL␛[1mocal ␛[0mL␛[1mogons␛[30m: ␛[0;1;35m", 33, "LocalLogons", False),
    ("␛[22C␛[0mM␛[1messages ␛[0mP␛[1mosted␛[30m: ␛[0;1;35m", 39, "Messages", True),
    ("   ␛[5C␛[0mD␛[1moor ␛[0mP␛[1mrogs ␛[0mA␛[1mccessed␛[30m: ␛[0;1;35m", 29, "Doors", False),
    ("␛[14C␛[0mN␛[1mumber ␛[0mO␛[1mf ␛[0mC␛[1mhat ␛[0mR␛[1mequests␛[30m: ␛[0;1;35m", 39, "ChatRequests", True),
    ("   ␛[8C␛[0mF␛[1miles ␛[0mD␛[1mownloaded␛[30m: ␛[0;1;35m", 29, "Downloads", False),
    ("␛[22C␛[0mN␛[1mew ␛[0mU␛[1mser ␛[0mL␛[1mogons␛[30m: ␛[0;1;35m", 39, "NewUsers", True),
    ("␛[13C␛[0mF␛[1miles ␛[0mU␛[1mploaded␛[30m: ␛[0;1;35m", 29, "Uploads", False),
    ("␛[14C␛[0mI␛[1mncorrect ␛[0mP␛[1mswd ␛[0mA␛[1mttempts␛[30m: ␛[0;1;35m", 39, "BadPasswords", True),
    ("␛[13C␛[0mCARRIER DROPS␛[1;36m!␛[30m: ␛[0;1;35m", 29, "CarrierDrops", True),
]


def cut255(text):
    return text[:255]


def center(text, width):
    spaces = int((width - len(text)) / 2)  # truncates toward zero
    return " " * spaces + text if spaces > 0 else text


def ansi_field(v):
    if v <= 9:
        return "  0" + str(v)
    if v <= 99:
        return "  " + str(v)
    if v <= 999:
        return " " + str(v)
    return "␛[0;35;1m" + str(v)


def plain_field(v):
    if v <= 9:
        return "  0" + str(v)
    if v <= 99:
        return "  " + str(v)
    if v <= 999:
        return " " + str(v)
    return str(v)


def count_rows(rows, counts, field):
    out = ""
    for label, width, counter, line_end in rows:
        checked(label, width)
        out += label + field(counts[counter]) + (CRLF if line_end else "")
    return out


def ansi_bulletin(case):
    title = checked(
        " │␛[1;30m▐␛[44m ␛[37mKSUMMA!! v1.00 ␛[36m*        ␛[32mTriBBS Statistics Report"
        "        ␛[36m* ␛[37mFor: " + case["date"] + " ␛[30;40m▌␛[34m│", 80)
    operator = cut255(" ␛[0;1mYO␛[0mu␛[1mR SYST␛[0me␛[1mM OP␛[0me␛[1mR␛[0ma␛[1mTOR␛[30m("
                      "␛[37mS␛[30m): ␛[0;1;32m" + case["sysop"] + "␛[0m")
    credit = checked("  │␛[30m▐␛[44m" + ANSI_CREDIT + "␛[30;40m▌␛[0;34m│", 80)
    return ("@CLS@" + CRLF
            + ANSI_TOP
            + title
            + ANSI_TITLE_BOTTOM + CRLF
            + center(cut255("␛[0;1;37m" + case["bbs"]), 90) + CRLF
            + ANSI_MAIN_RULE
            + count_rows(ANSI_SPEED_ROWS, case["counts"], ansi_field)
            + ANSI_SPEED_RULE
            + count_rows(ANSI_ACTIVITY_ROWS, case["counts"], ansi_field)
            + ANSI_MAIN_RULE
            + operator + CRLF
            + ANSI_MAIN_RULE
            + ANSI_CREDIT_TOP
            + credit
            + ANSI_CREDIT_BOTTOM + CRLF
            + " " * 36 + "@PAUSE@")


# --------------------------------------------------------------- plain --

PLAIN_SPEED_ROWS = [  # label, spaces, length, counter, line end
    (" Calls by BPS:    2400: ", 1, 24, "Bps2400", False),
    ("      4800: ", 6, 12, "Bps4800", False),
    ("      7200: ", 6, 12, "Bps7200", False),
    ("      9600: ", 6, 12, "Bps9600", True),
    ("                12000: ", 16, 23, "Bps12000", False),
    ("     14400: ", 5, 12, "Bps14400", False),
    ("     16800: ", 5, 12, "Bps16800", False),
    ("     19200: ", 5, 12, "Bps19200", True),
    ("                21600: ", 16, 23, "Bps21600", False),
    ("     24000: ", 5, 12, "Bps24000", False),
    ("     26400: ", 5, 12, "Bps26400", False),
    ("     28800: ", 5, 12, "Bps28800", True),
]

PLAIN_ACTIVITY_ROWS = [
    ("    Number of Calls Received: ", 4, 30, "Calls", False),
    ("                   # of Bulletins Read: ", 19, 40, "Bulletins", True),
    ("     Number of Local Logons: ", 5, 29, "LocalLogons", False),
    ("                       Messages Posted: ", 23, 40, "Messages", True),
    ("        Door Progs Accessed: ", 8, 29, "Doors", False),
    ("               Number of Chat Requests: ", 15, 40, "ChatRequests", True),
    ("           Files Downloaded: ", 11, 29, "Downloads", False),
    ("                       New User Logons: ", 23, 40, "NewUsers", True),
    ("             Files Uploaded: ", 13, 29, "Uploads", False),
    ("               Incorrect Pswd Attempts: ", 15, 40, "BadPasswords", False),
    ("                CARRIER DROPS!: ", 16, 32, "CarrierDrops", True),
]


def plain_rows(rows):
    out = []
    for label, spaces, length, counter, line_end in rows:
        assert len(label) == length and len(label) - len(label.lstrip(" ")) == spaces, label
        out.append((label, length, counter, line_end))
    return out


def plain_bulletin(case):
    rule = "─" * 79
    title = checked(" │▐ KSUMMA!! v1.00 *        TriBBS Statistics Report        * For: "
                    + case["date"] + " ▌│", 80)
    return ("@CLS@" + CRLF
            + checked("┌" + "─" * 77 + "┐", 79)
            + title
            + checked(" └" + "─" * 77 + "┘", 80) + CRLF
            + center(case["bbs"], 81) + CRLF
            + rule
            + count_rows(plain_rows(PLAIN_SPEED_ROWS), case["counts"], plain_field)
            + rule
            + count_rows(plain_rows(PLAIN_ACTIVITY_ROWS), case["counts"], plain_field)
            + rule
            + cut255(" YOuR SYSTeM OPeRaTOR(S): " + case["sysop"]) + CRLF
            + rule
            + checked("  ┌" + "─" * 76 + "┐", 80)
            + checked("  │▐" + PLAIN_CREDIT + "▌│", 80)
            + checked("  └" + "─" * 76 + "┘", 80) + CRLF
            + " " * 36 + "@PAUSE@")


# --------------------------------------------------------------- cases --

COUNTERS = ["Calls", "Bps2400", "Bps4800", "Bps7200", "Bps9600", "Bps12000", "Bps14400",
            "Bps16800", "Bps19200", "Bps21600", "Bps24000", "Bps26400", "Bps28800",
            "Bulletins", "Doors", "Messages", "NewUsers", "LocalLogons", "CarrierDrops",
            "ChatRequests", "Downloads", "Uploads", "BadPasswords"]


def pattern(length, first):
    return "".join(chr(ord(first) + i % 26) for i in range(length))


CASES = {
    # The missing-log path: every counter zero.
    "all_zero": {
        "date": "12-25-1995", "sysop": "John Doe", "bbs": "The Example BBS",
        "counts": {name: 0 for name in COUNTERS},
    },
    # Every width of count field; five-digit Calls, Uploads and BadPasswords
    # move the rows that wrap. The BBS name holds code page 437 bytes.
    "mixed_counts": {
        "date": "07-04-2026", "sysop": "Sam \x8e. Sysop", "bbs": "Caf\x82 \xb0\xb1\xb2 Online",
        "counts": {
            "Calls": 12345, "Bps2400": 0, "Bps4800": 9, "Bps7200": 10, "Bps9600": 99,
            "Bps12000": 100, "Bps14400": 999, "Bps16800": 1000, "Bps19200": 65535,
            "Bps21600": 65536, "Bps24000": 70000, "Bps26400": 123456, "Bps28800": 7,
            "Bulletins": 4242, "Doors": 365, "Messages": 1234, "NewUsers": 42,
            "LocalLogons": 3, "CarrierDrops": 77, "ChatRequests": 5, "Downloads": 9999,
            "Uploads": 10000, "BadPasswords": 123456,
        },
    },
    # Names cut at 255 bytes by their lines; counters at their largest value.
    "long_names": {
        "date": "12-25-1995", "sysop": pattern(240, "a"), "bbs": pattern(250, "A"),
        "counts": {name: 4294967295 for name in COUNTERS},
    },
}


def check_frame(file_name, data):
    """What every bulletin file must be, whatever its case: the BBS package
    acts on its first and last lines, and the plain one has no control byte
    but its line ends."""
    last_box_corner = b"\xd9\x1b[0m" if file_name.endswith(".ans") else b"\xd9"
    assert data.startswith(b"@CLS@\r\n"), file_name
    assert data.endswith(last_box_corner + b"\r\n" + b" " * 36 + b"@PAUSE@"), file_name
    if file_name.endswith(".asc"):
        assert all(byte >= 0x20 or byte in b"\r\n" for byte in data), file_name


def main():
    for name, case in CASES.items():
        folder = os.path.join(HERE, name)
        os.makedirs(folder, exist_ok=True)
        for file_name, text in (("bulletin.ans", ansi_bulletin(case)),
                                ("bulletin.asc", plain_bulletin(case))):
            data = cp437(text)
            check_frame(file_name, data)
            with open(os.path.join(folder, file_name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
