/*
 * Checks the DOCX writer: the package parts it builds, the relationship IDs and content types it
 * gives links, pictures, header, footer and settings, the XML it writes for body items, sections,
 * headers, footers and styles, and how SaveToFile replaces a file. Most tests build a TDocDOCX,
 * add content and linked records, and read the generated parts as text through Parts. Relationship
 * IDs are assigned while the parts are built and are written back into LinkedContent and the
 * header and footer IDs. The last tests write real files and open the result in outside tools.
 */
#include "documents/KelmDocDOCX.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <map>

#include "common/TempFolder.h"
#include "documents/OfficeJudge.h"
#include "foundation/KelmZIPObjects.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Returns the package as a map from part path to XML text, so a test can look up one part by name.
std::map<std::string, std::string> Parts(TDocDOCX& ADoc) {
  return office_judge::PackageParts(ADoc);
}

// Every picture is 100 x 50 pixels.
void FixedImageSize(TDocDOCX& ADoc) {
  // Replaces the picture size reader so every picture measures 100 × 50 pixels whatever its file,
  // which means these tests need no real image files.
  ADoc.ImageSize = [](const std::string&, int32_t& AWidth, int32_t& AHeight) {
    AWidth = 100;
    AHeight = 50;
  };
}

// Appends a linked content record. In these tests kind 0 acts as a hyperlink and kind 1 as a
// picture; StyleIndex −1 leaves the picture without a style.
void AddLink(TDocDOCX& ADoc, int32_t AKind, const std::string& ASource, int32_t AStyle = -1) {
  TDocEmbeddedContentRec item;
  item.Kind = AKind;
  item.Source = ASource;
  item.StyleIndex = AStyle;
  ADoc.LinkedContent.push_back(item);
}

// Fixture over a temporary folder, giving root_, folder_, P(), Write and Read.
class DocxTest : public TempFolderTest {};

}  // namespace

// The DOCX document switches the section fonts to Calibri, while style 0 keeps Times New Roman as
// in the base model. PixelsToEMU uses 5020 EMU per pixel: 100 gives 502000.
TEST(Docx, ConstructorDefaults) {
  TDocDOCX doc;
  EXPECT_EQ(doc.DefaultFont(), "Calibri");
  EXPECT_EQ(doc.Page().Style().FontName(), "Calibri");
  EXPECT_EQ(doc.Page().Heading(3).FontName(), "Calibri");
  EXPECT_EQ(doc.Styles().GetStyle(0).FontName(), "Times New Roman");
  EXPECT_EQ(doc.DocumentCreator, "Orvello DOCX Creator - www.orvello.example");
  EXPECT_EQ(doc.DocumentLastModifiedBy, doc.DocumentCreator);
  EXPECT_EQ(PixelsToEMU(100), 502000);
  EXPECT_EQ(PixelsToEMU(50), 251000);
}

