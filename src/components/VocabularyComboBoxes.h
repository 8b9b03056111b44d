// Drop-down lists of one fixed vocabulary each (alignments, size units, font
// styles, a range of numbers) and the code-page and line-break lists. Each
// keeps its value as a number and as the word settings files store. Setting a
// value by code raises nothing; a user's pick raises OnSelectionChange (where
// the list has it), then OnChange.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KelmBasic.h"
#include "foundation/KelmTypes.h"

// The shared part: items that carry numbers, filled and selected silently.
class TValueComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TValueComboBox(QWidget* AParent);

  // Index of the first item carrying AValue, -1 when none does.
  int32_t IndexOfValue(int32_t AValue) const;
  int32_t ItemValue(int32_t AIndex) const;
  const std::vector<int32_t>& ItemValues() const { return FValues; }

  std::function<void(TValueComboBox* Sender)> OnChange;

 protected:
  // Replaces the items without a signal and selects ASelectIndex (-1: none).
  void FillItems(const std::vector<std::pair<std::string, int32_t>>& AItems, int32_t ASelectIndex);
  void SelectSilently(int32_t AIndex);
  void SetItemCaption(int32_t AIndex, const std::string& ACaption);
  // A pick by the user: the class takes the value, then raises its events.
  virtual void UserChange(int32_t AIndex) = 0;
  void RaiseChange() {
    if (OnChange) OnChange(this);
  }

  std::vector<int32_t> FValues;
};

// Three items whose captions can be set one by one (stored) or all at once
// (shown only).
class TThreeCaptionComboBox : public TValueComboBox {
  Q_OBJECT

 public:
  TThreeCaptionComboBox(QWidget* AParent, std::string AFirst, std::string ASecond,
                        std::string AThird);
  void SetCaptions(const std::string& AFirst, const std::string& ASecond,
                   const std::string& AThird);

 protected:
  void SetCaption(int32_t AIndex, const std::string& AValue);
  std::string FCaptions[3];
};

// Left, right and center (stored 0, 1, 2).
class TAlignmentComboBox : public TThreeCaptionComboBox {
  Q_OBJECT

 public:
  explicit TAlignmentComboBox(QWidget* AParent = nullptr);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValue);
  std::string AlignmentAsText() const { return AlignmentToText(FAlignment); }
  // Exactly "left", "right" or "center"; any other text changes nothing.
  void SetAlignmentAsText(const std::string& AValue);
  const std::string& StrAlignLeft() const { return FCaptions[0]; }
  const std::string& StrAlignRight() const { return FCaptions[1]; }
  const std::string& StrAlignCenter() const { return FCaptions[2]; }
  void SetStrAlignLeft(const std::string& AValue) { SetCaption(0, AValue); }
  void SetStrAlignRight(const std::string& AValue) { SetCaption(1, AValue); }
  void SetStrAlignCenter(const std::string& AValue) { SetCaption(2, AValue); }

  std::function<void(TAlignmentComboBox* Sender, TAlignment AAlignment)> OnSelectionChange;

 protected:
  void UserChange(int32_t AIndex) override;

 private:
  TAlignment FAlignment = taLeftJustify;
};

// Top, bottom and center in that list order; stored top 0, center 1, bottom 2.
class TAlignmentVerticalComboBox : public TThreeCaptionComboBox {
  Q_OBJECT

 public:
  explicit TAlignmentVerticalComboBox(QWidget* AParent = nullptr);

  TAlignmentVertical Alignment() const { return FAlignment; }
  void SetAlignment(TAlignmentVertical AValue);
  std::string AlignmentAsText() const { return AlignmentVerticalToText(FAlignment); }
  void SetAlignmentAsText(const std::string& AValue);
  const std::string& StrAlignTop() const { return FCaptions[0]; }
  const std::string& StrAlignBottom() const { return FCaptions[1]; }
  const std::string& StrAlignCenter() const { return FCaptions[2]; }
  void SetStrAlignTop(const std::string& AValue) { SetCaption(0, AValue); }
  void SetStrAlignBottom(const std::string& AValue) { SetCaption(1, AValue); }
  void SetStrAlignCenter(const std::string& AValue) { SetCaption(2, AValue); }

  std::function<void(TAlignmentVerticalComboBox* Sender, TAlignmentVertical AVerticalAlignment)>
      OnSelectionChange;

 protected:
  void UserChange(int32_t AIndex) override;

 private:
  TAlignmentVertical FAlignment = tavTop;
};

// A stored number back to an alignment: 0 top, 1 center, 2 bottom, else top.
TAlignmentVertical AlignmentVerticalToItemIndex(int32_t AValue);

class TSizeTypeComboBox : public TValueComboBox {
  Q_OBJECT

 public:
  explicit TSizeTypeComboBox(QWidget* AParent = nullptr);

  TSizeType SizeType() const { return FSizeType; }
  // Stores the value; one outside the six selects nothing.
  void SetSizeType(TSizeType AValue);
  std::string SizeTypeAsString() const { return SizeTypeToStr(FSizeType); }
  void SetSizeTypeAsString(const std::string& AValue);
  const std::string& StrBestUnit() const { return FStrBestUnit; }
  void SetStrBestUnit(const std::string& AValue);

  std::function<void(TSizeTypeComboBox* Sender, TSizeType ASizeType)> OnSelectionChange;

 protected:
  void UserChange(int32_t AIndex) override;

 private:
  TSizeType FSizeType = sizeTypeBestUnit;
  std::string FStrBestUnit = "Best Unit";
};

class TFontStyleComboBox : public TValueComboBox {
  Q_OBJECT

 public:
  explicit TFontStyleComboBox(QWidget* AParent = nullptr);

