/*
 * Checks TDocODT's OpenDocument package output: how text is escaped into paragraph content, which
 * parts are written and their exact XML, paragraph and page styles, failed saves, and whether
 * outside tools accept the result. Parts asks office_judge::PackageParts for a map from part name
 * to content, so each case can inspect one part as a string. The fields AddManifestRDF,
 * AddThumbnailImage and AddOOOAttributes add parts and namespace declarations, while page size,
 * column count and footer items change styles.xml; the parts reflect the fields as they stand when
 * Parts is called. The last case saves a real file and hands it to python's zipfile and xml.etree
 * and then to text and PDF conversion.
 */
#include "documents/KelmDocODT.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "documents/OfficeJudge.h"
#include "foundation/KelmZIPObjects.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A name that is missing from the map reads back as an empty string through std::map's operator[].
std::map<std::string, std::string> Parts(TDocODT& ADoc) {
  return office_judge::PackageParts(ADoc);
}

}  // namespace

TEST(DocODT, BlanksTabsAndLineBreaks) {
  // ODTText escapes the XML specials and keeps the first blank of a run as a plain space, writing
  // the rest as <text:s/>, with text:c when there is more than one: three blanks give a space plus
  // c="2". A blank at the start or end of the text, or right after a tab, becomes <text:s/>
  // itself. Each tab becomes its own <text:tab/>.
  const struct {
    std::string In;
    bool LineBreaks;
    std::string Out;
  } cases[] = {
      {"a b", true, "a b"},
      {"a   b", true, "a <text:s text:c=\"2\"/>b"},
      {"a  b", true, "a <text:s/>b"},
      {" lead", true, "<text:s/>lead"},
      {"  lead", true, "<text:s text:c=\"2\"/>lead"},
      {"end ", true, "end<text:s/>"},
      {"a\tb\t\tc", true, "a<text:tab/>b<text:tab/><text:tab/>c"},
      {"x\t y", true, "x<text:tab/><text:s/>y"},
      {"<1>\n2 & 3", true, "&lt;1&gt;<text:line-break />2 &amp; 3"},
      {"a\r\nb", true, "a\r<text:line-break />b"},
      {"a\nb", false, "a\nb"},
      {"", true, ""},
  };
  // With LineBreaks set, \n becomes <text:line-break /> and a \r in front of it stays in the text;
  // with it clear, \n passes through unchanged.
  for (const auto& c : cases) EXPECT_EQ(ODTText(c.In, c.LineBreaks), c.Out) << c.In;
}

