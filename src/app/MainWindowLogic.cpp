/*
 * Pure helpers behind the main window that keep no state beyond one function-local static table.
 * Word lookup and tick-based selection both index the static table of output formats. A flat list
 * of entry selections is scanned in groups of AVariantCount per font. Integer arithmetic converts
 * the splitter position between pixels and ten-thousandths of the client width.
 */
#include "app/MainWindowLogic.h"

#include <algorithm>
#include <cmath>

const std::vector<TOutputFormat>& OutputFormats() {
  static const std::vector<TOutputFormat> formats = {
      {1, "print", "rb_print"}, {10, "bmp", "rb_bmp"},   {11, "jpg", "rb_jpg"},
      {12, "png", "rb_png"},    {20, "rtf", "rb_rtf"},   {23, "html", "rb_html"},
      {22, "docx", "rb_docx"},  {21, "odt", "rb_odt"},
  };
  return formats;
}

const TOutputFormat* OutputFormatFromWord(const std::string& AWord) {
  // The word must first equal one of these literals, and only then is the table searched, so a
  // word missing from this list gives nullptr even if the table holds it.
  for (const char* word : {"rtf", "print", "png", "odt", "jpg", "html", "docx", "bmp"}) {
    if (AWord != word) continue;
    for (const TOutputFormat& format : OutputFormats())
      if (AWord == format.Word) return &format;
  }
  return nullptr;
}

int32_t SelectedFormatCode(const std::vector<bool>& ATicked) {
  int32_t code = OutputFormatPrint;
  const std::vector<TOutputFormat>& formats = OutputFormats();
  // The loop stops at the shorter of the two lists, so extra ticks are ignored and missing ones
  // count as unticked; a later tick overwrites an earlier one.
  for (size_t i = 0; i < formats.size() && i < ATicked.size(); ++i)
    if (ATicked[i]) code = formats[i].Code;
  return code;
}

TIntArray FontPositionsToRemove(const std::vector<bool>& AEntrySelected, int32_t AVariantCount,
                                bool ANotSelected) {
  TIntArray positions;
  if (AVariantCount <= 0) return positions;
  const size_t n = static_cast<size_t>(AVariantCount);
  // Entries that do not fill a whole group are ignored: 7 entries with 3 variants give 2 fonts.
  const size_t fonts = AEntrySelected.size() / n;
  // The post-decrement test lets font reach 0 without unsigned wrap-around and yields positions in
  // descending order.
  for (size_t font = fonts; font-- > 0;) {
    bool anySelected = false;
    for (size_t k = font * n; k < font * n + n; ++k) anySelected = anySelected || AEntrySelected[k];
    // With ANotSelected false, fonts with a selected entry are pushed; with true, fonts with none.
    if (anySelected != ANotSelected) positions.push_back(static_cast<int32_t>(font));
  }
  return positions;
}

int32_t SplitterRatio(int32_t ALeft, int32_t AClientWidth) {
  if (AClientWidth <= 0) return 0;
  // The 64-bit product cannot overflow: left 500 in width 1200 gives 5000000 / 1200 = 4166.
  return static_cast<int32_t>(static_cast<int64_t>(ALeft) * 10000 / AClientWidth);
}

int32_t SplitterLeftForRatio(int32_t AClientWidth, int32_t ARatio, int32_t AMinLeftWidth,
                             int32_t AMinRightWidth) {
  // Width 1200 at ratio 4166 gives 4999; with minimums 100 and 200 the result is then held between
  // 115 and 960.
  int64_t left = static_cast<int64_t>(AClientWidth) * ARatio / 10000;
  left = std::max<int64_t>(left, AMinLeftWidth + 15);
  left = std::min<int64_t>(left, static_cast<int64_t>(AClientWidth) - AMinRightWidth - 40);
  return static_cast<int32_t>(left);
}

TSubtitleFont SubtitleFontFor(const std::string& AFamily, double APointSize) {
  // The negated comparison also rejects NaN, which fails every ordered comparison.
  if (AFamily.empty() || !(APointSize > 0) || !std::isfinite(APointSize)) return {"Arial", 10};
  // Clamping before rounding keeps the conversion to int32_t in range.
  return {AFamily, static_cast<int32_t>(std::nearbyint(std::min(APointSize, 10000.0)))};
}
