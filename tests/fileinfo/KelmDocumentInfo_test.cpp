/*
 * Tests for TDocumentInfo::ReadFromFile, which reads metadata from RTF, PDF, DOC, DOCX, ODT, EPUB
 * and HTML files into public fields such as MetaTitle, PageCount, Format and Error. Each test
 * writes a file into the fixture's temporary folder, either as raw bytes or as a ZIP package built
 * from named entries. It then reads that file into the fixture's single info object and checks the
 * fields. Several reads in one test reuse that object, so the expectations also show that each
 * read drops values left by the previous file. A known extension picks the reader; otherwise the
 * content decides, and a file that no reader accepts gives false with Format difUnknow.
 */
#include "fileinfo/KelmDocumentInfo.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "DocFixtures.h"
#include "PdfFixtures.h"
#include "common/TempFolder.h"

namespace {

// Adds a package writer and one TDocumentInfo that every read in a test shares.
class DocumentInfo : public TempFolderTest {
 protected:
  // A package of the entries (name to bytes) written as the ZIP file ARel.
  std::string Package(const std::string& ARel, const std::map<std::string, std::string>& AEntries) {
    // The returned value goes straight to ReadFromFile, so a package's extension picks its reader
    // just as a name passed to Write does.
    return doc_fixture::WritePackage(P(ARel), AEntries);
  }

  // Never reset by the fixture, so a later read that expects an empty field shows that
  // ReadFromFile clears the field itself.
  TDocumentInfo info;
};

// Holds a font table, an information group with every field the RTF reader maps, and a body after
// the group; several \'e9 escapes in the subject need the code page to decode. \nofcharsws is the
// count with spaces and \nofchars the count without; \edmins is in minutes.
const char* const kRTFInfo =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
    "{\\info\r\n{\\title My Title}\r\n{\\author Ann Author}{\\doccomm A comment}"
    "{\\keywords k1 k2}{\\subject \\'e9t\\'e9}\r\n"
    "{\\creatim\\yr2020\\mo5\\dy3\\hr10\\min20}{\\revtim\\yr2021\\mo1\\dy2\\hr3\\min4}"
    "{\\version3}{\\nofpages2}{\\nofwords17}{\\nofcharsws120}{\\nofchars100}{\\edmins90}"
    "{\\vern57443}}\r\n\\pard Body text\\par}";

}  // namespace

TEST_F(DocumentInfo, RTFInformationGroup) {
  ASSERT_TRUE(info.ReadFromFile(Write("a.rtf", kRTFInfo)));
  EXPECT_EQ(info.Format, difRTF);
  EXPECT_EQ(info.MetaTitle, "My Title");
  EXPECT_EQ(info.MetaAuthor, "Ann Author");
  EXPECT_EQ(info.MetaDescription, "A comment");
  EXPECT_EQ(info.MetaKeywords, "k1 k2");
  EXPECT_EQ(info.MetaSubject, "\xC3\xA9t\xC3\xA9");  // in the default code page 1252
  // Dates are not built from their parts: the control words inside \creatim stay as written,
  // without the leading backslash.
  EXPECT_EQ(info.MetaCreated, "yr2020\\mo5\\dy3\\hr10\\min20");
  EXPECT_EQ(info.MetaModified, "yr2021\\mo1\\dy2\\hr3\\min4");
  EXPECT_EQ(info.Revision, 3);
  EXPECT_EQ(info.PageCount, 2);
  EXPECT_EQ(info.WordCount, 17);
  EXPECT_EQ(info.CharCountWithSpaces, 120);
  EXPECT_EQ(info.CharCountWithoutSpaces, 100);
  // \edmins90 is 90 minutes, and 90 × 60 = 5400 seconds.
  EXPECT_EQ(info.EditingTime, 5400);
  EXPECT_EQ(info.Error, "");
}

TEST_F(DocumentInfo, RTFEdgeCases) {
  // Without an information group the first "}}" ends the font table: nothing.
  ASSERT_TRUE(info.ReadFromFile(Write("none.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\title X}}")));
  // The \title sits after the font table's closing braces and outside any \info group, so it is
  // ignored, yet the read still returns true.
  EXPECT_EQ(info.MetaTitle, "");
  EXPECT_EQ(info.PageCount, 0);
  // Numbers past 32 bits and minutes past 35 million seconds hold at the top.
  ASSERT_TRUE(info.ReadFromFile(
      Write("big.rtf", "{\\rtf1{\\info{\\nofpages99999999999999}{\\edmins99999999}}}")));
  EXPECT_EQ(info.PageCount, std::numeric_limits<int32_t>::max());
  // 99999999 minutes × 60 = 5,999,999,940 seconds, which is past 2,147,483,647, so the value is
  // clamped rather than wrapped; 35,791,395 minutes is the first count whose seconds overflow.
  EXPECT_EQ(info.EditingTime, std::numeric_limits<int32_t>::max());
  // An information group after 20 MB of pictures is beyond the prefix read;
  // one before them is found without reading them.
  const std::string pictures = "{\\pict " + std::string(20u << 20, 'a') + "}";
  ASSERT_TRUE(info.ReadFromFile(Write("late.rtf", "{\\rtf1" + pictures + "{\\info{\\title Late}}}")));
  // The read still succeeds; only the late title is lost.
  EXPECT_EQ(info.MetaTitle, "");
  ASSERT_TRUE(info.ReadFromFile(Write("early.rtf", "{\\rtf1{\\info{\\title Early}}" + pictures + "}")));
  EXPECT_EQ(info.MetaTitle, "Early");
}

