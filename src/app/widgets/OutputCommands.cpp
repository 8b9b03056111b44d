#include "app/widgets/OutputCommands.h"

#include <QCheckBox>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/widgets/MainWindow.h"
#include "components/ComboBoxes.h"
#include "documents/KelmDocDOCX.h"
#include "documents/KelmDocHTML.h"
#include "documents/KelmDocODT.h"
#include "documents/KelmDocRTF.h"
#include "documents/widgets/KelmDocImage.h"
#include "documents/widgets/KelmPictureLimits.h"
#include "documents/widgets/KelmPrinterObject.h"
#include "fonts/FontFileIndex.h"
#include "fonts/FontPlaceholders.h"
#include "fonts/LineOutlines.h"
#include "foundation/DesktopOpen.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "foundation/widgets/ModalSeam.h"
#include "texts/KelmLangTexts.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

// Program text N.
const std::string& ProgramText(int32_t N) { return LanguageText(938 + N); }

void ShowError(const std::string& AText) {
  ShowMessageDialog(LanguageText(7), AText, LanguageText(191), mdiError);
}

// The sample lines of the regular entries whose family selects a font file,
// outlined from those files on worker threads ahead of the pages: through Qt,
// every family would first cost a font engine and its fontconfig match.
std::unique_ptr<TLineOutliner> SampleOutliner(const std::vector<TOutputEntry>& AEntries,
                                              int32_t APixelSize) {
  const std::map<std::string, std::string> files = ResolveFontFamilies(ListInstalledFontFaces());
  std::vector<TLineOutliner::TJob> jobs(AEntries.size());
  for (size_t i = 0; i < AEntries.size(); ++i) {
    const TOutputEntry& e = AEntries[i];
    // The file holds the face a style-less font selects; bold or italic may
    // select another face, or shapes that Qt makes bolder or slanted.
    if (e.Bold || e.Italic) continue;
    if (const auto it = files.find(e.FontName); it != files.end()) jobs[i] = {e.FontName, it->second, e.Header};
  }
  return std::make_unique<TLineOutliner>(std::move(jobs), APixelSize);
}

std::string FolderOf(const std::string& APath) {
  return std::filesystem::path(APath).parent_path().string() + "/";
}

// The path without its last extension.
std::string WithoutExtension(const std::string& APath) {
  const std::filesystem::path path(APath);
  return path.has_extension() ? (path.parent_path() / path.stem()).string() : APath;
}

struct TImageKind {
  const char* TypeWord;
  const char* Extension;
  bool (TDocImage::*Save)(const std::string&) const;
};
const TImageKind kImageKinds[] = {{"BMP", ".bmp", &TDocImage::SaveToBMP},
                                  {"JPG", ".jpg", &TDocImage::SaveToJPEG},
                                  {"PNG", ".png", &TDocImage::SaveToPNG}};

}  // namespace

// ---- Dispatcher ----

TOutputParts TOutputCommands::ReadParts() const {
  return MakeOutputParts(FProg.cb_showheader->isChecked(), FProg.cb_showfooter->isChecked(),
                         FProg.cb_text_header->GetTextReplaced(),
                         FProg.cb_text_footer->GetTextReplaced());
}

