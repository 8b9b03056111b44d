/*
 * Turns the values the file list stores (sizes, day-count dates, codes, custom integers, image and
 * media figures) into the texts its cells show. Each function takes the value and, where it needs
 * them, the display options, and returns a new string without changing any shared state. Kinds and
 * modes outside the handled ranges give the empty text, and a date of 0, a resolution of 0 and a
 * rate of 0 each have a fixed text of their own.
 */
#include "filelistview/FileListFormats.h"

#include <chrono>
#include <cmath>

#include "fileinfo/KelmAudioInfo.h"
#include "fileinfo/KelmTextInfo.h"
#include "foundation/KelmTextFiles.h"

std::string FileListSizeText(int64_t ASize, const TFileListDisplayOptions& AOptions) {
  // Only sizeTypeBestUnit to sizeTypeTB reach FormatSize; any other value cast into the type
  // yields the empty text.
  if (AOptions.FileSizeType < sizeTypeBestUnit || AOptions.FileSizeType > sizeTypeTB) return {};
  return FormatSize(ASize, AOptions.FileSizeType, AOptions.FileSizeDecimalPlaces,
                    AOptions.FileSizeIncludeUnit, true);
}

std::string FileListDateText(double ADateTime, const TFileListDisplayOptions& AOptions) {
  // Day 0 is no file's date: the reader has not come yet, or found none.
  if (ADateTime == 0) return {};
  return FormatDateTimePattern(ADateTime, AOptions.DateFormat, AOptions.DateSettings);
}

TStrArray FileListDateSamples(const TFileListDisplayOptions& AOptions) {
  using namespace std::chrono;
  // Day 0 of the day-count dates used here, so the difference below is the sample date's day
  // number.
  constexpr sys_days kEpoch = 1899y / December / 30;
  TStrArray samples;
  // Every month (its names, and with the 28th most weekdays), before noon and after.
  for (unsigned month = 1; month <= 12; ++month)
    for (const int hour : {10, 22}) {
      const double day = (sys_days(2088y / std::chrono::month{month} / 28) - kEpoch).count();
      // The fraction adds the time of day: for hour 10 it is (36000 + 3480 + 58) / 86400 = 39538 /
      // 86400, about 0.4576, that is 10:58:58; hour 22 gives 22:58:58.
      samples.push_back(FileListDateText(day + (hour * 3600 + 58 * 60 + 58) / 86400.0, AOptions));
    }
  return samples;
}

std::string FileListVisibleControls(std::string_view AText) {
  std::string text;
  size_t copied = 0;  // AText before this is in text already
  // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so control bytes are found one
  // byte at a time and only the two three-byte separators need a look ahead.
  for (size_t i = 0; i < AText.size(); ++i) {
    const auto c = static_cast<unsigned char>(AText[i]);
    char32_t picture = 0;
    size_t width = 1;
    if (c < 0x20) {
      picture = char32_t{0x2400} + c;  // the control pictures
    } else if (c == 0x7F) {
      picture = 0x2421;
    } else if (c == 0xE2 && (AText.substr(i, 3) == "\xE2\x80\xA8" ||
                             AText.substr(i, 3) == "\xE2\x80\xA9")) {
      // U+2028 and U+2029 break a cell's text into lines as a line feed does.
      picture = 0x2424;  // the symbol for newline
      width = 3;
    } else {
      continue;
    }
    // The plain run since the last replacement goes first, then the picture: for "a\nb" this
    // appends "a" and U+240A, sets copied to 2, and "b" is added after the loop.
    text.append(AText.substr(copied, i - copied));
    AppendUTF8Char(text, picture);
    // Skips the rest of a three-byte separator so its bytes are not scanned again.
    i += width - 1;
    copied = i + 1;
  }
  // Most names hold none: they are copied once, as they are.
  if (copied == 0) return std::string(AText);
  text.append(AText.substr(copied));
  return text;
}

