// Choices whose items carry IDs: the ID combo box, the ID combo box whose
// prefix items are completed in an edit, the line-break and CSV-parameter
// choices built on it, and the file-format choice. Callers fill them once and
// then work only with IDs; a value set in code raises no event, only user
// choices do.
#pragma once

#include <QComboBox>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

class QLineEdit;
class QVBoxLayout;

// ---- ID combo box ----

struct TIDComboBoxItem {
  int32_t TextNumber = -1;  // LanguageTexts entry of the caption; -1: literal caption
  std::string StrId;
  int32_t IntId = 0;
  std::string Caption;
  std::string SortText;
};
using TIDComboBoxItems = std::vector<TIDComboBoxItem>;

class TIDComboBox;
using TIDComboBoxChangeNotification =
    std::function<void(QObject* Sender, const std::string& AElementStrID, int32_t AElementIntID)>;

class TIDComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TIDComboBox(QWidget* AParent = nullptr);

  TIDComboBoxChangeNotification OnSelectionChange;
  std::function<void(TIDComboBox* Sender)> OnChange;

  int32_t AddItem(const std::string& ACaption, const std::string& AStrId, int32_t AIntId);
  // The shown text stays empty until the owner applies the language.
  int32_t AddItemByTextID(int32_t ATextNumber, const std::string& AStrId, int32_t AIntId);
  int32_t GetItemTextID(int32_t AIndex) const;
  std::string GetItemCaption(int32_t AIndex) const;
  int32_t GetItemIntId(int32_t AIndex) const;
  void SetItemStrIdAndText(int32_t AIndex, const std::string& AText);
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void BeginUpdate();
  void EndUpdate();
  void ClearItems();
  // Removing another item keeps the selection silently; removing the selected
  // one selects the item now at its place (or the new last) and raises the
  // change events, or leaves nothing selected without an event.
  bool DeleteItem(int32_t AIndex);
  bool DeleteItemByIDs(const std::string& AStrId, int32_t AIntId);
  int32_t IndexOfIntId(int32_t AId) const;
  int32_t IndexOfStrId(const std::string& AId) const;
  int32_t IndexOfIds(int32_t AIntId, const std::string& AStrId) const;

  int32_t SelectedIntId() const { return FSelectedIntId; }
  std::string SelectedStrId() const { return FSelectedStrId; }
  void SetSelectedIntId(int32_t AId);
  void SetSelectedStrId(const std::string& AId);
  int32_t SelectFirstItem();

  bool AllowEditing() const { return isEditable(); }
  void SetAllowEditing(bool AValue);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool AValue);
  void SortItems();

 protected:
  // The user's choice: takes the IDs of the current item and raises
  // OnSelectionChange, then OnChange. Nothing while no item is current.
  virtual void Change();

 private:
  int32_t AddItemRec(int32_t ATextNumber, const std::string& ACaption, const std::string& AStrId,
                     int32_t AIntId);
  void SelectIndexSilently(int32_t AIndex);
  void ResetSelection();
  void UserActivated(int AIndex);

  TIDComboBoxItems FItems;
  int32_t FSelectedIntId = -1;
  std::string FSelectedStrId = NoValueMarker;
  bool FSorted = false;
  int FLastIndex = -1;  // the current index as last chosen or set, to tell a real change
};

// ---- ID combo box with edit ----

struct TIDComboBoxWithEditItem {
  int32_t TextNumber = -1;
  std::string StrId;
  int32_t IntId = 0;
  std::string Caption;
  std::string SortText;
  bool HasEdit = false;
  std::string EditText;  // what was last typed for this item
};
using TIDComboBoxWithEditItems = std::vector<TIDComboBoxWithEditItem>;

class TIDComboBoxWithEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TIDComboBoxWithEdit(QWidget* AParent = nullptr);

  bool CaseSensitiveStrIds = false;
  std::function<void(TIDComboBoxWithEdit* Sender)> OnChange;

  int32_t AddItem(const std::string& ACaption, const std::string& AStrId, int32_t AIntId,
                  bool AHasEdit);
  void ClearItems();
  void BeginUpdate();
  void EndUpdate();
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  int32_t IndexOfIntId(int32_t AId) const;
  // An item with an edit matches a text that begins with its string ID.
  int32_t IndexOfStrId(const std::string& AText) const;
  int32_t IndexOfIds(int32_t AIntId, const std::string& AText) const;

  int32_t SelectedIntId() const { return FSelectedIntId; }
  std::string SelectedStrId() const { return FSelectedStrId; }
  // Shows the edit exactly for an item with one, holding that item's text.
  void SetSelectedIntId(int32_t AId);
  void SetSelectedStrId(const std::string& AText);
  int32_t SelectFirstItem();

  bool Sorted() const { return FSorted; }
  void SetSorted(bool AValue);
  int32_t ControlSpacing() const { return FControlSpacing; }
  void SetControlSpacing(int32_t AValue);

  QComboBox* List() const { return FList; }
  QLineEdit* Edit() const { return FEdit; }
  // Fills again (choices that fill themselves) and keeps the list position;
  // the IDs stay as the fill leaves them.
  void RefreshItems();

 protected:
  virtual void Fill() {}

 private:
  int32_t FindStrId(const std::string& AText, const int32_t* AIntId) const;
  void HandleSelection(bool AFromEdit);
  void SelectIndexSilently(int32_t AIndex);
  void ShowEdit(bool AVisible);
  void SortItems();

  TIDComboBoxWithEditItems FItems;
  int32_t FSelectedIntId = -1;
  std::string FSelectedStrId = NoValueMarker;
  bool FSorted = false;
  int32_t FControlSpacing = 5;
  int FLastIndex = -1;
  QVBoxLayout* FLayout;
  QComboBox* FList;
  QLineEdit* FEdit;
};

