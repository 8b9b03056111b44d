#include "app/OutputDocuments.h"

#include "foundation/KelmBasic.h"

TOutputParts MakeOutputParts(bool AShowHeader, bool AShowFooter, const std::string& AHeaderTemplate,
                             const std::string& AFooterTemplate) {
  TOutputParts parts;
  parts.HeaderTemplate = AHeaderTemplate;
  parts.FooterTemplate = AFooterTemplate;
  parts.WriteHeader = AShowHeader && !Trim(AHeaderTemplate).empty();
  parts.WriteFooter = AShowFooter && !Trim(AFooterTemplate).empty();
  return parts;
}

void SetUpDocumentPage(TBaseDocument& ADocument, const TDocumentRows& ARows) {
  ADocument.SetPageWidth(ARows.PageWidth);
  ADocument.SetPageHeight(ARows.PageHeight);
  ADocument.SetPageMarginTop(ARows.MarginTop);
  ADocument.SetPageMarginRight(ARows.MarginRight);
  ADocument.SetPageMarginBottom(ARows.MarginBottom);
  ADocument.SetPageMarginLeft(ARows.MarginLeft);
  ADocument.PageColumnCount = ARows.PageColumns;
  ADocument.Page().Style().SetBackgroundColor(ARows.PageColor);
}

void SetUpPageNumberStyle(TBaseDocument& ADocument, const TDocumentRows& ARows) {
  TDocParagraphStyle& style = ADocument.Footer().Style();
  style.TextAlignmentHorz = docAlignHorzCenter;
  style.SetFontName(ARows.TextFont);
  style.FontSize = static_cast<float>(ARows.TextSize);
  style.SetTextColor(ARows.TextColor);
}

void AddPageNumberLine(TDocumentSection& AFooter, const std::string& AText) {
  const size_t x = AText.find("<X>");
  const size_t y = AText.find("<Y>");
  if (x == std::string::npos || y == std::string::npos) return;
  const bool pageFirst = x < y;
  const size_t first = pageFirst ? x : y;
  const size_t second = pageFirst ? y : x;
  const auto text = [&](size_t AFrom, size_t ATo) {
    if (ATo > AFrom) AFooter.AddText(AText.substr(AFrom, ATo - AFrom));
  };
  text(0, first);
  AFooter.AddPageField(pageFirst ? 0 : 1);
  text(first + 3, second);
  AFooter.AddPageField(pageFirst ? 1 : 0);
  text(second + 3, AText.size());
}

void FillWordDocument(TBaseDocument& ADocument, const TDocumentRows& ARows,
                      const TOutputParts& AParts, int32_t ACount,
                      const TOutputEntrySource& AEntries, const std::string& APageText) {
  SetUpDocumentPage(ADocument, ARows);
  TDocumentStyleTable& styles = ADocument.Styles();
  const int32_t textStyle = styles.AddStyle();
  {
    TDocParagraphStyle& s = styles.GetStyle(textStyle);
    s.StyleName = "StyleText";
    s.SetFontName(ARows.TextFont);
    s.FontSize = static_cast<float>(ARows.TextSize);
    s.MarginBottom = static_cast<float>(ARows.TextSpacing);
    s.SetTextColor(ARows.TextColor);
    s.TextAlignmentHorz = IntToDocAlignmentHorizontal(ARows.TextAlignment);
  }
  if (ARows.PageNumbers) {
    AddPageNumberLine(ADocument.Footer(), APageText);
    SetUpPageNumberStyle(ADocument, ARows);
  }
  for (int32_t i = 0; i < ACount; ++i) {
    const TOutputEntry entry = AEntries(i);
    if (AParts.WriteHeader) {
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
      s.KeepTogether = true;
      s.KeepWithNext = true;
      ADocument.Page().AddParagraph(entry.Header, index);
    }
    if (AParts.WriteFooter) ADocument.Page().AddParagraph(entry.Footer, textStyle);
  }
}
