// A vertical list of font samples: each item draws a sample text in its own
// font and an optional subtitle below it. Items differ in height, so the list
// scrolls by item (TopIndex) and measures each item when it first draws it.
#pragma once

#include <QAbstractScrollArea>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ColorTextUtils.h"

// A font-style set: bit 0 bold, bit 1 italic (the catalogue's StyleCode).
using TFontStyles = uint32_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;

class TFontListBox;

using TFontListBoxOnDataProc =
    std::function<void(TFontListBox* Sender, std::string& AFontName, std::string& ATextFont,
                       std::string& ATextSubTitle, TFontStyles& AFontStyles, int32_t AIndex)>;
using TFontListBoxSelectItemProc =
    std::function<void(TFontListBox* Sender, const std::string& AFontName)>;
using TFontListBoxKeyDownProc = std::function<void(TFontListBox* Sender, QKeyEvent* AEvent)>;

struct TFontListBoxItemInfoRec {
  bool Selected = false;
  int32_t Height = 0;    // 0: not measured yet
  std::string FontName;  // empty until the data handler gave it
};
using TFontListBoxItemInfoRecArr = std::vector<TFontListBoxItemInfoRec>;

class TFontListBox : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TFontListBox(QWidget* AParent = nullptr);

  int32_t Count() const { return FCount; }
  void SetCount(int32_t AValue);
  bool OwnerData() const { return FOwnerData; }
  void SetOwnerData(bool AValue) { FOwnerData = AValue; }
  bool ShowFont() const { return FShowFont; }
  void SetShowFont(bool AValue);
  bool ShowSubTitle() const { return FShowSubTitle; }
  void SetShowSubTitle(bool AValue);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor AValue);
  int32_t FontSize() const { return FFontSize; }
  void SetFontSize(int32_t AValue);
  const std::string& SubTitleFont() const { return FSubTitleFont; }
  void SetSubTitleFont(const std::string& AValue);
  TColor SubTitleFontColor() const { return FSubTitleFontColor; }
  void SetSubTitleFontColor(TColor AValue);
  int32_t SubTitleFontSize() const { return FSubTitleFontSize; }
  void SetSubTitleFontSize(int32_t AValue);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor AValue);
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor AValue);
  TColor SelectionColor() const { return FSelectionColor; }
  int32_t SpacingBetweenItems() const { return FSpacingBetweenItems; }
  void SetSpacingBetweenItems(int32_t AValue);
  int32_t SpacingInItems() const { return FSpacingInItems; }
  void SetSpacingInItems(int32_t AValue);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool AValue) { FMultiSelect = AValue; }
  int32_t ItemIndex() const { return FItemIndex; }
  const std::string& InitialFontName() const { return FInitialFontName; }

  TFontListBoxOnDataProc OnData;
  TFontListBoxSelectItemProc OnSelectFont;
  TFontListBoxKeyDownProc OnKeyDown;  // after the list's own key handling

  int32_t TopIndex() const { return FTopIndex; }
  int32_t FittingCount() const { return FFittingCount; }
  int32_t PageStep() const;
  const TFontListBoxItemInfoRecArr& Items() const { return FItems; }
  bool Selected(int32_t AIndex) const;

  void DeselectAll();
  void SelectAll();
  void SelectIndex(int32_t AIndex, bool AClear);
  void MoveSelection(bool AClear, bool AUp);
  void ScrollIntoView(int32_t AIndex);
  int32_t ItemAtY(int32_t AY) const;
  void NotifySelectFont();
  // Forgets every item's height, font name and selection, whatever the count:
  // for owners whose items changed while their number stayed. The scroll
  // position stays where the items still reach.
  void ResetItems();

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  void ClearItemCache();
  void ResetItemHeights();
  void UpdateScrollBar();
  void UpdateSelectionColor();
  void ScrollBarChanged(int AValue);
  int32_t GetTextX(int32_t ALineWidth, int32_t AWidth) const;
  void Repaint();

  int32_t FCount = 0;
  bool FOwnerData = false;
  bool FShowFont = true;
  bool FShowSubTitle = false;
  TColor FFontColor = 0;
  int32_t FFontSize = 0;
  std::string FSubTitleFont;
  TColor FSubTitleFontColor = 0x808080;
  int32_t FSubTitleFontSize = 0;
  TColor FBackgroundColor = 0xFFFFFF;
  TColor FHighlightColor = 0xFFEBD7;
  TColor FSelectionColor = 0xFFEBD7;
  int32_t FSpacingBetweenItems = 8;
  int32_t FSpacingInItems = 4;
  bool FMultiSelect = false;
  int32_t FItemIndex = -1;
  std::string FInitialFontName;
  TFontListBoxItemInfoRecArr FItems;
  int32_t FTopIndex = 0;
  int32_t FFittingCount = 0;
  int32_t FSubTitleBlockHeight = 0;
  int32_t FWheelRest = 0;   // wheel delta short of a whole notch
  bool FWheelZoom = false;  // whether that rest was gathered with Ctrl held
};
