// What the image export works out apart from any drawing: the rows of its
// settings tab, the files a run gives and their names, the width of the
// pictures, where a block of entries starts on a picture of a fixed height,
// and the size a picture grows to after its fifth entry. The drawing side
// selects fonts and measures text through TImageMeasure.
#pragma once

#include <cstdint>
#include <string>

#include "app/OutputDocuments.h"
#include "foundation/ColorTextUtils.h"

// The rows of the image export tab, fallbacks filled in.
struct TImageRows {
  int32_t Maximum = 40;  // entries a picture
  bool SeveralFilesHint = true;
  int32_t FontSize = 16;
  int32_t FontSpacing = 0;  // pixels below a header
  TColor FontColor = 0x000000;
  int32_t FontAlignment = 0;
  int32_t TextSize = 12;
  int32_t TextSpacing = 10;  // pixels below a footer, but the last of a picture
  TColor TextColor = 0x808080;
  int32_t TextAlignment = 0;
  std::string TextFont = "Arial";
  TColor Background = 0xFFFFFF;
  int32_t FixedWidth = 0;  // below 1: found from the text
  int32_t FixedHeight = 0;
  int32_t VerticalAlignment = 0;  // with a fixed height: 0 top, 1 centred, else bottom
  int32_t MarginTop = 20;
  int32_t MarginRight = 20;
  int32_t MarginBottom = 20;
  int32_t MarginLeft = 20;
};

// The pictures a run of ACount entries gives at AMaximum (at least 1) each.
int32_t ImageFileCount(int32_t ACount, int32_t AMaximum);
// The file of picture AFileNumber (from 1): ABase, the number when the run
// gives more than one picture, AExtension.
std::string ImageFileName(const std::string& ABase, int32_t AFileNumber, int32_t ACount,
                          int32_t AMaximum, const std::string& AExtension);

// How the pictures get their width: from the row; measured over every line
// before drawing, when a part is not left-aligned and so needs the width to
// align in; or grown with the text and trimmed at the end.
enum class TImageWidthMode { Fixed, Measured, Automatic };
TImageWidthMode ImageWidthMode(const TImageRows& ARows);

// The fonts of the picture being drawn, as the layout needs them.
class TImageMeasure {
 public:
  virtual ~TImageMeasure() = default;
  // The header font of AEntry, with its bold and italic when AStyled; with
  // AHeader false the footer font.
  virtual void SelectFont(const TOutputEntry& AEntry, bool AHeader, bool AStyled) = 0;
  virtual int64_t TextWidth(const std::string& ALine) = 0;
  virtual int64_t TextHeight() = 0;
};

// The measured width: the widest line of either part of the ACount entries
// (headers measured without their style), at least 100, and both side
// margins; bounded to 32 bits, so that a width too large is reported, not
// wrapped.
int32_t MeasuredImageWidth(const TImageRows& ARows, const TOutputParts& AParts, int32_t ACount,
                           const TOutputEntrySource& AEntries, TImageMeasure& AMeasure);
// The top of the block of the ABlockCount entries from AFirst on a picture of
// the fixed height: every line of both parts and the spacing between entries,
// centred within the margins as lines are (alignment 1) or against the bottom
// margin (any other code but 0).
int32_t ImageBlockTop(const TImageRows& ARows, const TOutputParts& AParts, int32_t AFirst,
                      int32_t ABlockCount, const TOutputEntrySource& AEntries,
                      TImageMeasure& AMeasure);

// After the fifth entry of the first picture an automatic height grows once
// to the expected height of a full picture: the height of the five without
// margins times AMaximum / 5 and a tenth more, within 0 and AMaxSide.
int32_t ExpectedImageHeight(int32_t AHeight, const TImageRows& ARows, int64_t AMaxSide);
// An automatic width grows by a tenth at the same time.
int32_t GrownImageWidth(int32_t AWidth);