std::string FileListCustomIntText(int64_t AValue, TFileListViewFormatType AFormat,
                                  const TStrArray& ADropDownItems,
                                  const TFileListDisplayOptions& AOptions) {
  switch (AFormat) {
    case flvFormatShowOption: {
      // Only the low 32 bits count, read as signed: 0x100000002 gives 2, and 0xFFFFFFFF gives -1,
      // which is shown as a number since no item has a negative index.
      const auto low = static_cast<int32_t>(static_cast<uint32_t>(AValue));
      if (low >= 0 && static_cast<size_t>(low) < ADropDownItems.size())
        return ADropDownItems[static_cast<size_t>(low)];
      return std::to_string(low);
    }
    case flvFormatSecToHMS:
      return SecondsToHMS(AValue, ":");
    case flvFormatSecToMSorHMS:
      return SecondsToShortHMS(AValue, ":");
    case flvFormatBytesToBestUnit:
      return FormatSize(AValue, AOptions.FileSizeType, AOptions.FileSizeDecimalPlaces,
                        AOptions.FileSizeIncludeUnit, true);
    case flvFormatFileDate:
      // All 64 bits: the low 32 alone would put dates after January 2038 wrong.
      return FormatFileDateDefault(AValue);
    case flvFormatLeadingZeros2:
    case flvFormatLeadingZeros3:
    case flvFormatLeadingZeros4:
      // The width passed to PadLeft is 2 plus the kind's distance from flvFormatLeadingZeros2.
      return PadLeft(std::to_string(AValue), "0", AFormat - flvFormatLeadingZeros2 + 2);
    case flvFormatPercentFromInt:
      return std::to_string(AValue) + " %";
    default:
      return std::to_string(AValue);
  }
}

std::string FileListFolderText(const std::string& AFileName,
                               const TFileListDisplayOptions& AOptions) {
  return GetPathPart(AFileName, AOptions.FolderColumnLevel);
}

std::string FileListEncodingText(int32_t ACodePage, bool AHasBOM, bool AWithBOMMarker) {
  // The BOM marker is asked for only when the option is on and the file has a BOM.
  return CodePageToIsoStringWithBOM(ACodePage, AWithBOMMarker && AHasBOM, true, true);
}

std::string FileListYesNoText(bool AValue, const TFileListDisplayOptions& AOptions) {
  return AValue ? AOptions.StrYes : AOptions.StrNo;
}

std::string FileListLineBreakText(uint32_t AKind) {
  return ASCIIUpperCase(TextInfoLineBreakToISOStr(AKind));
}

std::string FileListFirstCharsText(std::string_view AText, int32_t ACount) {
  // Compacting first makes a run of blanks or line breaks count as a single character of ACount.
  const std::string text = Trim(CompactWhitespace(AText));
  size_t end = 0;
  // end moves by UTF8CharLength, so the cut falls between characters, not inside one; a text
  // shorter than ACount characters is kept whole.
  for (int32_t n = 0; n < ACount && end < text.size(); ++n) end += UTF8CharLength(text, end);
  // Trimmed again because the cut can end just after a blank.
  return Trim(std::string_view(text).substr(0, end));
}

std::string FileListColorDepthText(int32_t ABits, const TFileListDisplayOptions& AOptions) {
  const std::string bits = std::to_string(ABits) + " bit";
  switch (AOptions.ColorDepthMode) {
    case 0:
      return AOptions.ColorDepthWithUnit ? bits : std::to_string(ABits);
    case 1: {
      // The digits of the double: 2^bits is exact in it up to 1023 bits, and no power is
      // ever converted to an integer type (a depth comes from an untrusted file).
      const std::string colors = FormatFixed(std::ldexp(1.0, ABits), 0, false);
      // An empty text, the power being beyond a double, is returned without the unit word.
      if (colors.empty() || !AOptions.ColorDepthWithUnit) return colors;
      return colors + " " + AOptions.StrColors;
    }
    case 2:
      switch (ABits) {
        case 1:
          return "Monochrom";
        case 15:
        case 16:
          return "High Color";
        case 24:
          return "True Color";
        case 30:
        case 32:
        case 36:
        case 42:
        case 48:
          return "Deep Color";
        default:
          return bits;
      }
    default:
      return {};
  }
}

