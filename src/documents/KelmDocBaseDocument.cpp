/*
 * Holds a document's shared tables and its content streams. Fonts, colours and paragraph styles
 * are kept once per document and referred to by index. Each section (page, header, footer, and the
 * content of text boxes and table cells) records its formatting changes as a list of content
 * items. Styles look up font and colour indices through their document, so the constructor builds
 * the tables first, then the sections, then font 0 and the Standard style. The file also formats
 * numbers, twips and dates for writers of the document.
 */
#include "documents/KelmDocBaseDocument.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <unordered_set>

// ==== Paragraph style ====

TDocParagraphStyle::TDocParagraphStyle(TBaseDocument* ADocument)
    : FDocument(ADocument), FFontName(ADocument->Fonts().GetFontName(0)) {}

// Negative indices are ignored. An index past the table's end is still stored, and its cached name
// becomes empty because GetFontName returns empty for it.
void TDocParagraphStyle::SetFontID(int32_t AValue) {
  if (AValue < 0) return;
  FFontID = AValue;
  FFontName = FDocument->Fonts().GetFontName(AValue);
}

void TDocParagraphStyle::SetFontName(const std::string& AValue) {
  // A name already in the table, matched case-insensitively, reuses its index. FFontName keeps the
  // caller's spelling.
  FFontID = FDocument->Fonts().AddFont(AValue);
  FFontName = AValue;
}

void TDocParagraphStyle::SetTextColorID(int32_t AValue) {
  // A negative ID leaves the current one in place, and so does AssignFormat when it copies one.
  if (AValue >= 0) FTextColorID = AValue;
}

void TDocParagraphStyle::SetTextBackgroundColorID(int32_t AValue) {
  if (AValue >= 0) FTextBackgroundColorID = AValue;
}

void TDocParagraphStyle::SetBackgroundColorID(int32_t AValue) {
  if (AValue >= 0) FBackgroundColorID = AValue;
}

TColor TDocParagraphStyle::TextColor() const {
  return FDocument->Colors().GetColor(FTextColorID);
}
// Each colour setter adds the colour when it is new and points at its index, so a colour table
// only grows.
void TDocParagraphStyle::SetTextColor(TColor AValue) {
  FTextColorID = FDocument->Colors().AddColor(AValue);
}
TColor TDocParagraphStyle::BackgroundColor() const {
  return FDocument->Colors().GetColor(FBackgroundColorID);
}
void TDocParagraphStyle::SetBackgroundColor(TColor AValue) {
  FBackgroundColorID = FDocument->Colors().AddColor(AValue);
}
TColor TDocParagraphStyle::TextBackgroundColor() const {
  return FDocument->Colors().GetColor(FTextBackgroundColorID);
}
void TDocParagraphStyle::SetTextBackgroundColor(TColor AValue) {
  FTextBackgroundColorID = FDocument->Colors().AddColor(AValue);
}
std::string TDocParagraphStyle::TextColorHEX() const {
  return FDocument->Colors().GetColorHEX(FTextColorID);
}
void TDocParagraphStyle::SetTextColorHEX(const std::string& AValue) {
  FTextColorID = FDocument->Colors().AddColorHEX(AValue);
}
std::string TDocParagraphStyle::BackgroundColorHEX() const {
  return FDocument->Colors().GetColorHEX(FBackgroundColorID);
}
void TDocParagraphStyle::SetBackgroundColorHEX(const std::string& AValue) {
  FBackgroundColorID = FDocument->Colors().AddColorHEX(AValue);
}
std::string TDocParagraphStyle::TextBackgroundColorHEX() const {
  return FDocument->Colors().GetColorHEX(FTextBackgroundColorID);
}
void TDocParagraphStyle::SetTextBackgroundColorHEX(const std::string& AValue) {
  FTextBackgroundColorID = FDocument->Colors().AddColorHEX(AValue);
}

// StyleName is not copied. The font goes by name and is found or added in this style's own font
// table. The colour IDs are copied as bare indices into this style's colour table.
void TDocParagraphStyle::AssignFormat(const TDocParagraphStyle& ASource) {
  SetFontName(ASource.FontName());
  FontSize = ASource.FontSize;
  TextAlignmentHorz = ASource.TextAlignmentHorz;
  TextAlignmentVert = ASource.TextAlignmentVert;
  FontBold = ASource.FontBold;
  FontItalic = ASource.FontItalic;
  FontStrikeThrough = ASource.FontStrikeThrough;
  FontUnderline = ASource.FontUnderline;
  SetTextColorID(ASource.TextColorID());
  SetTextBackgroundColorID(ASource.TextBackgroundColorID());
  SetBackgroundColorID(ASource.BackgroundColorID());
}

