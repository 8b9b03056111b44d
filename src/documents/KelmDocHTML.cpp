/*
 * Writes a TDocHTML as one HTML text: a head with charset, optional title and a style sheet, then
 * the page content. GetHTML builds the style sheet from page margins, the body and heading styles
 * and each named paragraph style, then hands the page to AppendSection, which turns content items
 * into tags and recurses into table cells. A paragraph style becomes a CSS class whose name
 * HTMLClassName makes for the class attribute and CSSClassSelector escapes for the selector, so
 * both refer to the same class.
 */
#include "documents/KelmDocHTML.h"

#include "documents/KelmDocXML.h"
#include "foundation/KelmTextFiles.h"

namespace {

// A class name as a CSS selector: every character but letters, digits, "-",
// "_" and non-ASCII ones as a hexadecimal escape (a leading digit too).
std::string CSSClassSelector(const std::string& AName) {
  // Example: "2col" gives ".\32 col", since a leading digit is escaped; "a.b" gives ".a\2E b".
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = ".";
  for (size_t i = 0; i < AName.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(AName[i]);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    const bool digit = c >= '0' && c <= '9';
    // Bytes from 0x80 pass through unchanged, so UTF-8 names keep their multibyte characters.
    if (c >= 0x80 || letter || (digit && i > 0)) {
      out += static_cast<char>(c);
    } else {
      out += '\\';
      // A byte below 16 takes one hex digit, so a tab gives "\9 ". The trailing blank ends the
      // escape, so a following hex digit is not read into it.
      if (c >= 16) out += kHex[c >> 4];
      out += kHex[c & 15];
      out += ' ';
    }
  }
  return out;
}

// The name is escaped, so a quote in it cannot end the CSS string early.
std::string FontFamily(const std::string& AName) {
  return "font-family:\"" + EscapeCSSString(AName) + "\"";
}

std::string Points(float ASize) {
  return FloatToDocText(static_cast<double>(ASize), "pt", '.');
}

std::string Centimetres(double AValue) {
  return FloatToDocText(AValue, "cm", '.');
}

constexpr const char* kAlignmentRules[4] = {"text-align:left;", "text-align:right;",
                                            "text-align:center;", "text-align:justify;"};

// A Param of 1 opens the tag; any other value closes it.
const char* OnOff(int32_t AParam, const char* AOn, const char* AOff) {
  return AParam == 1 ? AOn : AOff;
}

}  // namespace

// The class attribute is a blank-separated list, so a blank would split the style name into
// several classes. "Heading 1" becomes "Heading_1".
std::string HTMLClassName(std::string_view AStyleName) {
  std::string out(AStyleName);
  for (char& c : out)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') c = '_';
  return out;
}

std::string EscapeCSSString(std::string_view AText) {
  std::string out;
  for (char c : AText) {
    if (c == '"' || c == '\\')
      out += '\\', out += c;
    else if (c == '<')
      out += "\\3C ";
    else if (c == '\n' || c == '\r')
      out += c == '\n' ? "\\A " : "\\D ";  // a raw line break ends a CSS string
    else
      out += c;
  }
  return out;
}

TDocHTML::TDocHTML() {
  DocumentCreator = kDocHTMLGenerator;
  DocumentLastModifiedBy = kDocHTMLGenerator;
  // These margins are read back in GetHTML and written as centimetres.
  SetPageMargins(0.7, 0.7, 0.7, 0.7);
}

void TDocHTML::AddStyledParagraph(const std::string& AText, const std::string& AInlineStyle,
                                  int32_t AStyleIndex, bool ALineBreaksToBR) {
  std::string text = EscapeXMLText(AText);
  // Escaping comes first, so the inserted "<br>" tags stay markup.
  if (ALineBreaksToBR) text = ReplaceAll(text, "\n", "<br>");
  std::string attributes;
  if (!AInlineStyle.empty()) attributes = " style=\"" + EscapeXMLText(AInlineStyle) + "\"";
  // An index outside the style list gives no class; the class goes before any inline style.
  if (AStyleIndex >= 0 && AStyleIndex < Styles().Count())
    attributes = " class=\"" + ClassAttribute(AStyleIndex) + "\"" + attributes;
  // The paragraph is added as raw text, which AppendSection writes without escaping.
  Page().AddRawText("<p" + attributes + ">" + text + "</p>");
}

std::string TDocHTML::ClassAttribute(int32_t AStyleIndex) const {
  return EscapeXMLText(HTMLClassName(Styles().GetStyle(AStyleIndex).StyleName));
}

bool TDocHTML::SaveToFile(const std::string& AFileName) const {
  return SaveTextFile(GetHTML(), AFileName, Encoding, WriteBOM, false);
}

