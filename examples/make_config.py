#!/usr/bin/env python3
"""Writes examples/bbs/KSUMMA.CFG: one 1536-byte record of six 256-byte
slots, each a length byte and up to 255 code page 437 bytes.

The paths are relative, so the example runs from whatever folder it is
copied to: the caller log is read from the current directory and the two
bulletins are written there too.

Usage: examples/make_config.py [output]   (default: examples/bbs/KSUMMA.CFG)
"""
import os
import sys

FIELDS = [
    b"Configuration File for KSUMMA \x9d By Vardel",  # IdText, as ksummcfg writes it
    b"Dale Harmon",  # SysOpName
    b"The Lighthouse BBS",  # BbsName
    b".",  # LogDir
    b"BULLETIN.ANS",  # AnsiFile
    b"BULLETIN.ASC",  # AsciiFile
]


def slot(value):
    if len(value) > 255:
        raise ValueError("a slot holds at most 255 bytes")
    return bytes([len(value)]) + value + bytes(255 - len(value))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "bbs", "KSUMMA.CFG")
    record = b"".join(slot(f) for f in FIELDS)
    assert len(record) == 1536
    with open(out, "wb") as f:
        f.write(record)


if __name__ == "__main__":
    main()
