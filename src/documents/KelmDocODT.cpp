/*
 * Builds an OpenDocument text package as a list of named parts: the mimetype first, then content,
 * styles, meta, settings and manifest, and an optional RDF manifest and thumbnail. Each XML part
 * is a TDocXML tree that is filled and then flattened with PlainText. GetPackageParts must run
 * before the content and style builders, because it creates FStyleNames, which both use to turn
 * style indexes into names. ODTText turns plain text into ODF inline markup, and AddStyle turns a
 * paragraph format into a style element.
 */
#include "documents/KelmDocODT.h"

#include <zlib.h>

#include "documents/KelmDocXML.h"

namespace {

const std::string kOfficeNS = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const std::string kXLinkNS = "http://www.w3.org/1999/xlink";
const std::string kDcNS = "http://purl.org/dc/elements/1.1/";
const std::string kOOONS = "http://openoffice.org/2004/office";
const std::string kMimeType = "application/vnd.oasis.opendocument.text";

// Shared by the content and styles roots through AddRootNamespaces, in this order.
constexpr const char* kBodyNamespaces[][2] = {
    {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xmlns:xlink", "http://www.w3.org/1999/xlink"},
    {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
    {"xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    {"xmlns:number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
    {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"xmlns:chart", "urn:oasis:names:tc:opendocument:xmlns:chart:1.0"},
    {"xmlns:dr3d", "urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0"},
    {"xmlns:math", "http://www.w3.org/1998/Math/MathML"},
    {"xmlns:form", "urn:oasis:names:tc:opendocument:xmlns:form:1.0"},
    {"xmlns:script", "urn:oasis:names:tc:opendocument:xmlns:script:1.0"},
};

// Paragraph style names of the writer's own; entries of the style table never take one.
const TStrArray kFixedStyleNames = {"Standard", "DefaultParagraph", "Heading1", "Heading2",
                                    "Heading3", "Heading4", "Heading5", "Heading6",
                                    "Header",   "Footer",   "BreakPagePar", "BreakColumnPar"};

// Passed to DocAlignmentWord with a null fallback; when the result is null, AddStyle writes no
// fo:text-align.
constexpr const char* kAlignmentWords[4] = {"left", "right", "center", "justify"};

std::string Centimetres(float AValue) {
  return SingleToDocText(AValue, "cm");
}

// "FF00AA" becomes "#ff00aa".
std::string LowerHex(const std::string& AHex) {
  return "#" + ASCIILowerCase(AHex);
}

void AppendBlanks(std::string& AOut, size_t ACount) {
  // One blank gives <text:s/>; three give <text:s text:c="3"/>.
  AOut += ACount == 1 ? "<text:s/>" : "<text:s text:c=\"" + std::to_string(ACount) + "\"/>";
}

// Writes one PNG chunk: the data length as four big-endian bytes, then type and data, then the
// zlib CRC-32 of type plus data. For IEND with empty data the length bytes are all zero.
void AppendChunk(std::string& AOut, const std::string& AType, const std::string& AData) {
  const uint32_t length = static_cast<uint32_t>(AData.size());
  for (int shift = 24; shift >= 0; shift -= 8) AOut += static_cast<char>(length >> shift);
  const std::string body = AType + AData;
  AOut += body;
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  for (int shift = 24; shift >= 0; shift -= 8) AOut += static_cast<char>(crc >> shift);
}

}  // namespace

// Turns text into ODF paragraph content, and the result is already markup. Runs of blanks become
// text:s elements wherever a reader would collapse or drop them. A tab becomes text:tab. A line
// feed becomes text:line-break only when ALineBreaks is set; otherwise it stays in the escaped
// text. For example, "a  b" gives "a", then a literal blank and <text:s/>, then "b".
std::string ODTText(const std::string& AText, bool ALineBreaks) {
  std::string out;
  bool afterElement = true;  // the start counts like a preceding element
  size_t pos = 0;
  while (pos < AText.size()) {
    const char c = AText[pos];
    if (c == ' ') {
      size_t end = pos;
      while (end < AText.size() && AText[end] == ' ') ++end;
      const size_t count = end - pos;
      // Readers collapse blanks and drop them at either end of the text.
      if (afterElement || end == AText.size()) {
        AppendBlanks(out, count);
      } else {
        out += ' ';
        if (count > 1) AppendBlanks(out, count - 1);
      }
      // A run of two or more blanks ends with a text:s element, so the next blank run is treated
      // as following an element. A single literal blank keeps the earlier state.
      afterElement = count > 1 || afterElement;
      pos = end;
    } else if (c == '\t') {
      out += "<text:tab/>";
      afterElement = true;
      ++pos;
    } else if (c == '\n' && ALineBreaks) {
      out += "<text:line-break />";
      afterElement = true;
      ++pos;
    } else {
      size_t end = pos;
      while (end < AText.size() && AText[end] != ' ' && AText[end] != '\t' &&
             (AText[end] != '\n' || !ALineBreaks))
        ++end;
      // The run stops at a blank, a tab or, with ALineBreaks, a line feed, so each special
      // character is handled by its own branch on the next pass.
      AppendEscapedXMLText(out, std::string_view(AText).substr(pos, end - pos));
      afterElement = false;
      pos = end;
    }
  }
  return out;
}

// Builds a white 128 x 128 greyscale PNG once, on the first call, and returns the same static
// string afterwards.
const std::string& BlankThumbnailPNG() {
  static const std::string png = [] {
    constexpr uint32_t kSide = 128;
    std::string header;
    // Width and height as four big-endian bytes each, as IHDR requires.
    for (uint32_t value : {kSide, kSide})
      for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(value >> shift);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    // Each row: filter byte 0, then white pixels.
    std::string rows;
    // 128 rows of 129 bytes make 16512 bytes of raw image data.
    for (uint32_t y = 0; y < kSide; ++y) rows += '\0' + std::string(kSide, '\xFF');
    // compressBound gives the largest possible output; the buffer is then cut to the size that
    // compress2 reports at level 9.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()), 9);
    packed.resize(size);
    std::string out("\x89PNG\r\n\x1A\n", 8);
    AppendChunk(out, "IHDR", header);
    AppendChunk(out, "IDAT", packed);
    AppendChunk(out, "IEND", "");
    return out;
  }();
  return png;
}

// Both the creator and the last editor start out as the generator string.
TDocODT::TDocODT() {
  DocumentCreator = kDocODTGenerator;
  DocumentLastModifiedBy = kDocODTGenerator;
}

bool TDocODT::SaveToFile(const std::string& AFileName) {
  return SaveDocPackage(AFileName, GetPackageParts(), {}, true);
}

std::vector<TDocPackagePart> TDocODT::GetPackageParts() {
  // Rebuilt from the current style table on every call, so content.xml and styles.xml name each
  // style the same way. The fixed names keep user styles from taking the names the writer defines
  // itself.
  FStyleNames = std::make_unique<TDocStyleNames>(Styles(), kFixedStyleNames);
  std::vector<TDocPackagePart> parts;
  // The mimetype goes first in the list, ahead of every XML part.
  parts.push_back({"mimetype", kMimeType});
  parts.push_back({"content.xml", GetContentXML()});
  parts.push_back({"styles.xml", GetStylesXML()});
  parts.push_back({"meta.xml", GetMetaXML()});
  parts.push_back({"settings.xml", GetSettingsXML()});
  parts.push_back({"META-INF/manifest.xml", GetManifestXML()});
  if (AddManifestRDF) {
    const std::string pkg = "http://docs.oasis-open.org/ns/office/1.2/meta/pkg#";
    const std::string odf = "http://docs.oasis-open.org/ns/office/1.2/meta/odf#";
    // For each named part, adds one description that gives its ODF type and one that marks it as a
    // part of the package.
    const auto part = [&](const std::string& AName, const std::string& AType) {
      return "<rdf:Description rdf:about=\"" + AName + "\"><rdf:type rdf:resource=\"" + odf +
             AType + "\"/></rdf:Description><rdf:Description rdf:about=\"\"><ns0:hasPart "
             "xmlns:ns0=\"" + pkg + "\" rdf:resource=\"" + AName + "\"/></rdf:Description>";
    };
    parts.push_back(
        {"manifest.rdf", "<?xml version=\"1.0\" encoding=\"utf-8\"?><rdf:RDF xmlns:rdf=\"http://"
                         "www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
                             part("styles.xml", "StylesFile") + part("content.xml", "ContentFile") +
                             "<rdf:Description rdf:about=\"\"><rdf:type rdf:resource=\"" + pkg +
                             "Document\"/></rdf:Description></rdf:RDF>"});
  }
  // The manifest checks the same flags as this function, so its entries match the parts listed
  // here.
  if (AddThumbnailImage) parts.push_back({"Thumbnails/thumbnail.png", BlankThumbnailPNG()});
  return parts;
}

// ==== Package-level parts ====

std::string TDocODT::GetManifestXML() const {
  TDocXML xml("manifest:manifest");
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("xmlns:manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
  root.Attributes().Add("manifest:version", "1.2");
  const auto entry = [&](const std::string& AType, const std::string& APath) {
    root.AddNodeWithAttributes("manifest:file-entry", "manifest:media-type", AType,
                               "manifest:full-path", APath);
  };
  // The package root "/" carries the document media type; the mimetype part itself gets no entry.
  entry(kMimeType, "/");
  for (const char* part : {"content.xml", "meta.xml", "settings.xml", "styles.xml"})
    entry("text/xml", part);
  if (AddManifestRDF) entry("application/rdf+xml", "manifest.rdf");
  if (AddThumbnailImage) entry("image/png", "Thumbnails/thumbnail.png");
  return xml.PlainText();
}

std::string TDocODT::GetMetaXML() const {
  TDocXML xml("office:document-meta");
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("xmlns:office", kOfficeNS);
  root.Attributes().Add("xmlns:xlink", kXLinkNS);
  root.Attributes().Add("xmlns:dc", kDcNS);
  if (AddOOOAttributes) root.Attributes().Add("xmlns:ooo", kOOONS);
  root.Attributes().Add("xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
  root.Attributes().Add("office:version", "1.2");
  TXMLNode& meta = *root.AddNode("office:meta");
  meta.AddNode("dc:title", DocumentTitle);
  meta.AddNode("dc:subject", DocumentSubject);
  meta.AddNode("meta:keyword", DocumentKeywords);
  meta.AddNode("dc:description", DocumentDescription);
  meta.AddNode("meta:initial-creator", DocumentCreator);
  // Local time without a zone, as ODF reads a date-time without one.
  meta.AddNode("meta:creation-date", DocDateTimeText(DocumentCreationDate, ".00"));
  meta.AddNode("meta:generator", kDocODTGenerator);
  meta.AddNode("dc:creator", DocumentLastModifiedBy);
  meta.AddNode("dc:date", DocDateTimeText(DocumentLastModificationDate, ".00"));
  // An ISO 8601 duration in seconds: 90 gives "PT90S".
  meta.AddNode("meta:editing-duration", "PT" + std::to_string(DocumentEditingTime) + "S");
  meta.AddNode("meta:editing-cycles", std::to_string(DocumentVersion));
  // Adds four empty user-defined fields named "Info 1" to "Info 4".
  for (int i = 1; i <= 4; ++i)
    meta.AddNodeWithAttributes("meta:user-defined", "meta:name", "Info " + std::to_string(i));
  return xml.PlainText();
}

std::string TDocODT::GetSettingsXML() const {
  TDocXML xml("office:document-settings");
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("xmlns:office", kOfficeNS);
  root.Attributes().Add("xmlns:xlink", kXLinkNS);
  root.Attributes().Add("xmlns:config", "urn:oasis:names:tc:opendocument:xmlns:config:1.0");
  if (AddOOOAttributes) root.Attributes().Add("xmlns:ooo", kOOONS);
  root.Attributes().Add("office:version", "1.2");
  // One setting group holds a single integer item, Version, set to 1.
  root.AddNode("office:settings")
      ->AddNodeWithAttributes("config:config-item-set", "config:name", "OrvelloODTCreator")
      ->AddNodeWithAttributes("config:config-item", "config:name", "Version", "config:type", "int")
      ->Content = "1";
  return xml.PlainText();
}

// ==== Content and styles ====

void TDocODT::AddRootNamespaces(TXMLNode& ARoot, bool AContent) const {
  // Adds namespace declarations to the root of content.xml or styles.xml. AContent adds the
  // declarations that only content.xml carries, and AddOOOAttributes adds the OpenOffice ones.
  TKeyValueArrayObj& a = ARoot.Attributes();
  for (const auto& pair : kBodyNamespaces) a.Add(pair[0], pair[1]);
  if (AddOOOAttributes) {
    a.Add("xmlns:ooo", kOOONS);
    a.Add("xmlns:ooow", "http://openoffice.org/2004/writer");
    a.Add("xmlns:oooc", "http://openoffice.org/2004/calc");
  }
  a.Add("xmlns:dom", "http://www.w3.org/2001/xml-events");
  if (AContent) {
    a.Add("xmlns:xforms", "http://www.w3.org/2002/xforms");
    a.Add("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
    a.Add("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  }
  if (AddOOOAttributes) a.Add("xmlns:rpt", "http://openoffice.org/2005/report");
  a.Add("xmlns:of", "urn:oasis:names:tc:opendocument:xmlns:of:1.2");
  a.Add("xmlns:rdfa", "http://docs.oasis-open.org/opendocument/meta/rdfa#");
  if (AContent && AddOOOAttributes)
    a.Add("xmlns:field", "urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0");
  a.Add("office:version", "1.2");
}

// Built fresh for each call, since both content.xml and styles.xml add one. A font name that
// contains a blank is quoted in svg:font-family: Times New Roman becomes &apos;Times New
// Roman&apos;.
std::unique_ptr<TXMLNode> TDocODT::GetFontFaceDeclsNode() const {
  auto decls = std::make_unique<TXMLNode>("office:font-face-decls");
  for (int32_t i = 0; i < Fonts().Count(); ++i) {
    const std::string name = EscapeXMLText(Fonts().GetFontName(i));
    const bool blank = name.find(' ') != std::string::npos;
    decls->AddNodeWithAttributes("style:font-face", "style:name", name, "svg:font-family",
                                 blank ? "&apos;" + name + "&apos;" : name);
  }
  return decls;
}

std::string TDocODT::GetContentXML() const {
  TDocXML xml("office:document-content");
  TXMLNode& root = xml.RootNode();
  AddRootNamespaces(root, true);
  root.AddNode("office:scripts");
  root.AddNode(GetFontFaceDeclsNode());
  TXMLNode& automatic = *root.AddNode("office:automatic-styles");
  // The two break styles start a new page or column before an empty paragraph. They inherit from
  // DefaultParagraph, which is defined in styles.xml.
  for (const auto& [name, where] : {std::pair{"BreakPagePar", "page"}, {"BreakColumnPar", "column"}})
    automatic
        .AddNodeWithAttributes("style:style", "style:name", name, "style:family", "paragraph",
                               "style:parent-style-name", "DefaultParagraph")
        ->AddNodeWithAttributes("style:paragraph-properties", "fo:break-before", where);
  TXMLNode& text = *root.AddNode("office:body")->AddNode("office:text");
  TXMLNode& sequences = *text.AddNode("text:sequence-decls");
  for (const char* name : {"Illustration", "Table", "Text", "Drawing"})
    sequences.AddNodeWithAttributes("text:sequence-decl", "text:display-outline-level", "0",
                                    "text:name", name);
  // Paragraphs keep their line breaks, headings do not, and break items become empty paragraphs in
  // the break styles. Items of any other kind add nothing to the body.
  for (const TDocContent& item : Page().Contents) {
    if (item.Kind == docContentParagraph) {
      text.AddNode("text:p", ODTText(item.Text, true), false)
          ->Attributes()
          .Add("text:style-name",
               EscapeXMLText(FStyleNames->Reference(item.Param, "DefaultParagraph")));
    } else if (const int32_t level = DocHeadingLevel(item.Kind)) {
      text.AddNode("text:h", ODTText(item.Text, false), false)
          ->Attributes()
          .Add("text:style-name", "Heading" + std::to_string(level));
    } else if (item.Kind == docContentPageBreak || item.Kind == docContentColumnBreak) {
      text.AddNodeWithAttributes("text:p", "text:style-name",
                                 item.Kind == docContentPageBreak ? "BreakPagePar"
                                                                  : "BreakColumnPar");
    }
  }
  return xml.PlainText();
}

std::string TDocODT::GetStylesXML() const {
  TDocXML xml("office:document-styles");
  TXMLNode& root = xml.RootNode();
  AddRootNamespaces(root, false);
  root.AddNode(GetFontFaceDeclsNode());
  root.AddNode(GetStylesNode());
  root.AddNode("office:automatic-styles")->AddNode(GetPageLayoutNode());
  // The Standard master page uses the PageLayoutDef layout from GetPageLayoutNode.
  TXMLNode& master = *root.AddNode("office:master-styles")
                          ->AddNodeWithAttributes("style:master-page", "style:name", "Standard",
                                                  "style:page-layout-name", "PageLayoutDef");
  // Header and footer appear only with content, under the same check that adds their Header and
  // Footer styles in GetStylesNode.
  if (Header().HasContent()) master.AddNode(GetHeaderFooterNode("header", "Header", Header()));
  if (Footer().HasContent()) master.AddNode(GetHeaderFooterNode("footer", "Footer", Footer()));
  return xml.PlainText();
}

// Holds the defaults for graphics, paragraphs, tables and table rows, then the Standard base style
// and the style chain built on it. DefaultParagraph comes from the page style, the six headings
// and every table style inherit from it, and Header and Footer follow when they have content.
std::unique_ptr<TXMLNode> TDocODT::GetStylesNode() const {
  auto styles = std::make_unique<TXMLNode>("office:styles");
  TXMLNode& graphic = *styles->AddNodeWithAttributes("style:default-style", "style:family",
                                                     "graphic");
  TXMLNode& gp = *graphic.AddNodeWithAttributes("style:graphic-properties", "draw:shadow-offset-x",
                                                "0.3cm", "draw:shadow-offset-y", "0.3cm");
  for (const char* spacing :
       {"draw:start-line-spacing-horizontal", "draw:start-line-spacing-vertical",
        "draw:end-line-spacing-horizontal", "draw:end-line-spacing-vertical"})
    gp.Attributes().Add(spacing, "0.4cm");
  gp.Attributes().Add("style:flow-with-text", "false");

  TXMLNode& paragraph =
      *styles->AddNodeWithAttributes("style:default-style", "style:family", "paragraph");
  TXMLNode& pp = *paragraph.AddNodeWithAttributes(
      "style:paragraph-properties", "style:line-break", "strict", "style:text-autospace",
      "ideograph-alpha", "style:punctuation-wrap", "hanging", "style:writing-mode", "page");
  pp.Attributes().Add("fo:hyphenation-ladder-count", "no-limit");
  pp.Attributes().Add("style:tab-stop-distance", "1.5cm");
  TXMLNode& tp = *paragraph.AddNodeWithAttributes(
      "style:text-properties", "style:use-window-font-color", "true", "style:font-name",
      "Courier", "fo:font-size", "16pt", "fo:hyphenate", "false");
  tp.Attributes().Add("fo:hyphenation-remain-char-count", "2");
  tp.Attributes().Add("fo:hyphenation-push-char-count", "2");

  styles->AddNodeWithAttributes("style:default-style", "style:family", "table")
      ->AddNodeWithAttributes("style:table-properties", "table:border-model", "collapsing");
  styles->AddNodeWithAttributes("style:default-style", "style:family", "table-row")
      ->AddNodeWithAttributes("style:table-row-properties", "fo:keep-together", "auto");

  TXMLNode& standard = *styles->AddNodeWithAttributes(
      "style:style", "style:name", "Standard", "style:family", "paragraph", "style:class", "text");
  standard.AddNode("style:paragraph-properties");
  standard.AddNode("style:text-properties");

  // DefaultParagraph names itself as its next style, so a new paragraph after it keeps the same
  // style.
  AddStyle(*styles, "DefaultParagraph", "paragraph", "Standard", "DefaultParagraph", "text",
           Page().Style());
  for (int32_t level = 1; level <= 6; ++level)
    AddStyle(*styles, "Heading" + std::to_string(level), "paragraph", "DefaultParagraph",
             "DefaultParagraph", "text", Page().Heading(level));
  for (int32_t i = 0; i < Styles().Count(); ++i)
    AddStyle(*styles, FStyleNames->Definition(i), "paragraph", "DefaultParagraph",
             FStyleNames->Reference(i, ""), "text", Styles().GetStyle(i));
  if (Header().HasContent())
    AddStyle(*styles, "Header", "paragraph", "DefaultParagraph", "", "extra", Header().Style());
  if (Footer().HasContent())
    AddStyle(*styles, "Footer", "paragraph", "DefaultParagraph", "", "extra", Footer().Style());
  return styles;
}

// Writes one style element and its paragraph and text properties from AFormat. Defaults are left
// out: black text, a white text background, and no underline or strike.
void TDocODT::AddStyle(TXMLNode& AParent, const std::string& AName, const std::string& AFamily,
                       const std::string& AParentStyle, const std::string& ANextStyle,
                       const std::string& AClass, const TDocParagraphStyle& AFormat) const {
  TXMLNode& style = *AParent.AddNodeWithAttributes("style:style", "style:name", EscapeXMLText(AName),
                                                   "style:family", AFamily,
                                                   "style:parent-style-name", AParentStyle);
  if (!ANextStyle.empty()) style.Attributes().Add("style:next-style-name", EscapeXMLText(ANextStyle));
  style.Attributes().Add("style:class", AClass);

  TXMLNode& pp = *style.AddNodeWithAttributes(
      "style:paragraph-properties", "fo:margin-top", Centimetres(AFormat.MarginTop),
      "fo:margin-bottom", Centimetres(AFormat.MarginBottom), "fo:margin-left",
      Centimetres(AFormat.MarginLeft), "fo:margin-right", Centimetres(AFormat.MarginRight));
  if (AFormat.KeepTogether) pp.Attributes().Add("fo:keep-together", "always");
  if (AFormat.KeepWithNext) pp.Attributes().Add("fo:keep-with-next", "always");
  if (const char* align = DocAlignmentWord(AFormat.TextAlignmentHorz, kAlignmentWords, nullptr))
    pp.Attributes().Add("fo:text-align", align);

  // The font for every script, so that CJK samples keep it too.
  TKeyValueArrayObj& t = style.AddNode("style:text-properties")->Attributes();
  // The same name, size, weight and slant go to the Western, Asian and complex scripts.
  const std::string font = EscapeXMLText(Fonts().TableSpelling(AFormat.FontName()));
  const std::string size = SingleToDocText(AFormat.FontSize, "pt");
  t.Add("style:font-name", font);
  t.Add("style:font-name-asian", font);
  t.Add("style:font-name-complex", font);
  t.Add("fo:font-size", size);
  t.Add("style:font-size-asian", size);
  t.Add("style:font-size-complex", size);
  if (AFormat.FontBold) {
    t.Add("fo:font-weight", "bold");
    t.Add("style:font-weight-asian", "bold");
    t.Add("style:font-weight-complex", "bold");
  }
  if (AFormat.FontItalic) {
    t.Add("fo:font-style", "italic");
    t.Add("style:font-style-asian", "italic");
    t.Add("style:font-style-complex", "italic");
  }
  if (AFormat.TextColor() != 0) t.Add("fo:color", LowerHex(AFormat.TextColorHEX()));
  if (AFormat.TextBackgroundColor() != 0xFFFFFF)
    t.Add("fo:background-color", LowerHex(AFormat.TextBackgroundColorHEX()));
  if (AFormat.FontUnderline) {
    static const char* const kUnderline[][2] = {
        {"solid", "single"}, {"solid", "double"}, {"dash", "single"},
        {"dotted", "single"}, {"wave", "single"}};
    const int32_t type = AFormat.FontUnderlineType;
    // A type outside 0 to 4 falls back to solid single; type 3 gives dotted single.
    const auto& words = kUnderline[type >= 0 && type <= 4 ? type : 0];
    t.Add("style:text-underline-style", words[0]);
    t.Add("style:text-underline-type", words[1]);
  }
  // Strike-through is written only for a type between single and with-slash. Each case adds solid,
  // and the cases below add one more attribute; single adds nothing more.
  if (AFormat.FontStrikeThrough && AFormat.FontStrikeType >= docStrikeTypeSingle &&
      AFormat.FontStrikeType <= docStrikeTypeWithSlash) {
    t.Add("style:text-line-through-style", "solid");
    switch (AFormat.FontStrikeType) {
      case docStrikeTypeDouble:
        t.Add("style:text-line-through-type", "double");
        break;
      case docStrikeTypeBold:
        t.Add("style:text-line-through-width", "bold");
        break;
      case docStrikeTypeWithX:
        t.Add("style:text-line-through-text", "X");
        break;
      case docStrikeTypeWithSlash:
        t.Add("style:text-line-through-text", "/");
        break;
      default:
        break;
    }
  }
}

std::unique_ptr<TXMLNode> TDocODT::GetPageLayoutNode() const {
  auto layout = std::make_unique<TXMLNode>("style:page-layout");
  layout->Attributes().Add("style:name", "PageLayoutDef");
  // Writes numbers with a '.' decimal separator.
  const auto cm = [](double AValue) { return FloatToDocText(AValue, "cm", '.'); };
  TXMLNode& props = *layout->AddNodeWithAttributes(
      "style:page-layout-properties", "fo:page-width", cm(PageWidth()), "fo:page-height",
      cm(PageHeight()), "fo:margin-top", cm(PageMarginTop()), "fo:margin-bottom",
      cm(PageMarginBottom()));
  TKeyValueArrayObj& a = props.Attributes();
  a.Add("fo:margin-left", cm(PageMarginLeft()));
  a.Add("fo:margin-right", cm(PageMarginRight()));
  // Width greater than height gives landscape; a square page stays portrait.
  a.Add("style:print-orientation", PageWidth() > PageHeight() ? "landscape" : "portrait");
  a.Add("style:writing-mode", "lr-tb");
  a.Add("style:num-format", "1");
  if (Page().Style().BackgroundColor() != 0xFFFFFF)
    a.Add("fo:background-color", LowerHex(Page().Style().BackgroundColorHEX()));
  // Column markup appears only for two or more columns, with an empty style:column child for each
  // and a fixed 0.5 cm gap.
  if (PageColumnCount > 1) {
    TXMLNode& columns = *props.AddNodeWithAttributes(
        "style:columns", "fo:column-count", std::to_string(PageColumnCount), "fo:column-gap",
        "0.5cm");
    for (int32_t i = 0; i < PageColumnCount; ++i) columns.AddNode("style:column");
  }
  // The header and footer style elements are always written; they get spacing properties only when
  // that section has content.
  TXMLNode& header = *layout->AddNode("style:header-style");
  if (Header().HasContent())
    header.AddNodeWithAttributes("style:header-footer-properties", "fo:min-height", "0cm",
                                 "fo:margin-bottom", "0.5cm");
  TXMLNode& footer = *layout->AddNode("style:footer-style");
  if (Footer().HasContent())
    footer.AddNodeWithAttributes("style:header-footer-properties", "fo:min-height", "0cm",
                                 "fo:margin-top", "0.5cm");
  return layout;
}

// Flattens a header or footer into a single paragraph in AStyleName, inside a style:header or
// style:footer element chosen by ASuffix. Text and paragraph items are joined with no line breaks.
// Page number and page count items become fields, and items of other kinds are skipped.
std::unique_ptr<TXMLNode> TDocODT::GetHeaderFooterNode(const std::string& ASuffix,
                                                       const std::string& AStyleName,
                                                       const TDocumentSection& ASection) const {
  std::string content;
  for (const TDocContent& item : ASection.Contents) {
    if (item.Kind == docContentText || item.Kind == docContentParagraph)
      content += ODTText(item.Text, false);
    else if (item.Kind == docContentPageNumber)
      content += "<text:page-number text:select-page=\"current\"></text:page-number>";
    else if (item.Kind == docContentPageCount)
      content += "<text:page-count></text:page-count>";
  }
  auto node = std::make_unique<TXMLNode>("style:" + ASuffix);
  node->AddNode("text:p", content, false)->Attributes().Add("text:style-name", AStyleName);
  return node;
}
