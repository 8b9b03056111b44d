/*
 * Turns file-name extensions into file types and dialog filter groups through two hash maps, and
 * turns file types into keywords and captions by indexing a fixed table. Each map is built once,
 * on first use, from the blank-separated rows of a fixed table. Both lookups upper-case the
 * extension in ASCII only and fall back to the last type or group when the extension is not
 * listed. The dialog helpers build "caption (patterns)|patterns" texts from extension lists,
 * lower-casing each extension.
 */
#include "foundation/KelmFileExtensions.h"

#include <string_view>
#include <unordered_map>

namespace {

// One row per file type, indexed by the type's number, so the array must keep the order from 0
// ("folder") to 13 ("other"). FileTypeToStr, StrToFileType and FileTypeToCaption index it directly
// after checking that range.
struct TypeInfo {
  const char* Keyword;
  const char* Caption;
  const char* CaptionPlural;
};

constexpr TypeInfo kTypes[] = {
    {"folder", "Folder", "Folders"},
    {"text", "Text", "Text Files"},
    {"image", "Image", "Images"},
    {"audio", "Audio", "Audio Files"},
    {"video", "Video", "Videos"},
    {"document", "Document", "Documents"},
    {"spreadsheet", "Spreadsheet", "Spreadsheets"},
    {"website", "Website", "Websites"},
    {"font", "Font", "Fonts"},
    {"executable", "Executable", "Executables"},
    {"archive", "Archive", "Archives"},
    {"playlist", "Playlist", "Playlists"},
    {"sourcecode", "Source Code", "Source Codes"},
    {"other", "Other", "Others"},
};

// Gives every extension of one blank-separated list the same value: a file type in kFileTypeRows,
// a filter group in kFilterGroupRows.
struct ExtRow {
  int32_t Value;
  std::string_view Extensions;  // separated by blanks
};

// No row has type 0 or 13. A folder is never derived from an extension, and 13 is Lookup's
// fallback, so ExtensionToFileType never answers 0.
constexpr ExtRow kFileTypeRows[] = {
    {1, "TXT"},
    {2,
     "AVIF BMP CUR DIB GIF HEIC HEIF ICNS ICO J2C J2K JFIF JIF JNG JP2 JPC JPE JPEG JPF JPG JPG2 "
     "JPM JPX JXL MNG PAM PBM PDD PGM PNG PNM PPM PSD SVG TGA TIF TIFF WEBP XBM XCF XPM"},
    {3,
     "AAC AC3 AIFF AMR APE AU BWF DFF DSD DSF DTS FLAC M4A M4B MID MKA MP2 MP3 OGA OGG OPUS RA "
     "SND SPEEX SPX VOC WAV WAVE WMA WV"},
    {4,
     "3G2 3GP 3GPP ASF AVI DIVX F4V FLV M2TS M4V MKV MOV MP4 MP4V MPEG MPG OGV QT RM RMVB RV TS "
     "VOB WEBM WMV"},
    {5, "AZW3 DOC DOCX EPUB ODP ODT PDF PPT PPTX RTF"},
    {6, "CSV ODS XLS XLSM XLSX"},
    {7, "HTM HTML"},
    {8, "AFM DFONT FNT FON FOT MMM OTF PFA PFB PFM TTC TTF WOFF"},
    {9, "APK APP BAT CMD COMMAND DLL EXE JAR SH VBS"},
    {10, "7Z ACE ARC CAB DEB DMG GZ ISO LHA LZH RAR RPM TAR ZIP"},
    {11, "ASX EMP M3U M3U8 PLS WPL XSPF"},
    {12, "C CPP CS DPR GO JAVA JS LFM LPI LPR PAS PHP PHP4 PHP5 PL PY R RB SWIFT"},
};

// Group 5 holds the web pages that GetDialogFilter folds into the other-files item. Group 7 has no
// row because it is the fallback.
constexpr ExtRow kFilterGroupRows[] = {
    {0, "TXT"},
    {1, "BMP GIF ICNS ICO JPEG JPG PNG PSD SVG TIF TIFF"},
    {2, "FLAC M4A MP3 OGA OGG RA WAV WMA"},
    {3, "3GP AVI DIVX FLV MKV MOV MP4 MPEG OGV RM RMVB RV WEBM WMV"},
    {4, "DOC DOCX ODT RTF"},
    {5, "HTM HTML"},
    {6, "AFM DFONT FNT FON FOT MMM OTF PFA PFB PFM TTC TTF"},
};

using ExtMap = std::unordered_map<std::string, int32_t>;

// emplace keeps the first value of an extension that is listed twice, so an earlier row wins over
// a later one.
template <size_t N>
ExtMap BuildMap(const ExtRow (&rows)[N]) {
  ExtMap map;
  for (const ExtRow& row : rows) {
    TStrArray extensions;
    SplitText(extensions, " ", row.Extensions);
    for (std::string& ext : extensions) map.emplace(std::move(ext), row.Value);
  }
  return map;
}

int32_t Lookup(const ExtMap& map, const std::string& ext, int32_t fallback) {
  // Full Unicode upper-casing would turn e.g. a dotless "ı" into "I" and so
  // make non-ASCII extensions hit ASCII table rows.
  auto it = map.find(ASCIIUpperCase(ext));
  // An empty extension, or one that keeps its dot such as ".txt", finds no key and gets the
  // fallback.
  return it == map.end() ? fallback : it->second;
}

}  // namespace

