/*
 * Holds the state behind a file list view: small rules for date formats, the start folder, artist
 * and title guessing and media extensions, then the view's items, rows and columns. Each added
 * item gets per-kind info slots through CreateInfoSlots; a slot is read at once or filled with a
 * placeholder, and its index is stored on the item. Rows map to items through FilteredIndices
 * while the filter is on, and RowsChanged turns item indices shown before a change into their new
 * rows. Columns live in ColumnInfos, with VisibleColumns and ColumnOrder holding indices into it;
 * UpdateColumns pushes them into the list control's count and widths, and UpdateReadOutFlags
 * switches on the readers the visible columns need. BeginUpdate and EndUpdate are meant to be
 * called as a pair around batches of changes.
 */
#include "filelistview/KelmFileListView.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fileinfo/AudioFileNameTexts.h"
#include "filelistview/FileListReadFuncs.h"
#include "foundation/KelmFileAndDirFuncs.h"
#include "foundation/KelmFileExtensions.h"
#include "foundation/QStringConv.h"

namespace {

// A negative value wraps to a huge size_t, so the range checks below pair it with a test for >= 0
// before comparing with a size.
size_t Sz(int32_t AIndex) {
  return static_cast<size_t>(AIndex);
}

// The first occurrence of AFrom becomes ATo; false when there is none.
bool ReplaceFirst(std::string& AText, const std::string& AFrom, const std::string& ATo) {
  const size_t at = AText.find(AFrom);
  if (at == std::string::npos) return false;
  AText.replace(at, AFrom.size(), ATo);
  return true;
}

// Comparison is exact and case-sensitive: "mp3" does not match "MP3".
bool InList(const std::string& AText, std::initializer_list<const char*> AList) {
  return std::any_of(AList.begin(), AList.end(), [&](const char* e) { return AText == e; });
}

// Inclusive at both ends, so the test follows the numeric order of the column kinds between AFirst
// and ALast.
bool KindIn(int32_t AKind, TFileListViewColumnType AFirst, TFileListViewColumnType ALast) {
  return AKind >= AFirst && AKind <= ALast;
}

// The slot a slot operation uses: AIndex when it lies in the array, else a new one.
template <class TInfo>
size_t ChooseSlot(std::vector<TInfo>& AArray, int32_t AIndex) {
  // An index of -1, as CreateInfoSlots passes, or one past the end appends a fresh default slot; a
  // valid index reuses that slot and overwrites it.
  if (AIndex >= 0 && Sz(AIndex) < AArray.size()) return Sz(AIndex);
  AArray.emplace_back();
  return AArray.size() - 1;
}

// Reads the file into the slot, or writes the placeholder; returns the slot.
template <class TInfo, class TPlaceholder>
int32_t FillSlot(std::vector<TInfo>& AArray, int32_t AIndex, const std::string& AFileName,
                 bool AReadNow, const TFileListViewReadFunc<TInfo>& ARead,
                 TPlaceholder APlaceholder) {
  const size_t slot = ChooseSlot(AArray, AIndex);
  // Taken only after ChooseSlot, since its emplace_back may reallocate the vector and invalidate
  // any earlier reference.
  TInfo& info = AArray[slot];
  if (AReadNow) {
    // The read goes into a separate object so that a read throwing midway leaves no half-filled
    // data in the slot.
    TInfo fresh;
    try {
      // The abort flag handed to the read function; it is always false, so a read made here runs
      // to its end.
      static const std::atomic<bool> noAbort{false};
      // With no read function the slot stays default-constructed but is still marked as read
      // below.
      if (ARead) ARead(AFileName, fresh, noAbort);
    } catch (...) {
      fresh = TInfo();  // an unreadable file still gets its slot, empty
    }
    info = std::move(fresh);
    info.Read = true;
  } else {
    // The placeholder works on the slot itself, so it can keep values from a reused slot, as the
    // image placeholder does with the aspect ratio.
    APlaceholder(info);
    info.Read = false;
  }
  // Set last because both the read and the placeholders assign a whole new TInfo, which would wipe
  // a name set earlier.
  info.FileName = AFileName;
  return static_cast<int32_t>(slot);
}

template <class TInfo>
void EmptyPlaceholder(TInfo& AInfo) {
  AInfo = TInfo();
}

}  // namespace

// ==== Pure rules

std::string QtFormatToDateFormatLetters(const std::string& AQtFormat) {
  // Turns a Qt date or time format into the letters of the settings record: month M becomes m,
  // minute m becomes n, hour H becomes h, AM/PM becomes "ampm". Example: "h:mm AP" gives h, then
  // ":", then "mm" as a run of 2 becoming "nn", then the blank, then "AP" becoming "ampm", so
  // "h:nn ampm". "dd/MM/yyyy" gives "dd/mm/yyyy".
  std::string out;
  const size_t n = AQtFormat.size();
  size_t i = 0;
  while (i < n) {
    const char c = AQtFormat[i];
    if (c == '\'') {
      // A quoted literal, copied with its quotes ('' is a quote of its own).
      const size_t close = AQtFormat.find('\'', i + 1);
      // A quote without a closing one copies everything to the end of the format. For "''", the
      // closing quote is the very next character, so two characters are copied.
      const size_t end = close == std::string::npos ? n : close + 1;
      out.append(AQtFormat, i, end - i);
      i = end;
      continue;
    }
    // Counts repeats of the same letter, so "MMM" is handled as one run of 3 and becomes "mmm".
    size_t run = 1;
    while (i + run < n && AQtFormat[i + run] == c) ++run;
    switch (c) {
      case 'M':
        out.append(run, 'm');
        break;
      case 'm':
        out.append(run, 'n');
        break;
      case 'H':
        out.append(run, 'h');
        break;
      case 'A':
      case 'a':
        // "AP", "ap", "A" and "a" all mark the AM/PM text.
        run = 1;
        // For "AP" or "ap" the run is 2, so both letters are consumed; an "A" followed by anything
        // else consumes only itself.
        if (i + 1 < n && (AQtFormat[i + 1] == 'P' || AQtFormat[i + 1] == 'p')) run = 2;
        out += "ampm";
        break;
      case 't':
        // The time zone has no letter here; the blank before it goes too.
        if (!out.empty() && out.back() == ' ') out.pop_back();
        break;
      default:
        // Every other character, such as d, y, h, s and the separators, passes through unchanged
        // with its whole run.
        out.append(AQtFormat, i, run);
    }
    i += run;
  }
  return out;
}