TEST_F(DocumentInfo, RTFGroupsAndEscapes) {
  const struct {
    const char* name;
    std::string rtf;
    const char* title;
    const char* author;
    const char* subject;
  } cases[] = {
      // The form LibreOffice writes for fields that are not ASCII: the plain part,
      // then the Unicode part, whose "}}}" comes long before the group ends.
      {"upr",
       "{\\rtf1\\ansi\\ansicpg1252{\\info{\\title Plain}"
       "{\\upr{\\author J\\'f6rg}{\\*\\ud{\\author J\\u246\\'f6rg}}}"
       "{\\upr{\\subject Caf\\'e9 \\'96 1}{\\*\\ud{\\subject Caf\\u233\\'e9 \\u8212\\'96 1}}}"
       "{\\keywords k}{\\creatim\\yr2020\\mo5\\dy3\\hr10\\min20}{\\nofpages4}}\\pard x\\par}",
       "Plain", "J\xC3\xB6rg", "Caf\xC3\xA9 \xE2\x80\x94 1"},
      {"formatting groups", "{\\rtf1{\\info{\\title {\\i x}}{\\author A{\\b B}C}}}", "x", "ABC",
       ""},
      {"code page 1251", "{\\rtf1\\ansi\\ansicpg1251{\\info{\\title \\'cf\\'f0\\'e8}}}",
       "\xD0\x9F\xD1\x80\xD0\xB8", "", ""},
      {"unknown code page", "{\\rtf1\\ansi\\ansicpg932{\\info{\\title caf\\'e9}}}", "caf\xC3\xA9",
       "", ""},
      {"fallbacks",
       "{\\rtf1{\\info{\\title a\\u8212?b}{\\author \\uc2\\u8212??c}{\\subject \\uc0\\u8212 d}}}",
       "a\xE2\x80\x94"
       "b",
       "\xE2\x80\x94"
       "c",
       "\xE2\x80\x94"
       "d"},
      {"fallback count of the document", "{\\rtf1\\uc0{\\info{\\title \\u8212-}}}", "\xE2\x80\x94-",
       "", ""},
      {"surrogate pair", "{\\rtf1{\\info{\\title \\u-10179?\\u-8704?}}}", "\xF0\x9F\x98\x80", "",
       ""},
      {"escaped braces", "{\\rtf1{\\info{\\title a\\{b\\}c\\\\d}{\\*\\company X}{\\author Z}}}",
       "a{b}c\\d", "Z", ""},
  };
  // Formatting groups such as {\i x} add no text of their own, so A{\b B}C reads as ABC.
  // \ansicpg1251 changes how \' bytes decode. The unknown \ansicpg932 gives the same bytes for
  // \'e9 as the first test, where no code page is declared, so the reader falls back to the
  // default.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reuses the name a.rtf, so each write replaces the previous file.
    ASSERT_TRUE(info.ReadFromFile(Write("a.rtf", c.rtf)));
    EXPECT_EQ(info.MetaTitle, c.title);
    EXPECT_EQ(info.MetaAuthor, c.author);
    EXPECT_EQ(info.MetaSubject, c.subject);
  }
  ASSERT_TRUE(info.ReadFromFile(Write("a.rtf", cases[0].rtf)));
  EXPECT_EQ(info.MetaKeywords, "k");
  EXPECT_EQ(info.MetaCreated, "yr2020\\mo5\\dy3\\hr10\\min20");
  EXPECT_EQ(info.PageCount, 4);
  // An information group whose braces never balance keeps the fields it closed.
  ASSERT_TRUE(info.ReadFromFile(Write("cut.rtf", "{\\rtf1{\\info{\\title T}{\\author cut")));
  // The read still returns true; the author's group never closes, so its partial text is not kept.
  EXPECT_EQ(info.MetaTitle, "T");
  EXPECT_EQ(info.MetaAuthor, "");
}

