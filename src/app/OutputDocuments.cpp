/*
 * Fills document objects for three output kinds: a generic word-processing document, RTF and HTML.
 * Each entry contributes a header paragraph, a footer paragraph or both. Each Fill function first
 * sets the title and page from the settings rows, registers paragraph styles, optionally builds a
 * page-number footer, then pulls entries from the AEntries callback for indices 0 to ACount - 1.
 * MakeOutputParts decides beforehand which of the two paragraphs are written, and its result
 * drives every Fill call. HTML with more than one column is written as a raw table instead of
 * styled paragraphs.
 */
#include "app/OutputDocuments.h"

#include <cmath>

#include "documents/KelmDocXML.h"
#include "foundation/KelmBasic.h"

namespace {

// Adds a new style and returns its index in the table; the spacing is stored as the paragraph's
// bottom margin.
int32_t AddTextStyle(TBaseDocument& ADocument, const std::string& AName, const std::string& AFont,
                     int32_t ASize, double ASpacing, TColor AColor, int32_t AAlignment) {
  TDocumentStyleTable& styles = ADocument.Styles();
  const int32_t index = styles.AddStyle();
  TDocParagraphStyle& s = styles.GetStyle(index);
  s.StyleName = AName;
  s.SetFontName(AFont);
  s.FontSize = static_cast<float>(ASize);
  s.MarginBottom = static_cast<float>(ASpacing);
  s.SetTextColor(AColor);
  s.TextAlignmentHorz = IntToDocAlignmentHorizontal(AAlignment);
  return index;
}

}  // namespace

TOutputParts MakeOutputParts(bool AShowHeader, bool AShowFooter, const std::string& AHeaderTemplate,
                             const std::string& AFooterTemplate) {
  TOutputParts parts;
  parts.HeaderTemplate = AHeaderTemplate;
  parts.FooterTemplate = AFooterTemplate;
  // A template of only whitespace counts as empty, so that part is skipped even when its box is
  // ticked.
  parts.WriteHeader = AShowHeader && !Trim(AHeaderTemplate).empty();
  parts.WriteFooter = AShowFooter && !Trim(AFooterTemplate).empty();
  return parts;
}

// Under the default rounding mode halves go to even: 2.5 gives 2, 7.6 with maximum 6 gives 6, and
// 0.4 or NaN gives 1.
int32_t BoundedColumns(long double AValue, int32_t AMaximum) {
  const long double rounded = std::nearbyint(AValue);
  if (!(rounded > 1)) return 1;  // NaN included
  return rounded >= AMaximum ? AMaximum : static_cast<int32_t>(rounded);
}

void SetUpDocumentProperties(TBaseDocument& ADocument, const std::string& ATitle) {
  ADocument.DocumentTitle = ATitle + " - Quendel";
  ADocument.DocumentSubject.clear();
  ADocument.DocumentKeywords.clear();
  ADocument.DocumentDescription.clear();
}

void SetUpDocumentPage(TBaseDocument& ADocument, const TDocumentRows& ARows) {
  ADocument.SetPageWidth(ARows.PageWidth);
  ADocument.SetPageHeight(ARows.PageHeight);
  ADocument.SetPageMarginTop(ARows.MarginTop);
  ADocument.SetPageMarginRight(ARows.MarginRight);
  ADocument.SetPageMarginBottom(ARows.MarginBottom);
  ADocument.SetPageMarginLeft(ARows.MarginLeft);
  ADocument.PageColumnCount = ARows.PageColumns;
  // The page color is set as the background of the body section's style.
  ADocument.Page().Style().SetBackgroundColor(ARows.PageColor);
}

void SetUpPageNumberStyle(TBaseDocument& ADocument, const TDocumentRows& ARows) {
  TDocParagraphStyle& style = ADocument.Footer().Style();
  // The footer is centered and takes the text rows' font, size and color.
  style.TextAlignmentHorz = docAlignHorzCenter;
  style.SetFontName(ARows.TextFont);
  style.FontSize = static_cast<float>(ARows.TextSize);
  style.SetTextColor(ARows.TextColor);
}

void AddPageNumberLine(TDocumentSection& AFooter, const std::string& AText) {
  // Both markers must be present, or the footer gets nothing; "Page <X> of <Y>" gives "Page ",
  // field 0, " of ", field 1, and nothing after.
  const size_t x = AText.find("<X>");
  const size_t y = AText.find("<Y>");
  if (x == std::string::npos || y == std::string::npos) return;
  const bool pageFirst = x < y;
  const size_t first = pageFirst ? x : y;
  const size_t second = pageFirst ? y : x;
  const auto text = [&](size_t AFrom, size_t ATo) {
    // Empty spans are skipped, so adjacent markers add no empty text.
    if (ATo > AFrom) AFooter.AddText(AText.substr(AFrom, ATo - AFrom));
  };
  text(0, first);
  // Field 0 always stands where <X> was and field 1 where <Y> was, whichever comes first.
  AFooter.AddPageField(pageFirst ? 0 : 1);
  text(first + 3, second);
  AFooter.AddPageField(pageFirst ? 1 : 0);
  text(second + 3, AText.size());
}

