/*
 * Turns the catalogue's visible fonts into output: a print job, BMP, JPG or PNG pictures, or a
 * DOCX, ODT, RTF or HTML document. RunOutput and ExportAs first finish any pending measurement.
 * They then hand a format code and the header and footer parts read from the main window to
 * Dispatch, which picks the writer. Each writer reads its settings rows by fixed index, builds
 * every entry's header and footer through Entries, and asks for a printer or a file name. The file
 * writers report through Finish, and any std::exception a writer throws ends in one error dialog.
 */
#include "app/widgets/OutputCommands.h"

#include <QCheckBox>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "app/widgets/MainWindow.h"
#include "components/ComboBoxes.h"
#include "documents/KelmDocDOCX.h"
#include "documents/KelmDocHTML.h"
#include "documents/KelmDocODT.h"
#include "documents/KelmDocRTF.h"
#include "documents/widgets/KelmDocImage.h"
#include "documents/widgets/KelmPictureLimits.h"
#include "documents/widgets/KelmPictureSaver.h"
#include "documents/widgets/KelmPrinterObject.h"
#include "fonts/FontClassifier.h"
#include "fonts/FontFileIndex.h"
#include "fonts/FontPlaceholders.h"
#include "fonts/LineOutlines.h"
#include "foundation/DesktopOpen.h"
#include "foundation/widgets/ColorTextUtilsQt.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "foundation/widgets/ModalSeam.h"
#include "texts/KelmLangTexts.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

// Program text N.
const std::string& ProgramText(int32_t N) { return LanguageText(938 + N); }

// RunOutput and ExportAs both show a failed run's error this way.
void ShowError(const std::string& AText) {
  ShowMessageDialog(LanguageText(7), AText, LanguageText(191), mdiError);
}

// The first ACount entries, read once: the outliner and the pages or pictures
// both go through them.
std::vector<TOutputEntry> EntryList(const TOutputEntrySource& ASource, int32_t ACount) {
  // A negative ACount reserves nothing and adds no entry. Each entry is built once here, so its
  // placeholders are expanded only once.
  std::vector<TOutputEntry> entries;
  entries.reserve(static_cast<size_t>(std::max(ACount, 0)));
  for (int32_t i = 0; i < ACount; ++i) entries.push_back(ASource(i));
  return entries;
}

// The sample lines of the regular entries whose family selects a font file,
// outlined from those files on worker threads ahead of the pages or pictures
// (APictures): through Qt, every family would first cost a font engine and
// its fontconfig match.
std::unique_ptr<TLineOutliner> SampleOutliner(const std::vector<TOutputEntry>& AEntries,
                                              int32_t APixelSize, bool APictures) {
  // Families are matched to files by name. An entry whose FontName is not among the resolved
  // families keeps a default-constructed job, as do the styled entries skipped below.
  const std::map<std::string, std::string> files = ResolveFontFamilies(ListInstalledFontFaces());
  std::vector<TLineOutliner::TJob> jobs(AEntries.size());
  for (size_t i = 0; i < AEntries.size(); ++i) {
    const TOutputEntry& e = AEntries[i];
    // The file holds the face a style-less font selects; bold or italic may
    // select another face, or shapes that Qt makes bolder or slanted.
    if (e.Bold || e.Italic) continue;
    if (const auto it = files.find(e.FontName); it != files.end()) jobs[i] = {e.FontName, it->second, e.Header};
  }
  return std::make_unique<TLineOutliner>(std::move(jobs), APixelSize, APictures);
}

std::string FolderOf(const std::string& APath) {
  // The trailing slash is kept, so "/a/b/out.png" gives "/a/b/", which becomes the next dialog's
  // start directory.
  return std::filesystem::path(APath).parent_path().string() + "/";
}

// The path without its last extension.
std::string WithoutExtension(const std::string& APath) {
  const std::filesystem::path path(APath);
  // Only the last extension goes: "/a/b/out.png" gives "/a/b/out" and "x.tar.gz" gives "x.tar". A
  // path with no extension comes back unchanged.
  return path.has_extension() ? (path.parent_path() / path.stem()).string() : APath;
}

