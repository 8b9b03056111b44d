// The in-memory document that every document writer fills and saves: page
// set-up in centimetres, document properties, the body, header and footer
// flows of content items, and the font, colour and style tables that styles
// refer to by index. Also the measuring and number-to-text helpers the
// writers share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmBasic.h"

enum TDocAlignmentHorizontal : int32_t {
  docAlignHorzLeft,
  docAlignHorzRight,
  docAlignHorzCenter,
  docAlignHorzJustify
};
enum TDocAlignmentVertical : int32_t { docAlignVertTop, docAlignVertCenter, docAlignVertBottom };
enum TDocStrikeType : int32_t {
  docStrikeTypeSingle,
  docStrikeTypeDouble,
  docStrikeTypeBold,
  docStrikeTypeWithX,
  docStrikeTypeWithSlash
};
enum TDocUnderlineType : int32_t {
  docUnderlineTypeSingle,
  docUnderlineTypeDouble,
  docUnderlineTypeDash,
  docUnderlineTypeDotted,
  docUnderlineTypeWave
};

// Content kinds: what one item of a section stands for.
constexpr int32_t docContentText = 0;
constexpr int32_t docContentRawText = 1;
constexpr int32_t docContentParagraph = 2;  // Param: style index, -1 none
constexpr int32_t docContentHeading1 = 3;
constexpr int32_t docContentHeading2 = 4;
constexpr int32_t docContentHeading3 = 5;
constexpr int32_t docContentHeading4 = 6;
constexpr int32_t docContentHeading5 = 7;
constexpr int32_t docContentHeading6 = 8;
constexpr int32_t docContentLineBreak = 9;
constexpr int32_t docContentPageBreak = 10;
constexpr int32_t docContentColumnBreak = 11;
constexpr int32_t docContentParagraphStart = 12;
constexpr int32_t docContentParagraphEnd = 13;
constexpr int32_t docContentBold = 14;  // Param 1 on, anything else off (likewise 15 to 17)
constexpr int32_t docContentItalic = 15;
constexpr int32_t docContentUnderline = 16;
constexpr int32_t docContentStrikeThrough = 17;
constexpr int32_t docContentFontSize = 18;  // Param: points x 1000
constexpr int32_t docContentAlignLeft = 19;
constexpr int32_t docContentAlignRight = 20;
constexpr int32_t docContentAlignCenter = 21;
constexpr int32_t docContentAlignJustify = 22;
constexpr int32_t docContentPageNumber = 23;
constexpr int32_t docContentPageCount = 24;
constexpr int32_t docContentHyperlink = 25;  // Param: index into LinkedContent
constexpr int32_t docContentImage = 26;      // Param: index into LinkedContent
constexpr int32_t docContentTextBox = 27;    // Param: index into the section's TextBoxes
constexpr int32_t docContentTable = 28;      // Param: index into the section's Tables

struct TDocContent {
  int32_t Kind = 0;
  int32_t Param = 0;
  std::string Text;
};
using TDocContents = std::vector<TDocContent>;

// One linked item: a hyperlink (Kind 0) or an image file (Kind 1). The DOCX
// writer fills RelationID, TargetName, Width and Height while it saves.
struct TDocEmbeddedContentRec {
  int32_t Kind = 0;
  std::string Source;  // the link target or the image file's path
  int32_t RelationID = 0;
  std::string TargetName;
  int32_t Width = 0;  // pixels
  int32_t Height = 0;
  int32_t StyleIndex = -1;  // paragraph style of an image paragraph, -1 none
};
using TDocLinkedContentArray = std::vector<TDocEmbeddedContentRec>;

class TBaseDocument;
class TDocumentSection;

// A paragraph and character format. Fonts and colours are indices into the
// document's tables.
class TDocParagraphStyle {
 public:
  explicit TDocParagraphStyle(TBaseDocument* ADocument);