TEST_F(DocumentInfo, ExtensionWinsAndContentDecidesOtherwise) {
  // Catalog, information dictionary and one page, with the trailer naming object 1 as root and
  // object 2 as /Info.
  pdf_fixture::TPdfBuilder b;
  b.Object(1, "<</Type /Catalog>>");
  b.Object(2, "<</Title (From PDF) /Author (P)>>");
  b.Object(3, "<</Type /Page>>");
  const std::string pdf = b.Finish(b.Table(0, 3, "/Size 4 /Root 1 0 R /Info 2 0 R"));
  const struct {
    std::string name;
    std::string bytes;
    bool result;
    TDocumentInfoFormat format;
    std::string title;
  } cases[] = {
      {"rtf.pdf", kRTFInfo, true, difPDF, ""},  // the PDF reader takes it and finds nothing
      {"pdf.xyz", pdf, true, difPDF, "From PDF"},
      {"rtf.txt", kRTFInfo, true, difRTF, "My Title"},
      {"rtf.doc", kRTFInfo, true, difDOC, ""},
      {"plain.xyz", "just some words here", false, difUnknow, ""},
      {"short.xyz", "%PDF-1.4", false, difUnknow, ""},
      {"noext", pdf, true, difPDF, "From PDF"},
  };
  // .pdf and .doc send even RTF content to their own readers, which succeed with no title. The
  // unknown extensions .xyz and .txt and a missing extension let the content choose. A bare
  // %PDF-1.4 header is not enough for the PDF reader, and plain words match no reader.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every result, false ones included, leaves Error empty, because none of these files is
    // damaged.
    EXPECT_EQ(info.ReadFromFile(Write(c.name, c.bytes)), c.result);
    EXPECT_EQ(info.Format, c.format);
    EXPECT_EQ(info.MetaTitle, c.title);
    EXPECT_EQ(info.Error, "");
    // Version and page count are checked only where the PDF reader actually found the information
    // dictionary.
    if (c.format == difPDF && !c.title.empty()) {
      EXPECT_EQ(info.PDFVersion, "1.4");
      EXPECT_EQ(info.PageCount, 1);
    }
  }
  // A missing file gives false and leaves FileName empty, unlike a damaged package, which keeps
  // its name.
  EXPECT_FALSE(info.ReadFromFile(P("missing.rtf")));
  EXPECT_EQ(info.FileName, "");
}

TEST_F(DocumentInfo, DOCXProperties) {
  // The title has blanks around it to check trimming. dcterms is never declared and created
  // carries an xsi:type attribute, yet both dates are still read.
  const std::string core =
      "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"x\" xmlns:dc=\"y\">"
      "<dc:title> Report </dc:title><dc:creator>Ann</dc:creator><dc:subject>Sub</dc:subject>"
      "<dc:description>Desc</dc:description><cp:keywords>a, b</cp:keywords>"
      "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2020-05-03T10:20:30Z</dcterms:created>"
      "<dcterms:modified>2021-01-02T03:04:05Z</dcterms:modified>"
      "<cp:lastPrinted>2022-02-02T02:02:02Z</cp:lastPrinted><cp:revision>7</cp:revision>"
      "</cp:coreProperties>";
  // TotalTime is in minutes; Characters is the count without spaces and CharactersWithSpaces the
  // count with them.
  const std::string app =
      "<Properties><TotalTime>12</TotalTime><Pages>3</Pages><Words>40</Words>"
      "<Characters>200</Characters><Application>Writer/1.0</Application>"
      "<Paragraphs>5</Paragraphs><CharactersWithSpaces>240</CharactersWithSpaces></Properties>";
  ASSERT_TRUE(info.ReadFromFile(Package("a.docx", {{"docProps/core.xml", core},
                                                    {"docProps/app.xml", app},
                                                    {"word/document.xml", "<w:document/>"}})));
  EXPECT_EQ(info.Format, difDOCX);
  EXPECT_EQ(info.MetaTitle, "Report");
  EXPECT_EQ(info.MetaAuthor, "Ann");
  EXPECT_EQ(info.MetaSubject, "Sub");
  EXPECT_EQ(info.MetaDescription, "Desc");
  EXPECT_EQ(info.MetaKeywords, "a, b");
  EXPECT_EQ(info.MetaCreated, "2020-05-03T10:20:30Z");
  EXPECT_EQ(info.MetaModified, "2021-01-02T03:04:05Z");
  EXPECT_EQ(info.MetaPrinted, "2022-02-02T02:02:02Z");
  EXPECT_EQ(info.Revision, 7);
  // 12 minutes × 60 = 720 seconds.
  EXPECT_EQ(info.EditingTime, 720);
  // The one Application value fills both MetaApplication and MetaCreatedWith.
  EXPECT_EQ(info.MetaApplication, "Writer/1.0");
  EXPECT_EQ(info.MetaCreatedWith, "Writer/1.0");
  EXPECT_EQ(info.PageCount, 3);
  EXPECT_EQ(info.ParagraphCount, 5);
  EXPECT_EQ(info.WordCount, 40);
  EXPECT_EQ(info.CharCountWithSpaces, 240);
  EXPECT_EQ(info.CharCountWithoutSpaces, 200);

  // Only app.xml is enough; neither entry gives False and the content finds nothing.
  EXPECT_TRUE(info.ReadFromFile(Package("app.docx", {{"docProps/app.xml", app}})));
  EXPECT_EQ(info.PageCount, 3);
  // A package without core.xml or app.xml fails as a DOCX, and Format is reset to difUnknow
  // instead of staying DOCX.
  EXPECT_FALSE(info.ReadFromFile(Package("bare.docx", {{"word/document.xml", "<w:document/>"}})));
  EXPECT_EQ(info.Format, difUnknow);
  // A readable package that lacks the entries sets no Error text, unlike the damaged archives
  // below.
  EXPECT_EQ(info.Error, "");
}