void FillWordDocument(TBaseDocument& ADocument, const TDocumentRows& ARows,
                      const TOutputParts& AParts, int32_t ACount,
                      const TOutputEntrySource& AEntries, const std::string& APageText,
                      const std::string& ATitle) {
  SetUpDocumentProperties(ADocument, ATitle);
  SetUpDocumentPage(ADocument, ARows);
  TDocumentStyleTable& styles = ADocument.Styles();
  // One style is shared by all footer paragraphs; header styles are added per entry below.
  const int32_t textStyle = AddTextStyle(ADocument, "StyleText", ARows.TextFont, ARows.TextSize,
                                         ARows.TextSpacing, ARows.TextColor, ARows.TextAlignment);
  if (ARows.PageNumbers) {
    AddPageNumberLine(ADocument.Footer(), APageText);
    SetUpPageNumberStyle(ADocument, ARows);
  }
  for (int32_t i = 0; i < ACount; ++i) {
    const TOutputEntry entry = AEntries(i);
    if (AParts.WriteHeader) {
      // Each entry gets its own style, named StyleFont1, StyleFont2 and so on, because each
      // carries its own font and bold or italic, so the table grows with ACount.
      const int32_t index = styles.AddStyle();
      TDocParagraphStyle& s = styles.GetStyle(index);
      s.StyleName = "StyleFont" + std::to_string(i + 1);
      s.SetFontName(entry.FontName);
      s.FontSize = static_cast<float>(ARows.FontSize);
      s.MarginBottom = static_cast<float>(ARows.FontSpacing);
      s.SetTextColor(ARows.FontColor);
      s.TextAlignmentHorz = IntToDocAlignmentHorizontal(ARows.FontAlignment);
      s.FontBold = entry.Bold;
      s.FontItalic = entry.Italic;
      // Both flags ask the document to keep the header paragraph whole and on the same page as the
      // paragraph after it.
      s.KeepTogether = true;
      s.KeepWithNext = true;
      ADocument.Page().AddParagraph(entry.Header, index);
    }
    if (AParts.WriteFooter) ADocument.Page().AddParagraph(entry.Footer, textStyle);
  }
}

void FillRTFDocument(TDocRTF& ADocument, const TDocumentRows& ARows, const TOutputParts& AParts,
                     int32_t ACount, const TOutputEntrySource& AEntries,
                     const std::string& APageText, const std::string& ATitle) {
  SetUpDocumentProperties(ADocument, ATitle);
  SetUpDocumentPage(ADocument, ARows);
  TDocumentStyleTable& styles = ADocument.Styles();
  // RTF uses one shared header style whose font is switched per entry below.
  const int32_t fontStyle = styles.AddStyle();
  {
    TDocParagraphStyle& s = styles.GetStyle(fontStyle);
    s.StyleName = "StyleFont";
    s.FontSize = static_cast<float>(ARows.FontSize);
    s.MarginBottom = static_cast<float>(ARows.FontSpacing);
    s.SetTextColor(ARows.FontColor);
    s.TextAlignmentHorz = IntToDocAlignmentHorizontal(ARows.FontAlignment);
  }
  const int32_t textStyle = AddTextStyle(ADocument, "StyleText", ARows.TextFont, ARows.TextSize,
                                         ARows.TextSpacing, ARows.TextColor, ARows.TextAlignment);
  if (ARows.PageNumbers) {
    SetUpPageNumberStyle(ADocument, ARows);
    // Escaping happens before the markers are replaced, so the RTF control words inserted next are
    // not escaped themselves.
    std::string line = EscapeRTFText(" " + APageText);
    line = ReplaceAll(line, "<X>", "\\chpgn ");
    // The page-count field is built against the footer's style.
    line = ReplaceAll(line, "<Y>", ADocument.PageCountField(ADocument.Footer().Style()));
    ADocument.Footer().AddRawText(line);
  }
  // Each paragraph is written as raw RTF: the style number, that style's format, any extra bold or
  // italic words, then the escaped text; newlines become \line so multi-line text stays one
  // paragraph.
  const auto paragraph = [&](int32_t AStyle, const std::string& AWords, const std::string& AText) {
    const std::string rtf = "{\\pard\\s" + std::to_string(AStyle) +
                            ADocument.GetStyleFormat(AStyle) + AWords + " " + EscapeRTFText(AText) +
                            "\\par}";
    ADocument.Page().AddRawText(ReplaceAll(rtf, "\n", "\\line "));
  };
  for (int32_t i = 0; i < ACount; ++i) {
    const TOutputEntry entry = AEntries(i);
    if (AParts.WriteHeader) {
      // The shared style's font ID is reset to this entry's font just before the paragraph is
      // formatted, so each header is written with the style as it stands at that moment.
      styles.GetStyle(fontStyle).SetFontID(ADocument.Fonts().AddFont(entry.FontName));
      paragraph(fontStyle, std::string(entry.Bold ? "\\b" : "") + (entry.Italic ? "\\i" : ""),
                entry.Header);
    }
    if (AParts.WriteFooter) paragraph(textStyle, "", entry.Footer);
  }
}