  bool KeepTogether = false;
  bool KeepWithNext = false;
  float LineSpacing = 1.0f;
  TBaseDocument* Document() const { return FDocument; }
  int32_t FontID() const { return FFontID; }
  // Ignored when negative; an index past the table leaves the name empty.
  void SetFontID(int32_t AValue);
  const std::string& FontName() const { return FFontName; }
  // Finds or adds the font and stores the name as given.
  void SetFontName(const std::string& AValue);
  float FontSize = 12;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontStrikeThrough = false;
  TDocStrikeType FontStrikeType = docStrikeTypeSingle;
  bool FontUnderline = false;
  TDocUnderlineType FontUnderlineType = docUnderlineTypeSingle;
  TDocAlignmentHorizontal TextAlignmentHorz = docAlignHorzLeft;
  TDocAlignmentVertical TextAlignmentVert = docAlignVertTop;
  // Colour indices; negative writes are ignored, an index past the table reads as black.
  int32_t TextColorID() const { return FTextColorID; }
  void SetTextColorID(int32_t AValue);
  int32_t TextBackgroundColorID() const { return FTextBackgroundColorID; }
  void SetTextBackgroundColorID(int32_t AValue);
  int32_t BackgroundColorID() const { return FBackgroundColorID; }
  void SetBackgroundColorID(int32_t AValue);
  float FirstLineIndent = 0;  // cm, like the margins
  float MarginBottom = 0;
  float MarginLeft = 0;
  float MarginRight = 0;
  float MarginTop = 0;
  std::string StyleName = "Style";

  TColor TextColor() const;
  void SetTextColor(TColor AValue);
  TColor BackgroundColor() const;
  void SetBackgroundColor(TColor AValue);
  TColor TextBackgroundColor() const;
  void SetTextBackgroundColor(TColor AValue);
  // Six upper-case hexadecimal digits, red first, no "#".
  std::string TextColorHEX() const;
  void SetTextColorHEX(const std::string& AValue);
  std::string BackgroundColorHEX() const;
  void SetBackgroundColorHEX(const std::string& AValue);
  std::string TextBackgroundColorHEX() const;
  void SetTextBackgroundColorHEX(const std::string& AValue);

  // Font name and size, alignments, bold, italic, strike-through, underline
  // and the three colours; not the margins, spacing, keeps, kinds or name.
  void AssignFormat(const TDocParagraphStyle& ASource);

 private:
  TBaseDocument* FDocument;
  int32_t FFontID = 0;
  std::string FFontName;
  int32_t FTextColorID = 0;
  int32_t FTextBackgroundColorID = 1;
  int32_t FBackgroundColorID = 1;
};

struct TDocumentFontTableRec {
  std::string Name;
};
using TDocumentFontTableArray = std::vector<TDocumentFontTableRec>;

// Font names; entry 0 is the document's default font. Names match without
// regard to case.
class TDocumentFontTable {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  int32_t AddFont(const std::string& AName);
  int32_t IndexOfFont(const std::string& AName) const;
  // The empty text for an index outside the table.
  std::string GetFontName(int32_t AIndex) const;
  const TDocumentFontTableRec& GetFont(int32_t AIndex) const { return FItems.at(AIndex); }
  // The table's own spelling of a name it holds in another case, else the name.
  std::string TableSpelling(const std::string& AName) const;
  // Renames an entry (the default font is entry 0).
  void SetFontName(int32_t AIndex, const std::string& AName);

 private:
  TDocumentFontTableArray FItems;
  // Upper-case name to its first index: documents with thousands of fonts.
  std::unordered_map<std::string, int32_t> FIndex;
};

// Colours with red in the low byte; entry 0 is black, entry 1 white.
class TDocumentColorTable {
 public:
  TDocumentColorTable();
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  int32_t AddColor(TColor AColor);
  int32_t IndexOfColor(TColor AColor) const;
  // Six hexadecimal digits (a "#" anywhere ignored); anything else is black.
  int32_t AddColorHEX(const std::string& AText);
  // 0 for an index outside the table.
  TColor GetColor(int32_t AIndex) const;
  TColor GetColorRGB(int32_t AIndex) const;
  std::string GetColorHEX(int32_t AIndex) const;

 private:
  std::vector<TColor> FItems;
};

class TDocumentStyleTable {
 public:
  explicit TDocumentStyleTable(TBaseDocument* ADocument) : FDocument(ADocument) {}
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // A new style named "Style" and its index, formatted like the body's style.
  int32_t AddStyle();
  TDocParagraphStyle& GetStyle(int32_t AIndex) const { return *FItems.at(AIndex); }
  void Clear() { FItems.clear(); }

 private:
  TBaseDocument* FDocument;
  std::vector<std::unique_ptr<TDocParagraphStyle>> FItems;
};