  TFontStyleType FontStyleType() const { return FFontStyleType; }
  void SetFontStyleType(TFontStyleType AValue);
  // Index of the style; setting a number other than 1 to 3 gives regular.
  int32_t FontStyleTypeAsInt() const { return int32_t(FFontStyleType); }
  void SetFontStyleTypeAsInt(int32_t AValue);
  std::string FontStyleTypeAsString() const { return FontStyleTypeToStr(FFontStyleType); }
  void SetFontStyleTypeAsString(const std::string& AValue);

 protected:
  void UserChange(int32_t AIndex) override;

 private:
  TFontStyleType FFontStyleType = fstRegular;
};

// The font-style list with captions in the interface language.
class TFontStyleComboBoxSpr : public TFontStyleComboBox {
  Q_OBJECT

 public:
  using TFontStyleComboBox::TFontStyleComboBox;
  void SetLanguage();
};

// The numbers ValueMin, ValueMin + ValueInterval, ... up to ValueMax.
class TNumberComboBox : public TValueComboBox {
  Q_OBJECT

 public:
  // Longer ranges are cut: the list is for picking, not for scrolling through.
  static constexpr int32_t MaxItems = 10000;

  explicit TNumberComboBox(QWidget* AParent = nullptr);

  int32_t Value() const { return FValue; }
  // A different number that has an item selects it; any other changes nothing.
  void SetValue(int32_t AValue);
  std::string ValueAsString() const { return std::to_string(FValue); }
  void SetValueAsString(const std::string& AValue);
  int32_t ValueMin() const { return FValueMin; }
  void SetValueMin(int32_t AValue);
  int32_t ValueMax() const { return FValueMax; }
  void SetValueMax(int32_t AValue);
  int32_t ValueInterval() const { return FValueInterval; }
  // An interval below 1 is refused: the fill would never end.
  void SetValueInterval(int32_t AValue);
  bool AllowEditing() const { return FAllowEditing; }
  void SetAllowEditing(bool AValue);

 protected:
  void UserChange(int32_t AIndex) override;

 private:
  void Fill();
  void TakeShownText();

  int32_t FValue = 0;
  int32_t FValueInterval = 1;
  int32_t FValueMax = 10;
  int32_t FValueMin = 0;
  bool FAllowEditing = false;
};

using TCaptionFunction = std::function<std::string(int32_t AValue, bool ALong)>;

// Special entries first (when switched on), then the regular values; the fill
// selects the current value among the regular ones only.
class TSpecialEntriesComboBox : public TValueComboBox {
  Q_OBJECT

 public:
  using TValueComboBox::TValueComboBox;
  TCaptionFunction CaptionFunction;
  // Fills again and keeps the selected position (after a caption change).
  void RefreshItems();

 protected:
  void FillWith(const std::vector<int32_t>& ASpecial, const std::vector<int32_t>& ARegular,
                int32_t ACurrent, bool AShortenWindows);
  virtual void Fill() = 0;
};

class TCodePageComboBox : public TSpecialEntriesComboBox {
  Q_OBJECT

 public:
  explicit TCodePageComboBox(QWidget* AParent = nullptr);

  int32_t CodePage() const { return FCodePage; }
  void SetCodePage(int32_t AValue);
  std::string CodePageAsStrId() const;
  std::string CodePageAsIsoString() const;
  std::string CodePageAsString() const;
  // The three text setters read any form StrToCodePage knows.
  void SetCodePageAsText(const std::string& AValue);
  bool ShowItemAutoDetect() const { return FShowItemAutoDetect; }
  void SetShowItemAutoDetect(bool AValue);
  bool ShowItemKeep() const { return FShowItemKeep; }
  void SetShowItemKeep(bool AValue);
  void SetShowItems(bool AAutoDetect, bool AKeep);

  std::function<void(TCodePageComboBox* Sender, int32_t ACodePage)> OnSelectionChange;

 protected:
  void UserChange(int32_t AIndex) override;
  void Fill() override;

 private:
  int32_t FCodePage = 65001;
  bool FShowItemAutoDetect = false;
  bool FShowItemKeep = false;
};

class TLineBreakComboBox : public TSpecialEntriesComboBox {
  Q_OBJECT

 public:
  explicit TLineBreakComboBox(QWidget* AParent = nullptr);

  int32_t LineBreak() const { return FLineBreak; }
  void SetLineBreak(int32_t AValue);
  std::string LineBreakAsIsoString() const;
  std::string LineBreakAsString() const;
  // Stores the kind the text names (3, system, when unknown) without moving the selection.
  void SetLineBreakAsText(const std::string& AValue);
  bool ShowItemAutoDetect() const { return FShow[0]; }
  void SetShowItemAutoDetect(bool AValue) { SetShow(0, AValue); }
  bool ShowItemKeep() const { return FShow[1]; }
  void SetShowItemKeep(bool AValue) { SetShow(1, AValue); }
  bool ShowItemSystem() const { return FShow[2]; }
  void SetShowItemSystem(bool AValue) { SetShow(2, AValue); }
  bool ShowExtendedItems() const { return FShow[3]; }
  void SetShowExtendedItems(bool AValue) { SetShow(3, AValue); }
  void SetShowItems(bool AAutoDetect, bool AKeep, bool ASystem, bool AExtended);

  std::function<void(TLineBreakComboBox* Sender, int32_t ALineBreak)> OnSelectionChange;

 protected:
  void UserChange(int32_t AIndex) override;
  void Fill() override;

 private:
  void SetShow(int32_t AIndex, bool AValue);
  int32_t FLineBreak = 1310;
  bool FShow[4] = {false, false, false, true};
};