int32_t ExtensionToFileType(const std::string& AExt) {
  // Built on the first call, since a static local is initialised once and thread-safely; after
  // that the map is only read.
  static const ExtMap map = BuildMap(kFileTypeRows);
  return Lookup(map, AExt, FileTypeOther);
}

std::string FileTypeToStr(int32_t AType) {
  if (AType < 0 || AType > FileTypeOther) return {};
  return kTypes[AType].Keyword;
}

int32_t StrToFileType(const std::string& AKeyword) {
  for (int32_t i = 0; i <= FileTypeOther; ++i)
    if (AKeyword == kTypes[i].Keyword) return i;
  return -1;
}

TIntArray StrToFileTypeList(const std::string& AText, char ASeparator) {
  TIntArray result;
  if (AText.empty()) return result;
  TStrArray pieces;
  // "image, video ,x" cut at ',' gives [2, 4]: each piece is trimmed, and the unknown "x" is
  // dropped.
  SplitText(pieces, std::string(1, ASeparator), AText);
  for (const std::string& piece : pieces) {
    const int32_t type = StrToFileType(Trim(piece));
    if (type >= 0) result.push_back(type);
  }
  return result;
}

std::string FileTypeToCaption(int32_t AType, bool APlural) {
  if (AType < 0 || AType > FileTypeOther) return {};
  return APlural ? kTypes[AType].CaptionPlural : kTypes[AType].Caption;
}

int32_t GetExtensionFilterGroup(const std::string& AExt) {
  static const ExtMap map = BuildMap(kFilterGroupRows);
  return Lookup(map, AExt, FilterGroupOther);
}

void GroupExtensionsByFilterGroup(TFileExtensionFileTypeRecArr& AGroups,
                                  const TStrArray& AExtensions) {
  AGroups.clear();
  for (const std::string& ext : AExtensions) {
    const int32_t group = GetExtensionFilterGroup(ext);
    // A linear search over the records built so far. Group values run from 0 to 7, so there are
    // never more than 8 records.
    TFileExtensionFileTypeRec* rec = nullptr;
    for (TFileExtensionFileTypeRec& r : AGroups)
      if (r.FilterGroup == group) rec = &r;
    if (!rec) {
      AGroups.push_back({group, {}});
      // The pointer is taken after push_back, so the vector's reallocation cannot leave it
      // dangling.
      rec = &AGroups.back();
    }
    rec->Extensions.push_back(ext);
  }
}

std::string BuildDialogFilterItem(const std::string& ACaption, const TStrArray& AExtensions) {
  // For caption "Images" and ["PNG", "Jpg"] the result is "Images (*.png;*.jpg)|*.png;*.jpg". The
  // part before the bar is the text shown, and the part after it is the patterns applied.
  if (AExtensions.empty()) return ACaption + " (*.*)|*.*";
  std::string patterns;
  for (size_t i = 0; i < AExtensions.size(); ++i) {
    if (i > 0) patterns += ';';
    patterns += "*." + ASCIILowerCase(AExtensions[i]);
  }
  return ACaption + " (" + patterns + ")|" + patterns;
}

std::string BuildDialogFilterForExtension(const std::string& ACaption, const std::string& AExt) {
  const std::string ext = ASCIILowerCase(AExt);
  return ACaption + " (*." + ext + ")|*." + ext;
}