// Joins the short date and the long time in letter form, lowercased, and widens day, month and
// year. Example: "M/d/yy" and "h:mm:ss AP" give "m/d/yy h:nn:ss ampm"; with no "dd", the first "d"
// becomes "dd"; with no "mm", the first "m" (the month at the start) becomes "mm"; then "yy"
// becomes "yyyy", giving "mm/dd/yyyy h:nn:ss ampm".
std::string DefaultDateFormat(const std::string& AQtShortDate, const std::string& AQtLongTime) {
  std::string f = UTF8LowerCase(QtFormatToDateFormatLetters(AQtShortDate) + " " +
                                QtFormatToDateFormatLetters(AQtLongTime));
  if (f.find("dd") == std::string::npos) ReplaceFirst(f, "d", "dd");
  if (f.find("mm") == std::string::npos) ReplaceFirst(f, "m", "mm");
  if (f.find("yyyy") == std::string::npos) ReplaceFirst(f, "yy", "yyyy");
  // A single-y year is widened here; when 188 has already made "yyyy", this test finds it and
  // changes nothing.
  if (f.find("yyyy") == std::string::npos) ReplaceFirst(f, "y", "yyyy");
  return f;
}

namespace {

// The first mark of a Qt format that is no letter, blank or quote: its separator
// ("AP h:mm" has ":", not the blank after the AM/PM word).
std::string FirstSeparator(const QString& AQtFormat, const std::string& ADefault) {
  // Quotes are skipped one character at a time, not as spans, so a mark inside quoted text can
  // still be taken as the separator.
  for (QChar c : AQtFormat)
    if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) return FromQString(QString(c));
  // Keeps the record's own default when the format has only letters, blanks and quotes.
  return ADefault;
}

std::string LetterFormat(const QString& AQtFormat) {
  return QtFormatToDateFormatLetters(FromQString(AQtFormat));
}

}  // namespace

// Separators come from the short formats only, names come from the locale's texts, and all four
// formats are converted by QtFormatToDateFormatLetters.
TDateTimeFormatSettings DateTimeFormatSettingsOf(const QLocale& ALocale) {
  TDateTimeFormatSettings s;
  s.DateSeparator = FirstSeparator(ALocale.dateFormat(QLocale::ShortFormat), s.DateSeparator);
  s.TimeSeparator = FirstSeparator(ALocale.timeFormat(QLocale::ShortFormat), s.TimeSeparator);
  s.TimeAMString = FromQString(ALocale.amText());
  s.TimePMString = FromQString(ALocale.pmText());
  for (int m = 1; m <= 12; ++m) {
    s.ShortMonthNames[Sz(m - 1)] = FromQString(ALocale.monthName(m, QLocale::ShortFormat));
    s.LongMonthNames[Sz(m - 1)] = FromQString(ALocale.monthName(m, QLocale::LongFormat));
  }
  // Qt counts the days from Monday (1) to Sunday (7); the record starts on Sunday.
  for (int d = 0; d < 7; ++d) {
    // d 0 asks Qt for day 7, Sunday; d 1 to 6 ask for Monday to Saturday under the same numbers.
    const int qtDay = d == 0 ? 7 : d;
    s.ShortDayNames[Sz(d)] = FromQString(ALocale.dayName(qtDay, QLocale::ShortFormat));
    s.LongDayNames[Sz(d)] = FromQString(ALocale.dayName(qtDay, QLocale::LongFormat));
  }
  s.ShortDateFormat = LetterFormat(ALocale.dateFormat(QLocale::ShortFormat));
  s.LongDateFormat = LetterFormat(ALocale.dateFormat(QLocale::LongFormat));
  s.ShortTimeFormat = LetterFormat(ALocale.timeFormat(QLocale::ShortFormat));
  s.LongTimeFormat = LetterFormat(ALocale.timeFormat(QLocale::LongFormat));
  return s;
}

// A substring test: "/usr/bin/" anywhere in the path chooses AHome, so "/usr/bin/" gives home
// while "/opt/app/" is kept as it is.
std::string DefaultLastFolder(const std::string& AProgramFolder, const std::string& AHome) {
  return AProgramFolder.find("/usr/bin/") != std::string::npos ? AHome : AProgramFolder;
}

std::string ProgramLastFolder() {
  // An unset HOME becomes an empty home folder, since a std::string cannot be built from a null
  // pointer.
  const char* home = std::getenv("HOME");
  return DefaultLastFolder(GetProgramFolder(), home ? home : "");
}

// Only the text before the first " - " is examined. Example: "07 - Song.mp3" gives the name "07 -
// Song" and the left part "07", which parses as a number, so the artist is empty and the title is
// "07 - Song". Any other name goes to ArtistTitleFromFileName with the full file name.
void GuessArtistTitle(const std::string& AFileName, std::string& AArtist, std::string& ATitle) {
  const std::string name = FileNameWithoutExt(AFileName);
  const size_t sep = name.find(" - ");
  int32_t number = 0;
  if (sep != std::string::npos) {
    const std::string left = Trim(std::string_view(name).substr(0, sep));
    // A track number in front ("07 - Song") is no artist.
    if (!left.empty() && TryStrToInt(left, number)) {
      AArtist.clear();
      ATitle = name;
      return;
    }
  }
  ArtistTitleFromFileName(AFileName, AArtist, ATitle);
}

// Matches only the exact upper-case spellings listed, with no dot, such as "MP3"; "mp3" or ".MP3"
// is not an audio type here.
bool IsFileListAudioExtension(const std::string& ATypeStr) {
  return InList(ATypeStr, {"MP3", "FLAC", "OGG", "OGA", "WMA", "WAV", "WAVE", "OPUS", "AAC", "SPX",
                           "SPEEX", "APE", "WV", "BWF", "MP2", "M4A", "M4B", "AC3", "RA"});
}

bool IsFileListVideoExtension(const std::string& ATypeStr) {
  return InList(ATypeStr,
                {"MP4", "AVI", "WEBM", "MKV", "OGV", "MPG",  "MPEG", "WMV", "M4V",  "MP4V", "FLV",
                 "F4V", "3GP", "3GPP", "3GV", "3G2", "DIVX", "RM",   "RV",  "RMVB", "MOV",  "QT"});
}

// Scales all widths by one factor so they fill the control minus 25 pixels. Example: widths {100,
// 200, 100} sum to 400; a control 225 wide leaves room 200, factor 2, result {50, 100, 50}.
// Flooring can leave the total short: {100, 100, 100} in room 200 gives 66 each, 198 in all. An
// empty result tells UpdateColumns to set no widths.
std::vector<int32_t> FileListAutoSizeWidths(const std::vector<int32_t>& AWidths,
                                            int32_t AControlWidth) {
  // A control not laid out yet (25 pixels or less) or no width to spread
  // would divide by zero or give negative widths: leave the widths alone.
  const int32_t room = AControlWidth - 25;
  if (room <= 0) return {};
  int64_t sum = 0;
  for (int32_t w : AWidths) sum += w;
  if (sum <= 0) return {};
  const double factor = static_cast<double>(sum) / room;
  std::vector<int32_t> result;
  result.reserve(AWidths.size());
  for (int32_t w : AWidths)
    result.push_back(std::max(0, static_cast<int32_t>(std::floor(w / factor))));
  return result;
}