std::string FileListResolutionText(int32_t APixels, int32_t AResolution, int32_t AUnit,
                                   int32_t AMode, bool AWithUnit) {
  // Checked before the mode, so every mode, known or not, gives the blank for a resolution of 0.
  if (AResolution == 0) return " ";
  constexpr double kCmPerInch = 2.54;
  const auto whole = [](double AValue) {
    // Converted resolutions are rounded to whole numbers: 118 dpc times 2.54 is 299.72, shown as
    // 300.
    return std::to_string(static_cast<int64_t>(std::nearbyint(AValue)));
  };
  const auto printed = [&](double AFactor) {
    // A printed size needs positive pixels and resolution; otherwise it is "0", and the division
    // below never sees a zero.
    if (APixels <= 0 || AResolution <= 0) return std::string("0");
    return FormatFixed(static_cast<double>(APixels) / AResolution * AFactor, 2, false);
  };
  const auto unit = [&](const char* AWord) { return AWithUnit ? std::string(AWord) : ""; };
  switch (AMode) {
    case 0:
      return std::to_string(AResolution) + unit(AUnit == resolutionUnitInch         ? " dpi"
                                                : AUnit == resolutionUnitCentimeter ? " dpc"
                                                                                    : "");
    case 1:
      return (AUnit == resolutionUnitCentimeter ? whole(AResolution * kCmPerInch)
                                                : std::to_string(AResolution)) +
             unit(" dpi");
    case 2:
      // 300 dpi divided by 2.54 is 118.11, shown as 118.
      return (AUnit == resolutionUnitInch ? whole(AResolution / kCmPerInch)
                                          : std::to_string(AResolution)) +
             unit(" dpc");
    case 3:
      // Pixels over resolution is the size in the stored unit, scaled to inches when that unit is
      // the centimetre: 3000 px at 118 dpc is 25.42 cm, times 1/2.54 gives "10.01".
      return printed(AUnit == resolutionUnitCentimeter ? 1 / kCmPerInch : 1.0) + unit(" in");
    case 4:
      // 3000 px at 300 dpi is 10 in, times 2.54 gives "25.40".
      return printed(AUnit == resolutionUnitInch ? kCmPerInch : 1.0) + unit(" cm");
    default:
      return {};
  }
}

std::string FileListAspectRatioText(int32_t AWidth, int32_t AHeight, int32_t AMode) {
  return FormatAspectRatio(AWidth, AHeight, AMode, false, ":");
}

std::string FileListDurationText(double ASeconds, const std::string& APattern) {
  return FormatDuration(ASeconds, APattern);
}

std::string FileListChannelsText(int32_t AChannels) {
  // Ordinals outside aicMono to aicUnknown are refused before the cast into the enumeration.
  if (AChannels < aicMono || AChannels > aicUnknown) return {};
  return AudioChannelsToStr(static_cast<TAudioInfoChannels>(AChannels));
}

std::string FileListTrackText(const std::string& ATrack, const TFileListDisplayOptions& AOptions) {
  return AOptions.TrackNumberOnly ? FirstDigitRun(ATrack) : ATrack;
}

std::string FileListFPSText(double AFramesPerSecond) {
  std::string text = FormatFixed(AFramesPerSecond, 2, false);
  if (text.empty()) return text;
  const std::string& sep = DecimalSeparator();
  const size_t dot = text.rfind(sep);
  // Zeros are stripped only behind a separator, and the loop halts at the separator at the latest,
  // so 29.970 gives "29.97", and 25 gives "25." and then "25".
  if (dot != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.size() == dot + sep.size()) text.resize(dot);
  }
  // "#" writes no digit for a zero integer part ("0.5" is ".5", "0" nothing at all).
  const bool negative = !text.empty() && text[0] == '-';
  const size_t digits = negative ? 1 : 0;
  // After the stripping a zero rate is just "0" or "-0", which yields the empty text.
  if (text.compare(digits, std::string::npos, "0") == 0) return {};
  // "0.5" loses its leading zero and becomes ".5"; "-0.5" becomes "-.5".
  if (text.compare(digits, 1 + sep.size(), "0" + sep) == 0) text.erase(digits, 1);
  return text;
}
