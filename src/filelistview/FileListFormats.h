// The texts the file list's cells show for stored numbers, dates and codes: one pure
// function per conversion, steered by the view's display options. Numbers use the
// program's separators (SetNumberSeparators); dates the locale record in the options.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "filelistview/KelmFileListViewTypes.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmDateFormat.h"

// The view's display options with the defaults its constructor sets: its published
// size and date properties, the display fields of its ExportFormatInfo, the three texts
// of its text record used here, and the locale's date words (fetched once per model, not
// per cell).
struct TFileListDisplayOptions {
  TSizeType FileSizeType = sizeTypeBestUnit;
  int32_t FileSizeDecimalPlaces = 3;
  bool FileSizeIncludeUnit = true;
  // The view derives its default from the system's date and time formats.
  std::string DateFormat;

  int32_t FolderColumnLevel = -1;
  bool TextEncodingWithBOM = false;
  int32_t FirstCharsCount = 60;
  int32_t ImageAspectRatioMode = 0;
  bool ColorDepthWithUnit = false;
  int32_t ColorDepthMode = 0;
  bool ResolutionHorizWithUnit = false;
  int32_t ResolutionHorizMode = 0;
  bool ResolutionVertWithUnit = false;
  int32_t ResolutionVertMode = 0;
  bool SampleRateWithUnit = true;
  bool AudioBitRateWithUnit = true;
  bool TrackNumberOnly = false;
  std::string AudioDurationFormat = "H:Mm:ss";
  int32_t VideoAspectRatioMode = 0;
  std::string VideoDurationFormat = "H:Mm:ss";
  bool VideoBitRateWithUnit = false;
  int32_t CombinedAspectRatioMode = 0;
  std::string CombinedDurationFormat = "H:Mm:ss";

  std::string StrYes = "Yes";
  std::string StrNo = "No";
  std::string StrColors = "Colors";

  TDateTimeFormatSettings DateSettings;
};

// The size in FileSizeType's unit (the best unit by powers of 1024 for BestUnit), with
// thousands separators, FileSizeDecimalPlaces decimals above bytes and the unit word
// when FileSizeIncludeUnit; empty for a FileSizeType outside 0 to 5.
std::string FileListSizeText(int64_t ASize, const TFileListDisplayOptions& AOptions);

// A date-time value (day count) written with DateFormat; the empty text for 0, the
// value of a date not known (not read yet, or the read failed).
std::string FileListDateText(double ADateTime, const TFileListDisplayOptions& AOptions);

// Dates written with DateFormat that together take the widest text the format gives: a
// date column is as wide as the widest of them.
TStrArray FileListDateSamples(const TFileListDisplayOptions& AOptions);

// AText with each control character (0x00 to 0x1F, DEL) as its visible picture, U+2400 +
// code and U+2421: a name with a line feed would give its row two lines and, in row 0, every
// row the height of two. The Unicode line and paragraph separators show as U+2424.
std::string FileListVisibleControls(std::string_view AText);

// A custom number column's value by its format type. flvFormatShowOption shows the drop-down
// item the low 32 bits name, else those bits as a number; flvFormatFileDate reads the whole
// 64-bit value as seconds since 1970 (FormatFileDateDefault).
std::string FileListCustomIntText(int64_t AValue, TFileListViewFormatType AFormat,
                                  const TStrArray& ADropDownItems,
                                  const TFileListDisplayOptions& AOptions);

// Piece FolderColumnLevel of the folder of the path (GetPathPart).
std::string FileListFolderText(const std::string& AFileName,
                               const TFileListDisplayOptions& AOptions);

// The code page's upper-case charset name with hyphens ("UTF-8", "WIN-1252"), followed by
// " BOM" when AWithBOMMarker and the file starts with a byte-order mark.
std::string FileListEncodingText(int32_t ACodePage, bool AHasBOM, bool AWithBOMMarker);

// StrYes or StrNo.
std::string FileListYesNoText(bool AValue, const TFileListDisplayOptions& AOptions);

// The keyword of a line-break kind, upper-cased ("CRLF", "LF"); "UNKNOWN" for other numbers.
std::string FileListLineBreakText(uint32_t AKind);

// The opening of a text: whitespace runs compacted to one blank, trimmed, cut to
// ACount UTF-8 characters, trimmed again.
std::string FileListFirstCharsText(std::string_view AText, int32_t ACount);

// A colour depth by ColorDepthMode: 0 the bits ("24 bit" with the unit), 1 the number of
// colours 2^bits ("16777216 Colors" with the unit; 0 below 0 bits, and the empty text
// from 1024 bits on, beyond what a double holds), 2 a name or the bits; else empty.
std::string FileListColorDepthText(int32_t ABits, const TFileListDisplayOptions& AOptions);

// A resolution by AMode: 0 as stored (with its unit " dpi" or " dpc"), 1 in dots per inch,
// 2 in dots per centimetre, 3 and 4 the printed size of APixels in inches or centimetres
// with two decimals; a single blank for a resolution of 0, the empty text for other
// modes. AUnit is the stored TResolutionUnit ordinal.
std::string FileListResolutionText(int32_t APixels, int32_t AResolution, int32_t AUnit,
                                   int32_t AMode, bool AWithUnit);

// The aspect ratio of width and height in AMode, width first, ":" between.
std::string FileListAspectRatioText(int32_t AWidth, int32_t AHeight, int32_t AMode);

// A duration in seconds by a FormatDuration pattern ("H:Mm:ss" drops hours below one hour).
std::string FileListDurationText(double ASeconds, const std::string& APattern);

// "Mono", "Stereo", "MultiChannel", "Unknown" for the channel ordinals 0 to 3, else empty.
std::string FileListChannelsText(int32_t AChannels);

// The track text, or with TrackNumberOnly its first run of digits.
std::string FileListTrackText(const std::string& ATrack, const TFileListDisplayOptions& AOptions);

// Frames per second in the pattern "#.##": at most two decimals (halves to even), no
// trailing zeros, no "0" before the separator; the empty text for 0 and for a rate that is
// not finite.
std::string FileListFPSText(double AFramesPerSecond);