std::string HTMLFontStyle(const std::string& AFontName, bool ABold, bool AItalic) {
  std::string style = "font-family:\"" + EscapeCSSString(AFontName) + "\"";
  if (ABold) style += ";font-weight:bold";
  if (AItalic) style += ";font-style:italic";
  return style;
}

void FillHTMLDocument(TDocHTML& ADocument, const THTMLRows& ARows, const TOutputParts& AParts,
                      int32_t ACount, const TOutputEntrySource& AEntries,
                      const std::string& ATitle) {
  SetUpDocumentProperties(ADocument, ATitle);
  // HTML sets only the page color, with no page size, margins or page numbers.
  ADocument.Page().Style().SetBackgroundColor(ARows.PageColor);
  TDocumentStyleTable& styles = ADocument.Styles();
  const int32_t fontStyle = styles.AddStyle();
  {
    TDocParagraphStyle& s = styles.GetStyle(fontStyle);
    s.StyleName = "pfont";
    s.FontSize = static_cast<float>(ARows.FontSize);
    s.MarginBottom = static_cast<float>(ARows.FontSpacing);
    s.SetTextColor(ARows.FontColor);
    s.TextAlignmentHorz = IntToDocAlignmentHorizontal(ARows.FontAlignment);
  }
  const int32_t textStyle = AddTextStyle(ADocument, "ptext", ARows.TextFont, ARows.TextSize,
                                         ARows.TextSpacing, ARows.TextColor, ARows.TextAlignment);
  // With one column or fewer, each entry becomes styled paragraphs with its font, weight and slant
  // given inline.
  if (ARows.Columns <= 1) {
    for (int32_t i = 0; i < ACount; ++i) {
      const TOutputEntry entry = AEntries(i);
      if (AParts.WriteHeader)
        ADocument.AddStyledParagraph(entry.Header,
                                     HTMLFontStyle(entry.FontName, entry.Bold, entry.Italic),
                                     fontStyle, true);
      if (AParts.WriteFooter) ADocument.AddStyledParagraph(entry.Footer, "", textStyle, true);
    }
    return;
  }
  // Escaping comes first so the inserted <br> tags are not escaped in turn.
  const auto text = [](const std::string& AText) {
    return ReplaceAll(EscapeXMLText(AText), "\n", "<br>");
  };
  // The class names come from the two styles' names, so the table cells refer to the same styles
  // as the paragraphs.
  const std::string fontClass = EscapeXMLText(HTMLClassName(styles.GetStyle(fontStyle).StyleName));
  const std::string textClass = EscapeXMLText(HTMLClassName(styles.GetStyle(textStyle).StyleName));
  ADocument.Page().AddRawText("<table style=\"width:100%\">");
  const int64_t columns = ARows.Columns;
  // Ceiling division: 7 entries in 3 columns give 3 rows, the last with one filled cell and two
  // empty ones.
  const int64_t rows = (ACount + columns - 1) / columns;
  int64_t index = 0;
  for (int64_t r = 0; r < rows; ++r) {
    std::string row = "<tr>";
    // index counts every cell, including empty trailing cells, and maps each filled cell to the
    // next entry in row order.
    for (int64_t c = 0; c < columns; ++c, ++index) {
      row += "<td>";
      if (index < ACount) {
        const TOutputEntry entry = AEntries(static_cast<int32_t>(index));
        if (AParts.WriteHeader)
          row += "<p class=\"" + fontClass + "\" style=\"" +
                 EscapeXMLText(HTMLFontStyle(entry.FontName, entry.Bold, entry.Italic)) + "\">" +
                 text(entry.Header) + "</p>";
        // The footer paragraph carries only its class, with no inline style.
        if (AParts.WriteFooter)
          row += "<p class=\"" + textClass + "\">" + text(entry.Footer) + "</p>";
      }
      row += "</td>";
    }
    ADocument.Page().AddRawText(row + "</tr>");
  }
  ADocument.Page().AddRawText("</table>");
}