// ==== Tables of fonts, colours and styles ====

int32_t TDocumentFontTable::AddFont(const std::string& AName) {
  // Lookup is case-insensitive through FIndex, keyed by the upper-cased name: AddFont("arial")
  // after "Arial" returns the index of "Arial".
  const int32_t found = IndexOfFont(AName);
  if (found >= 0) return found;
  FItems.push_back({AName});
  const int32_t index = Count() - 1;
  FIndex.emplace(UTF8UpperCase(AName), index);
  return index;
}

int32_t TDocumentFontTable::IndexOfFont(const std::string& AName) const {
  const auto it = FIndex.find(UTF8UpperCase(AName));
  return it == FIndex.end() ? -1 : it->second;
}

std::string TDocumentFontTable::GetFontName(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return {};
  return FItems[AIndex].Name;
}

// Returns the spelling stored in the table for a case-insensitive match, or AName as given when no
// entry matches.
std::string TDocumentFontTable::TableSpelling(const std::string& AName) const {
  const int32_t index = IndexOfFont(AName);
  return index < 0 ? AName : FItems[index].Name;
}

void TDocumentFontTable::SetFontName(int32_t AIndex, const std::string& AName) {
  if (AIndex < 0 || AIndex >= Count()) return;
  FItems[AIndex].Name = AName;
  // Renaming is rare: rebuild the lookup so it keeps naming first indices.
  FIndex.clear();
  for (int32_t i = 0; i < Count(); ++i) FIndex.emplace(UTF8UpperCase(FItems[i].Name), i);
}

// The table starts with 0x000000 at index 0 and 0xFFFFFF at index 1.
TDocumentColorTable::TDocumentColorTable() : FItems{0x000000, 0xFFFFFF} {}

int32_t TDocumentColorTable::AddColor(TColor AColor) {
  const int32_t found = IndexOfColor(AColor);
  if (found >= 0) return found;
  FItems.push_back(AColor);
  return Count() - 1;
}

int32_t TDocumentColorTable::IndexOfColor(TColor AColor) const {
  // A linear search over the full value, including any bits above 0xFFFFFF, which only GetColorRGB
  // masks off.
  for (int32_t i = 0; i < Count(); ++i)
    if (FItems[i] == AColor) return i;
  return -1;
}

int32_t TDocumentColorTable::AddColorHEX(const std::string& AText) {
  // Text that HexToColorDef cannot read becomes colour 0, which is found at index 0.
  return AddColor(HexToColorDef(AText, 0));
}

TColor TDocumentColorTable::GetColor(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return 0;
  return FItems[AIndex];
}

TColor TDocumentColorTable::GetColorRGB(int32_t AIndex) const {
  return GetColor(AIndex) & 0xFFFFFF;
}

std::string TDocumentColorTable::GetColorHEX(int32_t AIndex) const {
  return ColorToHex(GetColor(AIndex));
}

int32_t TDocumentStyleTable::AddStyle() {
  // The new style is named after its index and starts as a copy of the page section's style, so
  // the first style added is "Style0". FDocument->Page() must already exist, which the document
  // constructor ensures.
  FItems.push_back(std::make_unique<TDocParagraphStyle>(FDocument));
  const int32_t index = Count() - 1;
  TDocParagraphStyle& style = *FItems.back();
  style.StyleName = "Style" + std::to_string(index);
  style.AssignFormat(FDocument->Page().Style());
  return index;
}

// ==== Text boxes and tables ====

TDocTextBox::TDocTextBox(TBaseDocument* ADocument)
    : FContent(std::make_unique<TDocumentSection>(ADocument)) {}
TDocTextBox::~TDocTextBox() = default;

TDocTableCell::TDocTableCell(TBaseDocument* ADocument)
    : FContent(std::make_unique<TDocumentSection>(ADocument)) {}
TDocTableCell::TDocTableCell(TDocTableCell&&) noexcept = default;
TDocTableCell& TDocTableCell::operator=(TDocTableCell&&) noexcept = default;
TDocTableCell::~TDocTableCell() = default;