TEST_F(DocumentInfo, DamagedPackagesGiveTheErrorText) {
  // Each file starts with the ZIP local header signature but has no valid archive after it, so the
  // package reader fails for each extension.
  for (const char* name : {"corrupt.docx", "corrupt.odt", "corrupt.epub"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(info.ReadFromFile(Write(name, "PK\x03\x04 this is no archive at all")));
    EXPECT_TRUE(info.Error.starts_with("Error [EZipError]: ")) << info.Error;
    // Unlike a missing file, a damaged one keeps its path in FileName next to the error text.
    EXPECT_EQ(info.FileName, P(name));
  }
}

TEST_F(DocumentInfo, ODTMeta) {
  // Two keyword elements, the generator, an initial creator next to dc:creator, and a statistic
  // element whose table-count is not a number.
  const std::string meta =
      "<office:document-meta><office:meta><meta:generator>LibreOffice/7.4</meta:generator>"
      "<dc:title>Odt title</dc:title><dc:description>About</dc:description>"
      "<dc:subject>Topic</dc:subject><meta:keyword>first</meta:keyword>"
      "<meta:keyword>second</meta:keyword><meta:initial-creator>Ann</meta:initial-creator>"
      "<dc:creator>Bob</dc:creator><meta:creation-date>2020-05-03T10:20:30</meta:creation-date>"
      "<dc:date>2021-01-02T03:04:05</dc:date><meta:print-date>2022-01-01T00:00:00</meta:print-date>"
      "<dc:language>de-DE</dc:language><meta:editing-cycles>4</meta:editing-cycles>"
      "<meta:document-statistic meta:page-count=\"2\" meta:paragraph-count=\"6\" "
      "meta:word-count=\"30\" meta:character-count=\"180\" "
      "meta:non-whitespace-character-count=\"150\" meta:table-count=\"x\"/>"
      "</office:meta></office:document-meta>";
  ASSERT_TRUE(info.ReadFromFile(Package("a.odt", {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                                   {"meta.xml", meta}})));
  EXPECT_EQ(info.Format, difODT);
  EXPECT_EQ(info.MetaTitle, "Odt title");
  // Only the first meta:keyword is kept.
  EXPECT_EQ(info.MetaKeywords, "first");
  // dc:creator wins over meta:initial-creator.
  EXPECT_EQ(info.MetaAuthor, "Bob");
  EXPECT_EQ(info.MetaCreated, "2020-05-03T10:20:30");
  EXPECT_EQ(info.MetaModified, "2021-01-02T03:04:05");
  EXPECT_EQ(info.MetaPrinted, "2022-01-01T00:00:00");
  EXPECT_EQ(info.MetaApplication, "LibreOffice/7.4");
  EXPECT_EQ(info.MetaCreatedWith, "LibreOffice/7.4");
  EXPECT_EQ(info.Language, "de-DE");
  // meta:editing-cycles fills Revision.
  EXPECT_EQ(info.Revision, 4);
  EXPECT_EQ(info.PageCount, 2);
  EXPECT_EQ(info.ParagraphCount, 6);
  EXPECT_EQ(info.WordCount, 30);
  EXPECT_EQ(info.CharCountWithSpaces, 180);
  // character-count is the count with spaces and non-whitespace-character-count the count without;
  // the bad table-count does not stop these attributes from being read.
  EXPECT_EQ(info.CharCountWithoutSpaces, 150);
  // Without meta.xml the ODT read fails, even though the package has content.xml.
  EXPECT_FALSE(info.ReadFromFile(Package("nometa.odt", {{"content.xml", "<x/>"}})));
}

TEST_F(DocumentInfo, EPUBPackageDocument) {
  // other.opf is not in the package, and the path of the entry that is there uses a backslash. The
  // read succeeds only if the reader gets past the absent file and matches OEBPS\content.opf to
  // the entry OEBPS/content.opf.
  const std::string container =
      "<container><rootfiles><rootfile full-path=\"other.opf\"/>"
      "<rootfile full-path=\"OEBPS\\content.opf\" media-type=\"x\"/></rootfiles></container>";
  const auto opf = [](const std::string& AMeta) {
    return "<package><metadata><dc:title>Book</dc:title><dc:creator>Ann</dc:creator>"
           "<dc:language>en</dc:language><dc:subject>Tales</dc:subject>" +
           AMeta + "</metadata></package>";
  };
  ASSERT_TRUE(info.ReadFromFile(Package(
      "a.epub", {{"META-INF/container.xml", container},
                 {"OEBPS/content.opf",
                  opf("<meta property=\"schema:numberOfPages\">12</meta>"
                      "<meta property=\"schema:numberOfPages\">14</meta>"
                      "<description>Plain description</description>")}})));
  EXPECT_EQ(info.Format, difEPUB);
  EXPECT_EQ(info.MetaTitle, "Book");
  EXPECT_EQ(info.MetaAuthor, "Ann");
  EXPECT_EQ(info.Language, "en");
  EXPECT_EQ(info.MetaSubject, "Tales");
  // Of the two numberOfPages entries, the later one sets the count.
  EXPECT_EQ(info.PageCount, 14);
  // A <description> without the dc: prefix is used when there is no dc:description.
  EXPECT_EQ(info.MetaDescription, "Plain description");

  ASSERT_TRUE(info.ReadFromFile(
      Package("b.epub", {{"META-INF/container.xml", container},
                         {"OEBPS/content.opf",
                          opf("<dc:description>DC</dc:description><description>No</description>"
                              "<meta property=\"schema:numberOfPages\">many</meta>")}})));
  // dc:description wins even though the plain description comes after it.
  EXPECT_EQ(info.MetaDescription, "DC");
  // The text "many" is not a number, so PageCount is 0 and not the 14 from the previous read.
  EXPECT_EQ(info.PageCount, 0);
  // No package document, or one without "metadata": False.
  EXPECT_FALSE(info.ReadFromFile(Package("c.epub", {{"META-INF/container.xml", container}})));
  // A package document without a metadata element fails even when it has a dc:title.
  EXPECT_FALSE(info.ReadFromFile(Package(
      "d.epub", {{"META-INF/container.xml", container},
                 {"OEBPS/content.opf", "<package><dc:title>T</dc:title></package>"}})));
}

TEST_F(DocumentInfo, HTMLHead) {
  // All cases share lang="fr"; the author expectations fit the rule that the last author or
  // dc.creator meta sets MetaAuthor.
  const struct {
    const char* html;
    const char* title;
    const char* author;
  } cases[] = {
      {"<html lang=\"fr\"><head><title> Page </title><meta name=\"dc.creator\" content=\"DC\">"
       "<meta name=\"author\" content=\"Author\"></head><body>x</body></html>",
       "Page", "Author"},
      {"<html lang=\"fr\"><head><meta name=\"dc.creator\" content=\"DC\"></head></html>", "", "DC"},
      // Meta names in any letter case; a later element overwrites an earlier one.
      {"<html lang=\"fr\"><head><meta name=\"author\" content=\"A\">"
       "<meta name=\"dc.creator\" content=\"DC\"><meta name=\"Author\" content=\"X\"></head></html>",
       "", "X"},
      {"<html lang=\"fr\"><head><title>Tom &amp; Jerry &#8212;</title>"
       "<meta name=\"author\" content=\"R&amp;D &quot;Q&quot;\"></head></html>",
       "Tom & Jerry \u2014", "R&D \"Q\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    ASSERT_TRUE(info.ReadFromFile(Write("a.html", c.html)));
    EXPECT_EQ(info.Format, difHTML);
    // An HTML page always counts as one page.
    EXPECT_EQ(info.PageCount, 1);
    EXPECT_EQ(info.MetaTitle, c.title);
    EXPECT_EQ(info.MetaAuthor, c.author);
    EXPECT_EQ(info.Language, "fr");
  }
  ASSERT_TRUE(info.ReadFromFile(Write(
      "b.htm",
      "<html><head><meta name=\"keywords\" content=\"one\"><meta name=\"keywords\" content=\"two\">"
      "<meta name=\"description\" content=\"D\"><meta name=\"last-modified\" content=\"2020\">"
      "<meta name=\"application-name\" content=\"App\"><meta name=\"generator\" content=\"G\">"
      "<meta name=\"author\" content=\"\"></head></html>")));
  // The later keywords meta replaces the earlier one.
  EXPECT_EQ(info.MetaKeywords, "two");
  EXPECT_EQ(info.MetaDescription, "D");
  EXPECT_EQ(info.MetaModified, "2020");
  EXPECT_EQ(info.MetaApplication, "App");
  // An author meta with empty content leaves MetaAuthor empty.
  EXPECT_EQ(info.MetaAuthor, "");
  // Only the head is read when the page marks its end; without head and body
  // tags the whole page is.
  ASSERT_TRUE(info.ReadFromFile(Write(
      "c.html", "<HTML lang=\"x\"><head><title>T</title></HEAD><BODY><meta name=\"author\" "
                "content=\"In body\"><svg><title>Picture</title></svg></body></html>")));
  // The head ends at </HEAD> in any case, so the body's author meta and the title inside svg are
  // not read.
  EXPECT_EQ(info.MetaTitle, "T");
  EXPECT_EQ(info.MetaAuthor, "");
  ASSERT_TRUE(info.ReadFromFile(Write(
      "d.html", "<title>Bare</title>" + std::string(100000, 'x') +
                    "<meta name=\"author\" content=\"Late\">")));
  // Without head or body tags the whole page is scanned, so a meta more than 100000 bytes in is
  // still found.
  EXPECT_EQ(info.MetaTitle, "Bare");
  EXPECT_EQ(info.MetaAuthor, "Late");
}

TEST_F(DocumentInfo, HTMLHeadInAnyCaseAndDeclaredCodePage) {
  const std::string privet1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  // The 1251 bytes must convert to the separate UTF-8 string when a meta charset or an http-equiv
  // Content-Type declares that code page. The http-equiv case writes Charset= in mixed case.
  const struct {
    const char* name;
    std::string html;
    std::string title;
    const char* author;
    const char* language;
  } cases[] = {
      {"upper case",
       "<HTML LANG=\"de\"><HEAD><TITLE> Big </TITLE><META NAME=\"author\" CONTENT=\"Ann\">"
       "<Meta Name=\"Author\" Content=\"Bob\"></HEAD><BODY>x</BODY></HTML>",
       "Big", "Bob", "de"},
      {"meta charset",
       "<html><head><meta charset=\"windows-1251\"><title>" + privet1251 +
           "</title><meta name=\"author\" content=\"" + privet1251 + "\"></head>",
       privet, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", ""},
      {"http-equiv",
       "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
       "Charset=Windows-1251\"><TITLE>" +
           privet1251 + "</TITLE></HEAD></HTML>",
       privet, "", ""},
      {"UTF-8 despite the declaration",
       "<html><head><meta charset=\"windows-1251\"><title>" + privet + "</title></head>", privet,
       "", ""},
      {"unknown charset", "<html><head><meta charset=\"koi8-r\"><title>caf\xE9</title></head>",
       "caf\xC3\xA9", "", ""},
  };
  // Text that is already valid UTF-8 is kept despite a windows-1251 declaration. The unknown
  // koi8-r charset yields the same bytes as the RTF case with an unknown code page, so both fall
  // back to one default.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(info.ReadFromFile(Write("a.html", c.html)));
    EXPECT_EQ(info.MetaTitle, c.title);
    EXPECT_EQ(info.MetaAuthor, c.author);
    // Tag and attribute names match in any letter case, and the later META replaces the earlier
    // one. Language is empty when the html element has no lang.
    EXPECT_EQ(info.Language, c.language);
  }
}

TEST_F(DocumentInfo, HTMLNamedReferencesAndMetaNamesInAnyCase) {
  // The values python3's html.unescape gives for the same texts.
  const struct {
    // The cases mix decimal and hex numeric references, named references, unknown names such as
    // &foo;, and names in the wrong case such as &EACUTE;, which stay as written.
    const char* title;
    const char* author;
    const char* expectedTitle;
    const char* expectedAuthor;
  } cases[] = {
      {"Caf&eacute; &copy; 2024", "M&uuml;ller", "Caf\xC3\xA9 \xC2\xA9 2024", "M\xC3\xBCller"},
      // LibreOffice's HTML export begins titles so; the blank that does not
      // break is no byte up to 0x20 and stays.
      {"&nbsp;Report", "&amp;eacute;", "\xC2\xA0Report", "&eacute;"},
      {"&#8212;&mdash;&#x2014;", "&foo; &EACUTE; &Eacute;",
       "\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94", "&foo; &EACUTE; \xC3\x89"},
      {"&alpha;&le;&hearts;&euro;&thetasym;&zwnj;",
       "Tom &amp; Jerry &lt;b&gt; &quot;q&quot; &apos;a&apos;",
       "\xCE\xB1\xE2\x89\xA4\xE2\x99\xA5\xE2\x82\xAC\xCF\x91\xE2\x80\x8C",
       "Tom & Jerry <b> \"q\" 'a'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(info.ReadFromFile(Write("a.html", std::string("<html><head><title>") + c.title +
                                                      "</title><meta name=\"author\" content=\"" +
                                                      c.author + "\"></head></html>")));
    EXPECT_EQ(info.MetaTitle, c.expectedTitle);
    // &amp;eacute; decodes only once, to &eacute;, and is not decoded a second time.
    EXPECT_EQ(info.MetaAuthor, c.expectedAuthor);
  }
  ASSERT_TRUE(info.ReadFromFile(Write(
      "b.html",
      "<html><head><meta NAME=\"AUTHOR\" content=\"Ann\"><meta name=\"Keywords\" content=\"k&ndash;1\">"
      "<meta name=\"Description\" content=\"D\"><meta name=\"LAST-MODIFIED\" content=\"2020\">"
      "<meta name=\"Application-Name\" content=\"App\"></head></html>")));
  // NAME="AUTHOR" matches author, since meta names compare without regard to letter case.
  EXPECT_EQ(info.MetaAuthor, "Ann");
  // The &ndash; in the content attribute is decoded like the one in a title.
  EXPECT_EQ(info.MetaKeywords, "k\xE2\x80\x93"
                               "1");
  EXPECT_EQ(info.MetaDescription, "D");
  EXPECT_EQ(info.MetaModified, "2020");
  EXPECT_EQ(info.MetaApplication, "App");
  ASSERT_TRUE(info.ReadFromFile(
      Write("c.html", "<html><head><meta name=\"DC.Creator\" content=\"DC\"></head></html>")));
  // DC.Creator is matched in any case, just like dc.creator.
  EXPECT_EQ(info.MetaAuthor, "DC");
}