void TOutputCommands::RunOutput(int32_t ACode) {
  try {
    CompleteVisibleList();
    Dispatch(ACode, ReadParts());
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

void TOutputCommands::Dispatch(int32_t ACode, const TOutputParts& AParts) {
  switch (ACode) {
    case 1: WritePrint(AParts); break;
    case 10: WriteImages(1, AParts); break;
    case 11: WriteImages(2, AParts); break;
    case 12: WriteImages(3, AParts); break;
    case 20: WriteRTF(AParts); break;
    case 21: WriteODT(AParts); break;
    case 22: WriteDOCX(AParts); break;
    case 23: WriteHTML(AParts); break;
    default: break;
  }
}

TStrArray TOutputCommands::ExportAsItems() const {
  const int32_t language = FProg.CurrentLanguage();
  const std::string& image = LanguageText(589);
  const std::string& document = LanguageText(583);
  return {LanguageText(230) + "||" + LanguageText(234),
          image + "||" + JoinTypeAndNoun(image, "BMP", language),
          image + "||" + JoinTypeAndNoun(image, "JPG", language),
          image + "||" + JoinTypeAndNoun(image, "PNG", language),
          document + "||DOCX - " + JoinTypeAndNoun(document, "Microsoft Word", language),
          document + "||ODT - Open Document Text (OpenOffice)",
          document + "||RTF - Microsoft Word / OpenOffice",
          document + "||HTML - " + LanguageText(578)};
}

void TOutputCommands::ExportAs() {
  try {
    CompleteVisibleList();
    if (NoEntries()) return;
    static const int32_t kCodes[] = {1, 10, 11, 12, 22, 21, 20, 23};
    const TStrArray items = ExportAsItems();
    if (FExportAsChoice.empty()) {
      const int32_t selected = FProg.GetSelectedFormat();
      for (size_t i = 0; i < items.size(); ++i)
        if (kCodes[i] == selected) FExportAsChoice = items[i];
    }
    std::string result;
    InputRadioDialog(result, LanguageText(213) + "...", "", LanguageText(191), LanguageText(199),
                     FExportAsChoice, items);
    if (result == NoValueMarker) return;
    FExportAsChoice = result;
    const TOutputParts parts = ReadParts();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == result) Dispatch(kCodes[i], parts);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

// ---- Shared steps ----

void TOutputCommands::CompleteVisibleList() {
  TFontManager& fm = FProg.FontManager();
  if (!fm.Measuring()) return;
  // A class filter still waiting for measurements leaves out the fonts not
  // measured yet: the output waits for them instead of missing them.
  fm.MeasureAll();
  fm.ApplyFilter();
  FProg.RefreshFontListItemCount();
}

bool TOutputCommands::NoEntries() const {
  if (FProg.FontManager().StyleFontCountVisible() > 0) return false;
  ShowMessageDialog(LanguageText(7), ProgramText(27), LanguageText(191));
  return true;
}

std::string TOutputCommands::AskFileName(const std::string& AName, const std::string& AType,
                                         bool AConfirm) {
  const std::string path = ExecuteSaveDialog(AName, AType, FProg.InitialDir, AConfirm, "", "",
                                             FProg.CurrentLanguage());
  if (path == NoValueMarker) return {};
  FProg.InitialDir = FolderOf(path);
  return path;
}

void TOutputCommands::Finish(bool ASaved, const std::string& AFileName, TRunFiles& ARun) const {
  if (!ASaved) {
    if (!ARun.ErrorShown) ShowFileNotCreatedError(AFileName);
    ARun.ErrorShown = true;
    return;
  }
  if (ARun.Opened || !FProg.cb_openfileaftercreation->isChecked()) return;
  ARun.Opened = true;
  OpenFileWithDefaultProgram(AFileName);
}

TOutputEntrySource TOutputCommands::Entries(const TOutputParts& AParts) const {
  TFontManager& fm = FProg.FontManager();
  const int32_t count = fm.StyleFontCountVisible();
  return [&fm, AParts, count](int32_t AIndex) {
    TFMFontRec rec;
    fm.GetStyleFontRec(rec, AIndex, false);
    const auto expand = [&](const std::string& ATemplate) {
      return ExpandPlaceholders(ATemplate, rec.Name, rec.FileType, rec.FileName, rec.StyleCode2,
                                AIndex, count);
    };
    TOutputEntry entry;
    entry.FontName = rec.Name;
    entry.Bold = rec.Bold;
    entry.Italic = rec.Italic;
    if (AParts.WriteHeader) entry.Header = expand(AParts.HeaderTemplate);
    if (AParts.WriteFooter) entry.Footer = expand(AParts.FooterTemplate);
    return entry;
  };
}

// ---- Print ----

void TOutputCommands::WritePrint(const TOutputParts& AParts) {
  if (NoEntries()) return;
  const int32_t count = FProg.FontManager().StyleFontCountVisible();
  const int32_t fontSize = FProg.ValueInt(40, 16);
  const double fontSpacing = FProg.ValueFloat(41, 0.1);
  const TColor fontColor = FProg.ValueColor(42, 0x000000);
  const int32_t fontAlign = FProg.ValueInt(43, 0);
  const int32_t textSize = FProg.ValueInt(45, 12);
  const double textSpacing = FProg.ValueFloat(46, 0.5);
  const TColor textColor = FProg.ValueColor(47, 0x808080);
  const int32_t textAlign = FProg.ValueInt(48, 0);
  const std::string textFont = FProg.ValueStr(49, "");
  const double marginTop = FProg.ValueFloat(51, 2), marginLeft = FProg.ValueFloat(52, 2),
               marginBottom = FProg.ValueFloat(53, 2), marginRight = FProg.ValueFloat(54, 2);
  const bool wrap = FProg.ValueBool(56, false);
  // No printer lists its fonts here, so only the row makes a header shapes of its own.
  const bool asImage = FProg.ValueBool(57, true);

  // The dialog sets up the printer the job then draws on.
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, &FProg);
  if (RunModal(dialog) != QDialog::Accepted) return;
  const std::string name = printer.outputFormat() == QPrinter::NativeFormat
                               ? printer.printerName().toStdString()
                               : std::string();
  TPrinterObject po(printer, ProgramText(0), name);
  po.SetMarginTopCM(static_cast<float>(marginTop));
  po.SetMarginRightCM(static_cast<float>(marginRight));
  po.SetMarginBottomCM(static_cast<float>(marginBottom));
  po.SetMarginLeftCM(static_cast<float>(marginLeft));
  po.AutoPageBreak = true;

  const auto setHeaderFont = [&](const TOutputEntry& AEntry) {
    po.SetFontSize(fontSize);
    po.SetFontName(AEntry.FontName);
    po.SetNormal();
    if (AEntry.Bold) po.SetBold();
    if (AEntry.Italic) po.SetItalic();
    po.SetFontColor(fontColor);
  };
  const auto setFooterFont = [&]() {
    po.SetFontSize(textSize);
    po.SetFontName(textFont);
    po.SetNormal();
    po.SetFontColor(textColor);
  };
  // The lines a text takes in the current font, as they will be drawn.
  const auto lineCount = [&](const std::string& AText) {
    if (wrap) return static_cast<int64_t>(po.WrappedLines(AText).size());
    return static_cast<int64_t>(std::count(AText.begin(), AText.end(), '\n')) + 1;
  };
  setFooterFont();
  const int32_t footerLine = po.TextHeight();
  // Margins that leave no room for one entry would give a sheet per line.
  int32_t needed = AParts.WriteFooter ? footerLine : 0;
  if (AParts.WriteHeader) {
    po.SetFontSize(fontSize);
    needed += po.TextHeight();
  }
  if (!po.FitsOnPage(needed))
    throw EPrinterError(LanguageText(634) + ": " + "no line fits between the margins.");

  const TOutputEntrySource source = Entries(AParts);
  std::vector<TOutputEntry> entries;
  entries.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) entries.push_back(source(i));
  std::unique_ptr<TLineOutliner> outlines;
  // Left-aligned lines only: their place does not hang on Qt's measure of the width.
  if (AParts.WriteHeader && asImage && !wrap && fontAlign == 0)
    outlines = SampleOutliner(entries, PixelSizeForPoints(std::max(1, fontSize), po.YDPI()));
  po.BeginDoc();
  for (int32_t i = 0; i < count; ++i) {
    const TOutputEntry& entry = entries[static_cast<size_t>(i)];
    if (AParts.WriteHeader) {
      const std::optional<TLineOutline> outline =
          outlines ? outlines->Take(static_cast<size_t>(i)) : std::nullopt;
      // The entry's two parts stay on one page: both heights are tested here.
      int64_t footerHeight = 0;
      if (AParts.WriteFooter) {
        setFooterFont();
        footerHeight = lineCount(entry.Footer) * footerLine;
      }
      setHeaderFont(entry);
      if (AParts.WriteFooter) {
        int64_t height = footerHeight + (outline ? outline->Height
                                                 : lineCount(entry.Header) * po.TextHeight());
        if (fontSpacing > 0) height += po.CmToDotsY(static_cast<float>(fontSpacing));
        po.CheckPageBreakFor(static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX)));
      }
      if (outline)
        po.WritePathLine(outline->Path, outline->Width, outline->Ascent, outline->Height,
                         fontAlign);
      else if (wrap)
        po.WriteWrapped(entry.Header, fontAlign, 0, true, asImage);
      else if (asImage)
        po.WriteLineAsImage(entry.Header, fontAlign);
      else
        po.WriteLine(entry.Header, fontAlign);
      if (fontSpacing > 0) po.MoveDownCM(static_cast<float>(fontSpacing));
    }
    if (AParts.WriteFooter) {
      if (AParts.WriteHeader) po.AutoPageBreak = false;
      setFooterFont();
      if (wrap)
        po.WriteWrapped(entry.Footer, textAlign, 0, true, false);
      else
        po.WriteLine(entry.Footer, textAlign);
      if (textSpacing > 0) po.MoveDownCM(static_cast<float>(textSpacing));
      po.AutoPageBreak = true;
    }
  }
  po.EndDoc();
}