// ==== Section ====

TDocumentSection::TDocumentSection(TBaseDocument* ADocument)
    : FDocument(ADocument),
      FStyle(std::make_unique<TDocParagraphStyle>(ADocument)),
      FTextBoxes(std::make_unique<TDocTextBoxObj>(ADocument, this)),
      FTables(std::make_unique<TDocTableObj>(ADocument, this)) {
  // Six heading styles whose font sizes fall by 2 from 24 to 14.
  static constexpr float kHeadingSizes[6] = {24, 22, 20, 18, 16, 14};
  for (float size : kHeadingSizes) {
    FHeadings.push_back(std::make_unique<TDocParagraphStyle>(ADocument));
    FHeadings.back()->FontSize = size;
  }
  // Tables size against the page width less the left and right margins. UpdateTableWidths later
  // refreshes this value only for the page, header and footer sections.
  FTables->ParentWidth = static_cast<float>(ADocument->PageWidth() - ADocument->PageMarginLeft() -
                                            ADocument->PageMarginRight());
}

TDocumentSection::~TDocumentSection() = default;

int32_t TDocumentSection::AddContent(int32_t AKind, int32_t AParam, const std::string& AText) {
  // Content is appended only; the returned index is the new item's position.
  Contents.push_back({AKind, AParam, AText});
  return ContentCount() - 1;
}

// 0 adds a page-number field, 1 a page-count field, any other value nothing.
void TDocumentSection::AddPageField(int32_t AWhich) {
  if (AWhich == 0) AddContent(docContentPageNumber);
  if (AWhich == 1) AddContent(docContentPageCount);
}

// Only a real change is recorded, as an item whose parameter is 1 for on and 0 for off, so calling
// SetFontBold(true) twice adds one item.
void TDocumentSection::SwitchState(bool& AState, bool AValue, int32_t AKind) {
  if (AState == AValue) return;
  AddContent(AKind, AValue ? 1 : 0, std::string());
  AState = AValue;
}

void TDocumentSection::SetFontBold(bool AValue) {
  SwitchState(FFontBold, AValue, docContentBold);
}
void TDocumentSection::SetFontItalic(bool AValue) {
  SwitchState(FFontItalic, AValue, docContentItalic);
}
void TDocumentSection::SetFontUnderline(bool AValue) {
  SwitchState(FFontUnderline, AValue, docContentUnderline);
}
void TDocumentSection::SetFontStrikeThrough(bool AValue) {
  SwitchState(FFontStrikeThrough, AValue, docContentStrikeThrough);
}

void TDocumentSection::SetFontSize(float AValue) {
  if (AValue == FFontSize) return;
  // The size is stored as an integer count of thousandths: 10.5 becomes 10500.
  const float thousandths = AValue * 1000.0f;  // single precision, as stored
  AddContent(docContentFontSize, static_cast<int32_t>(std::nearbyint(thousandths)), std::string());
  FFontSize = AValue;
}

void TDocumentSection::SetTextAlignment(TDocAlignmentHorizontal AValue) {
  if (AValue == FTextAlignment) return;
  // A value outside the four cases adds no item but is still stored as the current alignment.
  switch (AValue) {
    case docAlignHorzLeft:
      AddContent(docContentAlignLeft);
      break;
    case docAlignHorzRight:
      AddContent(docContentAlignRight);
      break;
    case docAlignHorzCenter:
      AddContent(docContentAlignCenter);
      break;
    case docAlignHorzJustify:
      AddContent(docContentAlignJustify);
      break;
  }
  FTextAlignment = AValue;
}

// ==== Document ====

TBaseDocument::TBaseDocument()
    : DocumentCreationDate(DocNowLocal()),
      DocumentLastModificationDate(DocumentCreationDate),
      FColors(std::make_unique<TDocumentColorTable>()),
      FStyles(std::make_unique<TDocumentStyleTable>(this)),
      FFonts(std::make_unique<TDocumentFontTable>()) {
  // Sections are made after the tables, because each section's styles ask the font table for font
  // 0 and the section reads the page width and margins.
  FPage = std::make_unique<TDocumentSection>(this);
  FHeader = std::make_unique<TDocumentSection>(this);
  FFooter = std::make_unique<TDocumentSection>(this);
  // Font 0 becomes the default font and each section's style and headings point at it; only after
  // this can AddStyle copy the page style.
  SetDefaultFont("Times New Roman");
  // The first style is renamed from "Style0" to "Standard", a name that TDocStyleNames treats
  // specially.
  const int32_t standard = FStyles->AddStyle();
  FStyles->GetStyle(standard).StyleName = "Standard";
}

