/*
 * Builds a DOCX package from the base document model. GetPackageParts renders each XML part as
 * text, and SaveToFile passes those parts and the picture files to SaveDocPackage. Rendering order
 * matters. GetDocumentRelsXML runs before the main document and styles. It numbers the header,
 * footer, hyperlinks and images, and writes RelationID, TargetName and pixel size into
 * LinkedContent. It also sets HeaderRelationID and FooterRelationID, which later parts refer to.
 * FStyleIDs is rebuilt at the start of every save so that style definitions and paragraph
 * references agree. Header, footer and settings parts exist only under conditions that the content
 * types, relationships and section properties test in the same way.
 */
#include "documents/KelmDocDOCX.h"

#include <cmath>

#include "documents/KelmDocImageSize.h"
#include "documents/KelmDocXML.h"

namespace {

// Prefix of every relationship type; each relationship appends its own kind, such as "/styles" or
// "/image".
const std::string kRelNS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kWordNS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const std::string kPackageRelNS = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string kDrawingNS = "http://schemas.openxmlformats.org/drawingml/2006/main";
const std::string kPictureNS = "http://schemas.openxmlformats.org/drawingml/2006/picture";
// The application name written into the extended properties part.
const std::string kApplication = "Orvello DOCXCreator - " + kDocMakerDomain;

// Attribute name and namespace pairs for the document, header and footer roots, declaring the
// prefixes (w, r, wp) that the later elements use.
constexpr const char* kBodyNamespaces[][2] = {
    {"xmlns:ve", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"xmlns:o", "urn:schemas-microsoft-com:office:office"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"xmlns:v", "urn:schemas-microsoft-com:vml"},
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:w10", "urn:schemas-microsoft-com:office:word"},
    {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"xmlns:wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
};

// Identifiers of the fixed styles; entries of the style table never take one.
const TStrArray kFixedStyleIDs = {
    "Standard", "StandardFont", "NormalTable", "NoList",   "Heading1", "Heading2",
    "Heading3", "Heading4",     "Heading5",    "Heading6", "DefaultParagraph",
    "Header",   "Footer",       "Hyperlink"};

void AddBodyNamespaces(TXMLNode& ARoot) {
  for (const auto& pair : kBodyNamespaces) ARoot.Attributes().Add(pair[0], pair[1]);
}

// WordprocessingML properties mostly carry their value in a w:val attribute; returns the new node
// so callers can nest under it.
TXMLNode* AddVal(TXMLNode& AParent, const std::string& AName, const std::string& AValue) {
  return AParent.AddNodeWithAttributes(AName, "w:val", AValue);
}

// Word drops blanks at either end of a text, and runs of them, unless told to keep them.
bool NeedsSpacePreserved(const std::string& AText) {
  // Any tab, newline or carriage return needs preserving, and so does a space at either end or
  // after another space. For example, "a b" gives false, while " a" (space at index 0) and "a  b"
  // (second space follows a space) give true.
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') continue;
    if (c != ' ' || i == 0 || i + 1 == AText.size() || AText[i - 1] == ' ') return true;
  }
  return false;
}

void AddText(TXMLNode& ARun, const std::string& AText) {
  TXMLNode* node = ARun.AddNode("w:t", AText, true);
  if (NeedsSpacePreserved(AText)) node->Attributes().Add("xml:space", "preserve");
}

std::string HalfPoints(float APoints) {
  // Example: 10.5 pt gives 21 and 12 pt gives 24; in the default rounding mode a half such as 20.5
  // goes to even, giving 20.
  const float halves = APoints * 2.0f;  // single precision, as stored
  return std::to_string(static_cast<int64_t>(std::nearbyint(halves)));
}

// Example: 2 cm is 1133.856 twips, written as 1134.
std::string Twips(float ACm) {
  return std::to_string(CmToTwips(static_cast<double>(ACm)));
}

// The extension a picture gets in the package: lower case, "jpeg" as "jpg",
// "bin" for a file without one.
std::string ImageExtension(const std::string& ASource) {
  std::string ext = ASCIILowerCase(ExtractFileExtNoDot(ASource));
  // The comparison follows lowering, so "photo.JPEG" also gives "jpg", which matches the single
  // "jpg" content-type entry.
  if (ext == "jpeg") return "jpg";
  return ext.empty() ? "bin" : ext;
}

std::string ImageContentType(const std::string& AExt) {
  // Linear lookup; any extension not listed, "bin" included, falls through to the generic binary
  // type.
  static const std::pair<const char*, const char*> kTypes[] = {
      {"png", "image/png"},   {"jpg", "image/jpeg"},     {"gif", "image/gif"},
      {"bmp", "image/bmp"},   {"tif", "image/tiff"},     {"tiff", "image/tiff"},
      {"emf", "image/x-emf"}, {"wmf", "image/x-wmf"},    {"svg", "image/svg+xml"},
      {"webp", "image/webp"}, {"ico", "image/x-icon"}};
  for (const auto& [ext, type] : kTypes)
    if (AExt == ext) return type;
  return "application/octet-stream";
}

// Indexed by the alignment enum through DocAlignmentWord, so the order must stay left, right,
// centre, justify; justified text is "both".
constexpr const char* kAlignmentWords[4] = {"left", "right", "center", "both"};

// docUnderlineTypeSingle and any value outside the enum both give "single".
const char* UnderlineWord(TDocUnderlineType AValue) {
  switch (AValue) {
    case docUnderlineTypeDouble:
      return "double";
    case docUnderlineTypeDash:
      return "dash";
    case docUnderlineTypeDotted:
      return "dotted";
    case docUnderlineTypeWave:
      return "wave";
    default:
      return "single";
  }
}

// "w:rFonts" naming the font for every script, in the font table's spelling.
void AddFonts(TXMLNode& ARPr, const std::string& AFontName) {
  // Escaped once and used for all four script attributes, so every script shows the same font.
  const std::string name = EscapeXMLText(AFontName);
  ARPr.AddNodeWithAttributes("w:rFonts", "w:ascii", name, "w:hAnsi", name, "w:eastAsia", name,
                             "w:cs", name);
}

// Does not escape; callers escape targets that come from model data (hyperlink sources, image
// names).
void AddRelationship(TXMLNode& ARoot, const std::string& AId, const std::string& AType,
                     const std::string& ATarget) {
  ARoot.AddNodeWithAttributes("Relationship", "Id", AId, "Type", AType, "Target", ATarget);
}

}  // namespace

