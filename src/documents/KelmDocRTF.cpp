#include "documents/KelmDocRTF.h"

#include <cmath>

#include "foundation/KelmTextFiles.h"

namespace {

void AppendUnicode(std::string& AOut, int32_t AValue) {
  // RTF reads the number as a signed 16-bit value.
  if (AValue > 32767) AValue -= 65536;
  AOut += "\\u";
  AOut += AValue < 0 ? std::to_string(AValue) : PadLeft(std::to_string(AValue), "0", 4);
  AOut += '?';
}

std::string Twips(double ACm) {
  return CmToTwipsText(ACm);
}

// Read by TDocAlignmentHorizontal index. The first entry is also the fallback handed to
// DocAlignmentWord.
constexpr const char* kAlignmentWords[4] = {"\\ql", "\\qr", "\\qc", "\\qj"};

const char* AlignmentWord(TDocAlignmentHorizontal AValue) {
  return DocAlignmentWord(AValue, kAlignmentWords, kAlignmentWords[0]);
}

// "\yr2024\mo03\dy05\hr14\min07\sec09" of a local date-time.
std::string DateWords(double ADateTime) {
  // The compact string is read as fourteen digits, from year to second. Any other length writes no
  // date words, which leaves an empty \creatim or \revtim group.
  const std::string d = DateTimeToCompactStr(ADateTime);
  if (d.size() != 14) return {};
  return "\\yr" + d.substr(0, 4) + "\\mo" + d.substr(4, 2) + "\\dy" + d.substr(6, 2) + "\\hr" +
         d.substr(8, 2) + "\\min" + d.substr(10, 2) + "\\sec" + d.substr(12, 2);
}

// A Param of 1 writes the bare word, which turns the property on. Any other value appends 0, which
// turns it off: OnOff("\b", 0) gives "\b0".
std::string OnOff(const char* AWord, int32_t AParam) {
  return AParam == 1 ? std::string(AWord) : std::string(AWord) + "0";
}

}  // namespace

namespace {

// A name in the font table or style sheet; a ";" would end the entry early.
std::string RTFNameText(const std::string& AName) {
  // Escapes first, then writes the semicolon as a hex byte escape, so a name like "A;B" stays one
  // table entry.
  return ReplaceAll(EscapeRTFText(AName), ";", "\\'3b");
}

}  // namespace

std::string EscapeRTFText(std::string_view AText) {
  std::string out;
  size_t pos = 0;
  while (pos < AText.size()) {
    char32_t code = 0;
    size_t length = DecodeUTF8Char(AText, pos, code);
    if (length == 0) {
      code = static_cast<unsigned char>(AText[pos]);
      length = 1;
    }
    pos += length;
    // A NUL, whether decoded or raw, ends the text, and nothing after it is written.
    if (code == 0) break;
    if (code >= 0x10000) {
      const char32_t v = code - 0x10000;
      AppendUnicode(out, static_cast<int32_t>(0xD800 + (v >> 10)));
      AppendUnicode(out, static_cast<int32_t>(0xDC00 + (v & 0x3FF)));
    } else if (code >= 0x80) {
      AppendUnicode(out, static_cast<int32_t>(code));
    } else if (code == '\\' || code == '{' || code == '}') {
      out += '\\';
      out += static_cast<char>(code);
    } else {
      out += static_cast<char>(code);
    }
  }
  return out;
}

TDocRTF::TDocRTF() {
  DocumentCreator = kDocRTFGenerator;
  DocumentLastModifiedBy = kDocRTFGenerator;
}

bool TDocRTF::SaveToFile(const std::string& AFileName) const {
  return SaveTextFile(GetRTF(), AFileName, 65001, false, false);
}

std::string TDocRTF::GetStyleFormat(int32_t AIndex) const {
  // The index is checked, so a negative or stale style index writes no words.
  if (AIndex < 0 || AIndex >= Styles().Count()) return {};
  return StyleWords(Styles().GetStyle(AIndex));
}

std::string TDocRTF::CharacterWords(const TDocParagraphStyle& AStyle) const {
  // \fs counts half points, so 10.5 becomes 21. nearbyint rounds ties to even under the default
  // rounding mode, so 10.25 gives 20.
  const float halves = AStyle.FontSize * 2.0f;  // single precision, as stored
  return "\\f" + std::to_string(AStyle.FontID()) + "\\fs" +
         std::to_string(static_cast<int64_t>(std::nearbyint(halves))) + "\\cf" +
         std::to_string(AStyle.TextColorID());
}