std::string DefaultColumnCategoryName(TFileListViewColumnType /*AColumnType*/) {
  return "NOT IMPLEMENTED";
}

// ==== Construction

TFileListViewState::TFileListViewState() {
  LastFolder = ProgramLastFolder();
  const QLocale locale = QLocale::system();
  // The default date format is built from the system's short date and long time, as traced at
  // DefaultDateFormat.
  DisplayOptions.DateFormat =
      DefaultDateFormat(FromQString(locale.dateFormat(QLocale::ShortFormat)),
                        FromQString(locale.timeFormat(QLocale::LongFormat)));
  // Set on the flag directly, not through its setter, so no folder read and no repaint run while
  // the list is still empty.
  FReadOut.FolderInfo = true;
  ReadFuncs = FileListDefaultReadFuncs();

  // The infos in the order of their positions, not of the kinds.
  const auto& kinds = FileListColumnKindDefaults();
  // Each default's Position must be a distinct value below the number of defaults; a repeated
  // position would leave a null entry that the loop below dereferences.
  std::vector<const TFileListViewColumnKindDefault*> byPosition(kinds.size());
  for (const TFileListViewColumnKindDefault& k : kinds) byPosition[Sz(k.Position)] = &k;
  // Infos are appended in position order, so their indices in ColumnInfos follow the positions;
  // none of them is offered or visible yet.
  for (const TFileListViewColumnKindDefault* k : byPosition)
    SetColumnInfo(k->Kind, 0, k->Caption, k->Width, 0, k->Alignment, flvEditNone, flvFormatDefault,
                  {}, false, false);
  // Indexed by kind, with flag 1 for right-justified captions and 0 otherwise.
  for (const TFileListViewColumnKindDefault& k : kinds)
    ColumnKindCaptions[Sz(k.Kind)] = {k.Caption, k.Alignment == taRightJustify ? 1 : 0};

  // The four infos already exist, so this only fills VisibleColumns and runs a full column update.
  SetVisibleColumns(flvColName, flvColDate, flvColSize, flvColPath);

  for (int32_t t = 0; t < FileListFileTypeCount; ++t) {
    StrRes.FileTypeNames[Sz(t)] = FileTypeToCaption(t, false);
    StrRes.FileTypeNamesPlural[Sz(t)] = FileTypeToCaption(t, true);
  }
  StatusTexts = DefaultFileListStatusTexts();
  // Runs after the column infos exist, since it restores their widths and may rebuild the visible
  // set from them.
  ResetSettings();
  // The export order (name, size, date, path) differs from the shown order (name, date, size,
  // path).
  ExportColumns = {{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}, {flvColPath, 0}};
}

void TFileListViewState::ResetSettings() {
  SearchSubDirectories = true;
  AddHiddenFiles = false;
  ApplyFilterForSingleFiles = false;
  AddOnlyTextFiles = AddOnlyTextFilesDefault;
  SaveBaseDir = false;
  CurrentBaseDir.clear();
  FileExtensionFilter.Reset();
  FileNameFilter.Reset();
  bool widthChanged = false;
  // Only widths that differ are reset, and whether any did decides the column update below.
  for (TFileListViewColumnInfo& info : ColumnInfos) {
    if (info.Width == info.DefaultWidth) continue;
    info.Width = info.DefaultWidth;
    widthChanged = true;
  }
  // SetColumnVisInfo with both flags already updates the columns and the read-out flags, so the
  // width-only update is needed only without customization.
  if (AllowColumnCustomization) {
    TFileListViewColumnVisInfoArray defaults;
    GetDefaultColumnVisInfo(defaults);
    SetColumnVisInfo(defaults, true, true);
  } else if (widthChanged) {
    UpdateColumns(false, true, false);
  }
}

// ==== Options

void TFileListViewState::SetFileLimit(int32_t AValue) {
  // A limit of 0 or less is stored but removes nothing. Example: a limit of 3 with 5 items removes
  // items 3 and 4.
  FFileLimit = AValue;
  // The items beyond the limit leave as every removal does: through OnDeleteItem and
  // OnDeletionDone, with the shown rows and the recently added indices following.
  if (AValue > 0 && Sz(AValue) < Items.size())
    RemoveWhere([AValue](int32_t AIndex) { return AIndex >= AValue; }, false);
}

// Only a change has an effect; the width-only update then applies either the stored widths or the
// scaled ones.
void TFileListViewState::SetColumnAutoSize(bool AValue) {
  if (AValue == FColumnAutoSize) return;
  FColumnAutoSize = AValue;
  UpdateColumns(false, true, false);
}

// Only a change has an effect, and only switching on starts the reader; this function clears no
// info data when switching off.
void TFileListViewState::ApplyReadOut(bool& AFlag, bool AValue, TFileListViewReaderKind AKind) {
  if (AFlag == AValue) return;
  AFlag = AValue;
  if (AValue) StartReader(AKind, true);
}

void TFileListViewState::SetReadOutAudioInfo(bool AValue) {
  ApplyReadOut(FReadOut.AudioInfo, AValue, flvReaderAudio);
}
void TFileListViewState::SetReadOutVideoInfo(bool AValue) {
  ApplyReadOut(FReadOut.VideoInfo, AValue, flvReaderVideo);
}
void TFileListViewState::SetReadOutImageInfo(bool AValue) {
  ApplyReadOut(FReadOut.ImageInfo, AValue, flvReaderImage);
}
void TFileListViewState::SetReadOutDocumentInfo(bool AValue) {
  ApplyReadOut(FReadOut.DocumentInfo, AValue, flvReaderDocument);
}
void TFileListViewState::SetReadOutTextInfo(bool AValue) {
  ApplyReadOut(FReadOut.TextInfo, AValue, flvReaderText);
}
void TFileListViewState::SetReadOutAttributes(bool AValue) {
  ApplyReadOut(FReadOut.Attributes, AValue, flvReaderAttributes);
}
void TFileListViewState::SetReadOutCheckSums(bool AValue) {
  ApplyReadOut(FReadOut.CheckSums, AValue, flvReaderCheckSums);
}

// There is no change check here, so every call with true calls StartReader again.
void TFileListViewState::SetReadOutVolumeInfo(bool AValue) {
  FReadOut.VolumeInfo = AValue;
  if (AValue) StartReader(flvReaderVolume, true);
}

