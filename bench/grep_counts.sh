#!/bin/sh
# grep_counts.sh FILE: counts the lines of FILE that hold each of the 24
# texts of the caller-log scan, one `grep -c -F` run per text, and prints
# "count<TAB>text" per text in the order of the scan's tests.
# grep_counts.sh --both FILE: the lines that hold both "at 0 baud" and
# "Read Bulletin", where the second does not count (for checking only).
# Lines are LF-separated for grep; a log with CR LF ends and no other CR, LF
# or Ctrl-Z has the same lines as the scan sees.
set -eu
export LC_ALL=C
if [ "$1" = --both ]; then
  grep -F "at 0 baud" "$2" | grep -c -F "Read Bulletin" || true
  exit 0
fi
file=$1
for text in "Call Number" "at 0 baud" "Read Bulletin" "Read Door Bull" "NEW USER added" \
    "at 2400" "at 4800" "at 7200" "at 9600" "at 12000" "at 14400" "at 16800" "at 19200" \
    "at 21600" "at 24000" "at 26400" "at 28800" "Entered message" "Loss of carrier" \
    "Executed door" "Requested chat" "Downloaded " "Uploaded fi" "Incorrect password"; do
  printf '%s\t%s\n' "$(grep -c -F "$text" "$file" || true)" "$text"
done