std::string TDocRTF::PageCountField(const TDocParagraphStyle& AStyle) const {
  // Readers format a field by its result: without one, the count comes out
  // in the reader's own default font beside the text around it.
  return "{\\field{\\*\\fldinst  NUMPAGES }{\\fldrslt{" + CharacterWords(AStyle) + " 1}}}";
}

// Writes the character words first, then shading, alignment, the four font flags, and spacing and
// indents. The same text is used for style-sheet entries, section starts and restarts after page
// breaks.
std::string TDocRTF::StyleWords(const TDocParagraphStyle& AStyle) const {
  std::string w = CharacterWords(AStyle);
  // Colour id 1 writes no shading. Any other id sets both \chcbpat and \cb to it.
  if (AStyle.TextBackgroundColorID() != 1) {
    const std::string id = std::to_string(AStyle.TextBackgroundColorID());
    w += "\\chshdng0\\chcbpat" + id + "\\cb" + id;
  }
  w += AlignmentWord(AStyle.TextAlignmentHorz);
  if (AStyle.FontBold) w += "\\b";
  if (AStyle.FontItalic) w += "\\i";
  if (AStyle.FontUnderline) w += "\\ul";
  if (AStyle.FontStrikeThrough) w += "\\strike";
  const std::pair<const char*, float> margins[] = {{"\\sb", AStyle.MarginTop},
                                                   {"\\sa", AStyle.MarginBottom},
                                                   {"\\li", AStyle.MarginLeft},
                                                   {"\\ri", AStyle.MarginRight},
                                                   {"\\fi", AStyle.FirstLineIndent}};
  // Zero values are left out. A MarginTop of 0.5 writes \sb followed by Twips(0.5).
  for (const auto& [word, value] : margins)
    if (value != 0) w += word + Twips(value);
  return w;
}

std::string TDocRTF::GetRTF() const {
  // \deff0 makes font 0, the first entry of the font table, the default font.
  std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
  // Font ids are table positions, and these are the numbers CharacterWords writes after \f.
  for (int32_t i = 0; i < Fonts().Count(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil " + RTFNameText(Fonts().GetFontName(i)) + ";}";
  }
  out += "}\n{\\colortbl";
  for (int32_t i = 0; i < Colors().Count(); ++i) {
    const TColor c = Colors().GetColorRGB(i);
    // TColor keeps red in the low byte: 0x0000FF gives \red255\green0\blue0.
    out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string(c >> 8 & 0xFF) +
           "\\blue" + std::to_string(c >> 16 & 0xFF) + ";";
  }
  out += "}\n";
  // With no styles there is no style sheet, and the index check then gives paragraph items no \s
  // word.
  if (Styles().Count() > 0) {
    out += "{\\stylesheet";
    for (int32_t i = 0; i < Styles().Count(); ++i)
      out += "{\\s" + std::to_string(i) + GetStyleFormat(i) + " " +
             RTFNameText(Styles().GetStyle(i).StyleName) + ";}";
    out += "}\n";
  }

  out += "{\\info";
  const std::pair<const char*, const std::string*> texts[] = {
      {"title", &DocumentTitle},      {"subject", &DocumentSubject},
      {"keywords", &DocumentKeywords}, {"doccomm", &DocumentDescription},
      {"company", &DocumentCompany},  {"author", &DocumentCreator}};
  for (const auto& [word, text] : texts)
    if (!text->empty()) out += "{\\" + std::string(word) + " " + EscapeRTFText(*text) + "}";
  out += "{\\creatim" + DateWords(DocumentCreationDate) + "}";
  if (!DocumentLastModifiedBy.empty())
    out += "{\\operator " + EscapeRTFText(DocumentLastModifiedBy) + "}";
  out += "{\\revtim" + DateWords(DocumentLastModificationDate) + "}";
  // Whole minutes, rounded down: 150 gives 2.
  out += "{\\edmins" + std::to_string(DocumentEditingTime / 60) + "}";
  // A negative version writes neither \version nor \vern.
  if (DocumentVersion >= 0) {
    const std::string v = std::to_string(DocumentVersion);
    out += "{\\version" + v + "}{\\vern" + v + "}";
  }
  out += "}\n";

  // Landscape only when the page is wider than it is tall; a square page stays portrait.
  if (PageWidth() > PageHeight()) out += "\\landscape";
  out += "\\paperw" + Twips(PageWidth()) + "\\paperh" + Twips(PageHeight()) + "\\margl" +
         Twips(PageMarginLeft()) + "\\margr" + Twips(PageMarginRight()) + "\\margt" +
         Twips(PageMarginTop()) + "\\margb" + Twips(PageMarginBottom());
  // The header and footer sit at the top and bottom margin distances. Each word is written only
  // when its section has content.
  if (Header().HasContent()) out += "\\headery" + Twips(PageMarginTop());
  if (Footer().HasContent()) out += "\\footery" + Twips(PageMarginBottom());
  out += "\n";
  if (Header().HasContent()) {
    out += "{\\header\\pard\\plain";
    AppendSection(out, Header());
    out += "\\par}\n";
  }
  if (Footer().HasContent()) {
    out += "{\\footer\\pard\\plain";
    AppendSection(out, Footer());
    out += "\\par}\n";
  }
  // \pard\plain resets paragraph and character formatting before the body's own style words.
  out += "\\pard\\plain";
  AppendSection(out, Page());
  out += "\n}";
  return out;
}

