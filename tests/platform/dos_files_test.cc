/*
 * Checks DosFile, which handles raw bytes, TextWriter, which buffers text with CR LF line ends,
 * and the probe FileExists. The calls on the two classes return 0 or a DOS error number, so the
 * tests compare that number first and then read the file back under its host name. Names pass
 * through ToRead or ToReplace before they reach a call. Create starts a replacement that takes
 * effect at Close, so new contents are compared only after Close.
 */
#include "dos_files.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "found.h"
#include "temp_dir.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::EntryCount;
using test::ReadFile;
using test::WriteFile;

class DosFilesTest : public ::testing::Test {
 protected:
  // Relative names in the tests land in this scratch current directory.
  test::ScopedTempDir dir_;
};

TEST_F(DosFilesTest, FileExistsOpensForReadingAndWriting) {
  test::WriteFile("plain.txt", "data");
  test::WriteFile("locked.txt", "data");
  test::MakeReadOnly("locked.txt");
  fs::create_directory("folder");
  EXPECT_TRUE(FileExists(test::ToRead("plain.txt")));
  EXPECT_TRUE(FileExists(test::ToRead("PLAIN.TXT")));
  EXPECT_EQ(test::ReadFile("plain.txt"), "data");
  // The probe opens for writing as well as reading, so a read-only file counts as absent although
  // it is there.
  EXPECT_FALSE(FileExists(test::ToRead("locked.txt")));
  EXPECT_FALSE(FileExists(test::ToRead("folder")));
  EXPECT_FALSE(FileExists(test::ToRead("missing.txt")));
  EXPECT_FALSE(FileExists(test::ToRead("")));
}

TEST_F(DosFilesTest, OperationsOnAFileNotOpenGive103) {
  DosFile file;
  char bytes[4];
  std::size_t got = 0;
  std::uint64_t size = 0;
  EXPECT_EQ(file.Close(), 103);
  EXPECT_EQ(file.Seek(0), 103);
  EXPECT_EQ(file.Size(&size), 103);
  EXPECT_EQ(file.Read(bytes, 4, &got), 103);
  EXPECT_EQ(file.ReadExact(bytes, 4), 103);
  EXPECT_EQ(file.WriteAll("ab", 2), 103);
  ASSERT_EQ(file.Create(test::ToReplace("once.dat")), 0);
  EXPECT_EQ(file.Close(), 0);
  // The first Close ended the open state, so the object is back to answering 103.
  EXPECT_EQ(file.Close(), 103);
  EXPECT_EQ(file.WriteAll("ab", 2), 103);

  TextWriter writer;
  EXPECT_EQ(writer.Write("x"), 103);
  EXPECT_EQ(writer.WriteLn("x"), 103);
  EXPECT_EQ(writer.Close(), 103);
}

TEST_F(DosFilesTest, ReadExactOfMoreThanTheFileHoldsGives100) {
  // One byte short of the 1536-byte record: a partial record is error 100, not a short success.
  WriteFile("short.cfg", std::string(1535, 'a'));
  WriteFile("full.cfg", std::string(1535, 'a') + "z");
  std::string record(1536, '\0');
  DosFile file;
  ASSERT_EQ(file.OpenRead(test::ToRead("short.cfg")), 0);
  EXPECT_EQ(file.ReadExact(record.data(), record.size()), 100);

  // The same object is opened again with no Close between, even after a failed read.
  ASSERT_EQ(file.OpenRead(test::ToRead("FULL.CFG")), 0);
  EXPECT_EQ(file.ReadExact(record.data(), record.size()), 0);
  EXPECT_EQ(record.back(), 'z');
  // Starts at 99 so that the 0 below must come from Read, for which the end of the file is no
  // error.
  std::size_t got = 99;
  EXPECT_EQ(file.Read(record.data(), 1, &got), 0);
  EXPECT_EQ(got, 0u);
}

TEST_F(DosFilesTest, OpenReadWriteChangesBytesInPlace) {
  WriteFile("KSUMMA.CFG", "0123456789");
  DosFile file;
  ASSERT_EQ(file.OpenReadWrite(test::ToRead("ksumma.cfg")), 0);
  std::uint64_t size = 0;
  EXPECT_EQ(file.Size(&size), 0);
  EXPECT_EQ(size, 10u);
  // Writing "ab" at offset 2 replaces the "2" and "3" and leaves the length at 10.
  EXPECT_EQ(file.Seek(2), 0);
  EXPECT_EQ(file.WriteAll("ab", 2), 0);
  std::string head(3, '\0');
  EXPECT_EQ(file.Seek(0), 0);
  EXPECT_EQ(file.ReadExact(head.data(), 3), 0);
  EXPECT_EQ(head, "01a");
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(ReadFile("KSUMMA.CFG"), "01ab456789");
}