// A number row, its present value the fallback.
template <typename T>
void ReadNumberRow(const Tprog& AProg, int32_t AIndex, T& AValue) {
  // The field's own type picks the reader: a double field is read as a float row, and any other
  // type as an integer row.
  if constexpr (std::is_same_v<T, double>)
    AValue = AProg.ValueFloat(AIndex, AValue);
  else
    AValue = AProg.ValueInt(AIndex, AValue);
}

// The rows every output tab has in one order from AFirst: the header's size,
// spacing, colour and alignment, one row on the footer's size, spacing,
// colour, alignment and font. ARows's own values are the fallbacks.
template <typename TRows>
void ReadPartRows(const Tprog& AProg, int32_t AFirst, TRows& ARows) {
  // Offset 4 is not read here. For AFirst 59, the pictures read rows 59 to 62 and 64 to 68;
  // WritePrint reads the same layout by hand from 40.
  ReadNumberRow(AProg, AFirst, ARows.FontSize);
  ReadNumberRow(AProg, AFirst + 1, ARows.FontSpacing);
  ARows.FontColor = AProg.ValueColor(AFirst + 2, ARows.FontColor);
  ReadNumberRow(AProg, AFirst + 3, ARows.FontAlignment);
  ReadNumberRow(AProg, AFirst + 5, ARows.TextSize);
  ReadNumberRow(AProg, AFirst + 6, ARows.TextSpacing);
  ARows.TextColor = AProg.ValueColor(AFirst + 7, ARows.TextColor);
  ReadNumberRow(AProg, AFirst + 8, ARows.TextAlignment);
  ARows.TextFont = AProg.ValueStr(AFirst + 9, ARows.TextFont);
}

// The margin rows from AFirst: top, left, bottom, right.
template <typename TRows>
void ReadMarginRows(const Tprog& AProg, int32_t AFirst, TRows& ARows) {
  // Documents start at 99, so their top, left, bottom and right margins come from rows 99 to 102.
  ReadNumberRow(AProg, AFirst, ARows.MarginTop);
  ReadNumberRow(AProg, AFirst + 1, ARows.MarginLeft);
  ReadNumberRow(AProg, AFirst + 2, ARows.MarginBottom);
  ReadNumberRow(AProg, AFirst + 3, ARows.MarginRight);
}

// Each kind pairs the type word for the save dialog, the file extension and the format name handed
// to the picture saver; WriteImages picks one by AKind 1 to 3.
struct TImageKind {
  const char* TypeWord;
  const char* Extension;
  const char* Format;
};
const TImageKind kImageKinds[] = {
    {"BMP", ".bmp", "bmp"}, {"JPG", ".jpg", "jpeg"}, {"PNG", ".png", "png"}};

}  // namespace

// ---- Dispatcher ----

TOutputParts TOutputCommands::ReadParts() const {
  // The switches and templates are read at the moment of the run, with GetTextReplaced's
  // replacements already applied to the templates.
  return MakeOutputParts(FProg.cb_showheader->isChecked(), FProg.cb_showfooter->isChecked(),
                         FProg.cb_text_header->GetTextReplaced(),
                         FProg.cb_text_footer->GetTextReplaced());
}