TEST(Docx, PackagePartsRelationsAndContentTypes) {
  {
    TDocDOCX doc;
    // The quotes and the ampersand in the URL must be escaped inside the Target attribute.
    AddLink(doc, 0, "https://example.org/?a=1&b=\"2\"");
    auto parts = Parts(doc);
    // A document with no header, footer or picture has eight parts.
    EXPECT_EQ(parts.size(), 8u);
    EXPECT_THAT(parts["word/_rels/document.xml.rels"],
                HasSubstr("<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
                          "officeDocument/2006/relationships/hyperlink\" Target=\"https://"
                          "example.org/?a=1&amp;b=&quot;2&quot;\" TargetMode=\"External\">"));
    // The link takes the first free ID, rId3, and the writer stores that number back in the
    // record.
    EXPECT_EQ(doc.LinkedContent[0].RelationID, 3);
    EXPECT_THAT(parts["word/_rels/document.xml.rels"], Not(HasSubstr("header")));
    EXPECT_THAT(parts["[Content_Types].xml"], Not(HasSubstr("image")));
    // The rels part opens with a standalone declaration, and the styles part opens without one.
    EXPECT_EQ(parts["_rels/.rels"].substr(0, 56),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    EXPECT_EQ(parts["word/styles.xml"].substr(0, 39), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  }
  // Here the header and footer take IDs 3 and 4, and the five pictures take 5 to 9 in list order.
  TDocDOCX doc;
  FixedImageSize(doc);
  doc.Header().AddText("h");
  doc.Footer().AddText("f");
  AddLink(doc, 1, "/pics/one.PNG");
  AddLink(doc, 1, "/pics/two.JPEG");
  AddLink(doc, 1, "/pics/three.jpg");
  AddLink(doc, 1, "/pics/four.bmp");
  AddLink(doc, 1, "/pics/noext");
  // Kind 5 is neither a link nor a picture, so it gets RelationID 0, no TargetName and no content
  // type.
  AddLink(doc, 5, "/pics/other.gif");  // neither link nor picture
  auto parts = Parts(doc);
  // Ten parts means the eight plus header and footer; the picture files are not among the parts in
  // this map.
  EXPECT_EQ(parts.size(), 10u);
  EXPECT_EQ(doc.HeaderRelationID, 3);
  EXPECT_EQ(doc.FooterRelationID, 4);
  // A target name is "image", then the relation ID, then a lower-case extension. ".JPEG" becomes
  // "jpg", and a file with no extension gets "bin".
  const std::string names[] = {"image5.png", "image6.jpg", "image7.jpg", "image8.bmp",
                               "image9.bin"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(doc.LinkedContent[i].TargetName, names[i]);
    EXPECT_EQ(doc.LinkedContent[i].RelationID, 5 + i);
    EXPECT_EQ(doc.LinkedContent[i].Width, 100);
  }
  EXPECT_EQ(doc.LinkedContent[5].RelationID, 0);
  EXPECT_EQ(doc.LinkedContent[5].TargetName, "");
  const std::string& types = parts["[Content_Types].xml"];
  // There is one Default for each distinct extension, in the order first used, so "jpg" appears
  // once, and all Defaults come before the Overrides.
  EXPECT_THAT(types, HasSubstr("<Default Extension=\"png\" ContentType=\"image/png\"></Default>"
                               "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"></Default>"
                               "<Default Extension=\"bmp\" ContentType=\"image/bmp\"></Default>"
                               "<Default Extension=\"bin\" ContentType=\"application/"
                               "octet-stream\"></Default><Override"));
  EXPECT_THAT(types, Not(HasSubstr("gif")));
  EXPECT_THAT(types, HasSubstr("<Override PartName=\"/word/footer.xml\""));
  // The footer relationship is followed directly by the first picture's.
  EXPECT_THAT(parts["word/_rels/document.xml.rels"],
              HasSubstr("<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/"
                        "officeDocument/2006/relationships/footer\" Target=\"footer.xml\">"
                        "</Relationship><Relationship Id=\"rId5\" Type=\"http://schemas."
                        "openxmlformats.org/officeDocument/2006/relationships/image\" "
                        "Target=\"media/image5.png\"></Relationship>"));
  // Saving again gives the same parts.
  EXPECT_EQ(Parts(doc), parts);
}

TEST(Docx, DocumentProperties) {
  TDocDOCX doc;
  doc.DocumentTitle = "Fonts & <more>";
  doc.DocumentEditingTime = 42;
  // 2024-01-31 13:45:10 local time, written in UTC.
  doc.DocumentCreationDate = 45322.0 + (13 * 3600 + 45 * 60 + 10) / 86400.0;
  doc.DocumentLastModificationDate = doc.DocumentCreationDate + 182;
  // The parts are built while TZ is Berlin, and TZ is put back straight after.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  auto parts = Parts(doc);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  const std::string& core = parts["docProps/core.xml"];
  // The title's ampersand and angle brackets are escaped.
  EXPECT_THAT(core, HasSubstr("<dc:title>Fonts &amp; &lt;more&gt;</dc:title>"));
  // Dates are written in UTC: 13:45:10 in a Berlin January becomes 12:45:10Z, and the date 182
  // days later, in summer time, becomes 11:45:10Z.
  EXPECT_THAT(core, HasSubstr("<dcterms:created xsi:type=\"dcterms:W3CDTF\">"
                              "2024-01-31T12:45:10Z</dcterms:created>"));
  EXPECT_THAT(core, HasSubstr("<dcterms:modified xsi:type=\"dcterms:W3CDTF\">"
                              "2024-07-31T11:45:10Z</dcterms:modified>"));
  EXPECT_THAT(core, HasSubstr("<cp:revision>1</cp:revision>"));
  // app.xml holds a fixed template, application and company, followed by DocumentEditingTime as
  // TotalTime.
  EXPECT_THAT(parts["docProps/app.xml"],
              HasSubstr("<Template>Normal.dotm</Template><Application>Orvello DOCXCreator - "
                        "www.orvello.example</Application><AppVersion>1.0</AppVersion>"
                        "<Company>Orvello - www.orvello.example</Company>"
                        "<TotalTime>42</TotalTime>"));
}

// Adding a style makes index 1 exist. The picture record (index 0, StyleIndex 1) gets rId3, and
// the hyperlink record (index 1) gets rId4.
TEST(Docx, BodyItems) {
  TDocDOCX doc;
  FixedImageSize(doc);
  doc.Styles().AddStyle();  // "Style1"
  AddLink(doc, 1, "/p/a.png", 1);
  AddLink(doc, 0, "https://example.org/");
  TDocumentSection& page = doc.Page();
  // Each case gives a kind, param and text, and the fragment it must produce. A paragraph style of
  // −1, or one past the table such as 9, falls back to DefaultParagraph. In a paragraph, "\n" and
  // "\r\n" each split the text into w:t pieces joined by a w:br. Leading, trailing or doubled
  // blanks add xml:space="preserve". A heading keeps its newline inside one w:t.
  const struct {
    int32_t Kind, Param;
    std::string Text, Xml;
  } items[] = {
      {docContentParagraph, -1, "x",
       "<w:p><w:pPr><w:pStyle w:val=\"DefaultParagraph\"></w:pStyle></w:pPr><w:r><w:t>x</w:t>"
       "</w:r></w:p>"},
      {docContentParagraph, 9, "past", "<w:pStyle w:val=\"DefaultParagraph\"></w:pStyle>"},
      {docContentParagraph, 0, "zero", "<w:pStyle w:val=\"Standard\"></w:pStyle>"},
      {docContentParagraph, 1, "A\nB",
       "<w:pStyle w:val=\"Style1\"></w:pStyle></w:pPr><w:r><w:t>A</w:t><w:br></w:br>"
       "<w:t>B</w:t></w:r>"},
      {docContentParagraph, 1, "C\r\nD", "<w:t>C</w:t><w:br></w:br><w:t>D</w:t>"},
      {docContentParagraph, 1, " both ends ",
       "<w:t xml:space=\"preserve\"> both ends </w:t>"},
      {docContentParagraph, 1, "two  blanks", "<w:t xml:space=\"preserve\">two  blanks</w:t>"},
      {docContentHeading2, 0, "H\nI",
       "<w:p><w:pPr><w:pStyle w:val=\"Heading2\"></w:pStyle></w:pPr><w:r><w:t "
       "xml:space=\"preserve\">H\nI</w:t></w:r></w:p>"},
      {docContentPageBreak, 0, "",
       "<w:p><w:r><w:br w:type=\"page\"></w:br></w:r></w:p>"},
      {docContentColumnBreak, 0, "",
       "<w:p><w:r><w:br w:type=\"column\"></w:br></w:r></w:p>"},
      {docContentHyperlink, 1, "link <text>",
       "<w:p><w:hyperlink r:id=\"rId4\" w:history=\"1\"><w:r><w:rPr><w:rStyle "
       "w:val=\"Hyperlink\"></w:rStyle></w:rPr><w:t>link &lt;text&gt;</w:t></w:r>"
       "</w:hyperlink></w:p>"},
      // Not a hyperlink index: the text without a link to a wrong relationship.
      {docContentHyperlink, 0, "no link", "<w:p><w:r><w:t>no link</w:t></w:r></w:p>"},
      {docContentImage, 0, "",
       "<w:p><w:pPr><w:pStyle w:val=\"Style1\"></w:pStyle></w:pPr><w:r><w:rPr><w:noProof>"
       "</w:noProof></w:rPr><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" "
       "distR=\"0\"><wp:extent cx=\"502000\" cy=\"251000\"></wp:extent><wp:effectExtent "
       "l=\"19050\" t=\"0\" r=\"0\" b=\"0\"></wp:effectExtent><wp:docPr id=\"3\" "
       "name=\"Image3\"></wp:docPr>"},
  };
  // All cases go into one body, and each fragment must appear somewhere in it.
  for (const auto& item : items) page.AddContent(item.Kind, item.Param, item.Text);
  // Skipped kinds, and pictures that are not linked pictures.
  for (int32_t kind : {0, 1, 9, 12, 13, 14, 18, 19, 23, 24, 27, 28}) page.AddContent(kind, 0, "!");
  // Picture index 5 lies past the list, and index 1 is the hyperlink record. Neither is drawn, so
  // exactly one wp:inline is written.
  page.AddContent(docContentImage, 5, "");
  page.AddContent(docContentImage, 1, "");
  const std::string xml = Parts(doc)["word/document.xml"];
  for (const auto& item : items) EXPECT_THAT(xml, HasSubstr(item.Xml)) << item.Text;
  EXPECT_THAT(xml, Not(HasSubstr("!")));
  // The picture is stretched to fill its frame, and the graphic repeats the 502000 × 251000 size.
  EXPECT_THAT(xml, HasSubstr("<a:srcRect></a:srcRect><a:stretch><a:fillRect></a:fillRect>"));
  EXPECT_THAT(xml, HasSubstr("<a:ext cx=\"502000\" cy=\"251000\"></a:ext>"));
  EXPECT_EQ(xml.find("<wp:inline"), xml.rfind("<wp:inline"));
  EXPECT_THAT(xml, HasSubstr("<w:document xmlns:ve=\"http://schemas.openxmlformats.org/"
                             "markup-compatibility/2006\" xmlns:o="));
}

TEST(Docx, SectionProperties) {
  TDocDOCX doc;
  std::string xml = Parts(doc)["word/document.xml"];
  // The defaults give an A4 page of 11905 × 16838 twips and 2 cm margins of 1134, with numbering
  // from page 1. A white body background writes no w:background.
  EXPECT_THAT(xml, HasSubstr("<w:body><w:sectPr><w:pgSz w:w=\"11905\" w:h=\"16838\"></w:pgSz>"
                             "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" "
                             "w:left=\"1134\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\">"
                             "</w:pgMar><w:pgNumType w:start=\"1\"></w:pgNumType></w:sectPr>"
                             "</w:body>"));
  EXPECT_THAT(xml, Not(HasSubstr("w:background")));
  // A single column writes no w:cols.
  doc.PageColumnCount = 1;
  EXPECT_THAT(Parts(doc)["word/document.xml"], Not(HasSubstr("w:cols")));

  doc.PageColumnCount = 3;
  // The arguments run top, right, bottom, left: 1 → 567, 1.5 → 850, 2.5 → 1417 and 0.7 → 397
  // twips.
  doc.SetPageMargins(1, 1.5, 2.5, 0.7);
  doc.Page().Style().SetBackgroundColorHEX("D3D3D3");
  doc.Header().AddText("h");
  doc.Footer().AddPageField(0);
  xml = Parts(doc)["word/document.xml"];
  EXPECT_THAT(xml, HasSubstr("<w:document xmlns"));
  // A page colour goes in w:background, just before w:body.
  EXPECT_THAT(xml, HasSubstr("><w:background w:color=\"D3D3D3\"></w:background><w:body>"));
  // A page colour comes with the settings that make word processors show it,
  // related after everything else.
  auto parts = Parts(doc);
  // The settings part holds exactly the flag that makes the background shape visible.
  EXPECT_EQ(parts["word/settings.xml"],
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:settings "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
            "<w:displayBackgroundShape></w:displayBackgroundShape></w:settings>");
  // Settings takes rId5, after the header's rId3 and the footer's rId4.
  EXPECT_THAT(parts["word/_rels/document.xml.rels"],
              HasSubstr("<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/"
                        "officeDocument/2006/relationships/settings\" Target=\"settings.xml\">"));
  EXPECT_THAT(parts["[Content_Types].xml"], HasSubstr("<Override PartName=\"/word/settings.xml\""));
  EXPECT_THAT(xml, HasSubstr("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\">"
                             "</w:headerReference><w:footerReference w:type=\"default\" "
                             "r:id=\"rId4\"></w:footerReference><w:pgSz"));
  EXPECT_THAT(xml, HasSubstr("<w:pgMar w:top=\"567\" w:right=\"850\" w:bottom=\"1417\" "
                             "w:left=\"397\""));
  // Several columns add w:cols after the page numbering, with 708 twips between them.
  EXPECT_THAT(xml, HasSubstr("</w:pgNumType><w:cols w:num=\"3\" w:space=\"708\"></w:cols>"
                             "</w:sectPr>"));
}

TEST(Docx, HeaderAndFooterRuns) {
  TDocDOCX doc;
  doc.Footer().AddPageField(0);
  auto parts = Parts(doc);
  // A lone page field becomes a Footer-styled paragraph holding PAGE between field marks, with an
  // empty result text.
  EXPECT_THAT(parts["word/footer.xml"],
              HasSubstr("<w:p><w:pPr><w:pStyle w:val=\"Footer\"></w:pStyle></w:pPr><w:r>"
                        "<w:fldChar w:fldCharType=\"begin\"></w:fldChar><w:instrText>PAGE"
                        "</w:instrText><w:fldChar w:fldCharType=\"separate\"></w:fldChar>"
                        "<w:t></w:t><w:fldChar w:fldCharType=\"end\"></w:fldChar></w:r></w:p>"
                        "</w:ftr>"));
  // No header part is written while the header has no content.
  EXPECT_EQ(parts.count("word/header.xml"), 0u);

  doc.Footer().Clear();
  doc.Footer().AddText("Page ");
  doc.Footer().AddPageField(0);
  doc.Footer().AddText(" of ");
  doc.Footer().AddPageField(1);
  doc.Footer().AddParagraph("A\nB", 0);  // not split in a footer
  doc.Footer().AddContent(docContentLineBreak);
  parts = Parts(doc);
  const std::string& footer = parts["word/footer.xml"];
  // Text and fields share one run, and the blanks at the text ends are kept through
  // xml:space="preserve".
  EXPECT_THAT(footer, HasSubstr("<w:r><w:t xml:space=\"preserve\">Page </w:t><w:fldChar"));
  EXPECT_THAT(footer, HasSubstr("</w:fldChar><w:t xml:space=\"preserve\"> of </w:t><w:fldChar"));
  EXPECT_THAT(footer, HasSubstr("NUMPAGES"));
  // A line break item writes nothing in a footer, so no w:br appears.
  EXPECT_THAT(footer, HasSubstr("<w:t xml:space=\"preserve\">A\nB</w:t></w:r></w:p></w:ftr>"));
  EXPECT_THAT(footer, Not(HasSubstr("w:br")));
}

TEST(Docx, StylesPart) {
  TDocDOCX doc;
  const std::string plain = Parts(doc)["word/styles.xml"];
  // Document defaults come from the default font, Calibri, at 24 half-points, which is 12 pt, with
  // left justification.
  EXPECT_THAT(plain, HasSubstr("<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" "
                               "w:hAnsi=\"Calibri\" w:eastAsia=\"Calibri\" w:cs=\"Calibri\">"
                               "</w:rFonts><w:sz w:val=\"24\"></w:sz></w:rPr></w:rPrDefault>"
                               "<w:pPrDefault><w:pPr><w:jc w:val=\"left\"></w:jc></w:pPr>"
                               "</w:pPrDefault></w:docDefaults><w:latentStyles></w:latentStyles>"));
  // The body's style, then the fixed character, table and list styles.
  EXPECT_THAT(plain,
              HasSubstr("<w:style w:type=\"paragraph\" w:styleId=\"Standard\"><w:name "
                        "w:val=\"Standard\"></w:name><w:next w:val=\"Standard\"></w:next><w:pPr>"
                        "<w:spacing w:before=\"0\" w:after=\"0\"></w:spacing><w:jc w:val=\"left\">"
                        "</w:jc></w:pPr><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\" "
                        "w:eastAsia=\"Calibri\" w:cs=\"Calibri\"></w:rFonts><w:color "
                        "w:val=\"000000\"></w:color><w:sz w:val=\"24\"></w:sz><w:szCs w:val=\"24\">"
                        "</w:szCs></w:rPr></w:style><w:style w:type=\"character\" w:default=\"1\" "
                        "w:styleId=\"StandardFont\"><w:name w:val=\"StandardFont\"></w:name>"
                        "<w:uiPriority w:val=\"1\"></w:uiPriority><w:rPr><w:rFonts"));
  EXPECT_THAT(plain, HasSubstr("<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name "
                               "w:val=\"Heading1\"></w:name><w:basedOn w:val=\"Standard\">"
                               "</w:basedOn><w:next w:val=\"DefaultParagraph\"></w:next>"));
  // The level 1 heading is 24 pt, written as 48 half-points.
  EXPECT_THAT(plain, HasSubstr("<w:sz w:val=\"48\"></w:sz>"));  // 24 pt heading
  // The model's first style is "Standard": defined as StandardDef.
  EXPECT_THAT(plain, HasSubstr("<w:style w:type=\"paragraph\" w:styleId=\"StandardDef\"><w:name "
                               "w:val=\"StandardDef\"></w:name><w:basedOn w:val=\"Standard\">"
                               "</w:basedOn><w:next w:val=\"Standard\"></w:next>"));
  EXPECT_THAT(plain, HasSubstr("w:ascii=\"Times New Roman\""));
  // The Hyperlink, Header and Footer styles are written only when a link, header or footer is
  // used.
  for (const char* absent : {"Hyperlink", "\"Header\"", "\"Footer\""})
    EXPECT_THAT(plain, Not(HasSubstr(absent)));

  // Every format value, in the order the schema demands.
  TDocParagraphStyle& s = doc.Styles().GetStyle(doc.Styles().AddStyle());
  s.StyleName = "Full";
  s.KeepTogether = s.KeepWithNext = true;
  s.LineSpacing = 1.5f;
  s.MarginTop = 0.5f;
  s.MarginBottom = 0.25f;
  s.MarginLeft = 1;
  s.TextAlignmentHorz = docAlignHorzJustify;
  s.FontBold = s.FontItalic = s.FontStrikeThrough = s.FontUnderline = true;
  s.FontStrikeType = docStrikeTypeDouble;
  s.FontUnderlineType = docUnderlineTypeDotted;
  s.SetFontName("a & b");
  s.FontSize = 10.25f;  // 20.5 half-points: halves to even
  s.SetTextColorHEX("123ABC");
  doc.Header().AddText("h");
  doc.Footer().AddText("f");
  // Using a header, a footer and a link makes the three optional styles appear.
  AddLink(doc, 0, "https://example.org/");
  const std::string full = Parts(doc)["word/styles.xml"];
  // Margins of 0.5 and 0.25 cm give 283 and 142 twips before and after. Line spacing 1.5 gives
  // 360, on a base of 240 per single line. A 1 cm left indent gives 567, and justify is written as
  // "both". A double strike type gives w:dstrike.
  EXPECT_THAT(full,
              HasSubstr("<w:style w:type=\"paragraph\" w:styleId=\"Full\"><w:name w:val=\"Full\">"
                        "</w:name><w:basedOn w:val=\"Standard\"></w:basedOn><w:next "
                        "w:val=\"Full\"></w:next><w:pPr><w:keepNext w:val=\"on\"></w:keepNext>"
                        "<w:keepLines w:val=\"on\"></w:keepLines><w:spacing w:before=\"283\" "
                        "w:after=\"142\" w:line=\"360\" w:lineRule=\"auto\"></w:spacing><w:ind "
                        "w:left=\"567\"></w:ind><w:jc w:val=\"both\"></w:jc></w:pPr><w:rPr>"
                        "<w:rFonts w:ascii=\"a &amp; b\" w:hAnsi=\"a &amp; b\" w:eastAsia=\"a "
                        "&amp; b\" w:cs=\"a &amp; b\"></w:rFonts><w:b w:val=\"true\"></w:b><w:bCs "
                        "w:val=\"true\"></w:bCs><w:i w:val=\"true\"></w:i><w:iCs w:val=\"true\">"
                        "</w:iCs><w:dstrike w:val=\"true\"></w:dstrike><w:color w:val=\"123ABC\">"
                        "</w:color><w:sz w:val=\"20\"></w:sz><w:szCs w:val=\"20\"></w:szCs><w:u "
                        "w:val=\"dotted\"></w:u></w:rPr></w:style>"));
  EXPECT_THAT(full, HasSubstr("<w:style w:type=\"paragraph\" w:styleId=\"Header\"><w:name "
                              "w:val=\"Header\"></w:name><w:basedOn w:val=\"Standard\"></w:basedOn>"
                              "<w:pPr>"));
  EXPECT_THAT(full, HasSubstr("w:styleId=\"Footer\"><w:name w:val=\"Footer\"></w:name>"));
  // The Hyperlink character style is the last one in the part.
  EXPECT_THAT(full, HasSubstr("<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name "
                              "w:val=\"Hyperlink\"></w:name><w:basedOn w:val=\"StandardFont\">"
                              "</w:basedOn><w:uiPriority w:val=\"99\"></w:uiPriority>"
                              "<w:unhideWhenUsed></w:unhideWhenUsed><w:rPr><w:color "
                              "w:val=\"0000FF\" w:themeColor=\"hyperlink\"></w:color><w:u "
                              "w:val=\"single\"></w:u></w:rPr></w:style></w:styles>"));
}

// Style IDs must be unique, and every paragraph must point at the ID its style actually received.
TEST(Docx, StyleIdsAreUniqueAndParagraphsPointAtThem) {
  TDocDOCX doc;
  // The names collide with fixed IDs (Heading1, Footer), with StandardDef, with each other when
  // case is ignored (Full, FULL), or need escaping (A&B").
  const char* names[] = {"Heading1", "Standard", "standarddef", "A&B\"", "Footer", "Full",
                         "FULL"};
  for (const char* name : names) doc.Styles().GetStyle(doc.Styles().AddStyle()).StyleName = name;
  // One paragraph per style, so the body refers to every style ID.
  for (int32_t i = 0; i < doc.Styles().Count(); ++i) doc.Page().AddParagraph("p", i);
  auto parts = Parts(doc);
  const std::string& styles = parts["word/styles.xml"];
  const std::string& body = parts["word/document.xml"];
  // A model style named "Standard" maps to StandardDef, which style 0 already holds, so it becomes
  // StandardDef_2. "standarddef" then collides with both when case is ignored and becomes
  // standarddef_3. FULL, coming after Full, becomes FULL_2.
  const char* ids[] = {"Heading1_2", "StandardDef_2", "standarddef_3", "A&amp;B&quot;",
                       "Footer_2",   "Full",          "FULL_2"};
  for (const char* id : ids) {
    EXPECT_THAT(styles, HasSubstr("w:styleId=\"" + std::string(id) + "\"><w:name w:val=\"" + id));
    EXPECT_THAT(body, HasSubstr("<w:pStyle w:val=\"" + std::string(id) + "\">"));
  }
  // Style 0's paragraph refers to the body style "Standard", while StandardDef is still defined.
  EXPECT_THAT(body, HasSubstr("<w:pStyle w:val=\"Standard\">"));  // style 0
  EXPECT_THAT(styles, HasSubstr("w:styleId=\"StandardDef\""));
}

TEST(Docx, PicturesWithTheDefaultSizeReader) {
  TTempFolder folder;
  // A GIF header of 3 x 2 pixels, and an unreadable file.
  WriteBytes(folder / "p.gif", std::string("GIF89a\x03\x00\x02\x00", 10));
  WriteBytes(folder / "bad.png", "not a picture");
  TDocDOCX doc;
  // With no header, footer or link, these two pictures take rId3 and rId4.
  AddLink(doc, 1, folder / "p.gif");
  AddLink(doc, 1, folder / "bad.png");
  doc.Page().AddContent(docContentImage, 0, "");
  doc.Page().AddContent(docContentImage, 1, "");
  const std::string xml = Parts(doc)["word/document.xml"];
  EXPECT_EQ(doc.LinkedContent[0].Width, 3);
  EXPECT_EQ(doc.LinkedContent[0].Height, 2);
  // The size reader finds 3 × 2 pixels, which gives 15060 × 10040 EMU. The unreadable file
  // measures 0 × 0.
  EXPECT_THAT(xml, HasSubstr("<wp:extent cx=\"15060\" cy=\"10040\"></wp:extent>"));
  EXPECT_THAT(xml, HasSubstr("<wp:extent cx=\"0\" cy=\"0\"></wp:extent>"));

  // The saved archive holds each picture file byte for byte under word/media, the unreadable one
  // too.
  ASSERT_TRUE(doc.SaveToFile(folder / "p.docx"));
  TZipFileExtractor zip(folder / "p.docx");
  EXPECT_EQ(zip.ExtractFileAsString("word/media/image3.gif"), ReadBytes(folder / "p.gif"));
  EXPECT_EQ(zip.ExtractFileAsString("word/media/image4.png"), "not a picture");
}

TEST_F(DocxTest, SavingReplacesTheOldFileOnlyWhenComplete) {
  const std::string target = P("out.docx");
  Write("out.docx", "old content");
  ::chmod(target.c_str(), 0640);
  // A folder of the user's named like the old working folder stays untouched.
  Write("out.docx.temp/mine.txt", "keep me");
  TDocDOCX doc;
  // A paragraph of 200000 characters makes document.xml far larger than the 4096-byte limit below.
  doc.Page().AddParagraph(std::string(200000, 'x'), -1);
  ASSERT_TRUE(doc.SaveToFile(target));
  EXPECT_EQ(FileMode(target), 0640u);
  EXPECT_EQ(Read(P("out.docx.temp/mine.txt")), "keep me");
  EXPECT_THAT(TZipFileExtractor(target).ExtractFileAsString("word/document.xml"),
              HasSubstr("xxxxxxxxxx"));
  const std::string saved = Read(target);
  // Counts the entries in the temporary root, to show that a failed save leaves no working files
  // behind.
  const auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(root_),
                         std::filesystem::directory_iterator());
  };

  // A full disk while the parts are written: False, the previous file as it
  // was, nothing left over.
  EXPECT_FALSE(WithFileSizeLimit(4096, [&] { return doc.SaveToFile(target); }));
  EXPECT_EQ(Read(target), saved);
  // Only out.docx and the user's out.docx.temp folder remain.
  EXPECT_EQ(entries(), 2);

  // The same while the archive is written: each picture fits, the archive not.
  std::string noise(40000, '\0');
  // The generator's high bytes fill the pictures with data that barely compresses. Each 40000-byte
  // picture fits under 65536, but the archive holding both does not.
  uint32_t x = 1;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  Write("pics/a.png", noise);
  std::reverse(noise.begin(), noise.end());
  Write("pics/b.png", noise);
  doc.Page().Clear();
  AddLink(doc, 1, P("pics/a.png"));
  AddLink(doc, 1, P("pics/b.png"));
  EXPECT_FALSE(WithFileSizeLimit(65536, [&] { return doc.SaveToFile(target); }));
  EXPECT_EQ(Read(target), saved);
  // The third entry is the pics folder.
  EXPECT_EQ(entries(), 3);
  // With no limit the same save succeeds and replaces the file.
  EXPECT_TRUE(doc.SaveToFile(target));

  // A picture that cannot be copied fails the save too.
  AddLink(doc, 1, P("missing.png"));
  EXPECT_FALSE(doc.SaveToFile(target));
  EXPECT_EQ(TZipFileExtractor(target).ExtractFileAsString("word/media/image3.png").size(), 40000u);
  // A folder is never replaced.
  doc.LinkedContent.clear();
  // A target that is a folder fails, and the folder's content stays as it was.
  EXPECT_FALSE(doc.SaveToFile(P("out.docx.temp")));
  EXPECT_EQ(Read(P("out.docx.temp/mine.txt")), "keep me");
}