// ---- Images ----

void TOutputCommands::WriteImages(int32_t AKind, const TOutputParts& AParts) {
  if (NoEntries() || AKind < 1 || AKind > 3) return;
  const TImageKind& kind = kImageKinds[AKind - 1];
  const int32_t count = FProg.FontManager().StyleFontCountVisible();
  const int32_t maximum = FProg.ValueInt(80, 40);
  const TColor fontColor = FProg.ValueColor(61, 0x000000);
  const TColor textColor = FProg.ValueColor(66, 0x808080);
  const TColor background = FProg.ValueColor(70, 0xFFFFFF);
  const int32_t fontAlign = FProg.ValueInt(62, 0);
  const int32_t textAlign = FProg.ValueInt(67, 0);
  const int32_t verticalAlign = FProg.ValueInt(73, 0);
  const int32_t marginTop = FProg.ValueInt(75, 20), marginRight = FProg.ValueInt(78, 20),
                marginBottom = FProg.ValueInt(77, 20), marginLeft = FProg.ValueInt(76, 20);
  const int32_t fixedWidth = FProg.ValueInt(71, 0), fixedHeight = FProg.ValueInt(72, 0);
  if (maximum < 1) {
    ShowMessageDialog(LanguageText(7), ProgramText(28), LanguageText(191));
    return;
  }
  if (count > maximum && FProg.ValueBool(81, true)) {
    const int32_t files = (count + maximum - 1) / maximum;
    std::string hint = ReplaceAll(ProgramText(36), "<X>", std::to_string(maximum)) + "\n\n" +
                       ProgramText(37);
    hint = ReplaceAll(hint, "<X>", std::to_string(files)) + "\n\n" + ProgramText(38);
    if (!AskYesNo(LanguageText(1), hint, LanguageText(38), LanguageText(199))) return;
  }
  const std::string path = AskFileName(ProgramText(0), kind.TypeWord, false);
  if (path.empty()) return;
  const std::string base = WithoutExtension(path);
  const std::string textFont = FProg.ValueStr(68, "Arial");
  const int32_t fontSpacing = FProg.ValueInt(60, 0), textSpacing = FProg.ValueInt(65, 10);
  const int32_t fontSize = FProg.ValueInt(59, 16), textSize = FProg.ValueInt(64, 12);
  const TOutputEntrySource entries = Entries(AParts);

  TDocImage image(100, 100, background);
  image.SetAutoSize(true);
  image.MarginTop = marginTop;
  image.MarginRight = marginRight;
  image.MarginBottom = marginBottom;
  image.MarginLeft = marginLeft;
  image.ResetPosition();
  const auto setHeaderFont = [&](const TOutputEntry& AEntry, bool AStyled) {
    image.SetFontSize(fontSize);
    image.SetFontName(AEntry.FontName);
    image.SetNormal();
    if (AStyled && AEntry.Bold) image.SetBold();
    if (AStyled && AEntry.Italic) image.SetItalic();
  };
  const auto setFooterFont = [&]() {
    image.SetFontSize(textSize);
    image.SetFontName(textFont);
    image.SetNormal();
  };

  bool autoWidth = false;
  if (fixedWidth >= 1) {
    image.SetWidth(fixedWidth);
  } else if (fontAlign != 0 || textAlign != 0) {
    int64_t widest = 100;
    for (int32_t i = 0; i < count; ++i) {
      const TOutputEntry entry = entries(i);
      const auto measure = [&](const std::string& AText) {
        TStrArray lines;
        SplitLines(lines, AText);
        for (const std::string& line : lines) widest = std::max<int64_t>(widest, image.TextWidth(line));
      };
      if (AParts.WriteHeader) {
        setHeaderFont(entry, false);
        measure(entry.Header);
      }
      if (AParts.WriteFooter) {
        setFooterFont();
        measure(entry.Footer);
      }
    }
    // Too wide a measure raises the picture error here, before anything is drawn.
    image.SetWidth(static_cast<int32_t>(
        std::min<int64_t>(widest + marginLeft + marginRight, INT32_MAX)));
  } else {
    autoWidth = true;
  }
  const bool autoHeight = fixedHeight < 1;
  if (!autoHeight) image.SetHeight(fixedHeight);
  image.AutoSizeWidth = autoWidth;
  image.AutoSizeHeight = autoHeight;
  int32_t largestWidth = image.Width(), largestHeight = image.Height();

  int32_t onImage = 0, fileNumber = 1;
  TRunFiles run;
  for (int32_t i = 0; i < count; ++i) {
    if (onImage == 0) {
      if (!autoHeight && verticalAlign != 0) {
        const int32_t m = std::min(maximum, count - i);
        int64_t block = 0;
        for (int32_t k = 0; k < m; ++k) {
          const TOutputEntry entry = entries(i + k);
          if (AParts.WriteHeader) {
            setHeaderFont(entry, true);
            block += static_cast<int64_t>(image.TextHeight()) *
                     (std::count(entry.Header.begin(), entry.Header.end(), '\n') + 1);
          }
          if (AParts.WriteFooter) {
            setFooterFont();
            block += static_cast<int64_t>(image.TextHeight()) *
                     (std::count(entry.Footer.begin(), entry.Footer.end(), '\n') + 1);
          }
        }
        if (AParts.WriteHeader) block += static_cast<int64_t>(m - 1) * fontSpacing;
        if (AParts.WriteFooter) block += static_cast<int64_t>(m - 1) * textSpacing;
        // Centred within the margins, as lines are.
        const int64_t y = verticalAlign == 1
                              ? (fixedHeight - marginTop - marginBottom - block) / 2 + marginTop
                              : fixedHeight - block - marginBottom;
        image.SetPosition(marginLeft, static_cast<int32_t>(
                                          std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2)));
      } else {
        image.ResetPosition();
      }
    }
    ++onImage;
    const TOutputEntry entry = entries(i);
    if (AParts.WriteHeader) {
      setHeaderFont(entry, true);
      image.SetFontColor(fontColor);
      image.WriteLine(entry.Header, fontAlign);
      if (fontSpacing > 0) image.MoveDown(fontSpacing);
    }
    if (AParts.WriteFooter) {
      setFooterFont();
      image.SetFontColor(textColor);
      image.WriteLine(entry.Footer, textAlign);
      if (textSpacing > 0 && onImage != maximum && i != count - 1) image.MoveDown(textSpacing);
    }
    if (fileNumber == 1 && onImage == 5) {
      // Grown once to the expected size of a full image, trimmed at the end.
      if (autoHeight) {
        double h = image.Height() - marginTop - marginBottom;
        h = std::nearbyint(h * maximum / 5);
        h = h + std::nearbyint(h / 10);
        const int32_t height =
            static_cast<int32_t>(std::clamp(h, 0.0, static_cast<double>(static_cast<int32_t>(kMaxPictureSide))));
        image.SetHeight(height);
        largestHeight = height;
      }
      if (autoWidth) image.SetWidth(static_cast<int32_t>(std::nearbyint(image.Width() * 1.1)));
    }
    if (onImage == maximum || i == count - 1) {
      largestWidth = std::max(largestWidth, image.Width());
      largestHeight = std::max(largestHeight, image.Height());
      std::string name = base;
      if (count > maximum) name += std::to_string(fileNumber);
      if (autoWidth) image.TrimWidth();
      if (autoHeight) image.TrimHeight();
      name += kind.Extension;
      if (ConfirmOverwrite(name, false)) Finish((image.*kind.Save)(name), name, run);
      image.Clear(background, largestWidth, largestHeight);
      image.ResetPosition();
      ++fileNumber;
      onImage = 0;
    }
  }
}