// A positioned frame with a flow of its own.
class TDocTextBox {
 public:
  explicit TDocTextBox(TBaseDocument* ADocument);
  ~TDocTextBox();
  bool PageAnchored = false;  // relative to the page, else to the column and paragraph
  float Width = 0;            // cm
  float Height = 0;           // 0 or less: no fixed height
  float Left = 0;
  float Top = 0;
  // The box's content; its style's background colour is the box background.
  TDocumentSection& Content() const { return *FContent; }

 private:
  std::unique_ptr<TDocumentSection> FContent;
};

class TDocTextBoxObj {
 public:
  TDocTextBoxObj(TBaseDocument* ADocument, TDocumentSection* ASection)
      : Document(ADocument), Section(ASection) {}
  TBaseDocument* Document;
  TDocumentSection* Section;
  // No operation of the model creates boxes: a program that wants one adds it here.
  std::vector<std::unique_ptr<TDocTextBox>> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TDocTextBox& GetTextBox(int32_t AIndex) const { return *Items.at(AIndex); }
  void Clear() { Items.clear(); }
};

struct TDocTableColumn {
  double Width = 0;  // cm
};
using TDocTableColumns = std::vector<TDocTableColumn>;

struct TDocTableRow {
  double MinHeight = 0;  // at least this high; 0 or less: none
  double Height = 0;     // exactly this high; 0 or less: none
};
using TDocTableRows = std::vector<TDocTableRow>;

struct TDocBorderSide {
  bool Visible = false;
  int32_t ColorID = 0;  // 0: the default colour
  float Width = 0;      // cm
};
struct TDocCellBorders {
  TDocBorderSide Top, Left, Bottom, Right;
};

class TDocTableCell {
 public:
  explicit TDocTableCell(TBaseDocument* ADocument);
  TDocTableCell(TDocTableCell&&) noexcept;
  TDocTableCell& operator=(TDocTableCell&&) noexcept;
  ~TDocTableCell();
  TDocCellBorders Borders;
  // The cell's content; its style's vertical alignment and background colour
  // are the cell's.
  TDocumentSection& Content() const { return *FContent; }

 private:
  std::unique_ptr<TDocumentSection> FContent;
};

class TDocTable {
 public:
  TDocTableColumns Columns;
  TDocTableRows Rows;
  std::vector<std::vector<TDocTableCell>> Cells;  // by row, then column
  int32_t RowCount() const { return static_cast<int32_t>(Rows.size()); }
  int32_t ColumnCount() const { return static_cast<int32_t>(Columns.size()); }
  TDocTableRow& GetRow(int32_t AIndex) { return Rows.at(AIndex); }
  TDocTableColumn& GetColumn(int32_t AIndex) { return Columns.at(AIndex); }
  TDocTableCell& GetCell(int32_t ARow, int32_t AColumn) { return Cells.at(ARow).at(AColumn); }
};

class TDocTableObj {
 public:
  TDocTableObj(TBaseDocument* ADocument, TDocumentSection* ASection)
      : Document(ADocument), Section(ASection) {}
  TBaseDocument* Document;
  TDocumentSection* Section;
  float ParentWidth = 0;  // cm: the usable page width, kept up to date by the document
  // No operation of the model creates tables: a program that wants one adds it here.
  std::vector<std::unique_ptr<TDocTable>> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TDocTable& GetTable(int32_t AIndex) const { return *Items.at(AIndex); }
  void Clear() { Items.clear(); }
};

// One flow of content items with its formats and inline state.
class TDocumentSection {
 public:
  explicit TDocumentSection(TBaseDocument* ADocument);
  ~TDocumentSection();
  TDocumentSection(const TDocumentSection&) = delete;
  TDocumentSection& operator=(const TDocumentSection&) = delete;

  TBaseDocument* Document() const { return FDocument; }
  TDocContents Contents;  // appended to through the operations below

  // Inline state: a write of a new value appends its switch item, a write of
  // the current value appends nothing.
  bool FontBold() const { return FFontBold; }
  void SetFontBold(bool AValue);
  bool FontItalic() const { return FFontItalic; }
  void SetFontItalic(bool AValue);
  bool FontStrikeThrough() const { return FFontStrikeThrough; }
  void SetFontStrikeThrough(bool AValue);
  bool FontUnderline() const { return FFontUnderline; }
  void SetFontUnderline(bool AValue);
  TDocAlignmentHorizontal TextAlignment() const { return FTextAlignment; }
  void SetTextAlignment(TDocAlignmentHorizontal AValue);
  float FontSize() const { return FFontSize; }
  void SetFontSize(float AValue);