// Every call with true runs ReadFolderContentInfos; items already read are skipped there because
// their index is no longer pending.
void TFileListViewState::SetReadOutFolderInfo(bool AValue) {
  FReadOut.FolderInfo = AValue;
  if (AValue) ReadFolderContentInfos();
}

// Works out which read-outs the visible columns need. Each flag then ends up true exactly when a
// visible column needs it or it was on when loaded (ReadOutAsLoaded).
void TFileListViewState::UpdateReadOutFlags() {
  TFileListViewReadOutFlags need;
  for (int32_t i : VisibleColumns) {
    // Stale or negative indices in VisibleColumns are skipped.
    if (i < 0 || Sz(i) >= ColumnInfos.size()) continue;
    const int32_t k = ColumnInfos[Sz(i)].ColumnType;
    need.FolderInfo |=
        KindIn(k, flvColFileCountDirect, flvColFolderCountAll) || k == flvColFolderDeepness;
    need.VolumeInfo |= k == flvColVolumeName;
    need.Attributes |=
        KindIn(k, flvColDateModified, flvColDateAttrChanged) || k == flvColAttributeLink;
    need.TextInfo |= KindIn(k, flvColTextEncoding, flvColTextFirstChars);
    // Combined width through aspect ratio counts for images, combined width through duration
    // counts for video at 414, and audio takes only combined duration.
    need.ImageInfo |= KindIn(k, flvColImageWidth, flvColImageImgCount) ||
                      KindIn(k, flvColCombinedWidth, flvColCombinedAspectRatio);
    need.AudioInfo |=
        KindIn(k, flvColAudioArtist, flvColAudioChannels) || k == flvColCombinedDuration;
    need.VideoInfo |= KindIn(k, flvColVideoWidth, flvColVideoBitrate) ||
                      KindIn(k, flvColCombinedWidth, flvColCombinedDuration);
    need.DocumentInfo |= KindIn(k, flvColDocumentAuthor, flvColDocumentPageCount);
    need.CheckSums |= KindIn(k, flvColCheckSumMD5, flvColCheckSumSHA2_512);
  }
  const TFileListViewReadOutFlags& loaded = ReadOutAsLoaded;
  SetReadOutAttributes(loaded.Attributes || need.Attributes);
  SetReadOutTextInfo(loaded.TextInfo || need.TextInfo);
  SetReadOutImageInfo(loaded.ImageInfo || need.ImageInfo);
  SetReadOutAudioInfo(loaded.AudioInfo || need.AudioInfo);
  SetReadOutVideoInfo(loaded.VideoInfo || need.VideoInfo);
  SetReadOutDocumentInfo(loaded.DocumentInfo || need.DocumentInfo);
  SetReadOutFolderInfo(loaded.FolderInfo || need.FolderInfo);
  SetReadOutCheckSums(loaded.CheckSums || need.CheckSums);
  SetReadOutVolumeInfo(loaded.VolumeInfo || need.VolumeInfo);
}

// ==== Information byPlace

int32_t TFileListViewState::AddAudioInfo(const std::string& AFileName, int32_t AIndex) {
  // Reads at once only when the audio read-out is on and no threads are used. Otherwise the
  // placeholder guesses from the name: "07 - Song.mp3" gives an empty artist and the title "07 -
  // Song".
  return FillSlot(AudioInfos, AIndex, AFileName, FReadOut.AudioInfo && !UseThreads, ReadFuncs.Audio,
                  [&](TFileListViewAudioInfo& AInfo) {
                    AInfo = TFileListViewAudioInfo();
                    GuessArtistTitle(AFileName, AInfo.Artist, AInfo.Title);
                  });
}

int32_t TFileListViewState::AddVideoInfo(const std::string& AFileName, int32_t AIndex) {
  return FillSlot(VideoInfos, AIndex, AFileName, FReadOut.VideoInfo && !UseThreads, ReadFuncs.Video,
                  EmptyPlaceholder<TFileListViewVideoInfo>);
}

int32_t TFileListViewState::AddImageInfo(const std::string& AFileName, int32_t AIndex) {
  // Images that are not read get ColorSpace "Unknown" and ImageCount 1 in place of read values.
  return FillSlot(ImageInfos, AIndex, AFileName, FReadOut.ImageInfo && !UseThreads, ReadFuncs.Image,
                  [](TFileListViewImageInfo& AInfo) {
                    // The aspect ratio of a reused slot stays as it was.
                    const double aspectRatio = AInfo.AspectRatio;
                    AInfo = TFileListViewImageInfo();
                    AInfo.AspectRatio = aspectRatio;
                    AInfo.ColorSpace = "Unknown";
                    AInfo.ImageCount = 1;
                  });
}

int32_t TFileListViewState::AddDocumentInfo(const std::string& AFileName, int32_t AIndex) {
  return FillSlot(DocumentInfos, AIndex, AFileName, FReadOut.DocumentInfo && !UseThreads,
                  ReadFuncs.Document, EmptyPlaceholder<TFileListViewDocumentInfo>);
}

int32_t TFileListViewState::AddAttributeInfo(const std::string& AFileName, int32_t AIndex) {
  return FillSlot(AttributeInfos, AIndex, AFileName, FReadOut.Attributes && !UseThreads,
                  ReadFuncs.Attribute, EmptyPlaceholder<TFileListViewAttributeInfo>);
}

int32_t TFileListViewState::AddTextInfo(const std::string& AFileName, int32_t AIndex) {
  return FillSlot(TextInfos, AIndex, AFileName, FReadOut.TextInfo && !UseThreads, ReadFuncs.Text,
                  EmptyPlaceholder<TFileListViewTextInfo>);
}

int32_t TFileListViewState::AddVolumeInfo(const std::string& AFileName, int32_t AIndex) {
  return FillSlot(VolumeInfos, AIndex, AFileName, FReadOut.VolumeInfo && !UseThreads,
                  ReadFuncs.Volume, EmptyPlaceholder<TFileListViewVolumeInfo>);
}

// Always appends, so each call gives a new index, even for the same folder.
int32_t TFileListViewState::AddFolderInfo(int32_t AFilesTotal, int32_t AFilesTop,
                                          int32_t AFoldersTotal, int32_t AFoldersTop,
                                          int32_t ADepth) {
  FolderInfos.push_back({AFilesTotal, AFilesTop, AFoldersTotal, AFoldersTop, ADepth});
  return static_cast<int32_t>(FolderInfos.size() - 1);
}