TEST_F(DocumentInfo, CDATASectionsInPackagesAreReadAsTheyStand) {
  // The texts xml.etree.ElementTree gives for the same elements.
  const struct {
    // Inside CDATA nothing is decoded. Text on both sides of a section is joined, and "]]>" can be
    // written only by splitting it across two sections. An empty section adds nothing.
    const char* xml;
    const char* text;
  } cases[] = {
      {"<![CDATA[A &amp; B <raw>]]>", "A &amp; B <raw>"},
      {"x <![CDATA[<b>]]> &amp; <![CDATA[]]]]><![CDATA[>]]>", "x <b> & ]]>"},
      {"<![CDATA[]]>Plain", "Plain"},
  };
  // Gives each package a distinct file name, so no read picks up a file from an earlier case.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    const std::string stem = std::to_string(++n);
    // A plain element follows every CDATA test element, and DOCX, ODT and EPUB each check it,
    // which shows the scan goes on past the section.
    const std::string core = std::string("<cp:coreProperties><dc:title>") + c.xml +
                             "</dc:title><dc:creator>Ann</dc:creator></cp:coreProperties>";
    ASSERT_TRUE(info.ReadFromFile(Package(stem + ".docx", {{"docProps/core.xml", core}})));
    EXPECT_EQ(info.MetaTitle, c.text);
    EXPECT_EQ(info.MetaAuthor, "Ann");
    ASSERT_TRUE(info.ReadFromFile(Package(
        stem + ".odt", {{"meta.xml", std::string("<office:meta><dc:subject>") + c.xml +
                                   "</dc:subject><dc:title>T</dc:title></office:meta>"}})));
    EXPECT_EQ(info.MetaSubject, c.text);
    EXPECT_EQ(info.MetaTitle, "T");
    ASSERT_TRUE(info.ReadFromFile(
        Package(stem + ".epub", {{"META-INF/container.xml", "<rootfile full-path=\"p.opf\"/>"},
                           {"p.opf", std::string("<package><metadata><dc:creator>") + c.xml +
                                         "</dc:creator><dc:title>T</dc:title></metadata></package>"}})));
    EXPECT_EQ(info.MetaAuthor, c.text);
    EXPECT_EQ(info.MetaTitle, "T");
  }
  // A section that does not end stays as written.
  ASSERT_TRUE(info.ReadFromFile(Package(
      "b.docx", {{"docProps/core.xml",
                  "<cp:coreProperties><dc:creator>Ann</dc:creator><dc:title><![CDATA[open"}})));
  // The read succeeds, and the creator before the open section is kept.
  EXPECT_EQ(info.MetaAuthor, "Ann");
}