// ---- Advanced line-break and CSV-parameter choices ----

// Show flags in field order; the setters refill on a change.
#define QUENDEL_SHOW_FLAG(Name, Index)        \
  bool Name() const { return FShow[Index]; }  \
  void Set##Name(bool AValue) { SetShowFlag(Index, AValue); }

class TAdvancedLineBreakComboBox : public TIDComboBoxWithEdit {
  Q_OBJECT

 public:
  explicit TAdvancedLineBreakComboBox(QWidget* AParent = nullptr);

  // (kind, long form): the caption, or empty for the list's own.
  std::function<std::string(int32_t AKind, bool ALong)> CaptionFunction;

  QUENDEL_SHOW_FLAG(ShowItemAutoDetect, 0)
  QUENDEL_SHOW_FLAG(ShowItemKeep, 1)
  QUENDEL_SHOW_FLAG(ShowItemSystem, 2)
  QUENDEL_SHOW_FLAG(ShowItemsStandard, 3)
  QUENDEL_SHOW_FLAG(ShowItemsExtended, 4)
  QUENDEL_SHOW_FLAG(ShowItemTab, 5)
  QUENDEL_SHOW_FLAG(ShowItemCustomStr, 6)
  QUENDEL_SHOW_FLAG(ShowItemCustomStrs, 7)
  QUENDEL_SHOW_FLAG(ShowItemCustomCP, 8)
  QUENDEL_SHOW_FLAG(ShowItemCustomCPs, 9)
  QUENDEL_SHOW_FLAG(ShowItemFixedLineLength, 10)
  QUENDEL_SHOW_FLAG(ShowItemNoChar, 11)

  void SetShowItems(bool AAutoDetect, bool AKeep, bool ASystem, bool AStandard, bool AExtended,
                    bool ATab, bool ACustomStr, bool ACustomStrs, bool ACustomCP, bool ACustomCPs,
                    bool AFixedLineLength, bool ANoChar);

 private:
  void SetShowFlag(int AIndex, bool AValue);
  void Fill() override;
  std::array<bool, 12> FShow{false, false, false, true, true, false,
                             false, false, false, false, false, false};
};

class TCSVParamComboBox : public TIDComboBoxWithEdit {
  Q_OBJECT

 public:
  explicit TCSVParamComboBox(QWidget* AParent = nullptr);

  std::function<std::string(int32_t AParam)> CaptionFunction;

  QUENDEL_SHOW_FLAG(ShowItemAutoDetect, 0)
  QUENDEL_SHOW_FLAG(ShowItemKeep, 1)
  QUENDEL_SHOW_FLAG(ShowItemFieldSeparatorSystem, 2)
  QUENDEL_SHOW_FLAG(ShowItemsFieldSeparators, 3)
  QUENDEL_SHOW_FLAG(ShowItemsQuotes, 4)
  QUENDEL_SHOW_FLAG(ShowItemCustomStr, 5)
  QUENDEL_SHOW_FLAG(ShowItemCustomStrs, 6)
  QUENDEL_SHOW_FLAG(ShowItemCustomCP, 7)
  QUENDEL_SHOW_FLAG(ShowItemCustomCPs, 8)
  QUENDEL_SHOW_FLAG(ShowItemFixedLength, 9)
  QUENDEL_SHOW_FLAG(ShowItemNoChar, 10)

  void SetShowItems(bool AAutoDetect, bool AKeep, bool ASystem, bool ASeparators, bool AQuotes,
                    bool ACustomStr, bool ACustomStrs, bool ACustomCP, bool ACustomCPs,
                    bool AFixedLength, bool ANoChar);

 private:
  void SetShowFlag(int AIndex, bool AValue);
  void Fill() override;
  std::array<bool, 11> FShow{false, false, false, true, false, false,
                             false, false, false, false, false};
};

#undef QUENDEL_SHOW_FLAG

// ---- File-format choice ----

enum TFileFormatComboBoxProfile {
  ffpCustom,
  ffpImgDefFromFile,
  ffpImgDefNew,
  ffpImgAllFromFile,
  ffpImgAllNew,
  ffpTextDefFromFile,
  ffpTextDefNew
};

class TFileFormatComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TFileFormatComboBox(QWidget* AParent = nullptr);

  // Raised by the user's choices and typing only.
  std::function<void(TFileFormatComboBox* Sender)> OnChange;

  TFileFormatComboBoxProfile Profile() const { return FProfile; }
  void SetProfile(TFileFormatComboBoxProfile AValue);
  // 0 to 6; fills also when unchanged. Other numbers do nothing.
  void SetProfileAsInt(int32_t AValue);
  // The shown text before " - ", trimmed.
  std::string Extension() const;
  // "tif" finds the TIF item, not TIFF: the whole item or the text and a blank.
  void SetExtension(const std::string& AValue);
  // Fills again, then adapts "Image" for German, Spanish and French.
  void SetLanguage(int32_t ALanguage);
  void ReplaceInItems(const std::string& AOld, const std::string& ANew);

 private:
  void Fill();
  void SetEditableStyle(bool AEditable);

  TFileFormatComboBoxProfile FProfile = ffpCustom;
};