// ---- Documents ----

TDocumentRows TOutputCommands::DocumentRows() const {
  TDocumentRows r;
  r.FontSize = FProg.ValueInt(83, 16);
  r.FontSpacing = FProg.ValueFloat(84, 0);
  r.FontColor = FProg.ValueColor(85, 0x000000);
  r.FontAlignment = FProg.ValueInt(86, 0);
  r.TextSize = FProg.ValueInt(88, 12);
  r.TextSpacing = FProg.ValueFloat(89, 0.5);
  r.TextColor = FProg.ValueColor(90, 0x808080);
  r.TextAlignment = FProg.ValueInt(91, 0);
  r.TextFont = FProg.ValueStr(92, "Arial");
  r.PageWidth = FProg.ValueFloat(94, 21);
  r.PageColumns = BoundedColumns(FProg.ValueFloat(95, 0), kMaxPageColumns);
  r.PageColor = FProg.ValueColor(96, 0xFFFFFF);
  r.PageHeight = FProg.ValueFloat(97, 29.7);
  r.MarginTop = FProg.ValueFloat(99, 2);
  r.MarginLeft = FProg.ValueFloat(100, 2);
  r.MarginBottom = FProg.ValueFloat(101, 2);
  r.MarginRight = FProg.ValueFloat(102, 2);
  r.PageNumbers = FProg.ValueBool(104, true);
  return r;
}