TEST_F(DocumentInfo, ODTAuthorFromTheInitialCreator) {
  const struct {
    // dc:creator wins in either order. An empty dc:creator falls back to the initial creator, and
    // with neither present the author is empty while the read still succeeds.
    const char* meta;
    const char* author;
  } cases[] = {
      {"<meta:initial-creator>Ann</meta:initial-creator>", "Ann"},
      {"<meta:initial-creator>Ann</meta:initial-creator><dc:creator>Bob</dc:creator>", "Bob"},
      {"<dc:creator>Bob</dc:creator><meta:initial-creator>Ann</meta:initial-creator>", "Bob"},
      {"<meta:initial-creator>R&amp;D</meta:initial-creator><dc:creator></dc:creator>", "R&D"},
      {"<dc:title>T</dc:title>", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meta);
    ASSERT_TRUE(info.ReadFromFile(Package(
        std::to_string(++n) + ".odt", {{"meta.xml", std::string("<office:meta>") + c.meta + "</office:meta>"}})));
    EXPECT_EQ(info.MetaAuthor, c.author);
  }
}

TEST_F(DocumentInfo, XMLEntitiesAreDecodedOnceInPackageValues) {
  // The package mixes decimal and hex character references, a double-escaped &amp;lt;, blanks
  // around escaped quotes, and &nbsp;, which XML does not define.
  const std::string core =
      "<cp:coreProperties><dc:title>Tom &amp; Jerry</dc:title><dc:creator>&#201;mile "
      "&#x41;.</dc:creator>"
      "<dc:subject>&amp;lt;b&amp;gt;</dc:subject><dc:description> &quot;q&quot; &apos;a&apos; "
      "</dc:description>"
      "<cp:keywords>a &nbsp; b</cp:keywords></cp:coreProperties>";
  ASSERT_TRUE(info.ReadFromFile(
      Package("a.docx", {{"docProps/core.xml", core},
                         {"docProps/app.xml", "<Application>A &amp; B</Application>"}})));
  EXPECT_EQ(info.MetaTitle, "Tom & Jerry");
  EXPECT_EQ(info.MetaAuthor, "\xC3\x89mile A.");
  // &amp;lt; becomes &lt; and stops there, because each value is decoded only once.
  EXPECT_EQ(info.MetaSubject, "&lt;b&gt;");
  // The blanks around the quotes are trimmed after decoding.
  EXPECT_EQ(info.MetaDescription, "\"q\" 'a'");
  // &nbsp; is not an XML entity, so it stays as written.
  EXPECT_EQ(info.MetaKeywords, "a &nbsp; b");
  // app.xml has no Properties root, yet the Application element is still read.
  EXPECT_EQ(info.MetaApplication, "A & B");
  ASSERT_TRUE(info.ReadFromFile(
      Package("a.odt", {{"meta.xml",
                         "<office:meta><dc:title>R&amp;D</dc:title>"
                         "<meta:generator>G&lt;1&gt;</meta:generator></office:meta>"}})));
  EXPECT_EQ(info.MetaTitle, "R&D");
  EXPECT_EQ(info.MetaCreatedWith, "G<1>");
  // The full-path attribute is decoded too: A&amp;B/p.opf finds the entry A&B/p.opf.
  ASSERT_TRUE(info.ReadFromFile(
      Package("a.epub", {{"META-INF/container.xml", "<rootfile full-path=\"A&amp;B/p.opf\"/>"},
                         {"A&B/p.opf",
                          "<package><metadata><dc:title>&#8220;Q&#8221;</dc:title>"
                          "<description>x &gt; y</description></metadata></package>"}})));
  EXPECT_EQ(info.MetaTitle, "\xE2\x80\x9CQ\xE2\x80\x9D");
  EXPECT_EQ(info.MetaDescription, "x > y");
}

