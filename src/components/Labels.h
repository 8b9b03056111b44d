// Painted labels: the multi label (left, centre and right captions on one line,
// each shortened by its own rule) and the column label (lines of tab-separated
// cells in columns, with optional bold and colour codes). The rules are plain
// functions over a width function; the widgets measure and draw.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "foundation/ColorTextUtils.h"
#include "foundation/KelmBasic.h"

// ---- multi label ----

enum TMultiLabelWordWrapType : int32_t {
  mwtNone,
  mwtDotsRight,
  mwtMinimizeFileName,
  mwtDotsRightAndHideOthers
};

// A file path no wider than AMaxWidth where possible: the folders after the
// first piece are dropped from the front and replaced by "..." while the file
// name stays ("/.../places/folder.png"); the shortest such form when none fits.
std::string MiniMizeName(const std::string& APath, int32_t AMaxWidth, const TTextWidthFunc& AWidth);

// The room for a side caption: W div 2 - width(centre) div 2 - 10 when the
// centre caption is not blank, else W - width(other) - 10.
int32_t MultiLabelRoom(int32_t AWidth, const std::string& ACenter, const std::string& AOther,
                       const TTextWidthFunc& ATextWidth);

// A side caption shortened to ARoom by its rule; "..." when the room is below 11.
std::string ShortenMultiLabelCaption(const std::string& AText, TMultiLabelWordWrapType ARule,
                                     int32_t ARoom, const TTextWidthFunc& ATextWidth);

struct TMultiLabelText {
  std::string Text;  // empty: nothing is drawn
  int32_t X = 0;
};

// What a multi label of AWidth pixels draws: the caption at the left edge, the
// one at the right edge and the centred one. Right to left swaps the sides,
// each caption keeping its rule.
struct TMultiLabelLayout {
  TMultiLabelText LeftEdge, RightEdge, Center;
};
TMultiLabelLayout LayoutMultiLabel(int32_t AWidth, const std::string& ALeft,
                                   TMultiLabelWordWrapType ALeftRule, const std::string& ACenter,
                                   const std::string& ARight, TMultiLabelWordWrapType ARightRule,
                                   bool ARightToLeft, const TTextWidthFunc& ATextWidth);

// ---- column label ----

// Lines at LF, cells at tab; a cell starting with "#CLS#" loses the marker and
// gets its spanning flag. An empty caption has no lines.
void SplitColumnLabelCaption(const std::string& ACaption, TStrArray2D& ACells,
                             TBooleanArray2D& ASpanning);

// Right edges of the automatic columns: each column as wide as its widest
// cell without spanning flag plus 20, summed from the left.
TIntArray ColumnLabelEdges(const TStrArray2D& ACells, const TBooleanArray2D& ASpanning,
                           const TTextWidthFunc& ATextWidth);

// Left edge of cell AColumn: 0 for the first, AFixedColumnWidth x AColumn with
// a fixed width above 0, else the right edge of the column before it.
int32_t ColumnLabelCellX(int32_t AColumn, int32_t AFixedColumnWidth, const TIntArray& AEdges);

// A cell as drawn with formatting on: a leading "\" code part up to the first
// blank ("b" bold, "cRRGGBB" colour, pieces cut at "\") and the text after it.
struct TColumnLabelCell {
  std::string Text;
  bool Bold = false;
  TColor Color = 0;  // black unless a code sets it
};
TColumnLabelCell ParseColumnLabelCell(const std::string& ACell);

// ---- widgets ----

// A painted control whose height follows its content while AutoSize is on.
class TAutoHeightControl : public QWidget {
  Q_OBJECT

 public:
  explicit TAutoHeightControl(QWidget* AParent = nullptr);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);

  // No preferred width: the control takes the width it is given.
  QSize sizeHint() const override { return QSize(0, PreferredHeight()); }
  QSize minimumSizeHint() const override { return QSize(0, PreferredHeight()); }

 protected:
  virtual int32_t PreferredHeight() const = 0;
  // A new preferred height: layouts ask again, and a control outside a layout
  // takes it at once.
  void Remeasure();
  void changeEvent(QEvent* AEvent) override;

 private:
  bool FAutoSize = false;
};

class TMultiLabel : public TAutoHeightControl {
  Q_OBJECT

 public:
  explicit TMultiLabel(QWidget* AParent = nullptr);

  const std::string& CaptionLeft() const { return FCaptionLeft; }
  void SetCaptionLeft(const std::string& AValue);
  const std::string& CaptionCenter() const { return FCaptionCenter; }
  void SetCaptionCenter(const std::string& AValue);
  const std::string& CaptionRight() const { return FCaptionRight; }
  void SetCaptionRight(const std::string& AValue);

  TMultiLabelWordWrapType WordWrapLeft() const { return FWordWrapLeft; }
  void SetWordWrapLeft(TMultiLabelWordWrapType AValue);
  // Kept, never applied: the centred caption is not shortened.
  TMultiLabelWordWrapType WordWrapCenter() const { return FWordWrapCenter; }
  void SetWordWrapCenter(TMultiLabelWordWrapType AValue);
  TMultiLabelWordWrapType WordWrapRight() const { return FWordWrapRight; }
  void SetWordWrapRight(TMultiLabelWordWrapType AValue);

  // What the next painting draws at the current width and direction.
  TMultiLabelLayout Layout() const;

 protected:
  int32_t PreferredHeight() const override;
  void paintEvent(QPaintEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  void SetText(std::string& AField, const std::string& AValue);
  void SetRule(TMultiLabelWordWrapType& AField, TMultiLabelWordWrapType AValue);

  std::string FCaptionCenter = "Center";
  std::string FCaptionLeft = "Left";
  std::string FCaptionRight = "Right";
  TMultiLabelWordWrapType FWordWrapCenter = mwtNone;
  TMultiLabelWordWrapType FWordWrapLeft = mwtNone;
  TMultiLabelWordWrapType FWordWrapRight = mwtNone;
};

class TColumnLabel : public TAutoHeightControl {
  Q_OBJECT

 public:
  explicit TColumnLabel(QWidget* AParent = nullptr);

  const std::string& Caption() const { return FCaption; }
  // Always splits anew, also an unchanged text.
  void SetCaption(const std::string& AValue);
  int32_t FixedColumnWidth() const { return FFixedColumnWidth; }
  // A negative width counts as 0 (automatic columns).
  void SetFixedColumnWidth(int32_t AValue);
  bool FormattingEnabled() const { return FFormattingEnabled; }
  void SetFormattingEnabled(bool AValue);

  const TStrArray2D& Cells() const { return FCells; }
  const TBooleanArray2D& Spanning() const { return FSpanning; }

 protected:
  int32_t PreferredHeight() const override;
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  std::string FCaption;
  TStrArray2D FCells;
  TBooleanArray2D FSpanning;
  int32_t FFixedColumnWidth = 0;
  bool FFormattingEnabled = false;
};