template <typename TDoc, typename F>
void TOutputCommands::WriteDocument(const std::string& AName, const std::string& AType, F AFill) {
  if (NoEntries()) return;
  const std::string path = AskFileName(AName, AType, true);
  if (path.empty()) return;
  bool saved = false;
  {
    auto doc = std::make_unique<TDoc>();
    AFill(*doc, FProg.FontManager().StyleFontCountVisible());
    saved = doc->SaveToFile(path);
  }
  TRunFiles run;
  Finish(saved, path, run);
}

void TOutputCommands::WriteDOCX(const TOutputParts& AParts) {
  WriteDocument<TDocDOCX>(ProgramText(0), "docx", [&](TDocDOCX& ADoc, int32_t ACount) {
    FillWordDocument(ADoc, DocumentRows(), AParts, ACount, Entries(AParts), LanguageText(632),
                     ProgramText(0));
  });
}

void TOutputCommands::WriteODT(const TOutputParts& AParts) {
  WriteDocument<TDocODT>(ProgramText(0), "odt", [&](TDocODT& ADoc, int32_t ACount) {
    FillWordDocument(ADoc, DocumentRows(), AParts, ACount, Entries(AParts), LanguageText(632),
                     ProgramText(0));
  });
}

void TOutputCommands::WriteRTF(const TOutputParts& AParts) {
  WriteDocument<TDocRTF>(ProgramText(0), "RTF", [&](TDocRTF& ADoc, int32_t ACount) {
    FillRTFDocument(ADoc, DocumentRows(), AParts, ACount, Entries(AParts), LanguageText(632),
                    ProgramText(0));
  });
}

void TOutputCommands::WriteHTML(const TOutputParts& AParts) {
  THTMLRows r;
  r.FontSize = FProg.ValueInt(106, 16);
  r.FontSpacing = FProg.ValueFloat(107, 0);
  r.FontColor = FProg.ValueColor(108, 0x808080);
  r.FontAlignment = FProg.ValueInt(109, 0);
  r.TextSize = FProg.ValueInt(111, 12);
  r.TextSpacing = FProg.ValueFloat(112, 0.5);
  r.TextColor = FProg.ValueColor(113, 0x808080);
  r.TextAlignment = FProg.ValueInt(114, 0);
  r.TextFont = FProg.ValueStr(115, "");
  r.PageColor = FProg.ValueColor(117, 0x808080);
  r.Columns = BoundedColumns(FProg.ValueFloat(118, 0), kMaxHTMLColumns);
  const std::string name = UTF8LowerCase(ReplaceAll(ProgramText(0), " ", ""));
  WriteDocument<TDocHTML>(name, "HTML", [&](TDocHTML& ADoc, int32_t ACount) {
    FillHTMLDocument(ADoc, r, AParts, ACount, Entries(AParts), ProgramText(0));
  });
}