// Example: 100 pixels gives 100 / 72 × 361440 = 502000, rounded to the nearest whole unit.
int64_t PixelsToEMU(int32_t APixels) {
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(APixels) / 72.0 * 361440.0));
}

// SetDefaultFont renames font entry 0 and sets the section styles. The later SetFontName calls
// find that entry and store the name on the body and each heading. ImageSize defaults to reading
// the file's header; a program may replace it or clear it, and a cleared measurer leaves images at
// 0 × 0.
TDocDOCX::TDocDOCX() {
  SetDefaultFont("Calibri");
  DocumentCreator = kDocDOCXGenerator;
  DocumentLastModifiedBy = kDocDOCXGenerator;
  for (int32_t level = 1; level <= 6; ++level) Page().Heading(level).SetFontName("Calibri");
  Page().Style().SetFontName("Calibri");
  ImageSize = [](const std::string& AFileName, int32_t& AWidth, int32_t& AHeight) {
    ReadImageFileSize(AFileName, AWidth, AHeight);
  };
}

// The parts must be rendered first, because TargetName is assigned while the document
// relationships are built. Only image items (Kind 1) are copied, from their Source path to
// word/media/TargetName.
bool TDocDOCX::SaveToFile(const std::string& AFileName) {
  const std::vector<TDocPackagePart> parts = GetPackageParts();
  std::vector<TDocPackageCopy> pictures;
  for (const TDocEmbeddedContentRec& item : LinkedContent)
    if (item.Kind == 1) pictures.push_back({"word/media/" + item.TargetName, item.Source});
  return SaveDocPackage(AFileName, parts, pictures, false);
}

std::vector<TDocPackagePart> TDocDOCX::GetPackageParts() {
  // Rebuilt from the current style table on each save, so styles added since the last save also
  // get unique identifiers.
  FStyleIDs = std::make_unique<TDocStyleNames>(Styles(), kFixedStyleIDs);
  std::vector<TDocPackagePart> parts;
  parts.push_back({"[Content_Types].xml", GetContentTypesXML()});
  parts.push_back({"_rels/.rels", GetPackageRelsXML()});
  parts.push_back({"docProps/app.xml", GetAppXML()});
  parts.push_back({"docProps/core.xml", GetCoreXML()});
  // Assigns the relation numbers that the main document refers to.
  parts.push_back({"word/_rels/document.xml.rels", GetDocumentRelsXML()});
  parts.push_back({"word/document.xml", GetDocumentXML()});
  parts.push_back({"word/fontTable.xml", GetFontTableXML()});
  parts.push_back({"word/styles.xml", GetStylesXML()});
  // These three conditions must match those in GetContentTypesXML, GetDocumentRelsXML and
  // AddSectionProperties, or a part would be listed without existing, or the reverse.
  if (Header().HasContent()) parts.push_back({"word/header.xml", GetHeaderXML()});
  if (Footer().HasContent()) parts.push_back({"word/footer.xml", GetFooterXML()});
  if (HasPageBackground()) parts.push_back({"word/settings.xml", GetSettingsXML()});
  return parts;
}

// ==== Package parts ====

