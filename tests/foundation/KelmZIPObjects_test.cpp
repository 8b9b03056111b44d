/*
 * Exercises the archive writer and extractor on real files in a temporary folder. Archives built
 * from a file list are checked with the external unzip and Python zipfile tools and then read back
 * entry by entry. Further cases cover which entry is stored uncompressed, files skipped because
 * they are missing or lie outside the base folder, the cap on inflated size, failures on
 * unwritable targets and unreadable archives, and a replace that keeps the old archive until the
 * new one is complete.
 */
#include "foundation/KelmZIPObjects.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "common/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class ZipTest : public TempFolderTest {};

// Deterministic pseudo-random bytes: each char is the top byte of a linear congruential state
// derived from seed. The data hardly compresses, and one seed always gives the same content.
std::string Bytes(size_t size, unsigned seed) {
  std::string s(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

}  // namespace

TEST_F(ZipTest, ArchivePassesOutsideCheckersAndReadsBack) {
  const std::string mimetype = "application/vnd.oasis.opendocument.text";
  const std::string binary = Bytes(70000, 1);
  const std::string text(5000, 'a');
  // The entries are incompressible binary data, a run of one letter, a 1024-byte file and an empty
  // file; names are stored relative to the common folder doc/.
  const TStrArray files = {Write("doc/mimetype", mimetype), Write("doc/content.xml", text),
                           Write("doc/Pictures/p.bin", binary),
                           Write("doc/exact.txt", std::string(1024, 'e')),
                           Write("doc/empty.txt", "")};
  TZipperFilelist zipper(files, P("out.odt"));
  EXPECT_EQ(zipper.BaseFolder(), P("doc") + "/");
  // With this switch the first listed file is stored without compression, which the mimetype-first
  // layout checked below depends on.
  zipper.StoreFirstUncompressed = true;
  ASSERT_TRUE(zipper.CreateZip());

  EXPECT_NE(RunCommand("/usr/bin/unzip -t " + P("out.odt")).find("No errors detected"),
            std::string::npos);
  // The script checks CRCs and lists the method of each non-empty entry (0 stored, 8 deflated). It
  // also reads the first local header, where bytes 26 to 29 hold the name and extra-field lengths
  // and the name follows, so mimetype must come first with no extra field.
  const std::string script =
      "import zipfile,struct,sys\n"
      "z=zipfile.ZipFile(sys.argv[1])\n"
      "print(z.testzip())\n"
      "print(','.join('%s:%d'%(i.filename,i.compress_type) for i in z.infolist() if i.file_size))\n"
      "h=open(sys.argv[1],'rb').read(38)\n"
      "print(struct.unpack('<HH',h[26:30]), h[30:38])\n";
  Write("check.py", script);
  // empty.txt is absent from the second line because only entries with a non-zero size are
  // printed.
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + P("check.py") + " " + P("out.odt")),
            "None\n"
            "mimetype:0,content.xml:8,Pictures/p.bin:8,exact.txt:8\n"
            "(8, 0) b'mimetype'\n"
            "rc=0");

  TZipFileExtractor extractor(P("out.odt"));
  EXPECT_EQ(extractor.ExtractFileAsString("mimetype"), mimetype);
  EXPECT_EQ(extractor.ExtractFileAsString("content.xml"), text);
  EXPECT_EQ(extractor.ExtractFileAsString("Pictures/p.bin"), binary);
  EXPECT_EQ(extractor.ExtractFileAsString("exact.txt"), std::string(1024, 'e'));
  EXPECT_EQ(extractor.ExtractFileAsString("empty.txt"), "");
  // Lookups match names exactly: a different case, or a NUL and more bytes after a real name,
  // finds nothing and yields an empty string.
  EXPECT_EQ(extractor.ExtractFileAsString("Mimetype"), "");
  EXPECT_EQ(extractor.ExtractFileAsString("pictures/p.bin"), "");
  EXPECT_EQ(extractor.ExtractFileAsString(std::string("mimetype\0x", 10)), "");

  // An existing archive is left alone.
  const std::string before = Read(P("out.odt"));
  // CreateZip will not overwrite an existing target; it returns false and leaves the bytes
  // unchanged.
  EXPECT_FALSE(TZipperFilelist(files, P("out.odt")).CreateZip());
  EXPECT_EQ(Read(P("out.odt")), before);
}