TBaseDocument::~TBaseDocument() = default;

void TBaseDocument::SetWidthValue(double& AField, double AValue) {
  // An equal value skips the refresh; any change updates the table width in all three sections.
  if (AValue == AField) return;
  AField = AValue;
  UpdateTableWidths();
}

void TBaseDocument::SetPageMargins(double ATop, double ARight, double ABottom, double ALeft) {
  // All four margins are stored without checks and followed by a single refresh.
  FPageMarginTop = ATop;
  FPageMarginRight = ARight;
  FPageMarginBottom = ABottom;
  FPageMarginLeft = ALeft;
  UpdateTableWidths();
}

void TBaseDocument::UpdateTableWidths() {
  // Example: a page width of 21 with margins of 2 and 2 gives tables a width of 17 in the page's
  // units.
  const float width = static_cast<float>(FPageWidth - FPageMarginLeft - FPageMarginRight);
  for (TDocumentSection* section : {FPage.get(), FHeader.get(), FFooter.get()})
    section->Tables().ParentWidth = width;
}

void TBaseDocument::SetDefaultFont(const std::string& AName) {
  // An existing font 0 is renamed in place; an empty table gets the name as index 0. The loop then
  // re-reads the name into each section style and heading, since a style caches its font name.
  if (FFonts->Count() > 0)
    FFonts->SetFontName(0, AName);
  else
    FFonts->AddFont(AName);
  for (TDocumentSection* section : {FPage.get(), FHeader.get(), FFooter.get()}) {
    section->Style().SetFontID(0);
    for (int32_t level = 1; level <= 6; ++level) section->Heading(level).SetFontID(0);
  }
}

bool TBaseDocument::HasLinkedContentKind(int32_t AKind) const {
  for (const TDocEmbeddedContentRec& item : LinkedContent)
    if (item.Kind == AKind) return true;
  return false;
}

int32_t TBaseDocument::GetLinkedContentRelationID(int32_t AIndex, int32_t ADefault) const {
  // An index out of range gives ADefault.
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= LinkedContent.size()) return ADefault;
  return LinkedContent[AIndex].RelationID;
}

// ==== Shared functions ====

TDocStyleNames::TDocStyleNames(const TDocumentStyleTable& AStyles, const TStrArray& AFixedNames) {
  // Gives each style a unique name, checked case-insensitively against AFixedNames and earlier
  // styles, by adding _2, _3 and so on. Example: fixed name "Heading" with styles "heading" and
  // "Heading" gives "heading_2" and "Heading_3".
  std::unordered_set<std::string> used;
  for (const std::string& name : AFixedNames) used.insert(UTF8UpperCase(name));
  for (int32_t i = 0; i < AStyles.Count(); ++i) {
    const std::string& name = AStyles.GetStyle(i).StyleName;
    // A style literally named Standard is written as StandardDef and made unique like any other,
    // while Reference still reports index 0 as "Standard" when it bears that name.
    const std::string base = name == "Standard" ? "StandardDef" : name;
    std::string unique = base;
    for (int32_t n = 2; used.count(UTF8UpperCase(unique)); ++n)
      unique = base + "_" + std::to_string(n);
    used.insert(UTF8UpperCase(unique));
    FNames.push_back(unique);
  }
  FFirstIsStandard = AStyles.Count() > 0 && AStyles.GetStyle(0).StyleName == "Standard";
}

std::string TDocStyleNames::Reference(int32_t AIndex, const std::string& AOutside) const {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FNames.size()) return AOutside;
  if (AIndex == 0 && FFirstIsStandard) return "Standard";
  return FNames[AIndex];
}

// Only 1 and 2 are recognised; there is no code here for justify.
TDocAlignmentHorizontal IntToDocAlignmentHorizontal(int32_t AValue) {
  switch (AValue) {
    case 1:
      return docAlignHorzRight;
    case 2:
      return docAlignHorzCenter;
    default:
      return docAlignHorzLeft;
  }
}