// A document shaped like the font program's export, judged by python's zipfile,
// xml.etree and python-docx, then by LibreOffice and poppler.
TEST_F(DocxTest, ExportReadsInOutsideTools) {
  // The page is A4 landscape with 1.5 cm margins, two columns, a page colour and a title that
  // needs escaping.
  TDocDOCX doc;
  doc.SetPageWidth(29.7);
  doc.SetPageHeight(21);
  doc.SetPageMargins(1.5, 1.5, 1.5, 1.5);
  doc.PageColumnCount = 2;
  doc.DocumentTitle = "Fonts & samples";
  doc.Page().Style().SetBackgroundColorHEX("FFEECC");
  const std::string fonts[] = {"DejaVu Sans",      "DejaVu Serif", "Liberation Sans",
                               "Liberation Serif", "Liberation Mono", "Droid Sans Fallback",
                               "Ampersand & Co"};
  // The "Text" style, DejaVu Sans at 8 pt, is used for the label paragraphs around each sample.
  const int32_t text = doc.Styles().AddStyle();
  doc.Styles().GetStyle(text).StyleName = "Text";
  doc.Styles().GetStyle(text).SetFontName("DejaVu Sans");
  doc.Styles().GetStyle(text).FontSize = 8;
  // Eight rounds of seven fonts with three paragraphs each give 168 paragraphs. Each round adds
  // seven styles with the same names as before, so style IDs must be made unique many times over.
  for (int round = 0; round < 8; ++round) {
    for (const std::string& font : fonts) {
      const int32_t style = doc.Styles().AddStyle();
      TDocParagraphStyle& s = doc.Styles().GetStyle(style);
      s.StyleName = font;
      s.SetFontName(font);
      s.FontSize = 14;
      s.MarginTop = 0.3f;
      const bool cjk = font == "Droid Sans Fallback";
      doc.Page().AddParagraph(font, text);
      doc.Page().AddParagraph(cjk ? "字体样本 中文" : "The quick brown fox jumps", style);
      doc.Page().AddParagraph("Footer of " + font, text);
    }
  }
  doc.Footer().AddText("Page ");
  doc.Footer().AddPageField(0);
  doc.Footer().AddText(" of ");
  doc.Footer().AddPageField(1);
  const std::string file = P("fonts.docx");
  ASSERT_TRUE(doc.SaveToFile(file));

  // The script checks the zip's CRCs, that every part has a content type, that every internal
  // relationship target exists, that no style ID or name repeats, and that every pStyle names a
  // defined ID. It then reads the file with python-docx.
  Write("check.py", R"(
import sys, zipfile, posixpath, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
print('testzip', z.testzip())
names = set(z.namelist())
CT = '{http://schemas.openxmlformats.org/package/2006/content-types}'
ct = ET.fromstring(z.read('[Content_Types].xml'))
defaults = {e.get('Extension').lower() for e in ct.iter(CT + 'Default')}
overrides = {e.get('PartName') for e in ct.iter(CT + 'Override')}
print('untyped', sorted(n for n in names
                        if '/' + n not in overrides and n.rsplit('.', 1)[-1].lower() not in defaults))
dangling = []
for n in names:
    if n.endswith('.rels'):
        base = posixpath.dirname(posixpath.dirname(n))
        for r in ET.fromstring(z.read(n)):
            if r.get('TargetMode') != 'External':
                target = posixpath.normpath(posixpath.join(base, r.get('Target')))
                if target not in names: dangling.append(target)
print('dangling', dangling)
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
styles = list(ET.fromstring(z.read('word/styles.xml')).iter(W + 'style'))
ids = [s.get(W + 'styleId') for s in styles]
labels = [s.find(W + 'name').get(W + 'val') for s in styles]
print('repeated', sorted({i for i in ids if ids.count(i) > 1}),
      sorted({i for i in labels if labels.count(i) > 1}))
refs = set()
for part in ('word/document.xml', 'word/footer.xml'):
    for p in ET.fromstring(z.read(part)).iter(W + 'pStyle'): refs.add(p.get(W + 'val'))
print('undefined', sorted(refs - set(ids)))
import docx
d = docx.Document(sys.argv[1])
print('paragraphs', len(d.paragraphs), d.paragraphs[1].text, d.paragraphs[1].style.name)
print('title', d.core_properties.title)
print('footer', repr(d.sections[0].footer.paragraphs[0].text))
print('columns', d.sections[0]._sectPr.find(W + 'cols').get(W + 'num'))
)");
  // Paragraph 1 is the first sample, in the style named "DejaVu Sans". The footer reads 'Page  of
  // ' because the fields hold empty results until a word processor fills them.
  EXPECT_EQ(RunCommand("/usr/bin/python3 " + P("check.py") + " " + file),
            "testzip None\n"
            "untyped []\n"
            "dangling []\n"
            "repeated [] []\n"
            "undefined []\n"
            "paragraphs 168 The quick brown fox jumps DejaVu Sans\n"
            "title Fonts & samples\n"
            "footer 'Page  of '\n"
            "columns 2\n"
            "rc=0");

  const std::string pdf = office_judge::Convert(file, "pdf", "pdf", folder_.Path());
  ASSERT_FALSE(pdf.empty());
  const std::string info = office_judge::PdfInfo(pdf);
  // 841.89 × 595.3 points is A4 landscape, 29.7 × 21 cm.
  EXPECT_THAT(info, HasSubstr("Page size:       841.89 x 595.3"));
  const size_t pagesAt = info.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos);
  // The page count is needed to be more than one, so that the filled footer fields can show "Page
  // 2 of N".
  const std::string pages = Trim(info.substr(pagesAt + 6, info.find('\n', pagesAt) - pagesAt - 6));
  EXPECT_NE(pages, "1");
  const std::string pdfText = office_judge::PdfText(pdf);
  EXPECT_THAT(pdfText, HasSubstr("Page 1 of " + pages));
  EXPECT_THAT(pdfText, HasSubstr("Page 2 of " + pages));
  EXPECT_THAT(pdfText, HasSubstr("字体样本"));
  // The page colour shows: the corner of the first page, as poppler draws it.
  CommandOutput("pdftoppm -r 10 -singlefile -x 1 -y 1 -W 1 -H 1 " + ShellQuoted(pdf) + " " +
                ShellQuoted(P("corner")));
  const std::string corner = ReadBytes(P("corner.ppm"));
  ASSERT_GE(corner.size(), 3u);
  EXPECT_EQ(corner.substr(corner.size() - 3), "\xFF\xEE\xCC");
  const std::string pdfFonts = office_judge::PdfFonts(pdf);
  // The PDF lists each font under its name written without spaces.
  for (const char* font : {"DejaVuSans", "DejaVuSerif", "LiberationSans", "LiberationSerif",
                           "LiberationMono", "DroidSansFallback"})
    EXPECT_THAT(pdfFonts, HasSubstr(font));
}