TEST_F(DosFilesTest, OnlyTheFirst79CharactersOfANameCount) {
  fs::create_directory("sub");
  const std::string stem(71, 'n');
  // 4 characters of "sub\" and 71 of the stem and 4 of ".ANS" make exactly 79.
  const std::string name = "sub\\" + stem + ".ANS";
  ASSERT_EQ(name.size(), 79u);
  TextWriter writer;
  // The tail holds a backslash, so if it counted, the name would point into a directory that does
  // not exist.
  ASSERT_EQ(writer.Create(test::ToReplace(name + "IGNORED\\MORE")), 0);
  EXPECT_EQ(writer.WriteLn("x"), 0);
  EXPECT_EQ(writer.Close(), 0);
  EXPECT_EQ(ReadFile("sub/" + stem + ".ANS"), "x\r\n");
  EXPECT_EQ(EntryCount("sub"), 1);
}

TEST_F(DosFilesTest, TextWriterWritesCrLfLinesByteForByte) {
  TextWriter writer;
  ASSERT_EQ(writer.Create(test::ToReplace("out.asc")), 0);
  EXPECT_EQ(writer.WriteLn("@CLS@"), 0);
  EXPECT_EQ(writer.Write("\x1B[0;1;34m\xC4\xB1"), 0);
  // Ends the line that Write began; the WriteLn("") after it adds an empty line, and the last
  // Write gets no line end from Close.
  EXPECT_EQ(writer.WriteLn(), 0);
  EXPECT_EQ(writer.WriteLn(""), 0);
  EXPECT_EQ(writer.Write("@PAUSE@"), 0);
  EXPECT_EQ(writer.Close(), 0);
  EXPECT_EQ(ReadFile("out.asc"), "@CLS@\r\n\x1B[0;1;34m\xC4\xB1\r\n\r\n@PAUSE@");
}

TEST_F(DosFilesTest, TextWriterKeepsOrderAcrossFlushes) {
  TextWriter writer;
  ASSERT_EQ(writer.Create(test::ToReplace("big.asc")), 0);
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    std::string line = "Line " + std::to_string(i);
    ASSERT_EQ(writer.WriteLn(line), 0);
    expected += line + "\r\n";
  }
  // A single piece larger than the buffer must still land after the lines already waiting in it.
  const std::string huge(3 * TextWriter::kBufferSize, 'h');
  EXPECT_EQ(writer.Write(huge), 0);
  EXPECT_EQ(writer.WriteLn("end"), 0);
  expected += huge + "end\r\n";
  EXPECT_EQ(writer.Close(), 0);
  EXPECT_EQ(ReadFile("big.asc"), expected);
}

// The old file, of any case, stays as it was until the new one is whole,
// and keeps its name.
TEST_F(DosFilesTest, ATextFileReplacesTheOldOneOnlyWhenClosed) {
  for (const char* existing : {"BULLETIN.ANS", "bulletin.ans", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(existing ? existing : "none");
    test::ScopedTempDir scratch;
    if (existing) WriteFile(existing, "old");
    TextWriter out;
    ASSERT_EQ(out.Create(test::ToReplace("BULLETIN.ANS")), 0);
    ASSERT_EQ(out.WriteLn("new"), 0);
    // With the 5 bytes of "new\r\n" this is more than the buffer holds, so bytes have to leave it
    // before Close, and still the old file must not change.
    ASSERT_EQ(out.Write(std::string(TextWriter::kBufferSize, 'x')), 0);
    if (existing) {
      EXPECT_EQ(ReadFile(existing), "old");
    }
    ASSERT_EQ(out.Close(), 0);
    EXPECT_EQ(ReadFile(existing ? existing : "BULLETIN.ANS"),
              "new\r\n" + std::string(TextWriter::kBufferSize, 'x'));
    // One entry means that neither a temporary file nor a second spelling of the name is left.
    EXPECT_EQ(EntryCount(scratch.path()), 1);
  }
}

}  // namespace
}  // namespace ks
