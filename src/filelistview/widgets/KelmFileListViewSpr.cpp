/*
 * Gives the file list view subclass its interface texts from the shared language table. Column
 * captions are kept as text references (one entry, two entries joined by a blank, or a fixed
 * literal) in a table that is built once and indexed by column kind. SetLanguage resolves those
 * captions against the table loaded last. It does the same for the view's other strings: filter
 * group names, the StrRes dialog strings, cell words, file type group names, status texts and
 * custom menu captions. ColumnCategoryName maps each kind to a category text the same way, and the
 * constructor installs it so the base view calls it for category names.
 */
#include "filelistview/widgets/KelmFileListViewSpr.h"

#include <algorithm>
#include <array>

#include "filelistview/FileListRoutines.h"
#include "texts/KelmLangTexts.h"

namespace {

// A text of the table: one entry, two joined by a blank, or a fixed text the
// same in every language.
struct TTextRef {
  // -1 marks an unused entry; Text() checks Fixed first and then Second, so a reference with Fixed
  // set ignores both numbers.
  int32_t First = -1;
  int32_t Second = -1;
  const char* Fixed = nullptr;

  // Resolved anew on each call, so the same reference yields the text of whichever language is
  // loaded at that moment; a pair such as Two(10, 377) gives the first entry, a blank and the
  // second.
  std::string Text() const {
    if (Fixed) return Fixed;
    if (Second < 0) return LanguageText(First);
    return LanguageText(First) + " " + LanguageText(Second);
  }
};

// constexpr builders for the three forms, so the tables below read as one call per kind.
constexpr TTextRef One(int32_t AEntry) {
  return {AEntry, -1, nullptr};
}
constexpr TTextRef Two(int32_t AFirst, int32_t ASecond) {
  return {AFirst, ASecond, nullptr};
}
constexpr TTextRef Fixed(const char* AText) {
  return {-1, -1, AText};
}

// The caption of every built-in kind (flvColName .. flvColStatus), by kind.
const std::array<TTextRef, flvColStatus + 1>& ColumnCaptionTexts() {
  // Filled once, on the first call, by an immediately invoked lambda. It is sized flvColStatus + 1
  // so a built-in kind's value is its index; kinds above flvColStatus have no slot here. Entries
  // not assigned below keep the default reference, with no entry and no fixed text.
  static const std::array<TTextRef, flvColStatus + 1> texts = [] {
    std::array<TTextRef, flvColStatus + 1> t{};
    t[flvColName] = One(238);
    t[flvColExt] = One(299);
    t[flvColType] = One(239);
    t[flvColSize] = One(242);
    t[flvColDate] = One(114);
    t[flvColPath] = One(245);
    t[flvColFolder] = One(251);
    t[flvColNumbering] = One(670);
    t[flvColFileCountDirect] = Two(10, 377);
    t[flvColFolderCountDirect] = Two(253, 377);
    t[flvColFileCountAll] = One(305);
    t[flvColFolderCountAll] = One(306);
    t[flvColPathLength] = One(307);
    t[flvColFolderLevel] = One(308);
    t[flvColFolderDeepness] = One(309);
    t[flvColVolumeName] = One(312);
    t[flvColDateModified] = One(334);
    t[flvColDateAccessed] = One(335);
    t[flvColDateAttrChanged] = One(340);
    // Chained assignments give several kinds one caption, so the image, video and combined
    // variants share a title and differ only in their category.
    t[flvColTextEncoding] = t[flvColTextEncodingWithBOM] = One(300);
    t[flvColTextBOM] = Fixed("BOM");
    t[flvColTextLineBreakType] = One(130);
    t[flvColTextLineCount] = One(134);
    t[flvColTextCharCount] = One(401);
    t[flvColTextWordCount] = One(406);
    t[flvColTextFirstChars] = One(404);
    t[flvColImageWidth] = t[flvColVideoWidth] = t[flvColCombinedWidth] = One(639);
    t[flvColImageHeight] = t[flvColVideoHeight] = t[flvColCombinedHeight] = One(640);
    t[flvColImageAspectRatio] = t[flvColVideoAspectRatio] = t[flvColCombinedAspectRatio] = One(641);
    t[flvColImageColorDepth] = One(647);
    t[flvColImageColorSpace] = One(648);
    t[flvColImageResHoriz] = One(650);
    t[flvColImageResVert] = One(651);
    t[flvColImageImgCount] = One(652);
    t[flvColAudioArtist] = One(725);
    t[flvColAudioTitle] = t[flvColDocumentTitle] = One(726);
    t[flvColAudioAlbum] = One(727);
    t[flvColAudioTrack] = One(728);
    t[flvColAudioDiscNumber] = One(729);
    t[flvColAudioDuration] = t[flvColVideoDuration] = t[flvColCombinedDuration] = One(730);
    t[flvColAudioYear] = One(485);
    t[flvColAudioGenre] = One(731);
    t[flvColAudioComment] = One(732);
    t[flvColAudioSampleRate] = One(733);
    t[flvColAudioBitRate] = t[flvColVideoBitrate] = One(734);
    t[flvColAudioChannels] = One(735);
    t[flvColVideoFPS] = Fixed("FPS");
    t[flvColDocumentAuthor] = One(741);
    t[flvColDocumentPageCount] = One(633);
    t[flvColAttributeHidden] = One(343);
    t[flvColAttributeLink] = One(576);
    t[flvColCheckSumMD5] = Fixed("MD5");
    t[flvColCheckSumCRC32] = Fixed("CRC32");
    t[flvColCheckSumCRC32B] = Fixed("CRC32B");
    t[flvColCheckSumSHA1] = Fixed("SHA1");
    t[flvColCheckSumSHA2_224] = Fixed("SHA224");
    t[flvColCheckSumSHA2_256] = Fixed("SHA256");
    t[flvColCheckSumSHA2_384] = Fixed("SHA384");
    t[flvColCheckSumSHA2_512] = Fixed("SHA512");
    t[flvColStatus] = One(243);
    return t;
  }();
  return texts;
}

// Pairs a pointer to a string member of TFileListViewStrRes with the language entry that fills it;
// SetLanguage writes through the pointer for each row of kStrResTexts.
struct TStrResText {
  std::string TFileListViewStrRes::*Field;
  int32_t Entry;
};

// The fields of TFileListViewStrRes that follow the language; the others keep
// their texts (StrFilterHint and StrSearchDialogCaption are set apart).
constexpr TStrResText kStrResTexts[] = {
    {&TFileListViewStrRes::StrOk, 191},
    {&TFileListViewStrRes::StrCancel, 199},
    {&TFileListViewStrRes::StrYes, 192},
    {&TFileListViewStrRes::StrNo, 193},
    {&TFileListViewStrRes::StrReset, 124},
    {&TFileListViewStrRes::StrResetToDefault, 125},
    {&TFileListViewStrRes::StrActivateAll, 51},
    {&TFileListViewStrRes::StrDeactivateAll, 52},
    {&TFileListViewStrRes::StrFile, 9},
    {&TFileListViewStrRes::StrFiles, 10},
    {&TFileListViewStrRes::StrFileList, 257},
    {&TFileListViewStrRes::StrFileLists, 258},
    {&TFileListViewStrRes::StrFileType, 240},
    {&TFileListViewStrRes::StrLine, 133},
    {&TFileListViewStrRes::StrLines, 134},
    {&TFileListViewStrRes::StrCharacter, 400},
    {&TFileListViewStrRes::StrCharacters, 401},
    {&TFileListViewStrRes::StrWord, 405},
    {&TFileListViewStrRes::StrWords, 406},
    {&TFileListViewStrRes::StrSearchSubfolders, 278},
    {&TFileListViewStrRes::StrSearchFolder, 519},
    {&TFileListViewStrRes::StrAddFilesFromFolder, 524},
    {&TFileListViewStrRes::StrAddFiles, 517},
    {&TFileListViewStrRes::StrError, 7},
    {&TFileListViewStrRes::StrDirectoryNotFound, 180},
    {&TFileListViewStrRes::StrCurrentFile, 529},
    {&TFileListViewStrRes::StrCurrentFolder, 530},
    {&TFileListViewStrRes::StrSearchedFiles, 531},
    {&TFileListViewStrRes::StrSearchedFolders, 532},
    {&TFileListViewStrRes::StrTargetFile, 272},
    {&TFileListViewStrRes::StrFound, 533},
    {&TFileListViewStrRes::StrLastFound, 534},
    {&TFileListViewStrRes::StrNumber, 373},
    {&TFileListViewStrRes::StrTotal, 371},
    {&TFileListViewStrRes::StrNote, 4},
    {&TFileListViewStrRes::StrFilterMismatch, 354},
    {&TFileListViewStrRes::StrRemoveMismatchQuestion, 355},
    {&TFileListViewStrRes::StrOpen, 223},
    {&TFileListViewStrRes::StrOpenContainingFolder, 279},
    {&TFileListViewStrRes::StrImportFileList, 266},
    {&TFileListViewStrRes::StrExportFileList, 267},
    {&TFileListViewStrRes::StrRemoveAll, 54},
    {&TFileListViewStrRes::StrRemoveSelected, 62},
    {&TFileListViewStrRes::StrRemoveNotSelected, 63},
    {&TFileListViewStrRes::StrRemoveNonexistentFiles, 59},
    {&TFileListViewStrRes::StrRemoveBinaryFiles, 60},
    {&TFileListViewStrRes::StrRemoveFilesWithStatus, 56},
    {&TFileListViewStrRes::StrRemoveFilesWithNotStatus, 57},
    {&TFileListViewStrRes::StrCopyFilesToClipboard, 553},
    {&TFileListViewStrRes::StrCopyFilePathsToClipboard, 554},
    {&TFileListViewStrRes::StrFilter, 92},
    {&TFileListViewStrRes::StrName, 238},
    {&TFileListViewStrRes::StrFileExtension, 302},
    {&TFileListViewStrRes::StrFormat, 299},
    {&TFileListViewStrRes::StrOptions, 26},
    {&TFileListViewStrRes::StrFileProperties, 297},
    {&TFileListViewStrRes::StrListProperties, 330},
    {&TFileListViewStrRes::StrRegularExpression, 110},
    {&TFileListViewStrRes::StrIncludeHidden, 351},
    {&TFileListViewStrRes::StrFilterFoldersOnly, 352},
    {&TFileListViewStrRes::StrFilterSingleFiles, 353},
    {&TFileListViewStrRes::StrAddFilesTitle, 517},
    {&TFileListViewStrRes::StrMatchCase, 107},
    {&TFileListViewStrRes::StrOnlyTextFiles, 572},
    {&TFileListViewStrRes::StrUpdateFileListAfterFilterChange, 97},
    {&TFileListViewStrRes::StrAlways, 196},
    {&TFileListViewStrRes::StrAsk, 198},
    {&TFileListViewStrRes::StrNever, 197},
    {&TFileListViewStrRes::StrSettings, 11},
    {&TFileListViewStrRes::StrUpdate, 34},
    {&TFileListViewStrRes::StrApplication, 71},
    {&TFileListViewStrRes::StrColors, 611},
    {&TFileListViewStrRes::StrColumn, 581},
    {&TFileListViewStrRes::StrColumns, 582},
    {&TFileListViewStrRes::StrCategory, 244},
    {&TFileListViewStrRes::StrDocuments, 584},
    {&TFileListViewStrRes::StrImages, 590},
    {&TFileListViewStrRes::StrCheckSums, 356},
    {&TFileListViewStrRes::StrTextFile, 570},
    {&TFileListViewStrRes::StrTextFiles, 571},
    {&TFileListViewStrRes::StrVideos, 739},
    {&TFileListViewStrRes::StrAudioFiles, 722},
    {&TFileListViewStrRes::StrAllFiles, 591},
    {&TFileListViewStrRes::StrAttributes, 339},
};

// Entry 7 "Error", " - ", then the entry without its full stops.
std::string ErrorStatusText(int32_t AEntry) {
  std::string detail = LanguageText(AEntry);
  // Erase-remove drops every full stop, not just a trailing one: a text "a.b." becomes "ab".
  detail.erase(std::remove(detail.begin(), detail.end(), '.'), detail.end());
  return LanguageText(7) + " - " + detail;
}

}  // namespace