void TDocRTF::AppendSection(std::string& AOut, const TDocumentSection& ASection) const {
  AOut += StyleWords(ASection.Style());
  // Written at the start of every section handed to this method, when PageColumnCount is 2 or
  // more.
  if (PageColumnCount >= 2) AOut += "\\cols" + std::to_string(PageColumnCount);
  // Text right after a control word needs a blank to end that word.
  bool blankNeeded = true;
  for (const TDocContent& item : ASection.Contents) {
    switch (item.Kind) {
      case docContentText:
        if (blankNeeded) AOut += ' ';
        AOut += EscapeRTFText(item.Text);
        break;
      // Raw text is written unescaped, so the caller supplies valid RTF.
      case docContentRawText:
        AOut += item.Text;
        break;
      case docContentParagraph:
        // A paragraph item is its own group, so its style words end with it. An out-of-range Param
        // gives that group no style.
        AOut += "{\\pard";
        if (item.Param >= 0 && item.Param < Styles().Count())
          AOut += "\\s" + std::to_string(item.Param) + GetStyleFormat(item.Param);
        AOut += " " + EscapeRTFText(item.Text) + "\\par}";
        break;
      case docContentLineBreak:
        AOut += "\\line";
        break;
      case docContentPageBreak:
        // Closes the open paragraph and breaks the page. The section style is then restated,
        // because \pard drops the paragraph formatting.
        AOut += "\n\\par\\pard\\page\\pard" + StyleWords(ASection.Style()) + "\n";
        break;
      case docContentParagraphStart:
        AOut += "\\pard";
        break;
      case docContentParagraphEnd:
        AOut += "\\par\n";
        break;
      case docContentBold:
        AOut += OnOff("\\b", item.Param);
        break;
      case docContentItalic:
        AOut += OnOff("\\i", item.Param);
        break;
      case docContentUnderline:
        AOut += OnOff("\\ul", item.Param);
        break;
      case docContentStrikeThrough:
        AOut += OnOff("\\strike", item.Param);
        break;
      case docContentFontSize:
        // Param / 1000 is taken as points and doubled: 10500 gives \fs21.
        AOut += "\\fs" + std::to_string(static_cast<int64_t>(
                             std::nearbyint(static_cast<double>(item.Param) / 1000.0 * 2.0)));
        break;
      case docContentAlignLeft:
      case docContentAlignRight:
      case docContentAlignCenter:
      case docContentAlignJustify:
        // Relies on the four alignment kinds being consecutive, in the same order as
        // kAlignmentWords.
        AOut += AlignmentWord(
            static_cast<TDocAlignmentHorizontal>(item.Kind - docContentAlignLeft));
        break;
      case docContentPageNumber:
        AOut += "\\chpgn";
        break;
      case docContentPageCount:
        // Uses the section style, not any font or size changed by earlier items.
        AOut += PageCountField(ASection.Style());
        break;
      case docContentTextBox:
        if (item.Param >= 0 && item.Param < ASection.TextBoxes().Count())
          AppendTextBox(AOut, ASection.TextBoxes().GetTextBox(item.Param));
        break;
      case docContentTable:
        if (item.Param >= 0 && item.Param < ASection.Tables().Count())
          AppendTable(AOut, ASection.Tables().GetTable(item.Param));
        break;
      default:
        break;
    }
    // Page breaks, text boxes and tables end with a line feed, so text after them needs no blank.
    // Text directly follows text. After any other item, raw text included, a blank is added.
    blankNeeded = item.Kind != docContentText && item.Kind != docContentPageBreak &&
                  item.Kind != docContentTextBox && item.Kind != docContentTable;
  }
}