// Audio and video slots need both the item kind and a listed extension: with the read-out off the
// index is flvInfoPending, and with it on an unlisted extension gets flvInfoNone. Image and
// document skip the extension test. Text, attribute and volume get flvInfoNone, not pending, when
// their read-out is off, and no checksum slot is ever made here.
void TFileListViewState::CreateInfoSlots(TFileListViewItem& AItem) {
  const std::string& path = AItem.FileName;
  if (FileListAudioItem(AItem))
    AItem.AudioInfoIndex = !FReadOut.AudioInfo                       ? flvInfoPending
                           : IsFileListAudioExtension(AItem.TypeStr) ? AddAudioInfo(path, -1)
                                                                     : flvInfoNone;
  else
    AItem.AudioInfoIndex = flvInfoNone;
  if (FileListVideoItem(AItem))
    AItem.VideoInfoIndex = !FReadOut.VideoInfo                       ? flvInfoPending
                           : IsFileListVideoExtension(AItem.TypeStr) ? AddVideoInfo(path, -1)
                                                                     : flvInfoNone;
  else
    AItem.VideoInfoIndex = flvInfoNone;
  if (FileListImageItem(AItem))
    AItem.ImageInfoIndex = FReadOut.ImageInfo ? AddImageInfo(path, -1) : flvInfoPending;
  else
    AItem.ImageInfoIndex = flvInfoNone;
  if (FileListDocumentItem(AItem))
    AItem.DocumentInfoIndex = FReadOut.DocumentInfo ? AddDocumentInfo(path, -1) : flvInfoPending;
  else
    AItem.DocumentInfoIndex = flvInfoNone;
  AItem.TextInfoIndex = FReadOut.TextInfo ? AddTextInfo(path, -1) : flvInfoNone;
  AItem.AttributeInfoIndex = FReadOut.Attributes ? AddAttributeInfo(path, -1) : flvInfoNone;
  AItem.VolumeInfoIndex = FReadOut.VolumeInfo ? AddVolumeInfo(path, -1) : flvInfoNone;
  AItem.CheckSumInfoIndex = flvInfoNone;
}

// Only folders whose index is still pending are read; a failed read leaves the index pending, so a
// later call tries that folder again. The item's Size becomes the folder's content size, and one
// repaint follows even when nothing changed.
void TFileListViewState::ReadFolderContentInfos() {
  for (TFileListViewItem& item : Items) {
    if (item.FileType != FileTypeFolder || item.FolderInfoIndex != flvInfoPending) continue;
    int32_t filesTotal = 0, filesTop = 0, foldersTotal = 0, foldersTop = 0, depth = 0;
    int64_t size = 0;
    if (!GetFolderContentInfo(item.FileName, filesTotal, filesTop, foldersTotal, foldersTop, size,
                              depth, false))
      continue;
    item.FolderInfoIndex = AddFolderInfo(filesTotal, filesTop, foldersTotal, foldersTop, depth);
    item.Size = size;
  }
  Repaint();
}

// ==== Readers, update bracket, row count

bool TFileListViewState::IsReadingOutDone() const {
  // An empty reader list counts as done.
  return std::none_of(Readers.begin(), Readers.end(),
                      [](const TFileListViewReaderState& r) { return r.Running; });
}

void TFileListViewState::BeginUpdate() {
  BeginListUpdate();
  FUpdating = true;
}

// FUpdating is cleared before UpdateItemCount so the count is applied now; the result is true only
// when no deletion is held.
bool TFileListViewState::EndUpdate() {
  FUpdating = false;
  UpdateItemCount();
  // A local copy taken before StartReaders, so it can still be checked if that call ends the
  // object's life.
  const std::weak_ptr<const bool> life = FLife;
  // A view that is going still closes its bracket.
  if (!StartReaders() && life.expired()) return false;
  EndListUpdate();
  return !DeletionHeld();
}

int32_t TFileListViewState::RowCount() const {
  return static_cast<int32_t>(FFilterOn ? FilteredIndices.size() : Items.size());
}

// With the filter off, row and item index are the same. With FilteredIndices {4, 9}, row 1 gives
// item 9 and row 2 gives -1; a filtered index beyond Items also gives -1.
int32_t TFileListViewState::ItemOfRow(int32_t ARow) const {
  if (ARow < 0) return -1;
  int32_t item = ARow;
  if (FFilterOn) item = Sz(ARow) < FilteredIndices.size() ? FilteredIndices[Sz(ARow)] : -1;
  return item >= 0 && Sz(item) < Items.size() ? item : -1;
}

// Emptying the info arrays invalidates every info index stored on items, so this is called only
// when no items remain.
void TFileListViewState::ClearInfoArrays() {
  AudioInfos.clear();
  CheckSumInfos.clear();
  VideoInfos.clear();
  ImageInfos.clear();
  TextInfos.clear();
  DocumentInfos.clear();
  FolderInfos.clear();
  VolumeInfos.clear();
  // Stale attribute byPlace would be numbered on by the next items.
  AttributeInfos.clear();
  // Every reader's generation is bumped, running or not.
  for (TFileListViewReaderState& r : Readers) ++r.Generation;
}

// Runs only on an empty list, since the info indices of any remaining items point into these
// arrays.
void TFileListViewState::ForgetEmptiedList() {
  if (!Items.empty()) return;
  ClearInfoArrays();
  LastSelectedIndex = -1;
}

// FRowsTold counts each time rows are reported, here and in RowsChanged.
void TFileListViewState::UpdateItemCount() {
  ForgetEmptiedList();
  ++FRowsTold;
  SetListRowCount(RowCount());
  Repaint();
}

// With no place map, each item keeps its index and only its row is looked up again.
bool TFileListViewState::UpdateItemCount(const TIntArray& AShownBefore,
                                         std::function<bool()>* ASelectLater) {
  ForgetEmptiedList();
  return RowsChanged(AShownBefore, {}, ASelectLater);
}

// A snapshot of the item behind each row, meant as AShownBefore for a later RowsChanged.
TIntArray TFileListViewState::ShownItems() const {
  TIntArray items(static_cast<size_t>(RowCount()));
  for (size_t r = 0; r < items.size(); ++r) items[r] = ItemOfRow(static_cast<int32_t>(r));
  return items;
}

