# awk -f awk_counts.awk FILE: the 23 counters of the caller-log scan in one
# pass, all 24 texts tested on every line with index(), the two exclusions
# as the scan makes them; prints "Name value" per counter. Lines are
# LF-separated for awk: a log with CR LF ends and no other CR, LF or Ctrl-Z
# has the same lines as the scan sees.
{
  if (index($0, "Call Number")) calls++
  local = index($0, "at 0 baud")
  if (local) locals++
  if (!local && index($0, "Read Bulletin")) bulletins++
  if (index($0, "Read Door Bull")) bulletins++
  if (index($0, "NEW USER added")) newusers++
  if (index($0, "at 2400") && !index($0, "at 24000")) b2400++
  if (index($0, "at 4800")) b4800++
  if (index($0, "at 7200")) b7200++
  if (index($0, "at 9600")) b9600++
  if (index($0, "at 12000")) b12000++
  if (index($0, "at 14400")) b14400++
  if (index($0, "at 16800")) b16800++
  if (index($0, "at 19200")) b19200++
  if (index($0, "at 21600")) b21600++
  if (index($0, "at 24000")) b24000++
  if (index($0, "at 26400")) b26400++
  if (index($0, "at 28800")) b28800++
  if (index($0, "Entered message")) messages++
  if (index($0, "Loss of carrier")) drops++
  if (index($0, "Executed door")) doors++
  if (index($0, "Requested chat")) chats++
  if (index($0, "Downloaded ")) downloads++
  if (index($0, "Uploaded fi")) uploads++
  if (index($0, "Incorrect password")) badpasswords++
}
END {
  printf "Calls %d\nBps2400 %d\nBps4800 %d\nBps7200 %d\nBps9600 %d\n", calls, b2400, b4800, b7200, b9600
  printf "Bps12000 %d\nBps14400 %d\nBps16800 %d\nBps19200 %d\n", b12000, b14400, b16800, b19200
  printf "Bps21600 %d\nBps24000 %d\nBps26400 %d\nBps28800 %d\n", b21600, b24000, b26400, b28800
  printf "Bulletins %d\nDoors %d\nMessages %d\nNewUsers %d\n", bulletins, doors, messages, newusers
  printf "LocalLogons %d\nCarrierDrops %d\nChatRequests %d\n", locals, drops, chats
  printf "Downloads %d\nUploads %d\nBadPasswords %d\n", downloads, uploads, badpasswords
}