void TDocRTF::AppendTextBox(std::string& AOut, const TDocTextBox& ABox) const {
  AOut += "\n{\\pard";
  // Page-anchored boxes are positioned from the page edges; the others are positioned from the
  // column and the paragraph.
  AOut += ABox.PageAnchored ? "\\phpg\\pvpg" : "\\phcol\\pvpara";
  AOut += "\\posx" + Twips(ABox.Left) + "\\posy" + Twips(ABox.Top) + "\\absw" + Twips(ABox.Width);
  // A height of 0 or less writes no \absh, which leaves the height to the reader.
  if (ABox.Height > 0) AOut += "\\absh" + Twips(ABox.Height);
  const int32_t background = ABox.Content().Style().BackgroundColorID();
  // As with text shading, colour id 1 writes no background.
  if (background != 1) AOut += "\\cbpat" + std::to_string(background);
  AOut += "\n";
  AppendSection(AOut, ABox.Content());
  AOut += "\\par}\n";
}

void TDocRTF::AppendTable(std::string& AOut, const TDocTable& ATable) const {
  // Top, centre and bottom, indexed by TextAlignmentVert. Values outside 0 to 2 fall back to top.
  static const char* const kVertical[] = {"\\clvertalt", "\\clvertalc", "\\clvertalb"};
  const auto border = [&](const char* AWord, const TDocBorderSide& ASide) {
    if (!ASide.Visible) return;
    AOut += AWord;
    AOut += "\\brdrw" + Twips(ASide.Width);
    // Colour id 0 writes no \brdrcf, which leaves the reader's default border colour.
    if (ASide.ColorID != 0) AOut += "\\brdrcf" + std::to_string(ASide.ColorID);
    AOut += "\\brdrs";
  };
  // Rows and columns beyond the cells a program built are left out.
  const auto cellOf = [&](size_t ARow, size_t AColumn) -> const TDocTableCell* {
    if (ARow >= ATable.Cells.size() || AColumn >= ATable.Cells[ARow].size()) return nullptr;
    return &ATable.Cells[ARow][AColumn];
  };
  AOut += "\\pard\n";
  for (size_t r = 0; r < ATable.Rows.size(); ++r) {
    const TDocTableRow& row = ATable.Rows[r];
    AOut += "{\\trowd";
    if (row.MinHeight > 0) AOut += "\\trrh" + Twips(row.MinHeight);
    if (row.Height > 0) AOut += "\\trrh-" + Twips(row.Height);
    // \cellx takes right edges measured from the row start, so widths are summed. Columns of 3 and
    // 4 give edges at Twips(3) and Twips(7). x also advances for a missing cell, so later cells
    // keep their column's edge.
    double x = 0;
    for (size_t c = 0; c < ATable.Columns.size(); ++c) {
      x += ATable.Columns[c].Width;
      const TDocTableCell* cell = cellOf(r, c);
      if (!cell) continue;
      const TDocParagraphStyle& style = cell->Content().Style();
      const int32_t vertical = style.TextAlignmentVert;
      AOut += kVertical[vertical >= 0 && vertical <= 2 ? vertical : 0];
      if (style.BackgroundColorID() != 1)
        AOut += "\\clcbpat" + std::to_string(style.BackgroundColorID());
      border("\\clbrdrt", cell->Borders.Top);
      border("\\clbrdrl", cell->Borders.Left);
      border("\\clbrdrb", cell->Borders.Bottom);
      border("\\clbrdrr", cell->Borders.Right);
      AOut += "\\cellx" + Twips(x);
    }
    // A second pass writes the contents in the same order as the cell definitions. Each cell
    // content is a group, so its formatting ends before \cell.
    for (size_t c = 0; c < ATable.Columns.size(); ++c) {
      const TDocTableCell* cell = cellOf(r, c);
      if (!cell) continue;
      AOut += "\\pard\\intbl{";
      AppendSection(AOut, cell->Content());
      AOut += "}\\cell";
    }
    AOut += "\\row}\n";
  }
  // Ends table mode, so what follows is an ordinary paragraph.
  AOut += "\\pard\n";
}