namespace {

// "1e-05" becomes "1E-5" and "1e+15" "1E15"; the decimal point becomes ASeparator.
std::string RewriteNumber(std::string_view AText, char ASeparator) {
  std::string out;
  size_t i = 0;
  // Copies up to the exponent marker, swapping each '.' for the separator. Text without 'e' is
  // complete at this point.
  for (; i < AText.size() && AText[i] != 'e'; ++i) out += AText[i] == '.' ? ASeparator : AText[i];
  if (i == AText.size()) return out;
  out += 'E';
  ++i;
  if (i < AText.size() && (AText[i] == '+' || AText[i] == '-')) {
    // A '+' sign is dropped and a '-' kept.
    if (AText[i] == '-') out += '-';
    ++i;
  }
  while (i + 1 < AText.size() && AText[i] == '0') ++i;
  out.append(AText.substr(i));
  return out;
}

}  // namespace

std::string FloatToDocText(double AValue, const std::string& ASuffix, char ADecimalSeparator) {
  char buffer[64];
  // General format with 15 significant digits: 0.1 prints as "0.1", and 1e-05 as "1E-5" after
  // rewriting. With a ',' separator, 2.5 becomes "2,5".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, AValue, std::chars_format::general, 15);
  return RewriteNumber(std::string_view(buffer, result.ptr - buffer), ADecimalSeparator) + ASuffix;
}

std::string SingleToDocText(float AValue, const std::string& ASuffix) {
  char buffer[64];
  // Without a format, to_chars gives the shortest text that reads back as the same float, so 0.1f
  // prints as "0.1". The separator here is always '.'.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
  return RewriteNumber(std::string_view(buffer, result.ptr - buffer), '.') + ASuffix;
}

int32_t CmToTwips(double ACm) {
  // 566.928 twips per centimetre, rounded: 2.54 cm gives 1439.997, which rounds to 1440.
  return static_cast<int32_t>(std::nearbyint(ACm * 566.928));
}

std::string CmToTwipsText(double ACm) {
  // The same rounding, converted through 64 bits for the text.
  return std::to_string(static_cast<int64_t>(std::nearbyint(ACm * 566.928)));
}

namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 as days since 1899-12-30

}  // namespace

double DocNowLocal() {
  const time_t now = time(nullptr);
  tm local{};
  // Local time as a day count with a fraction: the Unix seconds plus the zone offset, divided by
  // 86400, plus the epoch in days. If localtime_r fails, UTC is used instead.
  if (!localtime_r(&now, &local)) return static_cast<double>(now) / 86400.0 + kUnixEpochDays;
  return static_cast<double>(now + local.tm_gmtoff) / 86400.0 + kUnixEpochDays;
}

double DocLocalToUTC(double ALocal) {
  // The local value is split into its 14 digits (year, month, day, hour, minute, second) and given
  // to mktime. Any other length, or a time mktime cannot represent, returns the input unchanged.
  const std::string digits = DateTimeToCompactStr(ALocal);
  if (digits.size() != 14) return ALocal;
  const auto field = [&](size_t APos, size_t ALength) {
    int32_t value = 0;
    std::from_chars(digits.data() + APos, digits.data() + APos + ALength, value);
    return value;
  };
  tm parts{};
  parts.tm_year = field(0, 4) - 1900;
  parts.tm_mon = field(4, 2) - 1;
  parts.tm_mday = field(6, 2);
  parts.tm_hour = field(8, 2);
  parts.tm_min = field(10, 2);
  parts.tm_sec = field(12, 2);
  parts.tm_isdst = -1;  // the zone's rule for that date decides
  const time_t moment = mktime(&parts);
  if (moment == static_cast<time_t>(-1)) return ALocal;
  // The result uses the same day scale as DocNowLocal, now counted from UTC seconds.
  return static_cast<double>(moment) / 86400.0 + kUnixEpochDays;
}

std::string DocDateTimeText(double ADateTime, const std::string& ASuffix) {
  // Formats the 14 digits as an ISO 8601 date and time with ASuffix appended. Any other length
  // gives an empty string.
  const std::string d = DateTimeToCompactStr(ADateTime);
  if (d.size() != 14) return {};
  return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + "T" + d.substr(8, 2) + ":" +
         d.substr(10, 2) + ":" + d.substr(12, 2) + ASuffix;
}
