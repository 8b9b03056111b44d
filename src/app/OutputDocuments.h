// What the output commands put into a document, apart from any screen: the
// visible entries with their expanded texts, the header and footer switches,
// the page set-up and styles of the word-processing documents, and the
// page-number line of their page footer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "documents/KelmDocBaseDocument.h"
#include "documents/KelmDocHTML.h"
#include "documents/KelmDocRTF.h"
#include "foundation/ColorTextUtils.h"

// One visible entry: its font and style and its expanded header and footer.
struct TOutputEntry {
  std::string FontName;
  bool Bold = false;
  bool Italic = false;
  std::string Header;
  std::string Footer;
};
// The entry at a 0-based position among the visible entries.
using TOutputEntrySource = std::function<TOutputEntry(int32_t AIndex)>;

// The header and footer arguments every writer gets: a part is written when
// it is switched on and its template is not empty after trimming.
struct TOutputParts {
  bool WriteHeader = false;
  bool WriteFooter = false;
  std::string HeaderTemplate;
  std::string FooterTemplate;
};
TOutputParts MakeOutputParts(bool AShowHeader, bool AShowFooter, const std::string& AHeaderTemplate,
                             const std::string& AFooterTemplate);

// A column count as a setting gives it, rounded and bounded in 64 bits: 1 for
// anything up to 1 (0 and 1 both mean one column, as does no number), at
// most AMaximum. HTML tables take up to 100 columns; page text columns up to
// 99, as word processors do.
inline constexpr int32_t kMaxHTMLColumns = 100;
inline constexpr int32_t kMaxPageColumns = 99;
int32_t BoundedColumns(long double AValue, int32_t AMaximum);

// The rows of the document export tab, fallbacks filled in.
struct TDocumentRows {
  int32_t FontSize = 16;
  double FontSpacing = 0;  // cm below a header paragraph
  TColor FontColor = 0x000000;
  int32_t FontAlignment = 0;
  int32_t TextSize = 12;
  double TextSpacing = 0.5;
  TColor TextColor = 0x808080;
  int32_t TextAlignment = 0;
  std::string TextFont = "Arial";
  double PageWidth = 21;
  int32_t PageColumns = 0;
  TColor PageColor = 0xFFFFFF;
  double PageHeight = 29.7;
  double MarginTop = 2;
  double MarginLeft = 2;
  double MarginBottom = 2;
  double MarginRight = 2;
  bool PageNumbers = true;
};

// The title the program gives every document it writes, ATitle followed by
// " - Quendel", and no subject, keywords or description.
void SetUpDocumentProperties(TBaseDocument& ADocument, const std::string& ATitle);
// Page size, margins, columns and page colour.
void SetUpDocumentPage(TBaseDocument& ADocument, const TDocumentRows& ARows);
// The page footer's style: centred, in the text font, size and colour.
void SetUpPageNumberStyle(TBaseDocument& ADocument, const TDocumentRows& ARows);
// The page-number line from a text such as "Page <X> of <Y>": the pieces
// around the markers as text, "<X>" as the page number and "<Y>" as the page
// count, in whichever order the text has them. Without both markers nothing
// is added.
void AddPageNumberLine(TDocumentSection& AFooter, const std::string& AText);

// Fills a DOCX or ODT document: per entry a header paragraph in a style of
// its own ("StyleFont1", "StyleFont2" ...) kept with its footer paragraph in
// "StyleText". APageText is the page-number text of the interface language,
// ATitle the program's title for the document's properties.
void FillWordDocument(TBaseDocument& ADocument, const TDocumentRows& ARows,
                      const TOutputParts& AParts, int32_t ACount,
                      const TOutputEntrySource& AEntries, const std::string& APageText,
                      const std::string& ATitle);

// Fills an RTF document: one style "StyleFont" whose font is switched to each
// entry's font before its paragraph, paragraphs written as RTF of their own.
void FillRTFDocument(TDocRTF& ADocument, const TDocumentRows& ARows, const TOutputParts& AParts,
                     int32_t ACount, const TOutputEntrySource& AEntries,
                     const std::string& APageText, const std::string& ATitle);

// The rows of the HTML export tab, fallbacks filled in.
struct THTMLRows {
  int32_t FontSize = 16;
  double FontSpacing = 0;
  TColor FontColor = 0x808080;
  int32_t FontAlignment = 0;
  int32_t TextSize = 12;
  double TextSpacing = 0.5;
  TColor TextColor = 0x808080;
  int32_t TextAlignment = 0;
  std::string TextFont;
  TColor PageColor = 0x808080;
  int32_t Columns = 0;
};

// The inline style of a header paragraph: the font name escaped for CSS,
// then bold and italic. Not yet escaped for an attribute.
std::string HTMLFontStyle(const std::string& AFontName, bool ABold, bool AItalic);
// Fills an HTML document: paragraphs one below the other, or with two or
// more columns a table of that many cells a row. Every text and attribute
// is escaped once.
void FillHTMLDocument(TDocHTML& ADocument, const THTMLRows& ARows, const TOutputParts& AParts,
                      int32_t ACount, const TOutputEntrySource& AEntries,
                      const std::string& ATitle);