std::string TDocDOCX::GetContentTypesXML() const {
  // Declares a content type per file extension (Default) and per named part (Override).
  TDocXML xml("Types");
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
  const auto addDefault = [&](const std::string& AExt, const std::string& AType) {
    root.AddNodeWithAttributes("Default", "Extension", EscapeXMLText(AExt), "ContentType", AType);
  };
  addDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  addDefault("xml", "application/xml");
  // Every picture extension once: the usual three first, the rest as they come.
  std::vector<std::string> exts = {"png", "jpg", "gif"};
  // Example: images a.PNG, b.svg and c.png give the list png, jpg, gif, svg; only png and svg are
  // then written, because jpg and gif are unused.
  for (const TDocEmbeddedContentRec& item : LinkedContent) {
    if (item.Kind != 1) continue;
    const std::string ext = ImageExtension(item.Source);
    bool known = false;
    // Once set, known stays true for the rest of the scan.
    for (const std::string& e : exts) known = known || e == ext;
    if (!known) exts.push_back(ext);
  }
  for (const std::string& ext : exts) {
    // Re-scans all items, so a listed extension without an image gets no entry.
    bool used = false;
    for (const TDocEmbeddedContentRec& item : LinkedContent)
      used = used || (item.Kind == 1 && ImageExtension(item.Source) == ext);
    if (used) addDefault(ext, ImageContentType(ext));
  }
  const auto addOverride = [&](const std::string& APart, const std::string& AType) {
    root.AddNodeWithAttributes("Override", "PartName", APart, "ContentType",
                               "application/vnd.openxmlformats-" + AType);
  };
  addOverride("/word/document.xml", "officedocument.wordprocessingml.document.main+xml");
  addOverride("/docProps/app.xml", "officedocument.extended-properties+xml");
  addOverride("/docProps/core.xml", "package.core-properties+xml");
  addOverride("/word/styles.xml", "officedocument.wordprocessingml.styles+xml");
  addOverride("/word/fontTable.xml", "officedocument.wordprocessingml.fontTable+xml");
  if (Header().HasContent())
    addOverride("/word/header.xml", "officedocument.wordprocessingml.header+xml");
  if (Footer().HasContent())
    addOverride("/word/footer.xml", "officedocument.wordprocessingml.footer+xml");
  if (HasPageBackground())
    addOverride("/word/settings.xml", "officedocument.wordprocessingml.settings+xml");
  return xml.PlainText();
}

// Fixed package relationships: rId1 is the main document, rId2 the core properties, rId3 the
// extended properties.
std::string TDocDOCX::GetPackageRelsXML() const {
  TDocXML xml("Relationships");
  xml.XMLDeclarationStandalone = true;
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("xmlns", kPackageRelNS);
  AddRelationship(root, "rId1", kRelNS + "/officeDocument", "word/document.xml");
  AddRelationship(root, "rId2",
                  "http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                  "core-properties",
                  "docProps/core.xml");
  AddRelationship(root, "rId3", kRelNS + "/extended-properties", "docProps/app.xml");
  return xml.PlainText();
}

