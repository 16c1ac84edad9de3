#!/usr/bin/env python3
"""py_counts.py FILE: the 23 counters of the caller-log scan as a plain
Python loop makes them, all 24 texts tested with `in` on every line, the two
exclusions as the scan makes them; prints "Name value" per counter. Lines are
LF-separated here; a log with CR LF ends and no other CR, LF or Ctrl-Z has
the same lines as the scan sees."""
import sys

TEXTS = [("Calls", b"Call Number"), ("Bps4800", b"at 4800"), ("Bps7200", b"at 7200"),
         ("Bps9600", b"at 9600"), ("Bps12000", b"at 12000"), ("Bps14400", b"at 14400"),
         ("Bps16800", b"at 16800"), ("Bps19200", b"at 19200"), ("Bps21600", b"at 21600"),
         ("Bps24000", b"at 24000"), ("Bps26400", b"at 26400"), ("Bps28800", b"at 28800"),
         ("Doors", b"Executed door"), ("Messages", b"Entered message"),
         ("NewUsers", b"NEW USER added"), ("CarrierDrops", b"Loss of carrier"),
         ("ChatRequests", b"Requested chat"), ("Downloads", b"Downloaded "),
         ("Uploads", b"Uploaded fi"), ("BadPasswords", b"Incorrect password")]


def main():
    counts = dict.fromkeys([name for name, _ in TEXTS] +
                           ["Bps2400", "Bulletins", "LocalLogons"], 0)
    with open(sys.argv[1], "rb") as log:
        for line in log:
            for name, text in TEXTS:
                if text in line:
                    counts[name] += 1
            local = b"at 0 baud" in line
            counts["LocalLogons"] += local
            counts["Bulletins"] += (not local and b"Read Bulletin" in line) + (b"Read Door Bull" in line)
            counts["Bps2400"] += b"at 2400" in line and b"at 24000" not in line
    for name, value in counts.items():
        print(name, value)


if __name__ == "__main__":
    main()