TEST_F(ZipTest, SwitchOffCompressesAllAndMissingFilesAreSkipped) {
  const TStrArray files = {P("doc/gone.txt"), Write("doc/a.txt", std::string(300, 'x')),
                           Write("doc/b.txt", std::string(300, 'b'))};
  TZipperFilelist plain(files, P("plain.zip"));
  EXPECT_TRUE(plain.CreateZip());
  TZipperFilelist stored(files, P("stored.zip"));
  stored.StoreFirstUncompressed = true;
  EXPECT_TRUE(stored.CreateZip());
  Write("list_types.py",
        "import zipfile,sys\n"
        "for a in sys.argv[1:]: print([(i.filename,i.compress_type) for i in "
        "zipfile.ZipFile(a).infolist()])\n");
  // Without the switch every entry is deflated. With it only the first entry actually packed is
  // stored, so the missing gone.txt does not take the stored slot.
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + P("list_types.py") + " " + P("plain.zip") + " " +
                       P("stored.zip")),
            "[('a.txt', 8), ('b.txt', 8)]\n[('a.txt', 0), ('b.txt', 8)]\nrc=0");

  // Nothing to pack still gives a valid, empty archive.
  TZipperFilelist none({}, P("none.zip"));
  EXPECT_TRUE(none.CreateZip());
  EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"import zipfile; z=zipfile.ZipFile('" + P("none.zip") +
                       "'); print(z.testzip(), z.namelist())\""),
            "None []\nrc=0");
}

TEST_F(ZipTest, FilesOutsideTheBaseFolderAreNotStored) {
  const std::string base = P("doc/");
  // The base folder also occurs inside this path, but not at its start.
  const std::string nested = Write("x" + P("doc/inner.txt"), "nested");
  const TStrArray files = {Write("doc/word/document.xml", "<w/>"), Write("elsewhere.txt", "e"),
                           nested, P("doc/../elsewhere.txt"), Write("doc/z.txt", "z")};
  TZipperFilelist zipper(files, P("out.zip"));
  zipper.SetBaseFolder(P("doc"));
  EXPECT_EQ(zipper.BaseFolder(), base);
  EXPECT_FALSE(zipper.CreateZip());
  EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"import zipfile; print(zipfile.ZipFile('" +
                       P("out.zip") + "').namelist())\""),
            "['word/document.xml', 'z.txt']\nrc=0");
}

TEST_F(ZipTest, InflationIsCapped) {
  const std::string big(100000, 'z');
  TZipperFilelist zipper({Write("d/big.txt", big), Write("d/small.txt", "s")}, P("cap.zip"));
  ASSERT_TRUE(zipper.CreateZip());
  TZipFileExtractor extractor(P("cap.zip"));
  // The cap counts inflated bytes: 99999 is one short of the 100000-byte entry and throws, while
  // an equal cap passes.
  EXPECT_THROW(extractor.ExtractFileAsString("big.txt", 99999), EZipError);
  EXPECT_EQ(extractor.ExtractFileAsString("big.txt", 100000), big);
  EXPECT_EQ(extractor.ExtractFileAsString("small.txt", 1), "s");

  // Headers that understate the size change nothing: the bytes inflated count.
  std::string archive = Read(P("cap.zip"));
  // Writes a little-endian 10 into the four bytes at the offset. Offset 22 of a local header and
  // offset 24 of a central directory header hold the uncompressed size, so both records now claim
  // 10 bytes.
  const auto patch = [&](size_t at) {
    for (int i = 0; i < 4; ++i) archive[at + i] = i == 0 ? 10 : 0;
  };
  patch(22);  // uncompressed size in the first local header
  const size_t central = archive.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  patch(central + 24);
  std::ofstream(P("lying.zip"), std::ios::binary) << archive;
  // Both headers claim 10 bytes, below the 1000 limit, yet extraction still throws once the real
  // inflated data passes 1000 bytes.
  EXPECT_THROW(TZipFileExtractor(P("lying.zip")).ExtractFileAsString("big.txt", 1000), EZipError);

  // The default limit is 16 MiB.
  const std::string huge((16u << 20) + 1, '\0');
  TZipperFilelist bomb({Write("e/huge.bin", huge)}, P("bomb.zip"));
  ASSERT_TRUE(bomb.CreateZip());
  fs::remove(P("e/huge.bin"));
  // One byte over 16 MiB throws under the default cap; raising the cap to 17 MiB returns all of
  // the data.
  EXPECT_THROW(TZipFileExtractor(P("bomb.zip")).ExtractFileAsString("huge.bin"), EZipError);
  EXPECT_EQ(TZipFileExtractor(P("bomb.zip")).ExtractFileAsString("huge.bin", 17u << 20).size(),
            huge.size());
}