TEST_F(DocumentInfo, HostilePackagePartsFinish) {
  // Deep nesting and floods of unmatched end tags in the parts the readers parse.
  std::string deep = "<cp:coreProperties>";
  // 100000 <a> elements that never close, placed before the title, with no closing tags in the
  // whole part.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  deep += "<dc:title>Deep</dc:title>";
  std::string flood = "<package><metadata>";
  // 100000 end tags that match nothing, placed before the title.
  for (int i = 0; i < 100000; ++i) flood += "</x>";
  flood += "<dc:title>Flood</dc:title></metadata></package>";
  ASSERT_TRUE(info.ReadFromFile(Package("deep.docx", {{"docProps/core.xml", deep}})));
  EXPECT_EQ(info.MetaTitle, "Deep");
  ASSERT_TRUE(info.ReadFromFile(
      Package("flood.epub", {{"META-INF/container.xml", "<rootfile full-path=\"p.opf\"/>"},
                             {"p.opf", flood}})));
  EXPECT_EQ(info.MetaTitle, "Flood");
  // 100000 dc:subject elements that never close and no title. The test only requires that this
  // read returns true.
  std::string opf = "<package><metadata>";
  for (int i = 0; i < 100000; ++i) opf += "<dc:subject>";
  ASSERT_TRUE(info.ReadFromFile(
      Package("deep.epub", {{"META-INF/container.xml", "<rootfile full-path=\"p.opf\"/>"},
                            {"p.opf", opf}})));
}