  TDocParagraphStyle& Style() const { return *FStyle; }
  // ALevel 1 to 6.
  TDocParagraphStyle& Heading(int32_t ALevel) const { return *FHeadings.at(ALevel - 1); }
  TDocParagraphStyle& Heading1() const { return Heading(1); }
  TDocParagraphStyle& Heading2() const { return Heading(2); }
  TDocParagraphStyle& Heading3() const { return Heading(3); }
  TDocParagraphStyle& Heading4() const { return Heading(4); }
  TDocParagraphStyle& Heading5() const { return Heading(5); }
  TDocParagraphStyle& Heading6() const { return Heading(6); }
  TDocTextBoxObj& TextBoxes() const { return *FTextBoxes; }
  TDocTableObj& Tables() const { return *FTables; }

  bool HasContent() const { return !Contents.empty(); }
  int32_t ContentCount() const { return static_cast<int32_t>(Contents.size()); }
  void Clear() { Contents.clear(); }

  // Each returns the index of the new item.
  int32_t AddContent(int32_t AKind, int32_t AParam, const std::string& AText);
  int32_t AddContent(int32_t AKind) { return AddContent(AKind, 0, std::string()); }
  int32_t AddContent(int32_t AKind, const std::string& AText) { return AddContent(AKind, 0, AText); }
  int32_t AddText(const std::string& AText) { return AddContent(docContentText, AText); }
  int32_t AddRawText(const std::string& AText) { return AddContent(docContentRawText, AText); }
  int32_t AddParagraph(const std::string& AText, int32_t AStyleIndex) {
    return AddContent(docContentParagraph, AStyleIndex, AText);
  }
  // 0 the page number, 1 the page count; any other value adds nothing.
  void AddPageField(int32_t AWhich);

 private:
  void SwitchState(bool& AState, bool AValue, int32_t AKind);

  TBaseDocument* FDocument;
  bool FFontBold = false;
  bool FFontItalic = false;
  bool FFontStrikeThrough = false;
  bool FFontUnderline = false;
  TDocAlignmentHorizontal FTextAlignment = docAlignHorzLeft;
  float FFontSize = 0;
  std::unique_ptr<TDocParagraphStyle> FStyle;
  std::vector<std::unique_ptr<TDocParagraphStyle>> FHeadings;
  std::unique_ptr<TDocTextBoxObj> FTextBoxes;
  std::unique_ptr<TDocTableObj> FTables;
};

// The maker and the generator texts of the writers.
inline const std::string kDocMakerDomain = "www.orvello.example";
inline const std::string kDocBaseGenerator = "Orvello - " + kDocMakerDomain;

class TBaseDocument {
 public:
  TBaseDocument();
  ~TBaseDocument();
  TBaseDocument(const TBaseDocument&) = delete;
  TBaseDocument& operator=(const TBaseDocument&) = delete;

  TDocumentSection& Page() const { return *FPage; }
  TDocumentSection& Header() const { return *FHeader; }
  TDocumentSection& Footer() const { return *FFooter; }
  TDocumentFontTable& Fonts() const { return *FFonts; }
  TDocumentColorTable& Colors() const { return *FColors; }
  TDocumentStyleTable& Styles() const { return *FStyles; }

  // Page set-up in cm. Width and the side margins keep the tables' usable
  // width up to date.
  double PageWidth() const { return FPageWidth; }
  void SetPageWidth(double AValue) { SetWidthValue(FPageWidth, AValue); }
  double PageHeight() const { return FPageHeight; }
  void SetPageHeight(double AValue) { FPageHeight = AValue; }
  double PageMarginBottom() const { return FPageMarginBottom; }
  void SetPageMarginBottom(double AValue) { FPageMarginBottom = AValue; }
  double PageMarginLeft() const { return FPageMarginLeft; }
  void SetPageMarginLeft(double AValue) { SetWidthValue(FPageMarginLeft, AValue); }
  double PageMarginRight() const { return FPageMarginRight; }
  void SetPageMarginRight(double AValue) { SetWidthValue(FPageMarginRight, AValue); }
  double PageMarginTop() const { return FPageMarginTop; }
  void SetPageMarginTop(double AValue) { FPageMarginTop = AValue; }
  void SetPageMargins(double ATop, double ARight, double ABottom, double ALeft);
  void UpdateTableWidths();
  int32_t PageColumnCount = 0;  // below 2: one column