std::string TDocHTML::GetHTML() const {
  const std::string& le = LineEndingHTML;
  std::string out = "<!DOCTYPE html>" + le + "<head>" + le;
  out += "<meta charset=\"" + CodePageToIsoString(Encoding, true, true) + "\">" + le;
  if (!DocumentTitle.empty()) out += "<title>" + EscapeXMLText(DocumentTitle) + "</title>" + le;

  const TDocParagraphStyle& body = Page().Style();
  out += "<style type=\"text/css\">*{margin:0px;padding:0px;border:0px;}";
  out += "body{padding:" + Centimetres(PageMarginTop()) + " " + Centimetres(PageMarginRight()) +
         " " + Centimetres(PageMarginBottom()) + " " + Centimetres(PageMarginLeft()) +
         ";color:#" + body.TextColorHEX() + ";background-color:#" + body.BackgroundColorHEX() +
         ";}" + le;
  out += "p,table{" + FontFamily(body.FontName()) + ";font-size:" + Points(body.FontSize) + "}" + le;
  for (int32_t level = 1; level <= 6; ++level) {
    const TDocParagraphStyle& heading = Page().Heading(level);
    out += "h" + std::to_string(level) + "{" + FontFamily(heading.FontName()) +
           ";font-size:" + Points(heading.FontSize) + "}" + le;
  }
  for (int32_t i = 0; i < Styles().Count(); ++i) {
    const TDocParagraphStyle& s = Styles().GetStyle(i);
    out += CSSClassSelector(HTMLClassName(s.StyleName)) + "{" + FontFamily(s.FontName()) +
           ";font-size:" + Points(s.FontSize) + ";color:#" + s.TextColorHEX() + ";";
    if (s.TextBackgroundColorID() != 1) out += "background-color:#" + s.TextBackgroundColorHEX() + ";";
    if (s.FontBold) out += "font-weight:bold;";
    if (s.FontItalic) out += "font-style:italic;";
    if (s.FontUnderline) out += "text-decoration:underline;";
    if (s.FontStrikeThrough) out += "text-decoration:line-through;";
    // kAlignmentRules[0], the left rule, is passed as the fallback.
    out += DocAlignmentWord(s.TextAlignmentHorz, kAlignmentRules, kAlignmentRules[0]);
    const std::pair<const char*, float> paddings[] = {{"padding-top:", s.MarginTop},
                                                      {"padding-bottom:", s.MarginBottom},
                                                      {"padding-left:", s.MarginLeft},
                                                      {"padding-right:", s.MarginRight}};
    // Zero margins write no padding rule.
    for (const auto& [rule, value] : paddings)
      if (value != 0) out += rule + Centimetres(static_cast<double>(value)) + ";";
    out += "}" + le;
  }
  out += "</style>" + le + "</head>" + le + "<body>" + le;
  AppendSection(out, Page());
  out += le + "</body>" + le + "</html>" + le;
  return out;
}

// Items are written in their stored order. Formatting kinds only emit opening or closing tags, so
// nesting depends on the order in which they were added.
void TDocHTML::AppendSection(std::string& AOut, const TDocumentSection& ASection) const {
  for (const TDocContent& item : ASection.Contents) {
    switch (item.Kind) {
      case docContentText:
        AOut += EscapeXMLText(item.Text);
        break;
      case docContentRawText:
        // Raw text is written unescaped; it must already be valid markup.
        AOut += item.Text;
        break;
      case docContentParagraph:
        if (item.Param >= 0 && item.Param < Styles().Count())
          AOut += "<p class=\"" + ClassAttribute(item.Param) + "\">";
        else
          AOut += "<p>";
        AOut += EscapeXMLText(item.Text) + "</p>" + LineEndingHTML;
        break;
      case docContentLineBreak:
        AOut += "<br>";
        break;
      case docContentPageBreak:
        AOut += "<p></p>";
        break;
      case docContentParagraphStart:
        AOut += "<p>";
        break;
      case docContentParagraphEnd:
        AOut += "</p>";
        break;
      case docContentBold:
        AOut += OnOff(item.Param, "<b>", "</b>");
        break;
      case docContentItalic:
        AOut += OnOff(item.Param, "<i>", "</i>");
        break;
      case docContentUnderline:
        AOut += OnOff(item.Param, "<u>", "</u>");
        break;
      case docContentStrikeThrough:
        AOut += OnOff(item.Param, "<strike>", "</strike>");
        break;
      case docContentTable: {
        // A table index outside the section's table list writes nothing.
        if (item.Param < 0 || item.Param >= ASection.Tables().Count()) break;
        AOut += "<table style=\"width:100%\">";
        for (const auto& row : ASection.Tables().GetTable(item.Param).Cells) {
          AOut += "<tr>";
          for (const TDocTableCell& cell : row) {
            AOut += "<td>";
            // Each cell's content is written by the same routine, so tables inside cells nest.
            AppendSection(AOut, cell.Content());
            AOut += "</td>";
          }
          AOut += "</tr>";
        }
        AOut += "</table>";
        break;
      }
      default:
        // A kind for which DocHeadingLevel gives 0 writes nothing.
        if (const int32_t level = DocHeadingLevel(item.Kind)) {
          const std::string tag = "h" + std::to_string(level);
          AOut += "<" + tag + ">" + EscapeXMLText(item.Text) + "</" + tag + ">" + LineEndingHTML;
        }
        break;
    }
  }
}