// Maps each row shown before to its item's new row. APlaceOf[old] gives the new item index, or -1
// when the item is gone. Example: before {2, 5} with APlaceOf {0, -1, 1, -1, -1, 2} gives items
// {1, 2}. With the filter on and FilteredIndices {2}, item 1 has no row, so NewRow is {-1, 0} and
// Hidden gets (row 0, item 1).
bool TFileListViewState::RowsChanged(const TIntArray& AShownBefore, const TIntArray& APlaceOf,
                                     std::function<bool()>* ASelectLater) {
  ++FRowsTold;
  TFileListRowChange change;
  change.RowCount = RowCount();
  change.SelectLater = ASelectLater;
  TIntArray rowOfItem;
  if (FFilterOn) {
    rowOfItem.assign(Items.size(), -1);
    for (size_t r = 0; r < FilteredIndices.size(); ++r) {
      const int32_t i = FilteredIndices[r];
      if (i >= 0 && Sz(i) < Items.size()) rowOfItem[Sz(i)] = static_cast<int32_t>(r);
    }
  }
  change.NewRow.reserve(AShownBefore.size());
  for (size_t r = 0; r < AShownBefore.size(); ++r) {
    const int32_t before = AShownBefore[r];
    int32_t now = before;
    // A row that showed no item (-1) stays -1 and is reported at 619.
    if (before >= 0 && !APlaceOf.empty())
      now = Sz(before) < APlaceOf.size() ? APlaceOf[Sz(before)] : -1;
    if (now < 0 || Sz(now) >= Items.size()) {
      change.NewRow.push_back(-1);
      continue;
    }
    const int32_t row = FFilterOn ? rowOfItem[Sz(now)] : now;
    change.NewRow.push_back(row);
    // Hidden keeps items that still exist but are filtered out, apart from removed ones, which
    // only get -1.
    if (row < 0) change.Hidden.push_back({static_cast<int32_t>(r), now});
  }
  return ListRowsChanged(change);
}

// This body applies only the row count; NewRow, Hidden and SelectLater are not used here.
bool TFileListViewState::ListRowsChanged(const TFileListRowChange& AChange) {
  SetListRowCount(AChange.RowCount);
  Repaint();
  return true;
}

void TFileListViewState::ClearItemsAndColumns() {
  // Events run inside a folder search's refresh; adding holds item positions.
  if (SearchingFolder) return;
  Items.clear();
  // Every old item index maps to -1, so everything that follows item indices drops them all.
  FollowItems([](int32_t) { return -1; });
  // Filtered rows would point at items that are gone.
  FilteredIndices.clear();
  VisibleColumns.clear();
  ColumnOrder.clear();
  SetListColumnCount(0);
  // With Items empty, this also clears the info arrays through ForgetEmptiedList.
  UpdateItemCount();
}

// ==== Column infos

int32_t TFileListViewState::FindColumnInfo(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                           bool ACreate) {
  // A linear search on kind and sub-index; the first match wins.
  for (size_t i = 0; i < ColumnInfos.size(); ++i)
    if (ColumnInfos[i].ColumnType == AColumnType && ColumnInfos[i].SubIndex == ASubIndex)
      return static_cast<int32_t>(i);
  if (!ACreate) return -1;
  // Everything else empty; kind and sub-index make the info findable again.
  TFileListViewColumnInfo info;
  info.ColumnType = AColumnType;
  info.SubIndex = ASubIndex;
  ColumnInfos.push_back(std::move(info));
  return static_cast<int32_t>(ColumnInfos.size() - 1);
}

int32_t TFileListViewState::SetColumnInfo(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                          const std::string& ACaption, int32_t AWidth, int32_t AID,
                                          TAlignment AAlignment, TFileListViewEditType AEditType,
                                          TFileListViewFormatType AFormatType,
                                          const TStrArray& ADropDownItems, bool AOffered,
                                          bool AVisible) {
  // Created when missing, so the index is never -1 and the accesses below stay in range.
  const int32_t i = FindColumnInfo(AColumnType, ASubIndex, true);
  ColumnInfos[Sz(i)].ColumnType = AColumnType;
  ColumnInfos[Sz(i)].SubIndex = ASubIndex;
  SetColumnInfoData(i, ACaption, AWidth, AID, AAlignment, AEditType, AFormatType, ADropDownItems,
                    AOffered, AVisible);
  return i;
}

// Sets current and default width and visibility together; Position and DefaultPosition are left
// alone.
bool TFileListViewState::SetColumnInfoData(int32_t AIndex, const std::string& ACaption,
                                           int32_t AWidth, int32_t AID, TAlignment AAlignment,
                                           TFileListViewEditType AEditType,
                                           TFileListViewFormatType AFormatType,
                                           const TStrArray& ADropDownItems, bool AOffered,
                                           bool AVisible) {
  if (AIndex < 0 || Sz(AIndex) >= ColumnInfos.size()) return false;
  TFileListViewColumnInfo& info = ColumnInfos[Sz(AIndex)];
  info.Alignment = AAlignment;
  info.Caption = ACaption;
  info.DefaultWidth = info.Width = AWidth;
  info.DefaultVisible = info.Visible = AVisible;
  info.ID = AID;
  info.Offered = AOffered;
  info.EditType = AEditType;
  info.FormatType = AFormatType;
  info.DropDownItems = ADropDownItems;
  return true;
}

// Reports the default width, not the current one. An unknown kind and sub-index give an empty
// caption, width 100, left alignment and -1.
int32_t TFileListViewState::GetColumnInfoDefaults(TFileListViewColumnType AColumnType,
                                                  int32_t ASubIndex, std::string& ACaption,
                                                  int32_t& AWidth, int32_t& AID,
                                                  TAlignment& AAlignment,
                                                  TFileListViewEditType& AEditType,
                                                  TFileListViewFormatType& AFormatType) const {
  for (size_t i = 0; i < ColumnInfos.size(); ++i) {
    const TFileListViewColumnInfo& info = ColumnInfos[i];
    if (info.ColumnType != AColumnType || info.SubIndex != ASubIndex) continue;
    ACaption = info.Caption;
    AWidth = info.DefaultWidth;
    AID = info.ID;
    AAlignment = info.Alignment;
    AEditType = info.EditType;
    AFormatType = info.FormatType;
    return static_cast<int32_t>(i);
  }
  ACaption.clear();
  AWidth = 100;
  AID = 0;
  AAlignment = taLeftJustify;
  AEditType = flvEditNone;
  AFormatType = flvFormatDefault;
  return -1;
}

// ==== Adding and choosing columns

int32_t TFileListViewState::AddColumn(TFileListViewColumnType AColumnType, bool AVisible) {
  // Uses the info's stored defaults for sub-index 0 and always marks the column as offered.
  if (AColumnType == flvColNone) return -1;
  std::string caption;
  int32_t width = 0, id = 0;
  TAlignment alignment = taLeftJustify;
  TFileListViewEditType editType = flvEditNone;
  TFileListViewFormatType formatType = flvFormatDefault;
  GetColumnInfoDefaults(AColumnType, 0, caption, width, id, alignment, editType, formatType);
  return AddColumnEx(AColumnType, 0, caption, width, id, alignment, editType, formatType, {}, true,
                     AVisible);
}