TFileListViewSpr::TFileListViewSpr(QWidget* AParent) : TFileListView(AParent) {
  // From here on the base view gets its category names from ColumnCategoryName, which reads the
  // loaded table at each call.
  ColumnCategoryNameFunc = ColumnCategoryName;
}

void TFileListViewSpr::SetLanguage() {
  // Without a loaded table there is nothing to resolve; returning keeps every current text and
  // leaves ColumnUpdatesSuspended untouched.
  if (LanguageTexts.empty()) return;
  // One caption update at the end instead of one per column.
  ColumnUpdatesSuspended = true;

  const auto& captions = ColumnCaptionTexts();
  // Covers each built-in kind once; the header caption and the ColumnKindCaptions entry get the
  // same resolved string, so column lists and headers agree.
  for (int32_t k = flvColName; k <= flvColStatus; ++k) {
    const std::string caption = captions[static_cast<size_t>(k)].Text();
    SetColumnCaption(static_cast<TFileListViewColumnType>(k), caption);
    ColumnKindCaptions[static_cast<size_t>(k)].Caption = caption;
  }

  // Group names of the extension filter, set directly on the view's filter object.
  TFileExtensionFilterObj& ext = FileExtensionFilter;
  ext.StrAllFiles = LanguageText(591);
  ext.StrFonts = LanguageText(595);
  ext.StrImages = LanguageText(590);
  ext.StrVideos = LanguageText(739);
  ext.StrAudioFiles = LanguageText(722);
  ext.StrTextFiles = LanguageText(571);
  ext.StrDocuments = LanguageText(584);
  ext.StrArchives = LanguageText(588);
  ext.StrOthers = LanguageText(666);
  ext.StrFiles = LanguageText(10);

  // Each pair names a member and an entry, so one loop fills every language-bound field; fields
  // not listed in kStrResTexts keep their texts.
  for (const TStrResText& t : kStrResTexts) StrRes.*t.Field = LanguageText(t.Entry);
  // The hint is two entries on two lines; the search dialog caption is emptied rather than filled
  // from the table.
  StrRes.StrFilterHint = LanguageText(94) + "\n" + LanguageText(96);
  StrRes.StrSearchDialogCaption.clear();
  // The cells' own words.
  DisplayOptions.StrYes = StrRes.StrYes;
  // Copied after the loop over kStrResTexts so the cells use the words just loaded, not those of
  // the previous language.
  DisplayOptions.StrNo = StrRes.StrNo;
  DisplayOptions.StrColors = StrRes.StrColors;

  // Singular and plural group names for each of the FileListFileTypeCount file type groups, taken
  // from the file list routines.
  for (int32_t g = 0; g < FileListFileTypeCount; ++g) {
    StrRes.FileTypeNames[static_cast<size_t>(g)] = GetFileTypeGroupName(g);
    StrRes.FileTypeNamesPlural[static_cast<size_t>(g)] = GetFileTypeGroupNamePlural(g);
  }

  // Eleven status texts in a fixed order: five plain entries, then six built by ErrorStatusText.
  StatusTexts = {LanguageText(235),    LanguageText(334),    LanguageText(566),
                 LanguageText(538),    LanguageText(7),      ErrorStatusText(158),
                 ErrorStatusText(151), ErrorStatusText(162), ErrorStatusText(153),
                 ErrorStatusText(154), ErrorStatusText(155)};

  // The program's own menu entries keep their captions unless they name an entry.
  for (TFileListViewPopUpCustomItemRec& item : PopUpCustomItems)
    if (item.TextID > 0) item.Caption = LanguageText(item.TextID);

  // Updates resume only after every caption is in place, so UpdateColumns applies them in one
  // pass; the pop-up captions are refreshed after PopUpCustomItems has its new texts.
  ColumnUpdatesSuspended = false;
  UpdateColumns(true, false, false);
  UpdatePopUpMenuCaptions();
}