TEST(DocODT, PackageParts) {
  TDocODT doc;
  EXPECT_EQ(doc.DefaultFont(), "Times New Roman");
  EXPECT_EQ(doc.DocumentCreator, "Orvello ODT Creator - www.orvello.example");
  // The date is a day count plus the time of day as a fraction: (13*3600 + 45*60 + 10) / 86400 of
  // a day, written back as 13:45:10.00 in meta.xml.
  doc.DocumentCreationDate = 45322.0 + (13 * 3600 + 45 * 60 + 10) / 86400.0;
  auto parts = Parts(doc);
  // With no optional flags there are six parts: mimetype, the manifest, meta, settings, content
  // and styles.
  EXPECT_EQ(parts.size(), 6u);
  EXPECT_EQ(parts["mimetype"], "application/vnd.oasis.opendocument.text");
  // The manifest lists the root entry and the four XML parts; mimetype itself is not listed.
  EXPECT_EQ(parts["META-INF/manifest.xml"],
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest xmlns:manifest=\"urn:"
            "oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
            "<manifest:file-entry manifest:media-type=\"application/vnd.oasis.opendocument.text\" "
            "manifest:full-path=\"/\"></manifest:file-entry><manifest:file-entry "
            "manifest:media-type=\"text/xml\" manifest:full-path=\"content.xml\">"
            "</manifest:file-entry><manifest:file-entry manifest:media-type=\"text/xml\" "
            "manifest:full-path=\"meta.xml\"></manifest:file-entry><manifest:file-entry "
            "manifest:media-type=\"text/xml\" manifest:full-path=\"settings.xml\">"
            "</manifest:file-entry><manifest:file-entry manifest:media-type=\"text/xml\" "
            "manifest:full-path=\"styles.xml\"></manifest:file-entry></manifest:manifest>");
  const std::string& meta = parts["meta.xml"];
  EXPECT_THAT(meta, HasSubstr("<office:document-meta xmlns:office=\"urn:oasis:names:tc:"
                              "opendocument:xmlns:office:1.0\" xmlns:xlink=\"http://www.w3.org/"
                              "1999/xlink\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                              "xmlns:meta="));
  EXPECT_THAT(meta, HasSubstr("<meta:creation-date>2024-01-31T13:45:10.00</meta:creation-date>"
                              "<meta:generator>Orvello ODT Creator - www.orvello.example"
                              "</meta:generator>"));
  EXPECT_THAT(meta, HasSubstr("<meta:editing-duration>PT0S</meta:editing-duration>"
                              "<meta:editing-cycles>1</meta:editing-cycles><meta:user-defined "
                              "meta:name=\"Info 1\"></meta:user-defined>"));
  EXPECT_THAT(parts["settings.xml"],
              HasSubstr("<office:settings><config:config-item-set config:name=\"OrvelloODTCreator\">"
                        "<config:config-item config:name=\"Version\" config:type=\"int\">1"
                        "</config:config-item></config:config-item-set></office:settings>"));
  // Without AddOOOAttributes, no ooo namespace reaches content.xml.
  EXPECT_THAT(parts["content.xml"], Not(HasSubstr("ooo")));

  doc.AddManifestRDF = true;
  doc.AddThumbnailImage = true;
  doc.AddOOOAttributes = true;
  parts = Parts(doc);
  // The three flags add two parts, manifest.rdf and the thumbnail, list both in the manifest, and
  // add the extra namespaces to meta, settings, content and styles.
  EXPECT_EQ(parts.size(), 8u);
  EXPECT_THAT(parts["META-INF/manifest.xml"],
              HasSubstr("<manifest:file-entry manifest:media-type=\"application/rdf+xml\" "
                        "manifest:full-path=\"manifest.rdf\"></manifest:file-entry>"
                        "<manifest:file-entry manifest:media-type=\"image/png\" "
                        "manifest:full-path=\"Thumbnails/thumbnail.png\"></manifest:file-entry>"));
  EXPECT_THAT(parts["manifest.rdf"], HasSubstr("<rdf:Description rdf:about=\"styles.xml\">"
                                               "<rdf:type rdf:resource=\"http://docs.oasis-open."
                                               "org/ns/office/1.2/meta/odf#StylesFile\"/>"));
  EXPECT_THAT(parts["meta.xml"], HasSubstr("xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                                           "xmlns:ooo=\"http://openoffice.org/2004/office\" "
                                           "xmlns:meta="));
  EXPECT_THAT(parts["settings.xml"], HasSubstr("config:1.0\" xmlns:ooo=\"http://openoffice.org/"
                                               "2004/office\" office:version=\"1.2\">"));
  EXPECT_THAT(parts["content.xml"],
              HasSubstr("xmlns:oooc=\"http://openoffice.org/2004/calc\" xmlns:dom=\"http://www.w3."
                        "org/2001/xml-events\" xmlns:xforms"));
  EXPECT_THAT(parts["styles.xml"], HasSubstr("xml-events\" xmlns:rpt=\"http://openoffice.org/"
                                             "2005/report\" xmlns:of="));

  // The thumbnail is a valid picture: python checks every chunk and the pixels.
  const std::string script = R"(
import sys, struct, zlib, binascii
b = binascii.unhexlify(sys.stdin.read().strip())
assert b[:8] == b'\x89PNG\r\n\x1a\n'
pos, chunks, data = 8, [], b''
while pos < len(b):
    n, = struct.unpack('>I', b[pos:pos+4]); kind = b[pos+4:pos+8]; body = b[pos+8:pos+8+n]
    assert zlib.crc32(kind + body) == struct.unpack('>I', b[pos+8+n:pos+12+n])[0]
    chunks.append(kind.decode()); data += body if kind == b'IDAT' else b''
    if kind == b'IHDR': print(struct.unpack('>IIBBBBB', body))
    pos += 12 + n
print(chunks, len(zlib.decompress(data)))
)";
  // IHDR gives 128 by 128 pixels, bit depth 8, colour type 0 (grey) and no interlace; the inflated
  // data holds 128 rows of one filter byte plus 128 pixels, 128 * 129 = 16512 bytes.
  EXPECT_EQ(python_judge::RunPython(script, python_judge::ToHex(parts["Thumbnails/thumbnail.png"])),
            "(128, 128, 8, 0, 0, 0, 0)\n['IHDR', 'IDAT', 'IEND'] 16512\n");
}

TEST(DocODT, ContentItems) {
  TDocODT doc;
  const int32_t a = doc.Styles().AddStyle();
  doc.Styles().GetStyle(a).StyleName = "StyleText";
  const int32_t b = doc.Styles().AddStyle();
  doc.Styles().GetStyle(b).StyleName = "A&B";
  TDocumentSection& p = doc.Page();
  // Index -1 uses DefaultParagraph, and the newline becomes a line break.
  p.AddParagraph("x<y\nsecond", -1);
  p.AddParagraph("named", a);
  // Index 0 is the model's Standard entry, referred to by that name in content.
  p.AddParagraph("standard", 0);
  // The ampersand in the style name is escaped inside the attribute.
  p.AddParagraph("escaped", b);
  // The heading goes through the same blank handling, so two blanks become a space plus <text:s/>.
  p.AddContent(docContentHeading2, 0, "H  2");
  // Page and column breaks are written as empty paragraphs in the BreakPagePar and BreakColumnPar
  // styles; BreakPagePar is declared among the automatic styles with a page break before it.
  p.AddContent(docContentPageBreak);
  p.AddContent(docContentColumnBreak);
  // None of these kinds writes anything to content.xml.
  for (int32_t kind : {0, 1, 9, 14, 23, 25, 26, 27, 28}) p.AddContent(kind, 0, "skipped");
  const std::string content = Parts(doc)["content.xml"];
  EXPECT_THAT(content,
              HasSubstr("<office:scripts></office:scripts><office:font-face-decls>"
                        "<style:font-face style:name=\"Times New Roman\" svg:font-family=\"&apos;"
                        "Times New Roman&apos;\"></style:font-face></office:font-face-decls>"
                        "<office:automatic-styles><style:style style:name=\"BreakPagePar\" "
                        "style:family=\"paragraph\" style:parent-style-name=\"DefaultParagraph\">"
                        "<style:paragraph-properties fo:break-before=\"page\">"
                        "</style:paragraph-properties></style:style>"));
  EXPECT_THAT(content,
              HasSubstr("</text:sequence-decls><text:p text:style-name=\"DefaultParagraph\">"
                        "x&lt;y<text:line-break />second</text:p><text:p text:style-name="
                        "\"StyleText\">named</text:p><text:p text:style-name=\"Standard\">"
                        "standard</text:p><text:p text:style-name=\"A&amp;B\">escaped</text:p>"
                        "<text:h text:style-name=\"Heading2\">H <text:s/>2</text:h>"
                        "<text:p text:style-name=\"BreakPagePar\"></text:p><text:p "
                        "text:style-name=\"BreakColumnPar\"></text:p></office:text>"));
  EXPECT_THAT(content, Not(HasSubstr("skipped")));
}

TEST(DocODT, StylesPart) {
  TDocODT doc;
  doc.Fonts().AddFont("Arial");
  TDocParagraphStyle& s = doc.Styles().GetStyle(doc.Styles().AddStyle());
  s.StyleName = "Full";
  // The lookup against the font table ignores case, as the expected style:font-name="Arial" shows,
  // and the face declares the family without the quotes the default font gets.
  s.SetFontName("arial");  // written in the table's spelling
  s.FontSize = 10.5f;
  s.MarginTop = 0.3f;
  s.KeepTogether = s.KeepWithNext = true;
  s.TextAlignmentHorz = docAlignHorzCenter;
  // Each text property is written three times, for western, asian and complex script; colours come
  // out in lower case; underline type dash maps to style dash with type single, and strike type
  // WithX maps to a solid line-through with the text X.
  s.FontBold = s.FontItalic = s.FontUnderline = s.FontStrikeThrough = true;
  s.FontUnderlineType = docUnderlineTypeDash;
  s.FontStrikeType = docStrikeTypeWithX;
  s.SetTextColorHEX("00008B");
  s.SetTextBackgroundColorHEX("FFFF00");
  std::string styles = Parts(doc)["styles.xml"];
  EXPECT_THAT(styles, HasSubstr("<style:font-face style:name=\"Arial\" svg:font-family=\"Arial\">"));
  EXPECT_THAT(
      styles,
      HasSubstr("<style:style style:name=\"Full\" style:family=\"paragraph\" "
                "style:parent-style-name=\"DefaultParagraph\" style:next-style-name=\"Full\" "
                "style:class=\"text\"><style:paragraph-properties fo:margin-top=\"0.3cm\" "
                "fo:margin-bottom=\"0cm\" fo:margin-left=\"0cm\" fo:margin-right=\"0cm\" "
                "fo:keep-together=\"always\" fo:keep-with-next=\"always\" fo:text-align=\"center\">"
                "</style:paragraph-properties><style:text-properties style:font-name=\"Arial\" "
                "style:font-name-asian=\"Arial\" style:font-name-complex=\"Arial\" "
                "fo:font-size=\"10.5pt\" style:font-size-asian=\"10.5pt\" "
                "style:font-size-complex=\"10.5pt\" fo:font-weight=\"bold\" "
                "style:font-weight-asian=\"bold\" style:font-weight-complex=\"bold\" "
                "fo:font-style=\"italic\" style:font-style-asian=\"italic\" "
                "style:font-style-complex=\"italic\" fo:color=\"#00008b\" "
                "fo:background-color=\"#ffff00\" style:text-underline-style=\"dash\" "
                "style:text-underline-type=\"single\" style:text-line-through-style=\"solid\" "
                "style:text-line-through-text=\"X\"></style:text-properties></style:style>"));
  // The model's "Standard" entry, defined under a name of its own.
  EXPECT_THAT(styles, HasSubstr("<style:style style:name=\"StandardDef\" style:family=\"paragraph\" "
                                "style:parent-style-name=\"DefaultParagraph\" "
                                "style:next-style-name=\"Standard\" style:class=\"text\">"));
  // find and rfind land on the same spot only if exactly one paragraph style is named Standard, so
  // defining the model entry as StandardDef must not leave a second definition.
  EXPECT_EQ(styles.find("style:name=\"Standard\" style:family"),
            styles.rfind("style:name=\"Standard\" style:family"));
  // A new document's layout is 21 by 29.7 cm portrait with 2 cm margins and empty header and
  // footer styles.
  EXPECT_THAT(styles, HasSubstr("<style:page-layout style:name=\"PageLayoutDef\"><style:page-layout-"
                                "properties fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" "
                                "fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left="
                                "\"2cm\" fo:margin-right=\"2cm\" style:print-orientation=\"portrait\" "
                                "style:writing-mode=\"lr-tb\" style:num-format=\"1\">"
                                "</style:page-layout-properties><style:header-style>"
                                "</style:header-style><style:footer-style></style:footer-style>"
                                "</style:page-layout>"));
  EXPECT_THAT(styles, HasSubstr("<style:master-page style:name=\"Standard\" "
                                "style:page-layout-name=\"PageLayoutDef\"></style:master-page>"));

  // A width greater than the height switches the orientation to landscape.
  doc.SetPageWidth(29.7);
  doc.SetPageHeight(21);
  // Two columns add a columns element with a 0.5 cm gap and one column element for each.
  doc.PageColumnCount = 2;
  doc.Page().Style().SetBackgroundColorHEX("D3D3D3");
  doc.Footer().AddText("Page ");
  doc.Footer().AddPageField(0);
  doc.Footer().AddText(" of ");
  doc.Footer().AddPageField(1);
  doc.Footer().AddContent(docContentLineBreak);
  styles = Parts(doc)["styles.xml"];
  // The page colour joins the layout properties, and a footer that has content gains header-footer
  // properties.
  EXPECT_THAT(styles, HasSubstr("style:print-orientation=\"landscape\" style:writing-mode=\"lr-tb\" "
                                "style:num-format=\"1\" fo:background-color=\"#d3d3d3\">"
                                "<style:columns fo:column-count=\"2\" fo:column-gap=\"0.5cm\">"
                                "<style:column></style:column><style:column></style:column>"
                                "</style:columns></style:page-layout-properties><style:header-style>"
                                "</style:header-style><style:footer-style><style:header-footer-"
                                "properties fo:min-height=\"0cm\" fo:margin-top=\"0.5cm\">"));
  // Each AddText piece is converted on its own, so its edge blanks become <text:s/>; page field 0
  // is the current page number and 1 the page count, and the line break item adds nothing to the
  // footer paragraph.
  EXPECT_THAT(styles, HasSubstr("<style:footer><text:p text:style-name=\"Footer\">Page<text:s/>"
                                "<text:page-number text:select-page=\"current\"></text:page-number>"
                                "<text:s/>of<text:s/><text:page-count></text:page-count></text:p>"
                                "</style:footer></style:master-page>"));
  EXPECT_THAT(styles, HasSubstr("<style:style style:name=\"Footer\" style:family=\"paragraph\" "
                                "style:parent-style-name=\"DefaultParagraph\" style:class=\"extra\">"));
  // The header has no content, so no header element is written.
  EXPECT_THAT(styles, Not(HasSubstr("<style:header>")));
}

TEST(DocODT, FailedSaveKeepsTheOldFile) {
  TTempFolder folder;
  const std::string file = folder / "out.odt";
  WriteBytes(file, "old");
  TDocODT doc;
  doc.Page().AddParagraph(std::string(100000, 'x'), -1);
  // The 4096-byte limit stops the save partway, so SaveToFile returns false and the file must
  // still hold its earlier bytes; the writer may replace the target only once the new package is
  // complete.
  EXPECT_FALSE(WithFileSizeLimit(4096, [&] { return doc.SaveToFile(file); }));
  EXPECT_EQ(ReadBytes(file), "old");
}

// Built like the font program's export, judged by python's zipfile and
// xml.etree, then by LibreOffice and poppler.
TEST(DocODT, ExportReadsInOutsideTools) {
  TTempFolder folder;
  TDocODT doc;
  doc.SetPageWidth(29.7);
  doc.SetPageHeight(21);
  doc.PageColumnCount = 2;
  // The last name contains an ampersand that has to survive escaping; only the first four fonts
  // are looked for in the PDF.
  const std::string fonts[] = {"DejaVu Sans", "Liberation Serif", "Droid Sans Fallback",
                               "Liberation Mono", "Ampersand & Co"};
  const int32_t text = doc.Styles().AddStyle();
  doc.Styles().GetStyle(text).StyleName = "Text";
  for (const std::string& font : fonts) {
    const int32_t style = doc.Styles().AddStyle();
    doc.Styles().GetStyle(style).StyleName = font;
    doc.Styles().GetStyle(style).SetFontName(font);
    doc.Styles().GetStyle(style).FontSize = 14;
    // Each font gets a label paragraph in the Text style and a sample in its own 14 pt style:
    // Chinese text for the CJK-capable font, and a run of three blanks plus a tab for the others.
    doc.Page().AddParagraph(font, text);
    doc.Page().AddParagraph(font == "Droid Sans Fallback" ? "中文字体样本" : "Gap   of three\tand tab",
                            style);
  }
  doc.Footer().AddText("Page ");
  doc.Footer().AddPageField(0);
  doc.Footer().AddText(" of ");
  doc.Footer().AddPageField(1);
  const std::string file = folder / "fonts.odt";
  ASSERT_TRUE(doc.SaveToFile(file));

  // testzip returns None when every entry's CRC matches; the first entry must be mimetype, stored
  // uncompressed (type 0) with no extra field, its 39 bytes being the media type string, and its
  // name must sit at offset 30, straight after the fixed local header, while every later entry
  // uses deflate (8).
  WriteBytes(folder / "check.py", R"(
import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
first = z.infolist()[0]
print(z.testzip(), first.filename, first.compress_type, first.file_size, len(first.extra))
print(all(i.compress_type == 8 for i in z.infolist()[1:]))
print(open(sys.argv[1], 'rb').read(38)[30:])
for name in z.namelist():
    if name.endswith('.xml'): ET.fromstring(z.read(name))
c = z.read('content.xml').decode()
print('<text:s text:c="2"/>' in c, '<text:tab/>' in c)
)");
  // Every XML part must parse in ET.fromstring for the script to reach its last print, and the
  // content must hold both the counted-space and the tab elements.
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + (folder / "check.py") + " " + file),
            "None mimetype 0 39 0\nTrue\nb'mimetype'\nTrue True\nrc=0");

  const std::string txt =
      office_judge::Convert(file, "txt:Text (encoded):UTF8", "txt", folder.Path());
  ASSERT_FALSE(txt.empty());
  // The text export keeps the three blanks and the tab, which shows that the space and tab
  // elements are read back as the characters they stand for.
  EXPECT_THAT(ReadBytes(txt), HasSubstr("Gap   of three\tand tab"));
  const std::string pdf = office_judge::Convert(file, "pdf", "pdf", folder.Path());
  ASSERT_FALSE(pdf.empty());
  const std::string pdfFonts = office_judge::PdfFonts(pdf);
  // Fonts are matched in the PDF by their names without blanks.
  for (const char* font : {"DejaVuSans", "LiberationSerif", "DroidSansFallback", "LiberationMono"})
    EXPECT_THAT(pdfFonts, HasSubstr(font));
  const std::string pdfText = office_judge::PdfText(pdf);
  // The footer fields must be filled in when the page is rendered, giving Page 1 of 1.
  EXPECT_THAT(pdfText, HasSubstr("Page 1 of 1"));
  EXPECT_THAT(pdfText, HasSubstr("中文字体样本"));
  // 841.89 x 595.3 points is the 29.7 by 21 cm landscape page: 29.7 / 2.54 * 72 ≈ 841.89.
  EXPECT_THAT(office_judge::PdfInfo(pdf), HasSubstr("Page size:       841.89 x 595.3"));
}
