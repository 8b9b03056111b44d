/*
 * Tests TDocumentInfoPDF against PDF bytes built in memory, plus a few files on disk. TPdfBuilder
 * appends objects, records each one's offset in Offsets, writes classic tables or cross-reference
 * streams and returns their offsets, and Finish closes the file with a startxref to the chosen
 * section. Read feeds those bytes through TInfoMemorySource, as a file would be read. The cases
 * cover classic tables, cross-reference streams, object streams, incremental updates, string and
 * date decoding, dictionary parsing, the raw page scan, hostile input and encryption.
 */
#include "fileinfo/KelmDocumentInfoPDF.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "PdfFixtures.h"
#include "common/TempFolder.h"

using namespace pdf_fixture;

namespace {

// Reads the bytes as a file's content would be read.
std::unique_ptr<TDocumentInfoPDF> Read(const std::string& ABytes, bool AMeta = true) {
  // A false return fails the calling test, but the object is still returned so the caller can
  // check whatever was read.
  auto pdf = std::make_unique<TDocumentInfoPDF>(AMeta);
  TInfoMemorySource source(ABytes);
  EXPECT_TRUE(pdf->ReadFromSource(source));
  return pdf;
}

// Each value needs decoding: escaped parentheses, UTF-16BE hex with a BOM and a space between the
// digits, an octal PDFDocEncoding byte, an octal BOM that makes the Producer UTF-16, a date with a
// zone, and a ModDate written in hex that must be decoded before it is formatted.
const char* const kInfo =
    "<</Title (A \\(B\\)) /Author <FEFF00C4 00620063> /Subject (caf\\351)"
    " /Keywords (k1, k2) /Creator (Writer) /Producer (\\376\\377\\000H\\000i)"
    " /CreationDate (D:20200503102030+02'00') /ModDate <443A3230323130313032303330343035>>>";

// Catalog 1, Info 2, page tree 3 with three pages written in three ways.
TPdfBuilder ClassicFile(const std::string& AInfo = kInfo) {
  // Objects 4, 5 and 6 write /Type /Page with a space, with no space, and with CR LF and LF, so
  // the page scan must accept each of these forms.
  TPdfBuilder b;
  b.Object(1, "<</Type /Catalog /Pages 3 0 R>>");
  b.Object(2, AInfo);
  b.Object(3, "<</Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3>>");
  b.Object(4, "<</Type /Page /Parent 3 0 R>>");
  b.Object(5, "<</Type/Page/Parent 3 0 R>>");
  b.Object(6, "<</Type\r\n /Page\n/Parent 3 0 R>>");
  return b;
}

}  // namespace

TEST(DocumentInfoPDF, ClassicTableGivesInfoDictionaryAndPages) {
  TPdfBuilder b = ClassicFile();
  // The table lists objects 0 to 6, hence /Size 7.
  const auto pdf = Read(b.Finish(b.Table(0, 6, "/Size 7 /Root 1 0 R /Info 2 0 R")));
  // The builder writes a 1.4 header unless a version is given, as ObjectStreamFile does.
  EXPECT_EQ(pdf->PDFVersion, "1.4");
  EXPECT_EQ(pdf->PageCount, 3);
  EXPECT_EQ(pdf->RootNumber(), 1);
  EXPECT_EQ(pdf->InfoNumber(), 2);
  EXPECT_EQ(pdf->PagesNumber(), 3);
  EXPECT_EQ(pdf->MetaTitle, "A (B)");
  EXPECT_EQ(pdf->MetaAuthor, "\xC3\x84"
                             "bc");
  EXPECT_EQ(pdf->MetaSubject, "caf\xC3\xA9");
  EXPECT_EQ(pdf->MetaKeywords, "k1, k2");
  EXPECT_EQ(pdf->MetaApplication, "Writer");
  EXPECT_EQ(pdf->MetaCreatedWith, "Hi");
  EXPECT_EQ(pdf->MetaCreated, "2020-05-03 10:20:30");
  EXPECT_EQ(pdf->MetaModified, "2021-01-02 03:04:05");
  // The date is a day count from 1899-12-30 plus the fraction of the day. 2020-01-01 is day 43831,
  // and January to April 2020 add 121 days and May 1 to May 3 add 2 more, giving 43954. 10:20:30
  // is 37230 of 86400 seconds. The +02'00' zone is not applied.
  EXPECT_DOUBLE_EQ(pdf->MetaCreatedAsDateTime(), 43954.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0);
  // Object 0 is the free head of the list; every entry keeps its offset and kind.
  ASSERT_EQ(pdf->XRefTable().size(), 7u);
  EXPECT_EQ(pdf->XRefTable().at(0).Kind, 'f');
  // Free entries keep their generation as written; 65535 is the number the builder writes for
  // object 0.
  EXPECT_EQ(pdf->XRefTable().at(0).Generation, 65535);
  EXPECT_EQ(pdf->XRefTable().at(2).Kind, 'n');
  EXPECT_EQ(pdf->XRefTable().at(2).Offset, static_cast<int64_t>(b.Offsets[2]));
}

TEST(DocumentInfoPDF, OnlyThePageCountWithoutMetaInfo) {
  TPdfBuilder b = ClassicFile();
  // With meta reading off the cross-reference is never read, so the version, the metadata and the
  // table stay empty and only the page scan fills PageCount.
  const auto pdf = Read(b.Finish(b.Table(0, 6, "/Size 7 /Root 1 0 R /Info 2 0 R")), false);
  EXPECT_EQ(pdf->PageCount, 3);
  EXPECT_EQ(pdf->PDFVersion, "");
  EXPECT_EQ(pdf->MetaTitle, "");
  EXPECT_TRUE(pdf->XRefTable().empty());
}