int32_t TFileListViewState::AddColumnEx(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                        const std::string& ACaption, int32_t AWidth, int32_t AID,
                                        TAlignment AAlignment, TFileListViewEditType AEditType,
                                        TFileListViewFormatType AFormatType,
                                        const TStrArray& ADropDownItems, bool AOffered,
                                        bool AVisible) {
  if (AColumnType == flvColNone) return -1;
  const int32_t i = SetColumnInfo(AColumnType, ASubIndex, ACaption, AWidth, AID, AAlignment,
                                  AEditType, AFormatType, ADropDownItems, AOffered, AVisible);
  // A custom column grows every item's array: sub-index 2 makes the count at least 3, and a
  // negative sub-index asks for one more than the current count. Counts never shrink here.
  if (AColumnType == flvColCustomStr)
    SetCustomStrColumnCount(ASubIndex >= 0 ? ASubIndex + 1 : FCustomStrColumnCount + 1);
  else if (AColumnType == flvColCustomInt)
    SetCustomIntColumnCount(ASubIndex >= 0 ? ASubIndex + 1 : FCustomIntColumnCount + 1);
  TFileListViewColumnInfo& info = ColumnInfos[Sz(i)];
  int32_t shownAt = -1;
  if (AVisible) {
    shownAt = static_cast<int32_t>(VisibleColumns.size());
    VisibleColumns.push_back(i);
    // The header shows the new column at once.
    const int32_t column = ListColumnCount();
    SetListColumnCount(column + 1);
    SetListColumnWidth(column, AWidth);
    ListColumnTextsChanged();
    // When the column is offered as well, 765 overwrites this, so Position ends up as its place in
    // ColumnOrder. Example: with 3 visible and 5 offered, it is 3 first and 5 at the end.
    info.DefaultPosition = info.Position = shownAt;
  }
  if (AOffered) {
    info.DefaultPosition = info.Position = static_cast<int32_t>(ColumnOrder.size());
    ColumnOrder.push_back(i);
  }
  // Returns the visible position, or -1 for a hidden column even when it is offered.
  return shownAt;
}

void TFileListViewState::SetVisibleColumns(
    TFileListViewColumnType AType1, TFileListViewColumnType AType2, TFileListViewColumnType AType3,
    TFileListViewColumnType AType4, TFileListViewColumnType AType5, TFileListViewColumnType AType6,
    TFileListViewColumnType AType7, TFileListViewColumnType AType8,
    TFileListViewColumnType AType9) {
  // flvColNone entries are dropped and the rest keep their order, so at most nine columns are
  // shown.
  std::vector<TFileListViewColumnType> types;
  for (TFileListViewColumnType t :
       {AType1, AType2, AType3, AType4, AType5, AType6, AType7, AType8, AType9})
    if (t != flvColNone) types.push_back(t);
  SetVisibleColumnTypes(types);
}

void TFileListViewState::SetVisibleColumnTypes(const std::vector<TFileListViewColumnType>& ATypes) {
  VisibleColumns.clear();
  // An unknown kind gets a new info with default fields, since FindColumnInfo is asked to create
  // it.
  for (TFileListViewColumnType t : ATypes) VisibleColumns.push_back(FindColumnInfo(t, 0, true));
  UpdateColumns(true, true, true);
}

// Null both for a position out of range and for a stored index that names no info.
const TFileListViewColumnInfo* TFileListViewState::VisibleColumnInfo(int32_t APosition) const {
  if (APosition < 0 || Sz(APosition) >= VisibleColumns.size()) return nullptr;
  const int32_t i = VisibleColumns[Sz(APosition)];
  return i >= 0 && Sz(i) < ColumnInfos.size() ? &ColumnInfos[Sz(i)] : nullptr;
}

bool TFileListViewState::IsColumnVisible(TFileListViewColumnType AColumnType) const {
  for (size_t p = 0; p < VisibleColumns.size(); ++p)
    if (const TFileListViewColumnInfo* c = VisibleColumnInfo(static_cast<int32_t>(p)))
      if (c->ColumnType == AColumnType) return true;
  return false;
}

bool TFileListViewState::GetVisibleColumnType(int32_t APosition,
                                              TFileListViewColumnType& AColumnType,
                                              int32_t& ASubIndex) const {
  const TFileListViewColumnInfo* c = VisibleColumnInfo(APosition);
  AColumnType = c ? c->ColumnType : flvColNone;
  ASubIndex = c ? c->SubIndex : 0;
  return c != nullptr;
}

namespace {

// The offered infos by position (current or default); a later info wins a shared place.
void ColumnVisInfoByPosition(const TFileListViewColumnInfos& AInfos, bool ADefaults,
                             TFileListViewColumnVisInfoArray& AResult) {
  // One place per info, so a position at or beyond the number of infos is dropped. Example: info 0
  // at position 1, info 1 at position 0 and info 2 not offered give {(1, visible), (0, visible)};
  // gaps are skipped.
  std::vector<int32_t> byPlace(AInfos.size(), -1);
  for (size_t j = 0; j < AInfos.size(); ++j) {
    const TFileListViewColumnInfo& info = AInfos[j];
    const int32_t position = ADefaults ? info.DefaultPosition : info.Position;
    if (info.Offered && position >= 0 && Sz(position) < AInfos.size())
      byPlace[Sz(position)] = static_cast<int32_t>(j);
  }
  AResult.clear();
  for (int32_t j : byPlace)
    if (j >= 0)
      AResult.push_back({j, ADefaults ? AInfos[Sz(j)].DefaultVisible : AInfos[Sz(j)].Visible});
}

}  // namespace

void TFileListViewState::GetColumnVisInfo(TFileListViewColumnVisInfoArray& AInfo) const {
  ColumnVisInfoByPosition(ColumnInfos, false, AInfo);
}

void TFileListViewState::GetDefaultColumnVisInfo(TFileListViewColumnVisInfoArray& AInfo) const {
  ColumnVisInfoByPosition(ColumnInfos, true, AInfo);
}

void TFileListViewState::SetColumnVisInfo(const TFileListViewColumnVisInfoArray& AInfo,
                                          bool AUpdateColumns, bool AUpdateReaders) {
  // Both lists are rebuilt in entry order, and positions are renumbered 0, 1, 2... over the
  // accepted entries; infos not named keep their old Visible and Position. An index listed twice
  // appears twice, with Position taking its later place.
  ColumnOrder.clear();
  VisibleColumns.clear();
  for (const TFileListViewColumnVisInfoRec& entry : AInfo) {
    // An index naming no info would break every later lookup: skipped.
    if (entry.Index < 0 || Sz(entry.Index) >= ColumnInfos.size()) continue;
    TFileListViewColumnInfo& info = ColumnInfos[Sz(entry.Index)];
    info.Visible = entry.Visible;
    info.Position = static_cast<int32_t>(ColumnOrder.size());
    ColumnOrder.push_back(entry.Index);
    if (entry.Visible) VisibleColumns.push_back(entry.Index);
  }
  if (AUpdateColumns) UpdateColumns(true, true, true);
  if (AUpdateReaders) UpdateReadOutFlags();
}