// Mostly fixed values; only Company and TotalTime (seconds of editing) come from the model.
std::string TDocDOCX::GetAppXML() const {
  TDocXML xml("Properties");
  xml.XMLDeclarationStandalone = true;
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("xmlns",
                        "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
  root.Attributes().Add("xmlns:vt",
                        "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
  root.AddNode("Template", "Normal.dotm");
  root.AddNode("Application", kApplication);
  root.AddNode("AppVersion", "1.0");
  root.AddNode("Company", DocumentCompany);
  root.AddNode("TotalTime", std::to_string(DocumentEditingTime));
  root.AddNode("DocSecurity", "0");
  root.AddNode("ScaleCrop", "false");
  root.AddNode("LinksUpToDate", "false");
  root.AddNode("SharedDoc", "false");
  root.AddNode("HyperlinksChanged", "false");
  return xml.PlainText();
}

std::string TDocDOCX::GetCoreXML() const {
  TDocXML xml("cp:coreProperties");
  xml.XMLDeclarationStandalone = true;
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("xmlns:cp",
                        "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
  root.Attributes().Add("xmlns:dc", "http://purl.org/dc/elements/1.1/");
  root.Attributes().Add("xmlns:dcterms", "http://purl.org/dc/terms/");
  root.Attributes().Add("xmlns:dcmitype", "http://purl.org/dc/dcmitype/");
  root.Attributes().Add("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  // The model keeps local time; "Z" promises UTC.
  const auto addDate = [&](const std::string& AName, double ALocal) {
    // Each date is converted from local time to UTC before formatting; a date outside the years 1
    // to 9999 gives the empty text.
    root.AddNode(AName, DocDateTimeText(DocLocalToUTC(ALocal), "Z"))
        ->Attributes()
        .Add("xsi:type", "dcterms:W3CDTF");
  };
  root.AddNode("dc:title", DocumentTitle);
  root.AddNode("dc:subject", DocumentSubject);
  root.AddNode("cp:keywords", DocumentKeywords);
  root.AddNode("dc:description", DocumentDescription);
  root.AddNode("dc:creator", DocumentCreator);
  addDate("dcterms:created", DocumentCreationDate);
  root.AddNode("cp:lastModifiedBy", DocumentLastModifiedBy);
  addDate("dcterms:modified", DocumentLastModificationDate);
  root.AddNode("cp:revision", std::to_string(DocumentVersion));
  return xml.PlainText();
}

// Example numbering with header, footer, one hyperlink and one PNG image: font table rId1, styles
// rId2, header rId3, footer rId4, link rId5, image rId6 named "image6.png", settings rId7.
std::string TDocDOCX::GetDocumentRelsXML() {
  TDocXML xml("Relationships");
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("xmlns", kPackageRelNS);
  AddRelationship(root, "rId1", kRelNS + "/fontTable", "fontTable.xml");
  AddRelationship(root, "rId2", kRelNS + "/styles", "styles.xml");
  int32_t counter = 3;
  // Reset so that a save without a header or footer leaves no stale number from an earlier save.
  HeaderRelationID = 0;
  FooterRelationID = 0;
  if (Header().HasContent()) {
    HeaderRelationID = counter++;
    AddRelationship(root, "rId" + std::to_string(HeaderRelationID), kRelNS + "/header",
                    "header.xml");
  }
  if (Footer().HasContent()) {
    FooterRelationID = counter++;
    AddRelationship(root, "rId" + std::to_string(FooterRelationID), kRelNS + "/footer",
                    "footer.xml");
  }
  // Items of any other Kind get no relationship and keep whatever RelationID they had.
  for (TDocEmbeddedContentRec& item : LinkedContent) {
    if (item.Kind == 0) {
      item.RelationID = counter++;
      // The target is escaped here because AddRelationship writes it as given; TargetMode External
      // marks it as outside the package.
      root.AddNodeWithAttributes("Relationship", "Id", "rId" + std::to_string(item.RelationID),
                                 "Type", kRelNS + "/hyperlink", "Target",
                                 EscapeXMLText(item.Source), "TargetMode", "External");
    } else if (item.Kind == 1) {
      item.RelationID = counter++;
      // Built from the relation number, so each image has a unique name within word/media.
      item.TargetName =
          "image" + std::to_string(item.RelationID) + "." + ImageExtension(item.Source);
      AddRelationship(root, "rId" + std::to_string(item.RelationID), kRelNS + "/image",
                      EscapeXMLText("media/" + item.TargetName));
      // Cleared before measuring, so a missing measurer or one that fails to set the sizes leaves
      // 0 × 0 rather than an earlier size.
      item.Width = 0;
      item.Height = 0;
      if (ImageSize) ImageSize(item.Source, item.Width, item.Height);
    }
  }
  // Last, so that the other parts keep their numbers.
  if (HasPageBackground())
    AddRelationship(root, "rId" + std::to_string(counter), kRelNS + "/settings", "settings.xml");
  return xml.PlainText();
}

// One w:font per table entry in index order, including entry 0, the default font.
std::string TDocDOCX::GetFontTableXML() const {
  TDocXML xml("w:fonts");
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("xmlns:r", kRelNS);
  root.Attributes().Add("xmlns:w", kWordNS);
  for (int32_t i = 0; i < Fonts().Count(); ++i)
    root.AddNodeWithAttributes("w:font", "w:name", EscapeXMLText(Fonts().GetFontName(i)));
  return xml.PlainText();
}

// The body style's background index defaults to 1, which is white, so a new document has no
// background. Any other colour adds the settings part, its relationship, its override and the
// w:background element.
bool TDocDOCX::HasPageBackground() const {
  return Page().Style().BackgroundColorHEX() != "FFFFFF";
}

std::string TDocDOCX::GetSettingsXML() const {
  // Word processors leave the page background out unless the settings ask for it.
  TDocXML xml("w:settings");
  xml.XMLDeclarationStandalone = true;
  xml.RootNode().Attributes().Add("xmlns:w", kWordNS);
  // The only setting written.
  xml.RootNode().AddNode("w:displayBackgroundShape");
  return xml.PlainText();
}

// ==== Main document ====

std::string TDocDOCX::GetDocumentXML() const {
  TDocXML xml("w:document");
  TXMLNode& root = xml.RootNode();
  AddBodyNamespaces(root);
  // The background element precedes w:body within the document root.
  if (HasPageBackground())
    root.AddNodeWithAttributes("w:background", "w:color", Page().Style().BackgroundColorHEX());
  TXMLNode& body = *root.AddNode("w:body");
  // Items are written in flow order; the section properties come after them so they close the
  // body.
  for (const TDocContent& item : Page().Contents) AddBodyItem(body, item);
  AddSectionProperties(body);
  return xml.PlainText();
}

void TDocDOCX::AddBodyItem(TXMLNode& ABody, const TDocContent& AItem) const {
  // Opens a new body paragraph carrying a paragraph style; the caller adds the runs.
  const auto styledParagraph = [&](const std::string& AStyleID) {
    TXMLNode* paragraph = ABody.AddNode("w:p");
    AddVal(*paragraph->AddNode("w:pPr"), "w:pStyle", EscapeXMLText(AStyleID));
    return paragraph;
  };
  switch (AItem.Kind) {
    case docContentParagraph: {
      // Reference gives "DefaultParagraph" for an index outside the table, including -1 for no
      // style. Entry 0, if named "Standard", maps to the fixed Standard style.
      TXMLNode& run = *styledParagraph(FStyleIDs->Reference(AItem.Param, "DefaultParagraph"))->AddNode("w:r");
      // Single-line text goes into one w:t with no breaks.
      if (AItem.Text.find('\n') == std::string::npos) {
        AddText(run, AItem.Text);
        break;
      }
      // Multi-line text stays in one run with w:br between lines: "a\nb" gives t "a", br, t "b".
      TStrArray lines;
      SplitLines(lines, AItem.Text);
      for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) run.AddNode("w:br");
        AddText(run, lines[i]);
      }
      break;
    }
    case docContentPageBreak:
    case docContentColumnBreak:
      // Each page or column break is written as a paragraph of its own.
      ABody.AddNode("w:p")->AddNode("w:r")->AddNodeWithAttributes(
          "w:br", "w:type", AItem.Kind == docContentPageBreak ? "page" : "column");
      break;
    case docContentHyperlink: {
      TXMLNode& paragraph = *ABody.AddNode("w:p");
      // Only a linked hyperlink has a relationship to point at; any other
      // index keeps the text without a link.
      const bool linked = AItem.Param >= 0 &&
                          static_cast<size_t>(AItem.Param) < LinkedContent.size() &&
                          LinkedContent[AItem.Param].Kind == 0;
      // Without a valid hyperlink entry the run goes straight into the paragraph, so the text
      // still appears.
      TXMLNode* parent = &paragraph;
      if (linked)
        parent = paragraph.AddNodeWithAttributes(
            "w:hyperlink", "r:id", "rId" + std::to_string(LinkedContent[AItem.Param].RelationID),
            "w:history", "1");
      TXMLNode& run = *parent->AddNode("w:r");
      // The Hyperlink character style is defined in styles.xml whenever any linked item is a
      // hyperlink.
      if (linked) AddVal(*run.AddNode("w:rPr"), "w:rStyle", "Hyperlink");
      AddText(run, AItem.Text);
      break;
    }
    case docContentImage: {
      const int32_t relation = GetLinkedContentRelationID(AItem.Param, -1);
      // An item whose relation reads as -1, or whose entry is not an image, adds no paragraph at
      // all.
      if (relation == -1 || LinkedContent[AItem.Param].Kind != 1) break;
      const TDocEmbeddedContentRec& image = LinkedContent[AItem.Param];
      TXMLNode& paragraph = *ABody.AddNode("w:p");
      // The paragraph style is written only for an index inside the style table; otherwise the
      // image paragraph has no w:pPr.
      if (image.StyleIndex >= 0 && image.StyleIndex < Styles().Count())
        AddVal(*paragraph.AddNode("w:pPr"), "w:pStyle",
               EscapeXMLText(FStyleIDs->Reference(image.StyleIndex, "DefaultParagraph")));
      TXMLNode& run = *paragraph.AddNode("w:r");
      run.AddNode("w:rPr")->AddNode("w:noProof");
      AddPicture(*run.AddNode("w:drawing"), relation, image);
      break;
    }
    default:
      // Headings 1 to 6 use the fixed HeadingN styles. Every other kind not handled above adds
      // nothing to the body: plain and raw text, inline switches, fields, text boxes and tables.
      if (const int32_t level = DocHeadingLevel(AItem.Kind))
        AddText(*styledParagraph("Heading" + std::to_string(level))->AddNode("w:r"), AItem.Text);
      break;
  }
}

void TDocDOCX::AddPicture(TXMLNode& ADrawing, int32_t ARelationID,
                          const TDocEmbeddedContentRec& AImage) const {
  // The relation number supplies the drawing id, both "ImageN" names and the r:embed reference, so
  // all of them point at the same relationship.
  const std::string n = std::to_string(ARelationID);
  // Sizes come from the measurer in GetDocumentRelsXML; 0 pixels gives a zero extent. The same cx
  // and cy values appear in both wp:extent and a:ext.
  const std::string cx = std::to_string(PixelsToEMU(AImage.Width));
  const std::string cy = std::to_string(PixelsToEMU(AImage.Height));
  TXMLNode& inlined = *ADrawing.AddNodeWithAttributes("wp:inline", "distT", "0", "distB", "0",
                                                       "distL", "0", "distR", "0");
  inlined.AddNodeWithAttributes("wp:extent", "cx", cx, "cy", cy);
  inlined.AddNodeWithAttributes("wp:effectExtent", "l", "19050", "t", "0", "r", "0", "b", "0");
  inlined.AddNodeWithAttributes("wp:docPr", "id", n, "name", "Image" + n);
  inlined.AddNode("wp:cNvGraphicFramePr")
      ->AddNodeWithAttributes("a:graphicFrameLocks", "xmlns:a", kDrawingNS, "noChangeAspect", "1");
  TXMLNode& pic = *inlined.AddNodeWithAttributes("a:graphic", "xmlns:a", kDrawingNS)
                       ->AddNodeWithAttributes("a:graphicData", "uri", kPictureNS)
                       ->AddNodeWithAttributes("pic:pic", "xmlns:pic", kPictureNS);
  TXMLNode& nvPicPr = *pic.AddNode("pic:nvPicPr");
  nvPicPr.AddNodeWithAttributes("pic:cNvPr", "id", "0", "name", "Image" + n);
  nvPicPr.AddNode("pic:cNvPicPr")
      ->AddNodeWithAttributes("a:picLocks", "noChangeAspect", "1", "noChangeArrowheads", "1");
  TXMLNode& blipFill = *pic.AddNode("pic:blipFill");
  blipFill.AddNodeWithAttributes("a:blip", "r:embed", "rId" + n, "cstate", "print");
  blipFill.AddNode("a:srcRect");
  blipFill.AddNode("a:stretch")->AddNode("a:fillRect");
  TXMLNode& spPr = *pic.AddNodeWithAttributes("pic:spPr", "bwMode", "auto");
  TXMLNode& xfrm = *spPr.AddNode("a:xfrm");
  xfrm.AddNodeWithAttributes("a:off", "x", "0", "y", "0");
  xfrm.AddNodeWithAttributes("a:ext", "cx", cx, "cy", cy);
  spPr.AddNodeWithAttributes("a:prstGeom", "prst", "rect")->AddNode("a:avLst");
  spPr.AddNode("a:noFill");
  TXMLNode& line = *spPr.AddNodeWithAttributes("a:ln", "w", "9525");
  line.AddNode("a:noFill");
  line.AddNodeWithAttributes("a:miter", "lim", "800000");
  line.AddNode("a:headEnd");
  line.AddNode("a:tailEnd");
}

void TDocDOCX::AddSectionProperties(TXMLNode& ABody) const {
  // The references come first: stricter readers reject them after the page size.
  TXMLNode& sectPr = *ABody.AddNode("w:sectPr");
  if (Header().HasContent())
    sectPr.AddNodeWithAttributes("w:headerReference", "w:type", "default", "r:id",
                                 "rId" + std::to_string(HeaderRelationID));
  if (Footer().HasContent())
    sectPr.AddNodeWithAttributes("w:footerReference", "w:type", "default", "r:id",
                                 "rId" + std::to_string(FooterRelationID));
  // With the default A4 set-up, 21 cm gives 11905 twips, 29.7 cm gives 16838 and each 2 cm margin
  // gives 1134.
  sectPr.AddNodeWithAttributes("w:pgSz", "w:w", CmToTwipsText(PageWidth()), "w:h",
                               CmToTwipsText(PageHeight()));
  TXMLNode& margins = *sectPr.AddNodeWithAttributes(
      "w:pgMar", "w:top", CmToTwipsText(PageMarginTop()), "w:right",
      CmToTwipsText(PageMarginRight()), "w:bottom", CmToTwipsText(PageMarginBottom()), "w:left",
      CmToTwipsText(PageMarginLeft()));
  // The header and footer distances and the gutter are fixed twips values, independent of the
  // model.
  margins.Attributes().Add("w:header", "708");
  margins.Attributes().Add("w:footer", "708");
  margins.Attributes().Add("w:gutter", "0");
  sectPr.AddNodeWithAttributes("w:pgNumType", "w:start", "1");
  // PageColumnCount below 2 writes no w:cols, leaving a single column.
  if (PageColumnCount > 1)
    sectPr.AddNodeWithAttributes("w:cols", "w:num", std::to_string(PageColumnCount), "w:space",
                                 "708");
}

// ==== Header and footer ====

std::string TDocDOCX::GetHeaderFooterXML(const std::string& ARootName,
                                         const TDocumentSection& ASection,
                                         const std::string& AStyleID) const {
  TDocXML xml(ARootName);
  TXMLNode& root = xml.RootNode();
  AddBodyNamespaces(root);
  // One paragraph in the section's style, with a single run. Text and paragraph items are appended
  // to that run as consecutive texts; every other kind except the two fields is skipped.
  TXMLNode& paragraph = *root.AddNode("w:p");
  AddVal(*paragraph.AddNode("w:pPr"), "w:pStyle", AStyleID);
  TXMLNode& run = *paragraph.AddNode("w:r");
  for (const TDocContent& item : ASection.Contents) {
    if (item.Kind == docContentText || item.Kind == docContentParagraph) {
      AddText(run, item.Text);
    } else if (item.Kind == docContentPageNumber || item.Kind == docContentPageCount) {
      // A complex field in the order begin, instruction, separate, result, end; the result is an
      // empty text placeholder.
      run.AddNodeWithAttributes("w:fldChar", "w:fldCharType", "begin");
      run.AddNode("w:instrText", item.Kind == docContentPageNumber ? "PAGE" : "NUMPAGES");
      run.AddNodeWithAttributes("w:fldChar", "w:fldCharType", "separate");
      run.AddNode("w:t");
      run.AddNodeWithAttributes("w:fldChar", "w:fldCharType", "end");
    }
  }
  return xml.PlainText();
}

// ==== Styles ====

void TDocDOCX::AddParagraphStyle(TXMLNode& ANode, const std::string& AStyleID,
                                 const std::string& AName, const std::string& ABaseStyle,
                                 const std::string& ANextStyle,
                                 const TDocParagraphStyle& AFormat) const {
  // Writes a paragraph style; an empty base or next style leaves that element out.
  ANode.Attributes().Add("w:type", "paragraph");
  ANode.Attributes().Add("w:styleId", EscapeXMLText(AStyleID));
  AddVal(ANode, "w:name", EscapeXMLText(AName));
  if (!ABaseStyle.empty()) AddVal(ANode, "w:basedOn", EscapeXMLText(ABaseStyle));
  if (!ANextStyle.empty()) AddVal(ANode, "w:next", EscapeXMLText(ANextStyle));

  // Children in the order the schema demands.
  TXMLNode& pPr = *ANode.AddNode("w:pPr");
  if (AFormat.KeepWithNext) AddVal(pPr, "w:keepNext", "on");
  if (AFormat.KeepTogether) AddVal(pPr, "w:keepLines", "on");
  // Spacing before and after is always written, even when zero; for example, 0.5 cm gives 283
  // twips.
  TXMLNode& spacing = *pPr.AddNodeWithAttributes("w:spacing", "w:before", Twips(AFormat.MarginTop),
                                                 "w:after", Twips(AFormat.MarginBottom));
  // Line spacing 1.0 writes no line attribute. For example, 1.5 gives 1.5 × 240 = 360 with the
  // "auto" rule.
  if (AFormat.LineSpacing != 1.0f) {
    const float line = AFormat.LineSpacing * 240.0f;
    spacing.Attributes().Add("w:line", std::to_string(static_cast<int64_t>(std::nearbyint(line))));
    spacing.Attributes().Add("w:lineRule", "auto");
  }
  // w:ind appears only when a side margin is non-zero; FirstLineIndent is not written here.
  if (AFormat.MarginLeft != 0 || AFormat.MarginRight != 0) {
    TXMLNode& ind = *pPr.AddNode("w:ind");
    if (AFormat.MarginLeft != 0) ind.Attributes().Add("w:left", Twips(AFormat.MarginLeft));
    if (AFormat.MarginRight != 0) ind.Attributes().Add("w:right", Twips(AFormat.MarginRight));
  }
  // An alignment value outside the four known ones is written as "left".
  AddVal(pPr, "w:jc", DocAlignmentWord(AFormat.TextAlignmentHorz, kAlignmentWords, "left"));

  TXMLNode& rPr = *ANode.AddNode("w:rPr");
  // TableSpelling gives the name in the same case as its font-table entry, so it matches the entry
  // in fontTable.xml.
  AddFonts(rPr, Fonts().TableSpelling(AFormat.FontName()));
  if (AFormat.FontBold) {
    AddVal(rPr, "w:b", "true");
    AddVal(rPr, "w:bCs", "true");
  }
  if (AFormat.FontItalic) {
    AddVal(rPr, "w:i", "true");
    AddVal(rPr, "w:iCs", "true");
  }
  // Only docStrikeTypeDouble gives w:dstrike; every other strike type is written as single
  // w:strike.
  if (AFormat.FontStrikeThrough)
    AddVal(rPr, AFormat.FontStrikeType == docStrikeTypeDouble ? "w:dstrike" : "w:strike", "true");
  // Always written; a colour index past the table reads as black, giving "000000".
  AddVal(rPr, "w:color", AFormat.TextColorHEX());
  AddVal(rPr, "w:sz", HalfPoints(AFormat.FontSize));
  AddVal(rPr, "w:szCs", HalfPoints(AFormat.FontSize));
  if (AFormat.FontUnderline) AddVal(rPr, "w:u", UnderlineWord(AFormat.FontUnderlineType));
}

std::string TDocDOCX::GetStylesXML() const {
  TDocXML xml("w:styles");
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("xmlns:r", kRelNS);
  root.Attributes().Add("xmlns:w", kWordNS);

  // Run defaults before paragraph defaults, as the schema orders them.
  TXMLNode& defaults = *root.AddNode("w:docDefaults");
  TXMLNode& defaultRPr = *defaults.AddNode("w:rPrDefault")->AddNode("w:rPr");
  // The document defaults are fixed (Calibri, 24 half-points, that is 12 pt, left alignment) and
  // do not follow the model.
  AddFonts(defaultRPr, "Calibri");
  AddVal(defaultRPr, "w:sz", "24");
  AddVal(*defaults.AddNode("w:pPrDefault")->AddNode("w:pPr"), "w:jc", "left");
  root.AddNode("w:latentStyles");

  const TDocParagraphStyle& body = Page().Style();
  // Standard takes the body style's format and names itself as its next style.
  AddParagraphStyle(*root.AddNode("w:style"), "Standard", "Standard", "", "Standard", body);

  // StandardFont is the default character style; it repeats the body's font, colour and size.
  TXMLNode& font = *root.AddNodeWithAttributes("w:style", "w:type", "character", "w:default", "1",
                                               "w:styleId", "StandardFont");
  AddVal(font, "w:name", "StandardFont");
  AddVal(font, "w:uiPriority", "1");
  TXMLNode& fontRPr = *font.AddNode("w:rPr");
  AddFonts(fontRPr, Fonts().TableSpelling(body.FontName()));
  AddVal(fontRPr, "w:color", body.TextColorHEX());
  AddVal(fontRPr, "w:sz", HalfPoints(body.FontSize));
  AddVal(fontRPr, "w:szCs", HalfPoints(body.FontSize));

  TXMLNode& table = *root.AddNodeWithAttributes("w:style", "w:type", "table", "w:default", "1",
                                                "w:styleId", "NormalTable");
  AddVal(table, "w:name", "Normal Table");
  AddVal(table, "w:uiPriority", "99");
  TXMLNode& list = *root.AddNodeWithAttributes("w:style", "w:type", "numbering", "w:default", "1",
                                               "w:styleId", "NoList");
  AddVal(list, "w:name", "No List");
  AddVal(list, "w:uiPriority", "99");

  for (int32_t level = 1; level <= 6; ++level) {
    const std::string id = "Heading" + std::to_string(level);
    // Headings are based on Standard; their next style is DefaultParagraph, so the paragraph after
    // a heading returns to body format.
    AddParagraphStyle(*root.AddNode("w:style"), id, id, "Standard", "DefaultParagraph",
                      Page().Heading(level));
  }
  // DefaultParagraph has the body's format; paragraph and image references fall back to it for an
  // index outside the table.
  AddParagraphStyle(*root.AddNode("w:style"), "DefaultParagraph", "DefaultParagraph", "Standard",
                    "DefaultParagraph", body);
  // Each table entry is defined under its unique Definition name, based on Standard. Its next
  // style is what Reference gives for the same index, the name that paragraphs of that index use.
  for (int32_t i = 0; i < Styles().Count(); ++i)
    AddParagraphStyle(*root.AddNode("w:style"), FStyleIDs->Definition(i),
                      FStyleIDs->Definition(i), "Standard", FStyleIDs->Reference(i, ""),
                      Styles().GetStyle(i));
  // The Header and Footer styles are written only when their parts exist, the same test
  // GetPackageParts uses.
  if (Header().HasContent())
    AddParagraphStyle(*root.AddNode("w:style"), "Header", "Header", "Standard", "",
                      Header().Style());
  if (Footer().HasContent())
    AddParagraphStyle(*root.AddNode("w:style"), "Footer", "Footer", "Standard", "",
                      Footer().Style());
  // Defined only when some linked item is a hyperlink, matching the rStyle reference in
  // AddBodyItem; it is blue with a single underline.
  if (HasLinkedContentKind(0)) {
    TXMLNode& link =
        *root.AddNodeWithAttributes("w:style", "w:type", "character", "w:styleId", "Hyperlink");
    AddVal(link, "w:name", "Hyperlink");
    AddVal(link, "w:basedOn", "StandardFont");
    AddVal(link, "w:uiPriority", "99");
    link.AddNode("w:unhideWhenUsed");
    TXMLNode& linkRPr = *link.AddNode("w:rPr");
    linkRPr.AddNodeWithAttributes("w:color", "w:val", "0000FF", "w:themeColor", "hyperlink");
    AddVal(linkRPr, "w:u", "single");
  }
  return xml.PlainText();
}
