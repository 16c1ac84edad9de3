#!/usr/bin/env python3
"""Writes examples/bbs/CALLERS.LOG: three weeks of made-up calls to a small
board, in the style TriBBS logs them, with CR LF line ends.

Only the fixed texts that ksumma counts matter ("Call Number", "at 14400",
"Read Bulletin", "Executed door", ...); the rest of each line is there to
look like a real log. The output is the same on every run.

Usage: examples/make_callers_log.py [output]   (default: examples/bbs/CALLERS.LOG)
"""
import os
import random
import sys

SPEEDS = [2400] * 3 + [9600] * 3 + [14400] * 8 + [19200] * 2 + [4800, 7200, 12000, 16800,
          21600, 24000, 26400, 38400] + [28800] * 6
USERS = ["Tom Becker", "Linda Ortiz", "Marcus Webb", "Jenny Lau", "Paul Novak", "Rick Dawson",
         "Sue Carver", "Al Moreno", "Gina Fox", "Walt Pierce", "Hank Oduya", "Beth Sommers"]
CITIES = ["Springfield, IL", "Peoria, IL", "Decatur, IL", "Bloomington, IL", "Champaign, IL"]
DOORS = ["TW2002", "LORD", "BRE", "USURPER", "OOII"]
FILES = ["PKZ204G.EXE", "TELIX351.ZIP", "QMODEM.ZIP", "DOOM19S.ZIP", "ARJ241A.EXE",
         "TDRAW463.ZIP", "4DOS60.ZIP", "ANSIART.ZIP"]
UPLOADS = ["MYCAT.GIF", "BBSLIST.TXT", "HOMEBREW.ZIP", "FRACTAL.ZIP"]
SYSOP = "Dale Harmon"


def session(rng, call_no, day, hour, minute, lines):
    local = rng.random() < 0.06
    speed = 0 if local else rng.choice(SPEEDS)
    user = SYSOP if local else rng.choice(USERS)
    stamp = f"12-{day:02d}-1996 {hour:02d}:{minute:02d}"
    lines.append(f"Call Number {call_no} at {speed} baud on {stamp}")
    if not local and rng.random() < 0.05:
        lines.append(f"  Incorrect password given by {user}")
        if rng.random() < 0.5:
            lines.append("  Logged off")
            return
    if not local and rng.random() < 0.07:
        user = f"{rng.choice('ABCDEFGH')}. {rng.choice(['Newman', 'Fresh', 'Young'])}"
        lines.append(f"  NEW USER added: {user} from {rng.choice(CITIES)}")
    lines.append(f"  {user} logged on")
    for _ in range(rng.randint(1, 6)):
        lines.append(activity(rng))
    if rng.random() < 0.08:
        lines.append("  Loss of carrier")
    else:
        end = hour * 60 + minute + rng.randint(5, 40)
        lines.append(f"  Logged off at {end // 60 % 24:02d}:{end % 60:02d}")


def activity(rng):
    kind = rng.random()
    if kind < 0.25:
        return f"  Read Bulletin #{rng.randint(1, 9)}"
    if kind < 0.30:
        return f"  Read Door Bulletin for {rng.choice(DOORS)}"
    if kind < 0.45:
        return f"  Executed door {rng.choice(DOORS)}"
    if kind < 0.58:
        return f"  Entered message #{rng.randint(100, 999)} in conference {rng.randint(1, 5)}"
    if kind < 0.74:
        return f"  Downloaded {rng.choice(FILES)} (Zmodem)"
    if kind < 0.80:
        return f"  Uploaded file {rng.choice(UPLOADS)} (Zmodem)"
    if kind < 0.84:
        return "  Requested chat with the SysOp"
    return f"  Searched files for \"{rng.choice(['DOOM', 'ZIP', 'MODEM', 'GIF'])}\""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "bbs", "CALLERS.LOG")
    rng = random.Random(1996)
    lines = []
    call_no = 1203
    for day in range(1, 22):
        times = sorted((rng.randint(0, 23), rng.randint(0, 59)) for _ in range(rng.randint(2, 4)))
        for hour, minute in times:
            call_no += 1
            session(rng, call_no, day, hour, minute, lines)
    with open(out, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp437"))


if __name__ == "__main__":
    main()