TEST(DocumentInfoPDF, TinyAndForeignFilesGiveTrueAndNothing) {
  const struct {
    std::string bytes;
    int32_t pages;
  } cases[] = {
      {"%PDF-1.7\n/Type/Page\n", 1},  // 20 bytes: counted, nothing else read
      {"%PDF-", 0},
      {"", 0},
      {std::string(4000, 'x') + "startxref\n12\n%%EOF\n", 0},
      {"%PDF-1.4\nstartxref\n999999999\n%%EOF\nstartxref\n-5\n%%EOF\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    const auto pdf = Read(c.bytes);
    EXPECT_EQ(pdf->PageCount, c.pages);
    // The version is expected only for %PDF files of at least 35 bytes. The last case is exactly
    // 35 bytes (9 + 10 + 10 + 6), while the 20-byte first case gets none.
    EXPECT_EQ(pdf->PDFVersion, c.bytes.size() >= 35 && c.bytes.starts_with("%PDF") ? "1.4" : "");
    EXPECT_EQ(pdf->MetaTitle, "");
    EXPECT_EQ(pdf->MetaCreated, "");
  }
}

TEST(DocumentInfoPDF, MissingFileIsFalseAndFileNameIsKept) {
  TTempFolder folder;
  TDocumentInfoPDF pdf;
  // Both a missing path and a folder give false. The same object then reads a real file, so a
  // failed read does not spoil it for later use.
  EXPECT_FALSE(pdf.ReadFromFile(folder / "none.pdf"));
  EXPECT_FALSE(pdf.ReadFromFile(folder.Path()));
  TPdfBuilder b = ClassicFile();
  WriteBytes(folder / "a.pdf", b.Finish(b.Table(0, 6, "/Size 7 /Root 1 0 R /Info 2 0 R")));
  EXPECT_TRUE(pdf.ReadFromFile(folder / "a.pdf"));
  EXPECT_EQ(pdf.FileName, folder / "a.pdf");
  EXPECT_EQ(pdf.MetaTitle, "A (B)");
}

TEST(DocumentInfoPDF, DatesFromInfoAndXMP) {
  const std::string xmp =
      "<?xpacket begin=\"\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF>\n"
      "<rdf:Description rdf:about=\"\">\n"
      " <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">XMP title</rdf:li></rdf:Alt></dc:title>\n"
      " <dc:creator><rdf:Seq><rdf:li>Ann &amp; Bob</rdf:li></rdf:Seq></dc:creator>\n"
      " <xmp:CreateDate>2020-05-03T10:20:30+02:00</xmp:CreateDate>\n"
      " <pdf:Producer>XMP producer</pdf:Producer>\n"
      "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  // The same file is built without and with the XMP stream that the catalog names through
  // /Metadata.
  for (bool withXMP : {false, true}) {
    SCOPED_TRACE(withXMP);
    TPdfBuilder b;
    b.Object(1, withXMP ? "<</Type /Catalog /Metadata 3 0 R /Pages 4 0 R>>"
                        : "<</Type /Catalog /Pages 4 0 R>>");
    b.Object(2, "<</Title (Info title) /ModDate (D:20210102)>>");
    b.Stream(3, "/Type /Metadata /Subtype /XML", xmp);
    b.Object(4, "<</Type /Pages /Kids [] /Count 0>>");
    const auto pdf = Read(b.Finish(b.Table(0, 4, "/Size 5 /Root 1 0 R /Info 2 0 R")));
    // The XMP also has a title, but it does not replace the Info one.
    EXPECT_EQ(pdf->MetaTitle, "Info title");  // the dictionary wins
    // The Info ModDate holds only a date, so the time becomes 00:00:00.
    EXPECT_EQ(pdf->MetaModified, "2021-01-02 00:00:00");
    if (withXMP) {
      EXPECT_EQ(pdf->MetadataNumber(), 3);
      EXPECT_EQ(pdf->MetaCreated, "2020-05-03 10:20:30");
      // These come from the XMP alone, which fills fields the Info dictionary lacks; "&amp;" is
      // turned back into "&".
      EXPECT_EQ(pdf->MetaAuthor, "Ann & Bob");
      EXPECT_EQ(pdf->MetaCreatedWith, "XMP producer");
      EXPECT_GT(pdf->MetaCreatedAsDateTime(), 43954.0);
    } else {
      // Without a creation date anywhere, the reader gives the no-date text and 0.0 as the day
      // number.
      EXPECT_EQ(pdf->MetaCreated, "0000-00-00 00:00:00");
      EXPECT_EQ(pdf->MetaCreatedAsDateTime(), 0.0);
      EXPECT_EQ(pdf->MetaAuthor, "");
    }
  }
}

TEST(DocumentInfoPDF, IncrementalUpdateKeepsTheNewestEntryAndOlderInfo) {
  TPdfBuilder b;
  b.Object(1, "<</Type /Catalog>>");
  b.Object(2, "<</Title (Old)>>");
  b.Object(3, "<</Title (Three)>>");
  // The first section lists objects 0 to 3. Object 2 is then written again at a new offset, and a
  // second section lists only object 2, points back to the first through /Prev and has no /Info,
  // so Info must come from the older trailer.
  const uint64_t first = b.Table(0, 3, "/Size 4 /Root 1 0 R /Info 2 0 R");
  b.Bytes += "startxref\n" + std::to_string(first) + "\n%%EOF\n";
  const uint64_t oldTwo = b.Offsets[2];
  b.Object(2, "<</Title (New)>>");
  const auto pdf = Read(b.Finish(b.Table(2, 2, "/Size 4 /Root 1 0 R /Prev " + std::to_string(first))));
  EXPECT_EQ(pdf->InfoNumber(), 2);
  EXPECT_EQ(pdf->MetaTitle, "New");
  // Object 2 takes the newest section's offset, and object 3, listed only in the older section,
  // keeps its offset.
  EXPECT_NE(pdf->XRefTable().at(2).Offset, static_cast<int64_t>(oldTwo));
  EXPECT_EQ(pdf->XRefTable().at(3).Offset, static_cast<int64_t>(b.Offsets[3]));
}

TEST(DocumentInfoPDF, TableLinesAndObjectLookups) {
  // A bad entry line is skipped and the next valid one takes its number; object 5
  // is never filled.
  TPdfBuilder b;
  b.Object(1, "<</Type /Catalog>>");
  b.Object(2, "<</Title (Two)>>");
  const uint64_t at = b.Bytes.size();
  // The subsection "1 2" has three lines. The middle one holds an x and is skipped, so the third
  // line fills object 2. Subsection "6 1" then gives object 6 the same offset as object 2.
  b.Bytes += "xref\n1 2\n" + Padded(b.Offsets[1], 10) + " 00000 n \n00000000x9 00000 n \n" +
             Padded(b.Offsets[2], 10) + " 00000 n \n6 1\n" + Padded(b.Offsets[2], 10) +
             " 00000 n \ntrailer\n<</Size 7/Root 1 0 R/Info 2 0 R>>\n";
  const std::string bytes = b.Finish(at);
  auto pdf = Read(bytes);
  // Objects 1, 2 and 6 are listed, while XRefTableLength follows the trailer's /Size 7.
  EXPECT_EQ(pdf->XRefTable().size(), 3u);
  EXPECT_EQ(pdf->XRefTable().at(2).Offset, static_cast<int64_t>(b.Offsets[2]));
  EXPECT_EQ(pdf->XRefTableLength(), 7);
  TInfoMemorySource source(bytes);
  EXPECT_EQ(pdf->ReadObject(source, 1), "<</Type /Catalog>>");
  EXPECT_EQ(pdf->ReadObject(source, 6), "<</Title (Two)>>");
  // Object 0 and object 5 are not listed, -1 and 7 lie outside the table, and 1000000 is far past
  // /Size; all of them give empty text.
  for (int32_t n : {0, -1, 5, 7, 1000000})
    EXPECT_EQ(pdf->ReadObject(source, n), "") << n;
}

TEST(DocumentInfoPDF, TrailerPiecesAndNumberLists) {
  // The keys come with and without spaces and line breaks. /Prev is larger than 32 bits, and
  // /Columns and /Predictor sit inside the nested /DecodeParms dictionary.
  const TXRefTrailer t = TDocumentInfoPDF::ParseTrailer(
      "/Size 12/Root 1 0 R\n/Info 7 0 R /Prev 123456789012 /W [1 3 2] /Index[3 2 10 1]"
      "/DecodeParms<</Columns 6/Predictor 12>>/Length 99/Info 8 0 R");
  EXPECT_EQ(t.Size, 12);
  EXPECT_EQ(t.Root, 1);
  EXPECT_EQ(t.Info, 8);  // the last one wins
  EXPECT_EQ(t.Prev, 123456789012);
  EXPECT_EQ(t.W, (TIntArray{1, 3, 2}));
  EXPECT_EQ(t.Index, (TIntArray{3, 2, 10, 1}));
  EXPECT_EQ(t.Columns, 6);
  EXPECT_EQ(t.Predictor, 12);
  EXPECT_EQ(t.Length, 99);
  // The minus sign is not read, so "-12" gives 12. A missing number, a start past the end and a
  // number too large to hold all give 0.
  EXPECT_EQ(TDocumentInfoPDF::ReadNumberAfter("Info -12 0 R", 5), 12);
  EXPECT_EQ(TDocumentInfoPDF::ReadNumberAfter("Info R", 5), 0);
  EXPECT_EQ(TDocumentInfoPDF::ReadNumberAfter("Info", 9), 0);
  EXPECT_EQ(TDocumentInfoPDF::ReadNumberAfter("Size 99999999999999999999", 5), 0);
}

TEST(DocumentInfoPDF, KeysAfterValuesOfEveryKind) {
  const struct {
    const char* dict;
    const char* title;
  } cases[] = {
      {"<</Trapped /False /Title (X)>>", "X"},
      {"<</Pages 3 /Title (X)>>", "X"},
      {"<</Real -1.5 /Title (X)>>", "X"},
      {"<</Ref 12 0 R /Title (X)>>", "X"},
      {"<</Bool true /Null null /Title (X)>>", "X"},
      {"<</Rect [0 [1 (] /Title (no))] <</A (B)>>] /Title (X)>>", "X"},
      {"<</D <</Title (Inner) /E <<>> /F <41>>> /Title (X)>>", "X"},
      {"<</Name/Value/Title(X)>>", "X"},
      {"<</Key\t/V\f/Title\r(X)>>", "X"},
      {"<< % a comment /Title (No)\n/Title (X)>>", "X"},
      {"<</Title /Name /Author (X)>>", ""},
      {"<</Title>>", ""},
      {"<</A [1 2 /Title (X)>>", ""},  // an unended array holds the rest
      {"<</Title (X)>> /Title (Y)", "X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dict);
    // The title must be found after values of each kind: names, integers, reals, references,
    // booleans, null, nested arrays and dictionaries, and strings holding ], /Title or >>. Values
    // may also be run together with no whitespace, split by tab, form feed or CR, or followed by a
    // comment that runs to the line end. A name as the Title value gives no title, and text after
    // the closing >> is not read.
    EXPECT_EQ(TDocumentInfoPDF::ParseDictionaryText(c.dict).GetValueByKey("Title", ""), c.title);
  }
  // A repeated key adds a second pair; lookups find the first.
  const TKeyValueArrayObj pairs = TDocumentInfoPDF::ParseDictionaryText("<< /Title (One) /Title (Two) >>");
  EXPECT_EQ(pairs.Count(), 2);
  EXPECT_EQ(pairs.GetValueByKey("Title", ""), "One");
}

TEST(DocumentInfoPDF, StringsAndDates) {
  const struct {
    const char* in;
    const char* out;
  } strings[] = {
      {"<FEFF0048>", "H"},
      {"<FFFE4800>", "H"},
      {"<feff 00e9\n0041>", "\xC3\xA9"
                            "A"},
      {"<48656>", "He`"},
      {"<c3a9>", "\xC3\xA9"},  // unmarked bytes are UTF-8
      {"<e9>", "\xC3\xA9"},    // or, when they are not, PDFDocEncoding
      {"<80e9>", "\xE2\x80\xA2\xC3\xA9"},
      {"<18>", "\xCB\x98"},
      {"(\\200 \\223 \\204 \\205 \\237 \\240 \\255 \\377)",
       "\xE2\x80\xA2 \xEF\xAC\x81 \xE2\x80\x94 \xE2\x80\x93 \xC2\x9F \xE2\x82\xAC \xC2\xAD \xC3\xBF"},
      {"(\\030\\031\\032\\033\\034\\035\\036\\037\\027)",
       "\xCB\x98\xCB\x87\xCB\x86\xCB\x99\xCB\x9D\xCB\x9B\xCB\x9A\xCB\x9C\x17"},
      {"(\\201\\202\\203\\206\\207\\210\\211\\212\\213\\214\\215\\216\\217\\220\\221\\222\\224)",
       "\xE2\x80\xA0\xE2\x80\xA1\xE2\x80\xA6\xC6\x92\xE2\x81\x84\xE2\x80\xB9\xE2\x80\xBA"
       "\xE2\x88\x92\xE2\x80\xB0\xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x98\xE2\x80\x99"
       "\xE2\x80\x9A\xE2\x84\xA2\xEF\xAC\x82"},
      {"(a\\(b\\))", "a(b)"},
      {"(caf\\351)", "caf\xC3\xA9"},
      {"(\\376\\377\\000H\\000\\351)", "H\xC3\xA9"},
      {"(x\\n\\r\\t\\b\\f\\\\y)", "x\n\r\t\b\f\\y"},
      {"(one \\\r\ntwo \\\nthree)", "one two three"},
      {"(\\0533\\q)", "+3q"},
      {"(caf\xE9)", "caf\xC3\xA9"},
      {"plain", "plain"},
      {"(", "("},
  };
  for (const auto& c : strings) EXPECT_EQ(TDocumentInfoPDF::DecodeString(c.in), c.out) << c.in;
  const struct {
    const char* in;
    const char* out;
  } dates[] = {
      {"D:20200503102030+02'00'", "2020-05-03 10:20:30"},
      {"D:20200503102030Z", "2020-05-03 10:20:30"},
      {"20200503", "2020-05-03 00:00:00"},
      {"", "0000-00-00 00:00:00"},
      {"D:2020x", ""},
  };
  for (const auto& c : dates) EXPECT_EQ(TDocumentInfoPDF::FormatDate(c.in), c.out) << c.in;
}

namespace {

// Catalog 1, Info 2, page 3, object 10 and the cross-reference stream 11 with
// the given dictionary entries and data.
std::string StreamFile(const std::string& ADict, const std::function<std::string(TPdfBuilder&)>& AData,
                       TPdfBuilder& b) {
  // The objects are written before AData runs, so the data can use their offsets from b.Offsets. b
  // is the caller's builder, so the test can still read those offsets once the file is made.
  b.Object(1, "<</Type /Catalog>>");
  b.Object(2, "<</Title (Streamed)>>");
  b.Object(3, "<</Type /Page>>");
  b.Object(10, "<</Title (Ten)>>");
  const std::string data = AData(b);
  const uint64_t at = b.Stream(11, "/Type /XRef /Size 12 /Root 1 0 R /Info 2 0 R " + ADict, data);
  return b.Finish(at);
}

}  // namespace

TEST(DocumentInfoPDF, CrossReferenceStreamRows) {
  const auto upRows = [](TPdfBuilder& b) {
    // Row121 writes a 1-, 2- and 1-byte row to match /W [1 2 1], which makes 4 columns. PredictUp
    // applies the PNG Up predictor that /Predictor 12 undoes. The rows are the free head 0,
    // objects 1 to 3 at their offsets, and object 4 as entry 4 of stream 9.
    return Deflate(PredictUp({Row121(0, 0, 255), Row121(1, b.Offsets[1], 0),
                              Row121(1, b.Offsets[2], 0), Row121(1, b.Offsets[3], 0),
                              Row121(2, 9, 4)}));
  };
  {
    SCOPED_TRACE("Index [0 5], Predictor 12");
    TPdfBuilder b;
    const auto pdf = Read(StreamFile(
        "/W [1 2 1] /Index [0 5] /Filter /FlateDecode /DecodeParms <</Columns 4 /Predictor 12>>",
        upRows, b));
    EXPECT_EQ(pdf->MetaTitle, "Streamed");
    EXPECT_EQ(pdf->RootNumber(), 1);
    ASSERT_EQ(pdf->XRefTable().size(), 5u);  // 1, 2, 3 "x", 4 "c" and 11 "n"
    // Rows of type 1 get kind 'x', rows of type 2 get 'c' with the stream's number and index, and
    // the free row of object 0 is not kept.
    EXPECT_EQ(pdf->XRefTable().at(2).Kind, 'x');
    EXPECT_EQ(pdf->XRefTable().at(2).Offset, static_cast<int64_t>(b.Offsets[2]));
    EXPECT_EQ(pdf->XRefTable().at(4).Kind, 'c');
    EXPECT_EQ(pdf->XRefTable().at(4).StreamNumber, 9);
    EXPECT_EQ(pdf->XRefTable().at(4).StreamIndex, 4);
  }
  {
    SCOPED_TRACE("Index [3 2 10 1]");
    TPdfBuilder b;
    const auto pdf = Read(StreamFile(
        "/W [1 2 1] /Index [3 2 10 1] /Filter /FlateDecode /DecodeParms <</Predictor 12>>",
        [](TPdfBuilder& b) {
          return Deflate(PredictUp({Row121(1, b.Offsets[1], 0), Row121(1, b.Offsets[2], 0),
                                    Row121(1, b.Offsets[10], 0)}));
        },
        b));
    EXPECT_EQ(pdf->XRefTable().size(), 4u);
    EXPECT_EQ(pdf->XRefTable().at(3).Offset, static_cast<int64_t>(b.Offsets[1]));
    EXPECT_EQ(pdf->XRefTable().at(10).Offset, static_cast<int64_t>(b.Offsets[10]));
    EXPECT_EQ(pdf->XRefTable().count(11), 1u);  // the stream object itself
  }
  {
    SCOPED_TRACE("Predictor 0: only the stream object");
    TPdfBuilder b;
    // Without a predictor the Up-predicted bytes are not undone, so no row is taken. Root and Info
    // still come from the stream's dictionary.
    const auto pdf = Read(StreamFile("/W [1 2 1] /Index [0 5] /Filter /FlateDecode", upRows, b));
    ASSERT_EQ(pdf->XRefTable().size(), 1u);
    EXPECT_EQ(pdf->XRefTable().at(11).Kind, 'n');
    EXPECT_EQ(pdf->RootNumber(), 1);
    EXPECT_EQ(pdf->InfoNumber(), 2);
  }
  // Two widths, four widths and a 9-byte field each give up on the rows; only the stream's own
  // entry is left.
  for (const char* w : {"/W [1 2]", "/W [1 2 1 1]", "/W [1 9 1]"}) {
    SCOPED_TRACE(w);
    TPdfBuilder b;
    const auto pdf = Read(StreamFile(
        std::string(w) + " /Index [0 5] /Filter /FlateDecode /DecodeParms <</Predictor 12>>",
        upRows, b));
    EXPECT_EQ(pdf->XRefTable().size(), 1u);
  }
}

namespace {

// Catalog, Info, page tree and three pages compressed in object stream 4 (with
// an indirect /Length in object 9), listed by the cross-reference stream 8, so
// that the raw page scan finds nothing.
std::string ObjectStreamFile(const std::string& AFilter, bool APack = true) {
  // The data of the object stream is built first, so its size can be written as object 9 before
  // the object stream refers to it as its /Length.
  TPdfBuilder b("1.5");
  size_t first = 0;
  const std::string objects = ObjectStreamData(
      {{1, "<</Type /Catalog /Pages 3 0 R>>"},
       {2, "<</Title (Packed) /Author <FEFF0041> /CreationDate (D:20240229235959)>>"},
       {3, "<</Type /Pages /Kids [5 0 R 6 0 R 7 0 R] /Count 3>>"},
       {5, "<</Type /Pages /Parent 3 0 R>>"},
       {6, "<</Type /Pages /Parent 3 0 R>>"},
       {7, "<</Type /Pages /Parent 3 0 R>>"}},
      first);
  const std::string data = APack ? Deflate(objects) : objects;
  b.Object(9, std::to_string(data.size()));
  b.Object(4, "<</Type /ObjStm /N 6 /First " + std::to_string(first) + AFilter +
                  " /Length 9 0 R>>\nstream\r\n" + data + "\nendstream");
  // The rows, one per object 0 to 9: the free head; objects 1 to 3 in stream 4 at entries 0 to 2;
  // object 4 itself; objects 5 to 7 at entries 3 to 5; then object 8, whose offset is the current
  // end, because the cross-reference stream is written next; and object 9.
  std::vector<std::string> rows = {Row121(0, 0, 255)};
  for (int n : {1, 2, 3}) rows.push_back(Row121(2, 4, n - 1));
  rows.push_back(Row121(1, b.Offsets[4], 0));
  for (int n : {5, 6, 7}) rows.push_back(Row121(2, 4, n - 2));
  rows.push_back(Row121(1, b.Bytes.size(), 0));
  rows.push_back(Row121(1, b.Offsets[9], 0));
  const uint64_t at = b.Stream(8,
                               "/Type /XRef /Size 10 /Root 1 0 R /Info 2 0 R /W [1 2 1]"
                               " /Filter /FlateDecode /DecodeParms <</Columns 4/Predictor 12>>",
                               Deflate(PredictUp(rows)));
  return b.Finish(at);
}

}  // namespace

TEST(DocumentInfoPDF, ObjectStreamsGiveMetadataAndThePageTreeCount) {
  const struct {
    const char* filter;
    bool pack;
    bool read;
  } cases[] = {
      {" /Filter /FlateDecode", true, true},
      {" /Filter [ /FlateDecode ]", true, true},
      {"", false, true},
      {" /Filter /LZWDecode", true, false},
      {" /Filter [/ASCII85Decode /FlateDecode]", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    const std::string bytes = ObjectStreamFile(c.filter, c.pack);
    const auto pdf = Read(bytes);
    // The 3 comes from /Count of the page tree inside the object stream.
    EXPECT_EQ(pdf->PageCount, c.read ? 3 : 0);
    EXPECT_EQ(pdf->MetaTitle, c.read ? "Packed" : "");
    EXPECT_EQ(pdf->MetaAuthor, c.read ? "A" : "");
    EXPECT_EQ(pdf->MetaCreated, c.read ? "2024-02-29 23:59:59" : "");
    // The table is read even when the object stream cannot be.
    EXPECT_EQ(pdf->XRefTable().at(5).Kind, 'c');
    // Without meta information the raw count stands.
    EXPECT_EQ(Read(bytes, false)->PageCount, 0);
  }
}

TEST(DocumentInfoPDF, ObjectStreamLimits) {
  // Header offsets outside the data, /N beyond the limit, a /First past the end
  // and an object stream listed as compressed itself all give nothing.
  const std::string good = ObjectStreamFile(" /Filter /FlateDecode");
  const auto edit = [&](const std::string& AFrom, const std::string& ATo) {
    std::string bytes = good;
    const size_t at = bytes.find(AFrom);
    EXPECT_NE(at, std::string::npos) << AFrom;
    if (at != std::string::npos) bytes.replace(at, AFrom.size(), ATo);
    return bytes;
  };
  // "/First " becomes "/First 9", which puts a 9 in front of the real number and moves /First far
  // past the data. "9 0 X" is no reference, so the stream has no usable length.
  for (const std::string& bytes :
       {edit("/N 6", "/N 0"), edit("/N 6", "/N 70000"), edit("/First ", "/First 9"),
        edit("/Length 9 0 R", "/Length 9 0 X")}) {
    const auto pdf = Read(bytes);
    EXPECT_EQ(pdf->MetaTitle, "");
    EXPECT_EQ(pdf->PageCount, 0);
  }
  // A stream of fewer objects than /N keeps the ones it has.
  EXPECT_EQ(Read(edit("/N 6", "/N 7"))->MetaTitle, "Packed");
}

namespace {

// Sections that each define one object and name the previous section through
// /Prev; the oldest names none, or with ALoop the newest.
std::string PrevChain(int ACount, bool ALoop) {
  // Each section defines object i+1 with title "Ti", and each trailer names object 1 as Info, so a
  // full walk gives the title T0. /Prev is padded to 10 digits so the loop edit below keeps every
  // later offset in place.
  TPdfBuilder b;
  std::vector<uint64_t> at;
  for (int i = 0; i < ACount; ++i) {
    b.Object(i + 1, "<</Title (T" + std::to_string(i) + ")>>");
    const uint64_t prev = i > 0 ? at.back() : 0;
    at.push_back(b.Bytes.size());
    b.Bytes += "xref\n" + std::to_string(i + 1) + " 1\n" + Padded(b.Offsets[i + 1], 10) +
               " 00000 n \ntrailer\n<</Info 1 0 R /Prev " + Padded(prev, 10) + ">>\n";
  }
  if (ALoop) {
    // The oldest section names the newest one.
    const size_t pos = b.Bytes.find("/Prev ", at[0]) + 6;
    b.Bytes.replace(pos, 10, Padded(at.back(), 10));
  }
  return b.Finish(at.back());
}

}  // namespace

TEST(DocumentInfoPDF, HostileCrossReferencesEndQuickly) {
  {
    SCOPED_TRACE("a /Prev loop");
    const auto pdf = Read(PrevChain(3, true));
    // All three sections are read once each, and the walk stops when it comes back to the newest.
    EXPECT_EQ(pdf->XRefTable().size(), 3u);
    EXPECT_EQ(pdf->MetaTitle, "T0");
  }
  {
    SCOPED_TRACE("a self loop");
    TPdfBuilder b;
    b.Object(1, "<</Title (Self)>>");
    const uint64_t at = b.Bytes.size();
    // The single section's /Prev names its own offset.
    b.Table(0, 1, "/Info 1 0 R /Prev " + std::to_string(at));
    EXPECT_EQ(Read(b.Finish(at))->MetaTitle, "Self");
  }
  {
    SCOPED_TRACE("a chain of 100,000 sections stops after 1,024");
    const auto pdf = Read(PrevChain(100000, false));
    // Each section adds one object, so the table's size equals the number of sections read.
    EXPECT_EQ(pdf->XRefTable().size(), static_cast<size_t>(TDocumentInfoPDF::kMaxSections));
  }
  {
    SCOPED_TRACE("a huge subsection number");
    TPdfBuilder b;
    b.Object(1, "<</Title (Huge)>>");
    const uint64_t at = b.Bytes.size();
    // The two entries of the subsection at 2000000000 are dropped. The one entry at 8388607 is
    // kept and is the Info object.
    b.Bytes += "xref\n2000000000 2\n" + Padded(b.Offsets[1], 10) + " 00000 n \n" +
               Padded(b.Offsets[1], 10) + " 00000 n \n8388607 1\n" + Padded(b.Offsets[1], 10) +
               " 00000 n \ntrailer\n<</Info 8388607 0 R>>\n";
    const auto pdf = Read(b.Finish(at));
    EXPECT_EQ(pdf->XRefTable().size(), 1u);
    EXPECT_EQ(pdf->MetaTitle, "Huge");
  }
  {
    SCOPED_TRACE("a huge /Index count");
    TPdfBuilder b;
    const auto pdf = Read(StreamFile(
        "/W [1 2 1] /Index [1 2147483647 5 2147483647] /Filter /FlateDecode"
        " /DecodeParms <</Predictor 12>>",
        [](TPdfBuilder& b) {
          // Only two rows exist, so only objects 1 and 2 are filled, plus the stream's own entry,
          // despite counts near the int32 limit.
          return Deflate(PredictUp({Row121(1, b.Offsets[1], 0), Row121(1, b.Offsets[2], 0)}));
        },
        b));
    EXPECT_EQ(pdf->XRefTable().size(), 3u);
    EXPECT_EQ(pdf->MetaTitle, "Streamed");
  }
  {
    SCOPED_TRACE("an inflate bomb");
    TPdfBuilder b;
    const auto pdf = Read(StreamFile(
        "/W [1 2 1] /Index [0 5] /Filter /FlateDecode /DecodeParms <</Predictor 12>>",
        [](TPdfBuilder&) { return Deflate(std::string((16u << 20) + 5, '\2')); }, b));
    EXPECT_EQ(pdf->XRefTable().size(), 1u);
    EXPECT_EQ(pdf->InfoNumber(), 2);
  }
  {
    SCOPED_TRACE("a /Length past the end");
    TPdfBuilder b;
    b.Object(1, "<</Type /Page>>");
    const uint64_t at = b.Object(2, "<</Type /XRef /W [1 2 1] /Length 999999>>\nstream\nxx\nendstream");
    TInfoMemorySource source(b.Finish(at));
    TDocumentInfoPDF pdf;
    // The read throws, yet PageCount is already 1, since the page scan runs before the
    // cross-reference is read.
    EXPECT_THROW(pdf.ReadFromSource(source), EInfoReadError);
    EXPECT_EQ(pdf.PageCount, 1);
  }
}

TEST(DocumentInfoPDF, PageScanAcrossBlockBoundaries) {
  // Marks placed so that one straddles each possible cut of the 1 MiB blocks;
  // the file's count equals the count over the whole text.
  TTempFolder folder;
  for (size_t shift = 0; shift < 16; ++shift) {
    // A 3 MiB file has a mark at each of the 1 MiB and 2 MiB cuts. It starts at block - shift, so
    // for shifts 1 to 15 the cut falls inside the mark, or after it once the mark is shorter than
    // the shift. The three marks rotate with the shift, and "/Type/Pages" must not count.
    std::string bytes(3u << 20, 'x');
    size_t expected = 0;
    for (size_t block : {1u << 20, 2u << 20}) {
      const std::string mark = shift % 3 == 0 ? "/Type /Page " : shift % 3 == 1 ? "/Type/Pages" : "/Type\n\n\n/Page>";
      bytes.replace(block - shift, mark.size(), mark);
      expected += mark == "/Type/Pages" ? 0 : 1;
    }
    SCOPED_TRACE(shift);
    // The whole text and the file read in blocks must give the same count.
    EXPECT_EQ(TDocumentInfoPDF::CountPagesInText(bytes), static_cast<int32_t>(expected));
    WriteBytes(folder / "scan.pdf", bytes);
    TDocumentInfoPDF pdf(false);
    ASSERT_TRUE(pdf.ReadFromFile(folder / "scan.pdf"));
    EXPECT_EQ(pdf.PageCount, static_cast<int32_t>(expected));
  }
}

TEST(DocumentInfoPDF, FilesFromTheWild) {
  // The outside judges read the same files in the judge tests.
  for (const TWildPdf& c : WildPdfs()) {
    SCOPED_TRACE(c.name);
    const auto pdf = Read(c.bytes);
    EXPECT_EQ(pdf->MetaTitle, c.title);
    EXPECT_EQ(pdf->MetaAuthor, c.author);
    EXPECT_EQ(pdf->MetaSubject, c.subject);
    EXPECT_EQ(pdf->PageCount, c.pages);
  }
}

TEST(DocumentInfoPDF, PageTreeCountOnlyWhenDirectAndPositive) {
  // Three pages and a stray fourth page object the tree does not name.
  const struct {
    const char* count;
    int32_t pages;
  } cases[] = {
      {"3", 3}, {"-3", 4}, {"3.0", 4}, {"0", 4}, {"99999999999", 4},
      // A reference is looked up once; the scan counts when it leads to no count.
      {"12 0 R", 3}, {"13 0 R", 4}, {"14 0 R", 4}, {"15 0 R", 4}, {"16 0 R", 4}, {"99 0 R", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    TPdfBuilder b = PagedFile(3, "<</Title (T)>>");
    b.Object(3, "<</Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count " + std::string(c.count) + ">>");
    b.Object(7, PageBody(3));
    b.Object(12, "3");
    b.Object(13, "12 0 R");
    b.Object(14, "-3");
    b.Object(15, "3 % pages");
    b.Object(16, "0");
    EXPECT_EQ(Read(b.Finish(b.Table(0, 16, "/Size 17 /Root 1 0 R /Info 2 0 R")))->PageCount,
              c.pages);
  }
  // An object without "endobj" is everything read from it on, not a count.
  TPdfBuilder b = PagedFile(3, "<</Title (T)>>");
  b.Object(3, "<</Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 12 0 R>>");
  b.Object(7, PageBody(3));
  const uint64_t table = b.Table(0, 11, "/Size 13 /Root 1 0 R /Info 2 0 R");
  // The text of object 12 has no endobj, so it runs to the end of the file and is not read as a
  // count.
  b.Bytes += "12 0 obj 3 ";
  b.Offsets[12] = table;
  EXPECT_EQ(Read(b.Finish(table))->PageCount, 4);
}

TEST(DocumentInfoPDF, LiteralStringsEndAtTheirBalancingParenthesis) {
  const struct {
    const char* dict;
    const char* title;
    const char* author;
  } cases[] = {
      {"<</Title (a (b) c) /Author (A)>>", "a (b) c", "A"},
      {"<</Title (a \\( b) /Author (A)>>", "a ( b", "A"},
      {"<</Title (a \\) b) /Author (A)>>", "a ) b", "A"},
      {"<</Title (a\\\\) /Author (A)>>", "a\\", "A"},
      {"<</Title (a > b) /Author <41>>>", "a > b", "A"},
      {"<</Title <4129> /Author (A)>>", "A)", "A"},
      {"<</Title (never closed /Author (A)>>", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dict);
    const TKeyValueArrayObj pairs = TDocumentInfoPDF::ParseDictionaryText(c.dict);
    EXPECT_EQ(pairs.GetValueByKey("Title", ""), c.title);
    EXPECT_EQ(pairs.GetValueByKey("Author", ""), c.author);
  }
}

TEST(DocumentInfoPDF, EncryptedFilesShowNoCiphertext) {
  // Made by qpdf with AES-128 and an empty user password from a file whose Info
  // names "Secret title" and "Secret author" and whose uncompressed XMP names
  // "Clear title"; the second keeps the XMP in clear (/EncryptMetadata false).
  // pdfinfo decrypts and counts 2 pages in each.
  const struct {
    const char* file;
    const char* title;
  } files[] = {
      {"/fileinfo/encrypted-aes128.pdf", ""},
      {"/fileinfo/encrypted-aes128-clear-xmp.pdf", "Clear title"},
  };
  // Neither file shows its Info values or its creation date. Only the file with clear XMP shows a
  // title, taken from that XMP.
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    TDocumentInfoPDF pdf;
    ASSERT_TRUE(pdf.ReadFromFile(std::string(QUENDEL_TEST_DATA) + f.file));
    EXPECT_TRUE(pdf.Encrypted());
    EXPECT_EQ(pdf.PageCount, 2);
    EXPECT_EQ(pdf.PDFVersion, "1.6");
    EXPECT_EQ(pdf.MetaTitle, f.title);
    EXPECT_EQ(pdf.MetaAuthor, "");
    EXPECT_EQ(pdf.MetaCreated, "");
  }

  // Hand-built: the encryption dictionary by reference or in the trailer, named
  // by the newest or an older trailer.
  const std::string xmp =
      "<x:xmpmeta><dc:title>Xmp</dc:title><dc:creator>Xa</dc:creator></x:xmpmeta>";
  const struct {
    const char* name;
    std::string encrypt;  // object 9
    std::string trailer;  // added to the first trailer
    std::string update;   // added to the update's trailer; no update when empty
    bool encrypted;
    const char* title;
    const char* author;
  } cases[] = {
      {"plain", "<</Filter /Standard>>", "", "", false, "Info", "Ann"},
      // The metadata stream is encrypted unless the dictionary says otherwise.
      {"by reference", "<</Filter /Standard /V 4>>", " /Encrypt 9 0 R", "", true, "", ""},
      {"metadata encrypted", "<</Filter /Standard /EncryptMetadata true>>", " /Encrypt 9 0 R", "",
       true, "", ""},
      {"metadata in clear", "<</Filter /Standard /EncryptMetadata  false>>", " /Encrypt 9 0 R", "",
       true, "Xmp", "Xa"},
      {"in the trailer", "", " /Encrypt <</Filter /Standard /V 2>>", "", true, "", ""},
      {"in the trailer, metadata in clear", "",
       " /Encrypt<</Filter /Standard /EncryptMetadata false>>", "", true, "Xmp", "Xa"},
      {"named by the update", "<</Filter /Standard /EncryptMetadata false>>", "",
       " /Encrypt 9 0 R", true, "Xmp", "Xa"},
      {"named by the older trailer", "<</Filter /Standard /EncryptMetadata false>>",
       " /Encrypt 9 0 R", " /ID [<00><00>]", true, "Xmp", "Xa"},
      {"EncryptMetadata alone", "", " /EncryptMetadata false", "", false, "Info", "Ann"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPdfBuilder b;
    b.Object(1, "<</Type /Catalog /Pages 3 0 R /Metadata 8 0 R>>");
    b.Object(2, "<</Title (Info) /Author (Ann)>>");
    b.Object(3, "<</Type /Pages /Kids [4 0 R] /Count 1>>");
    b.Object(4, PageBody(0));
    b.Stream(8, "/Type /Metadata /Subtype /XML", xmp);
    if (!c.encrypt.empty()) b.Object(9, c.encrypt);
    // Object 9 may be absent; /Size 10 and the table over 0 to 9 stay the same either way.
    const uint64_t first = b.Table(0, 9, "/Size 10 /Root 1 0 R /Info 2 0 R" + c.trailer);
    std::string bytes = b.Finish(first);
    if (!c.update.empty())
      bytes = AppendUpdate(b, first, 10, {{4, PageBody(0, " /Rotate 90")}}, c.update);
    const auto pdf = Read(bytes);
    EXPECT_EQ(pdf->Encrypted(), c.encrypted);
    // Each case has one page, whether or not it is encrypted.
    EXPECT_EQ(pdf->PageCount, 1);
    EXPECT_EQ(pdf->MetaTitle, c.title);
    EXPECT_EQ(pdf->MetaAuthor, c.author);
  }
}