void TFileListViewState::MarkVisibleColumns() {
  // Brings the Visible flags back in line with VisibleColumns after that list was changed
  // directly.
  for (TFileListViewColumnInfo& info : ColumnInfos) info.Visible = false;
  for (int32_t i : VisibleColumns)
    if (i >= 0 && Sz(i) < ColumnInfos.size()) ColumnInfos[Sz(i)].Visible = true;
}

void TFileListViewState::StoreColumnWidths() {
  // Copies the control's widths back into the infos, only for the positions both lists have.
  const int32_t n = std::min(static_cast<int32_t>(VisibleColumns.size()), ListColumnCount());
  for (int32_t p = 0; p < n; ++p) {
    const int32_t i = VisibleColumns[Sz(p)];
    if (i >= 0 && Sz(i) < ColumnInfos.size()) ColumnInfos[Sz(i)].Width = ListColumnWidth(p);
  }
}

namespace {

// Every item's array of one custom kind to ACount: 0 empties, more lengthens,
// less changes nothing.
template <class TArray>
void ResizeCustomColumns(TFileListViewItems& AItems, TArray TFileListViewItem::*AArray,
                         int32_t& ACount, int32_t ANewCount) {
  // Example with a count of 3: 2 leaves everything as it is, 5 resizes every current item's array
  // to 5, and 0 empties them all and sets the count to 0.
  if (ANewCount != 0 && ANewCount <= ACount) return;
  ACount = ANewCount;
  for (TFileListViewItem& item : AItems) (item.*AArray).resize(Sz(ANewCount));
}

}  // namespace

void TFileListViewState::SetCustomStrColumnCount(int32_t ACount) {
  ResizeCustomColumns(Items, &TFileListViewItem::CustomStrColumns, FCustomStrColumnCount, ACount);
}

void TFileListViewState::SetCustomIntColumnCount(int32_t ACount) {
  ResizeCustomColumns(Items, &TFileListViewItem::CustomIntColumns, FCustomIntColumnCount, ACount);
}

// ==== The list control's columns

void TFileListViewState::UpdateColumns(bool ACaptions, bool AWidths, bool AColumnSet) {
  // While suspended, everything is skipped, including the repaint and the checksum reader start at
  // the end.
  if (ColumnUpdatesSuspended) return;
  const int32_t shown = static_cast<int32_t>(VisibleColumns.size());
  if (AColumnSet && ListColumnCount() != shown) {
    const int32_t had = ListColumnCount();
    SetListColumnCount(shown);
    // Only the positions added here take their widths from the infos; existing positions change
    // only when AWidths is set.
    for (int32_t p = had; p < shown; ++p)
      if (const TFileListViewColumnInfo* c = VisibleColumnInfo(p)) SetListColumnWidth(p, c->Width);
  }
  const int32_t n = std::min(shown, ListColumnCount());
  std::vector<int32_t> widths;
  for (int32_t p = 0; p < n; ++p) {
    const TFileListViewColumnInfo* c = VisibleColumnInfo(p);
    const int32_t w = c ? c->Width : 0;
    // With auto-size on, stored widths are not applied; they are only collected for scaling at
    // 913.
    if (AWidths && !FColumnAutoSize) SetListColumnWidth(p, w);
    widths.push_back(w);
  }
  if (ACaptions || AColumnSet) ListColumnTextsChanged();
  if (AWidths && FColumnAutoSize) {
    // An empty result, for a control 25 pixels wide or less or widths that sum to nothing, leaves
    // the control widths as they were.
    const std::vector<int32_t> scaled = FileListAutoSizeWidths(widths, ControlWidth());
    for (size_t p = 0; p < scaled.size(); ++p)
      SetListColumnWidth(static_cast<int32_t>(p), scaled[p]);
  }
  Repaint();
  // While checksums are on, every column update that gets this far calls StartReader for them
  // again.
  if (FReadOut.CheckSums) StartReader(flvReaderCheckSums, true);
}

void TFileListViewState::SetColumnCaption(TFileListViewColumnType AColumnType,
                                          const std::string& ACaption) {
  SetColumnCaptionEx(AColumnType, 0, ACaption);
}

void TFileListViewState::SetColumnCaptionEx(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                            const std::string& ACaption) {
  // An unknown kind or sub-index is ignored; no info is created.
  const int32_t i = FindColumnInfo(AColumnType, ASubIndex, false);
  if (i < 0) return;
  ColumnInfos[Sz(i)].Caption = ACaption;
  UpdateColumns(true, false, false);
}

void TFileListViewState::SetColumnWidth(TFileListViewColumnType AColumnType, int32_t ASubIndex,
                                        int32_t AWidth) {
  const int32_t i = FindColumnInfo(AColumnType, ASubIndex, false);
  if (i < 0) return;
  // The default width changes too, so ResetSettings will not undo this width.
  ColumnInfos[Sz(i)].DefaultWidth = AWidth;
  ColumnInfos[Sz(i)].Width = AWidth;
  UpdateColumns(false, true, false);
}

// ==== List queries

bool TFileListViewState::ContainsPath(const std::string& APath) const {
  // A false answer from MayContain settles the matter; otherwise every item is compared exactly
  // with APath.
  if (!DuplicateFilter.MayContain(APath)) return false;
  return std::any_of(Items.begin(), Items.end(),
                     [&](const TFileListViewItem& AItem) { return AItem.FileName == APath; });
}

int32_t TFileListViewState::ListColumnWidth(int32_t APosition) const {
  // FListColumnWidths mirrors the list control's column widths; a position out of range reads as
  // 0.
  if (APosition < 0 || Sz(APosition) >= FListColumnWidths.size()) return 0;
  return FListColumnWidths[Sz(APosition)];
}

void TFileListViewState::SetListColumnCount(int32_t ACount) {
  // A negative count is treated as 0, and new positions start with width 0.
  FListColumnWidths.resize(Sz(std::max(ACount, 0)), 0);
}

void TFileListViewState::SetListColumnWidth(int32_t APosition, int32_t AWidth) {
  // Positions out of range are ignored, and a negative width is stored as 0.
  if (APosition >= 0 && Sz(APosition) < FListColumnWidths.size())
    FListColumnWidths[Sz(APosition)] = std::max(AWidth, 0);
}