TEST_F(ZipTest, LargestLimitMeansNoLimit) {
  TZipperFilelist zipper({Write("d/a.txt", "abc")}, P("any.zip"));
  ASSERT_TRUE(zipper.CreateZip());
  EXPECT_EQ(TZipFileExtractor(P("any.zip")).ExtractFileAsString("a.txt", UINT64_MAX), "abc");
}

TEST_F(ZipTest, FailedWritesRaise) {
  const std::string file = Write("d/a.txt", "a");
  // An unwritable target throws for a non-empty and an empty list alike, and no folder is created
  // along the way.
  EXPECT_THROW(TZipperFilelist({file}, P("no/such/folder/a.zip")).CreateZip(), EZipError);
  EXPECT_THROW(TZipperFilelist({}, P("no/such/folder/b.zip")).CreateZip(), EZipError);
  EXPECT_FALSE(fs::exists(P("no")));
}

TEST_F(ZipTest, UnreadableArchivesRaise) {
  // A missing file and a file with no archive structure both throw by the time an extraction is
  // attempted.
  EXPECT_THROW(TZipFileExtractor(P("missing.zip")).ExtractFileAsString("a"), EZipError);
  Write("junk.zip", "this is not an archive at all, but long enough to look for one");
  EXPECT_THROW(TZipFileExtractor(P("junk.zip")).ExtractFileAsString("a"), EZipError);
}

TEST_F(ZipTest, ReplacingKeepsTheOldArchiveUntilTheNewOneIsComplete) {
  const std::string target = Write("out.zip", "old");
  ::chmod(target.c_str(), 0604);
  const std::string first = Write("doc/mimetype", "application/x-test");
  const std::string big = Write("doc/big.bin", Bytes(100000, 7));
  // The missing third file is skipped, yet ReplaceZip still returns true.
  TZipperFilelist zipper({first, big, P("doc/missing")}, target);
  zipper.StoreFirstUncompressed = true;
  ASSERT_TRUE(zipper.ReplaceZip());
  EXPECT_EQ(FileMode(target), 0604u);
  Write("entries.py",
        "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\n"
        "print(z.testzip(), [(i.filename, i.compress_type) for i in z.infolist()])\n");
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + P("entries.py") + " " + target),
            "None [('mimetype', 0), ('big.bin', 8)]\nrc=0");
  EXPECT_EQ(TZipFileExtractor(target).ExtractFileAsString("big.bin"), Read(big));
  const std::string complete = Read(target);

  // Writing fails half-way: raised, the old archive stays, no stray file.
  EXPECT_THROW(WithFileSizeLimit(50000, [&] { return zipper.ReplaceZip(); }), EZipError);
  EXPECT_EQ(Read(target), complete);
  // Exactly three entries remain in the root (out.zip, doc and entries.py), so no partial archive
  // was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 3);

  // Nothing to pack replaces the target with an empty archive; a file outside
  // the base folder is left out and reported.
  EXPECT_TRUE(TZipperFilelist({}, target).ReplaceZip());
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + P("entries.py") + " " + target), "None []\nrc=0");
  TZipperFilelist outside({first, Write("elsewhere.txt", "e")}, target);
  // Returning false does not stop the replace: the target is rewritten and holds the in-folder
  // file under its relative name.
  EXPECT_FALSE(outside.ReplaceZip());
  EXPECT_EQ(TZipFileExtractor(target).ExtractFileAsString("mimetype"), "application/x-test");
  EXPECT_THROW(TZipperFilelist({first}, P("doc")).ReplaceZip(), EZipError);  // a folder
}