void TOutputCommands::RunOutput(int32_t ACode) {
  // Measurement is finished before the parts are read. Any std::exception thrown by a writer ends
  // here in one error dialog.
  try {
    CompleteVisibleList();
    Dispatch(ACode, ReadParts());
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

void TOutputCommands::Dispatch(int32_t ACode, const TOutputParts& AParts) {
  // Codes 10 to 12 pass image kinds 1 to 3, which index kImageKinds for BMP, JPG and PNG. An
  // unknown code does nothing.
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

// The items must stay in the same order as kCodes in ExportAs, because an item's position picks
// its code. Each item joins a group text and the entry's text with "||".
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
    // kCodes[i] belongs to items[i]: print, BMP, JPG, PNG, DOCX, ODT, RTF, HTML.
    static const int32_t kCodes[] = {1, 10, 11, 12, 22, 21, 20, 23};
    const TStrArray items = ExportAsItems();
    // Only the first call preselects the item whose code matches the main window's chosen format;
    // later calls start on the last item picked.
    if (FExportAsChoice.empty()) {
      const int32_t selected = FProg.GetSelectedFormat();
      for (size_t i = 0; i < items.size(); ++i)
        if (kCodes[i] == selected) FExportAsChoice = items[i];
    }
    std::string result;
    InputRadioDialog(result, LanguageText(213) + "...", "", LanguageText(191), LanguageText(199),
                     FExportAsChoice, items);
    // A cancelled dialog returns NoValueMarker and leaves the previous choice in place.
    if (result == NoValueMarker) return;
    FExportAsChoice = result;
    const TOutputParts parts = ReadParts();
    // The chosen text is matched back to its code through its position in items.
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
  // The count is refreshed so the list shows the same entries the output is about to write.
  FProg.RefreshFontListItemCount();
}

bool TOutputCommands::NoEntries() const {
  // At least one visible entry returns false. Otherwise the empty-list message is shown and true
  // is returned, so the caller stops.
  if (FProg.FontManager().StyleFontCountVisible() > 0) return false;
  ShowMessageDialog(LanguageText(7), ProgramText(27), LanguageText(191));
  return true;
}

std::string TOutputCommands::AskFileName(const std::string& AName, const std::string& AType,
                                         bool AConfirm) {
  // A cancel gives NoValueMarker and so an empty result, which every caller treats as stop. A
  // chosen path moves InitialDir to its folder for the next dialog.
  const std::string path = ExecuteSaveDialog(AName, AType, FProg.InitialDir, AConfirm, "", "",
                                             FProg.CurrentLanguage());
  if (path == NoValueMarker) return {};
  FProg.InitialDir = FolderOf(path);
  return path;
}

void TOutputCommands::Finish(bool ASaved, const std::string& AFileName, TRunFiles& ARun) const {
  // ARun spans one run's files. Only the first failed file shows the not-created message, and only
  // the first saved file is opened, and only while the open-after-creation box is checked.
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
  // fm is captured by reference, so the source may be used only while the catalogue lives. count
  // is fixed when the source is made and goes, with each index, into the placeholders.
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
  // Reads its rows, asks for a printer, checks that a line fits between the margins, then writes
  // each entry's header and footer, keeping the two on one page.
  if (NoEntries()) return;
  const int32_t count = FProg.FontManager().StyleFontCountVisible();
  // Rows 40 to 43 and 45 to 49 follow ReadPartRows's layout, and margins 51 to 54 follow
  // ReadMarginRows's order. The fallbacks are 16 pt samples, 12 pt grey text and 2 cm margins.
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
  // A cancelled print dialog ends the command with nothing printed.
  if (RunModal(dialog) != QDialog::Accepted) return;
  // The printer name is passed only for a native printer; printing to a file leaves it empty.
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
  // The footer line height is measured once in the footer font and reused for every footer.
  const int32_t footerLine = po.TextHeight();
  // Margins that leave no room for one entry would give a sheet per line.
  int32_t needed = AParts.WriteFooter ? footerLine : 0;
  if (AParts.WriteHeader) {
    po.SetFontSize(fontSize);
    needed += po.TextHeight();
  }
  // The throw happens before BeginDoc, so nothing is printed, and the command ends in RunOutput's
  // or ExportAs's error dialog.
  if (!po.FitsOnPage(needed))
    throw EPrinterError(LanguageText(634) + ": " + "no line fits between the margins.");

  const std::vector<TOutputEntry> entries = EntryList(Entries(AParts), count);
  std::unique_ptr<TLineOutliner> outlines;
  // Left-aligned lines only: their place does not hang on Qt's measure of the width.
  if (SampleOutlines && AParts.WriteHeader && asImage && !wrap && fontAlign == 0)
    outlines = SampleOutliner(entries, PixelSizeForPoints(std::max(1, fontSize), po.YDPI()), false);
  po.BeginDoc();
  for (int32_t i = 0; i < count; ++i) {
    const TOutputEntry& entry = entries[static_cast<size_t>(i)];
    if (AParts.WriteHeader) {
      // When the outliner yields no outline for entry i, the header goes through the printer's
      // text writers below.
      const std::optional<TLineOutline> outline =
          outlines ? outlines->Take(static_cast<size_t>(i)) : std::nullopt;
      // The entry's two parts stay on one page: both heights are tested here.
      int64_t footerHeight = 0;
      if (AParts.WriteFooter) {
        setFooterFont();
        // Example: the footer "a\nb" without wrap counts 2 lines, so it needs 2 * footerLine dots.
        footerHeight = lineCount(entry.Footer) * footerLine;
      }
      setHeaderFont(entry);
      if (AParts.WriteFooter) {
        int64_t height = footerHeight + (outline ? outline->Height
                                                 : lineCount(entry.Header) * po.TextHeight());
        if (fontSpacing > 0) height += po.CmToDotsY(static_cast<float>(fontSpacing));
        // The clamp keeps a very tall wrapped text inside the int32_t that CheckPageBreakFor
        // takes.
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
      // Below a header, page breaks are off while the footer is written, so the footer stays under
      // its header in the room CheckPageBreakFor reserved. Breaks are switched on again for the
      // next entry.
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

TImageRows TOutputCommands::ImageRows() const {
  // Row 80 caps the entries per picture (fallback 40), and row 81 asks before several files are
  // written. The part rows start at 59, background and fixed size come from rows 70 to 73, and
  // margins from 75 to 78.
  TImageRows r;
  r.Maximum = FProg.ValueInt(80, 40);
  r.SeveralFilesHint = FProg.ValueBool(81, true);
  ReadPartRows(FProg, 59, r);
  r.Background = FProg.ValueColor(70, 0xFFFFFF);
  r.FixedWidth = FProg.ValueInt(71, 0);
  r.FixedHeight = FProg.ValueInt(72, 0);
  r.VerticalAlignment = FProg.ValueInt(73, 0);
  ReadMarginRows(FProg, 75, r);
  return r;
}

namespace {

// The fonts of the picture being drawn: what the layout measures in is what
// is drawn with.
class TPictureFonts : public TImageMeasure {
 public:
  TPictureFonts(TDocImage& AImage, const TImageRows& ARows) : FImage(AImage), FRows(ARows) {}
  void SelectFont(const TOutputEntry& AEntry, bool AHeader, bool AStyled) override {
    FImage.SetFontSize(AHeader ? FRows.FontSize : FRows.TextSize);
    FImage.SetFontName(AHeader ? AEntry.FontName : FRows.TextFont);
    FImage.SetNormal();
    // Bold and italic apply only to the header and only when AStyled is set; the footer always
    // uses TextFont with no style.
    if (AHeader && AStyled && AEntry.Bold) FImage.SetBold();
    if (AHeader && AStyled && AEntry.Italic) FImage.SetItalic();
  }
  int64_t TextWidth(const std::string& ALine) override { return FImage.TextWidth(ALine); }
  int64_t TextHeight() override { return FImage.TextHeight(); }

 private:
  TDocImage& FImage;
  const TImageRows& FRows;
};

}  // namespace

void TOutputCommands::WriteImages(int32_t AKind, const TOutputParts& AParts) {
  // An AKind outside 1 to 3 returns before kImageKinds is indexed.
  if (NoEntries() || AKind < 1 || AKind > 3) return;
  const TImageKind& kind = kImageKinds[AKind - 1];
  const int32_t count = FProg.FontManager().StyleFontCountVisible();
  const TImageRows rows = ImageRows();
  // With a maximum below 1, the loop below would never move first forward, so the run stops here
  // with a message.
  if (rows.Maximum < 1) {
    ShowMessageDialog(LanguageText(7), ProgramText(28), LanguageText(191));
    return;
  }
  // The hint is shown only when the entries need more than one picture and its row is on;
  // answering no stops the run before a file name is asked.
  if (count > rows.Maximum && rows.SeveralFilesHint) {
    std::string hint = ReplaceAll(ProgramText(36), "<X>", std::to_string(rows.Maximum)) +
                       "\n\n" + ProgramText(37);
    hint = ReplaceAll(hint, "<X>", std::to_string(ImageFileCount(count, rows.Maximum))) +
           "\n\n" + ProgramText(38);
    if (!AskYesNo(LanguageText(1), hint, LanguageText(38), LanguageText(199))) return;
  }
  // No overwrite question is asked here, because each numbered file is confirmed on its own below.
  const std::string path = AskFileName(ProgramText(0), kind.TypeWord, false);
  if (path.empty()) return;
  const std::string base = WithoutExtension(path);
  const std::vector<TOutputEntry> all = EntryList(Entries(AParts), count);
  // Entries are read once into all, and this source only indexes it, so measuring and drawing see
  // the same texts.
  const TOutputEntrySource entries = [&all](int32_t AIndex) {
    return all[static_cast<size_t>(AIndex)];
  };

  TDocImage image(100, 100, rows.Background);
  image.SetAutoSize(true);
  image.MarginTop = rows.MarginTop;
  image.MarginRight = rows.MarginRight;
  image.MarginBottom = rows.MarginBottom;
  image.MarginLeft = rows.MarginLeft;
  image.ResetPosition();
  TPictureFonts fonts(image, rows);

  const TImageWidthMode widthMode = ImageWidthMode(rows);
  if (widthMode == TImageWidthMode::Fixed)
    image.SetWidth(rows.FixedWidth);
  else if (widthMode == TImageWidthMode::Measured)
    // Too wide a measure raises the picture error here, before anything is drawn.
    image.SetWidth(MeasuredImageWidth(rows, AParts, count, entries, fonts));
  const bool autoWidth = widthMode == TImageWidthMode::Automatic;
  // A fixed height below 1 means automatic height. Only a fixed height lets the vertical alignment
  // place each file's block.
  const bool autoHeight = rows.FixedHeight < 1;
  if (!autoHeight) image.SetHeight(rows.FixedHeight);
  image.AutoSizeWidth = autoWidth;
  image.AutoSizeHeight = autoHeight;
  // The largest sizes seen so far are kept, so that Clear gives each later file a canvas at least
  // that big.
  int32_t largestWidth = image.Width(), largestHeight = image.Height();

  std::unique_ptr<TLineOutliner> outlines;
  // Left-aligned lines only: their place does not hang on Qt's measure of the width.
  if (SampleOutlines && AParts.WriteHeader && rows.FontAlignment == 0)
    outlines =
        SampleOutliner(all, PixelSizeForPoints(std::max(1, rows.FontSize), kDocImageDPI), true);
  const QRgb headerColor = ColorToQColor(rows.FontColor).rgb();
  // Encoded and written on other threads, in order; the run's messages follow
  // once every file is done.
  std::vector<std::string> names;
  // The saver gets one worker per processor. names keeps each file handed to Add in the same
  // order, so report can pair saver.Finish's flags with their names.
  TPictureSaver saver(kind.Format, TFontClassifier::ProcessorCount());
  const auto report = [&] {
    const std::vector<bool> saved = saver.Finish();
    TRunFiles run;
    for (size_t k = 0; k < names.size(); ++k) Finish(saved[k], names[k], run);
  };
  try {
    int32_t fileNumber = 1;
    // Each pass fills one file with at most Maximum entries. Example: 95 entries with a maximum of
    // 40 give files 1 to 3, holding entries 0 to 39, 40 to 79 and 80 to 94.
    for (int32_t first = 0; first < count; ++fileNumber) {
      const int32_t last = first + std::min(rows.Maximum, count - first);
      // With a fixed height and a non-zero vertical alignment, the block starts at the top
      // ImageBlockTop computes from this file's entries; otherwise writing starts from the reset
      // position.
      if (!autoHeight && rows.VerticalAlignment != 0)
        image.SetPosition(rows.MarginLeft,
                          ImageBlockTop(rows, AParts, first, last - first, entries, fonts));
      else
        image.ResetPosition();
      for (int32_t i = first; i < last; ++i) {
        const TOutputEntry entry = entries(i);
        if (AParts.WriteHeader) {
          const std::optional<TLineOutline> outline =
              outlines ? outlines->Take(static_cast<size_t>(i)) : std::nullopt;
          if (outline) {
            image.WriteDrawnLine(outline->Width, outline->Ascent, outline->Height,
                                 rows.FontAlignment,
                                 [&](QImage& ABitmap, int32_t AX, int32_t ABaseline) {
                                   DrawLineOnPicture(ABitmap, AX, ABaseline, *outline, headerColor);
                                 });
          } else {
            fonts.SelectFont(entry, true, true);
            image.SetFontColor(rows.FontColor);
            image.WriteLine(entry.Header, rows.FontAlignment);
          }
          if (rows.FontSpacing > 0) image.MoveDown(rows.FontSpacing);
        }
        if (AParts.WriteFooter) {
          fonts.SelectFont(entry, false, true);
          image.SetFontColor(rows.TextColor);
          image.WriteLine(entry.Footer, rows.TextAlignment);
          // No spacing follows the last entry of a file, so the file ends right after its last
          // footer.
          if (rows.TextSpacing > 0 && i != last - 1) image.MoveDown(rows.TextSpacing);
        }
        // This runs only after the fifth entry of the first file, so a first file of fewer than
        // five entries is never resized here.
        if (fileNumber == 1 && i == 4) {
          // Grown once to the expected size of a full image, trimmed at the end.
          if (autoHeight) {
            largestHeight = ExpectedImageHeight(image.Height(), rows, kMaxPictureSide);
            image.SetHeight(largestHeight);
          }
          if (autoWidth) image.SetWidth(GrownImageWidth(image.Width()));
        }
      }
      largestWidth = std::max(largestWidth, image.Width());
      largestHeight = std::max(largestHeight, image.Height());
      if (autoWidth) image.TrimWidth();
      if (autoHeight) image.TrimHeight();
      const std::string name = ImageFileName(base, fileNumber, count, rows.Maximum, kind.Extension);
      // A refused overwrite skips that file: it is neither saved nor listed in names, and the loop
      // goes on to the next file.
      if (ConfirmOverwrite(name, false)) {
        saver.Add(image.Bitmap(), name);
        names.push_back(name);
      }
      // Each later file starts from the largest canvas used so far.
      image.Clear(rows.Background, largestWidth, largestHeight);
      image.ResetPosition();
      first = last;
    }
  } catch (...) {
    // The files saved before a picture failed are reported as they were.
    report();
    throw;
  }
  report();
}

// ---- Documents ----

TDocumentRows TOutputCommands::DocumentRows() const {
  TDocumentRows r;
  // Part rows start at 83 (83 to 86 and 88 to 92). Page rows are 94 to 97, with a 21 by 29.7
  // default. Margins are 99 to 102, and page numbers are row 104.
  ReadPartRows(FProg, 83, r);
  r.PageWidth = FProg.ValueFloat(94, 21);
  // The column row is read as a float and bounded by kMaxPageColumns through BoundedColumns.
  r.PageColumns = BoundedColumns(FProg.ValueFloat(95, 0), kMaxPageColumns);
  r.PageColor = FProg.ValueColor(96, 0xFFFFFF);
  r.PageHeight = FProg.ValueFloat(97, 29.7);
  ReadMarginRows(FProg, 99, r);
  r.PageNumbers = FProg.ValueBool(104, true);
  return r;
}

// Documents confirm overwrite in the save dialog itself. The document lives in its own scope, so
// it is destroyed before Finish reports or opens the file.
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
  // A document run writes one file, so it gets a fresh TRunFiles.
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
  // HTML reads its rows before the file name is asked. Part rows start at 106 (106 to 109 and 111
  // to 115), the page colour is row 117 with grey as fallback, and the columns are row 118,
  // bounded by kMaxHTMLColumns.
  ReadPartRows(FProg, 106, r);
  r.PageColor = FProg.ValueColor(117, 0x808080);
  r.Columns = BoundedColumns(FProg.ValueFloat(118, 0), kMaxHTMLColumns);
  // The suggested file name is the program text with its spaces removed, in lower case.
  const std::string name = UTF8LowerCase(ReplaceAll(ProgramText(0), " ", ""));
  WriteDocument<TDocHTML>(name, "HTML", [&](TDocHTML& ADoc, int32_t ACount) {
    FillHTMLDocument(ADoc, r, AParts, ACount, Entries(AParts), ProgramText(0));
  });
}