// Chooses a text reference by kind, testing single kinds and inclusive enumeration ranges in
// order; the first match wins, and a kind matching none keeps entry 237. The range tests rely on
// each group's kinds being consecutive enumerators, so inserting a kind moves it into whichever
// range surrounds it. Example: flvColSize matches the second test and gives entry 296, while a
// text-file kind gives Two(570, 329), two entries joined by a blank.
std::string ColumnCategoryName(TFileListViewColumnType AColumnType) {
  const int32_t k = AColumnType;
  // Inclusive on both ends, comparing the kind's integer value.
  auto in = [k](TFileListViewColumnType AFirst, TFileListViewColumnType ALast) {
    return k >= AFirst && k <= ALast;
  };
  TTextRef text = One(237);
  if (k == flvColName || k == flvColExt || k == flvColPath || k == flvColPathLength)
    text = One(292);
  else if (k == flvColType || k == flvColSize)
    text = One(296);
  else if (k == flvColDate || in(flvColDateModified, flvColDateAttrChanged))
    text = One(295);
  else if (k == flvColFolder || in(flvColFileCountDirect, flvColFolderCountAll) ||
           in(flvColFolderLevel, flvColFolderDeepness))
    text = One(251);
  else if (k == flvColNumbering)
    text = One(14);
  else if (k == flvColVolumeName)
    text = One(311);
  else if (in(flvColTextEncoding, flvColTextFirstChars))
    text = Two(570, 329);
  else if (in(flvColImageWidth, flvColImageImgCount))
    text = Two(589, 329);
  else if (in(flvColAudioArtist, flvColAudioChannels))
    text = Two(723, 329);
  else if (in(flvColVideoWidth, flvColVideoBitrate))
    text = Two(738, 329);
  else if (in(flvColDocumentAuthor, flvColDocumentPageCount))
    text = Two(583, 329);
  else if (in(flvColAttributeHidden, flvColAttributeLink))
    text = One(337);
  else if (in(flvColCheckSumMD5, flvColCheckSumSHA2_512))
    text = One(357);
  else if (k == flvColStatus)
    text = One(243);
  else if (in(flvColCustomStr, flvColCustomDynamicContent))
    text = One(654);
  // Before the first load the table is empty: every category is then empty,
  // a compound one included.
  if (LanguageTexts.empty()) return {};
  // Resolved only now, so the category always follows the table loaded at the time of the call.
  return text.Text();
}