  std::string DocumentDescription = "Description";
  std::string DocumentKeywords = "Keywords";
  std::string DocumentSubject = "Subject";
  std::string DocumentTitle = "Title";
  int32_t DocumentVersion = 1;
  double DocumentCreationDate;  // local time, days since 1899-12-30
  std::string DocumentCreator = kDocBaseGenerator;
  double DocumentLastModificationDate;
  std::string DocumentLastModifiedBy = kDocBaseGenerator;
  int32_t DocumentEditingTime = 0;  // seconds
  std::string DocumentCompany = kDocBaseGenerator;
  TDocLinkedContentArray LinkedContent;

  // The name of font entry 0. Writing it renames that entry and sets the
  // font of every section style and heading to it; the style table keeps
  // its names.
  std::string DefaultFont() const { return FFonts->GetFontName(0); }
  void SetDefaultFont(const std::string& AName);

  bool HasLinkedContentKind(int32_t AKind) const;
  int32_t GetLinkedContentRelationID(int32_t AIndex, int32_t ADefault) const;

 private:
  // Stores a value the usable width depends on; an equal value does nothing.
  void SetWidthValue(double& AField, double AValue);

  double FPageWidth = 21;
  double FPageHeight = 29.7;
  double FPageMarginBottom = 2;
  double FPageMarginLeft = 2;
  double FPageMarginRight = 2;
  double FPageMarginTop = 2;
  std::unique_ptr<TDocumentColorTable> FColors;
  std::unique_ptr<TDocumentStyleTable> FStyles;
  std::unique_ptr<TDocumentFontTable> FFonts;
  std::unique_ptr<TDocumentSection> FPage;
  std::unique_ptr<TDocumentSection> FHeader;
  std::unique_ptr<TDocumentSection> FFooter;
};

// The names under which a package writer defines the entries of a style
// table: "Standard" becomes "StandardDef", and every name is made unique,
// without regard to case, against the writer's fixed style names and the
// other entries (a number appended), so no two definitions share a name.
class TDocStyleNames {
 public:
  TDocStyleNames(const TDocumentStyleTable& AStyles, const TStrArray& AFixedNames);
  // The name of the entry's own definition.
  const std::string& Definition(int32_t AIndex) const { return FNames.at(AIndex); }
  // The style a paragraph of this index refers to: AOutside for an index
  // outside the table; the fixed "Standard" for entry 0 named so (the body's
  // own style).
  std::string Reference(int32_t AIndex, const std::string& AOutside) const;

 private:
  TStrArray FNames;
  bool FFirstIsStandard = false;
};

// 1 to 6 for the heading kinds, 0 for every other kind.
inline int32_t DocHeadingLevel(int32_t AKind) {
  return AKind >= docContentHeading1 && AKind <= docContentHeading6
             ? AKind - docContentHeading1 + 1
             : 0;
}

// A writer's word for an alignment, from its four words in the order left,
// right, centre, justified; AOther for a value outside the four.
inline const char* DocAlignmentWord(TDocAlignmentHorizontal AValue, const char* const (&AWords)[4],
                                    const char* AOther) {
  return AValue >= docAlignHorzLeft && AValue <= docAlignHorzJustify ? AWords[AValue] : AOther;
}

// 0 left, 1 right, 2 centre; other numbers give left.
TDocAlignmentHorizontal IntToDocAlignmentHorizontal(int32_t AValue);

// Up to 15 significant digits, no trailing zeros, exponent form ("1E-5",
// "1E15") only for very small or large magnitudes; then ASuffix.
std::string FloatToDocText(double AValue, const std::string& ASuffix, char ADecimalSeparator);
// The shortest digits that read back as the same single-precision value
// (0.3f gives "0.3"), in the same form, "." as decimal separator; then ASuffix.
std::string SingleToDocText(float AValue, const std::string& ASuffix);
// cm x 566.928, halves to even.
int32_t CmToTwips(double ACm);
std::string CmToTwipsText(double ACm);

// The current local date and time as days since 1899-12-30.
double DocNowLocal();
// The same moment in UTC, by the zone rules of that date.
double DocLocalToUTC(double ALocal);
// "yyyy-mm-ddThh:nn:ss" followed by ASuffix; the empty text outside the years 1 to 9999.
std::string DocDateTimeText(double ADateTime, const std::string& ASuffix);
