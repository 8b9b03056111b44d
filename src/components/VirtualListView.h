// The owner-data report list: rows live in VirtualItems, the view only knows
// how many lines to show and asks back for each cell's text when it paints.
// Row, column, format and stored-row logic sits in TVirtualListRows (no
// widget needed); TVirtualListView puts it on a QTreeView.
#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QTreeView>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/ListCellEditor.h"
#include "foundation/ColorTextUtils.h"
#include "foundation/KelmArrayObjects.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmTypes.h"

enum TVirtualListViewColumnType : int32_t {
  vlvColNone,
  vlvColCustomStr,
  vlvColCustomInt,
  vlvColCustomStrDynamic
};

enum TVirtualListViewFormatType : int32_t {
  vlvFormatDefault,
  vlvFormatShowOption,
  vlvFormatSecToHMS,
  vlvFormatSecToMSorHMS,
  vlvFormatBytesToBestUnit,
  vlvFormatFileDate,
  vlvFormat100To1Percent,
  vlvFormatLeadingZeros2,
  vlvFormatLeadingZeros3,
  vlvFormatLeadingZeros4
};

enum TVirtualListViewEditType : int32_t {
  vlvEditNone,
  vlvEditText,
  vlvEditDropDown,
  vlvEditDropDownList
};

// Font style bits of a row: 1 bold, 2 italic, 4 underline, 8 strike out.
using TVirtualListViewFontStyles = uint32_t;
constexpr TVirtualListViewFontStyles vlvFontBold = 1;
constexpr TVirtualListViewFontStyles vlvFontItalic = 2;
constexpr TVirtualListViewFontStyles vlvFontUnderline = 4;
constexpr TVirtualListViewFontStyles vlvFontStrikeOut = 8;

struct TVirtualListViewItem {
  int32_t ImageIndex = -1;
  int32_t ID = 0;
  int32_t Data = 0;
  TStrArray StrValues;
  TInt64Array IntValues;
  std::string SortText;
  int64_t SortInt = 0;
  TVirtualListViewFontStyles FontStyle = 0;
  TColor FontColor = clDefault;  // clDefault: the palette's text colour
  TColor Color = 0xFFFFFF;  // kept for the owner, never painted
  std::vector<TColor> ColumnFontColors;  // per position; clDefault defers to FontColor
  int32_t OrigPos = 0;
  bool Enabled = true;
  bool Checked = false;
};
using TVirtualListViewItems = std::vector<TVirtualListViewItem>;

struct TVirtualListViewColumnInfo {
  int32_t Tag = 0;
  TVirtualListViewColumnType ColumnType = vlvColNone;
  std::string Caption;
  int32_t ValueIndex = 0;
  int32_t Width = 0;
  TAlignment Alignment = taLeftJustify;
  TVirtualListViewFormatType FormatType = vlvFormatDefault;
  TVirtualListViewEditType EditType = vlvEditNone;
  TStrArray Options;
  TKeyValueArrayObj OptionMap;  // key to display text, string columns
};
using TVirtualListViewColumnInfos = std::vector<TVirtualListViewColumnInfo>;

// A cell of the list; Item is the view's line, -1 when there is no cell.
struct TVirtualListViewCellInfo {
  int32_t ID = -1;
  int32_t Tag = -1;
  int32_t Data = 0;
  int32_t RowIndex = -1;
  int32_t ColumnPosition = -1;
  int32_t ColumnInfoIndex = -1;
  int32_t Item = -1;
  TVirtualListViewColumnType ColumnType = vlvColNone;
  TVirtualListViewEditType EditType = vlvEditNone;
  TVirtualListViewFormatType FormatType = vlvFormatDefault;
  std::string Text;
};

struct TVirtualListViewFilterRec {
  int32_t ColumnType = 0;  // 1 string value, 2 integer value
  int32_t ValueIndex = 0;
  std::string Text;
  int32_t IntValue = 0;
  int32_t Operator = 0;  // text: 0 =, 1 <>, 2 contains, 3 starts with; integer: 0 =, 1 <>
  int32_t Reserved = 0;
  int32_t Kind = 0;  // 0 text condition, 1 integer condition
};
using TVirtualListViewFilterArray = std::vector<TVirtualListViewFilterRec>;

// ---- Display formats (no widget needed)

// An integer cell as shown.
std::string FormatVirtualListInt(int64_t AValue, TVirtualListViewFormatType AFormat,
                                 const TStrArray& AOptions);
// A string cell as shown: with vlvFormatShowOption the map's text for the key.
std::string FormatVirtualListStr(const std::string& AValue, TVirtualListViewFormatType AFormat,
                                 const TKeyValueArrayObj& AOptionMap);
// A Unix time in seconds as local short date and long time, the time left out
// at midnight; a value no date can hold is shown in decimal.
std::string FormatVirtualListFileDate(int64_t AUnixTime);
// 1234 as "12.34 %" with the current decimal separator, exact for any 64-bit value.
std::string FormatVirtualListPercent(int64_t AValue);

// The row a view line shows: through AFilteredIndexes while AFilterOn and the
// line lies within them, else the line itself. The caller checks the range.
int32_t VirtualListLineToRow(bool AFilterOn, const TIntArray& AFilteredIndexes, int32_t ALine);

// Spread the stored widths over AControlWidth - 30 pixels; empty (the columns
// keep their widths) when the sum or the room is not positive.
std::vector<int32_t> VirtualListAutoSizeWidths(const std::vector<int32_t>& AWidths,
                                               int32_t AControlWidth);

// The new order of the lines after dropping the selected ones on ATargetLine
// (-1: below the last line): dragged downwards they land after the target,
// upwards before it. Entry k is the old line now at k.
TIntArray VirtualListDropOrder(const std::vector<bool>& ASelected, int32_t ATargetLine);

// Whether one filter record applies to a row and, if so, whether it holds.
enum TVirtualListFilterResult { vlfNotApplicable, vlfHolds, vlfFails };
TVirtualListFilterResult TestVirtualListFilter(const TVirtualListViewFilterRec& AFilter,
                                               const TVirtualListViewItem& ARow);

class TVirtualListView;

// Events; Sender is the view (nullptr for a bare TVirtualListRows).
using TVirtualListViewNotifyProc = std::function<void(TVirtualListView* Sender)>;
using TVirtualListViewSelectItemProc = std::function<void(
    TVirtualListView* Sender, int32_t AItem, bool ASelected, int32_t AIndex, int32_t AID)>;
using TVirtualListViewCheckItemProc = std::function<void(
    TVirtualListView* Sender, int32_t AItem, bool AChecked, int32_t AIndex, int32_t AID)>;
using TVirtualListViewAddingDoneProc =
    std::function<void(TVirtualListView* Sender, const TIntArray& ARecentlyAddedItems)>;
using TVirtualListViewReplacingDoneProc =
    std::function<void(TVirtualListView* Sender, int32_t AItemIndexReplaced)>;
using TVirtualListViewDeleteItemProc =
    std::function<void(TVirtualListView* Sender, int32_t AItem, int32_t AIndex, int32_t AID,
                       bool& ACanDelete, bool& AApplyToAll)>;
using TVirtualListViewCellChangeInitProc = std::function<void(
    TVirtualListView* Sender, const TVirtualListViewCellInfo& ACellInfo, int32_t AIndex,
    int32_t AID, std::string& AValue, bool& ACanChange, bool& AShowEditInput)>;
using TVirtualListViewCellChangeProc = std::function<void(
    TVirtualListView* Sender, const TVirtualListViewCellInfo& ACellInfo, int32_t AIndex,
    int32_t AID, const std::string& AOldContent, const std::string& ANewContent,
    bool& ACanChange)>;
using TVirtualListViewFetchDynamicStrColumnContentProc =
    std::function<void(TVirtualListView* Sender, int32_t AItemIndex, int32_t AStrColumnIndex,
                       int32_t& AID, std::string& AContent)>;

// The rows, the columns and everything done to them that needs no screen.
class TVirtualListRows {
 public:
  TVirtualListRows() = default;
  virtual ~TVirtualListRows() = default;
  TVirtualListRows(const TVirtualListRows&) = delete;
  TVirtualListRows& operator=(const TVirtualListRows&) = delete;

  TVirtualListViewItems VirtualItems;
  TIntArray ColumnOrder;  // column info index per visible position
  int32_t StrColumnCount = 0;
  int32_t IntColumnCount = 0;
  TVirtualListViewFilterArray Filters;
  // The rows the lines show while the filter is on. An owner that changes
  // them directly calls UpdateItemCount afterwards.
  TIntArray FilteredIndexes;
  int32_t LastSelectedID = -1;
  int32_t LastSelectedIndex = -1;
  bool AllowDublicates = false;  // kept for the owner

  const TVirtualListViewColumnInfos& ColumnInfos() const { return FColumnInfos; }
  TVirtualListViewColumnInfos& ColumnInfosForChange() { return FColumnInfos; }
  bool Updating() const { return FUpdating; }
  bool FilterOn() const { return FFilterOn; }
  int32_t ItemLimit() const { return FItemLimit; }
  // Negative counts as 0: every row goes.
  void SetItemLimit(int32_t AValue);

  // ---- Rows
  int32_t NewItem(int32_t AID, bool AAsFirst = false);
  int32_t AddItem(int32_t AID, const TStrArray& AStrValues, const TIntArray& AIntValues,
                  bool AAsFirst = false);
  int32_t AddItemWithData(int32_t AID, int32_t AData, const TStrArray& AStrValues,
                          const TIntArray& AIntValues, bool AAsFirst = false);
  int32_t AddItemTexts(bool AChecked, int32_t AID, const std::string& AText1,
                       const std::string& AText2 = NoValueMarker,
                       const std::string& AText3 = NoValueMarker,
                       const std::string& AText4 = NoValueMarker,
                       const std::string& AText5 = NoValueMarker,
                       const std::string& AText6 = NoValueMarker);
  bool SetItemValues(int32_t AIndex, const TStrArray& AStrValues, const TIntArray& AIntValues);
  int32_t SetItemByID(int32_t AID, const TStrArray& AStrValues, const TIntArray& AIntValues,
                      bool AAddIfMissing);
  void ClearItems();
  void ClearItemsSilently();
  int32_t GetItemCount() const { return static_cast<int32_t>(VirtualItems.size()); }
  int32_t IndexOfID(int32_t AID) const;
  int32_t GetFreeID(int32_t AMinimum) const;
  // The row of a view line (-1 for none given), through the filter.
  int32_t GetRowIndex(int32_t AItem) const;
  bool IsRow(int32_t ARow) const { return ARow >= 0 && ARow < GetItemCount(); }
  // Lines the view shows: the filtered rows while the filter is on.
  int32_t LineCount() const;
  // The line showing a row, -1 when the filter hides it; constant time.
  int32_t LineOfRow(int32_t ARow) const;

  virtual void BeginUpdate();
  virtual void EndUpdate();
  // Tells the view the line count and repaints.
  virtual void UpdateItemCount() { FilteredIndexesChanged(); }
  virtual void Repaint() {}

  // ---- Columns
  int32_t AddColumn(TVirtualListViewColumnType AColumnType, int32_t AValueIndex,
                    const std::string& ACaption, int32_t AWidth, int32_t ATag = 0,
                    TAlignment AAlignment = taLeftJustify,
                    TVirtualListViewEditType AEditType = vlvEditNone,
                    TVirtualListViewFormatType AFormatType = vlvFormatDefault,
                    const TStrArray& AOptions = {});
  int32_t SetColumnInfo(TVirtualListViewColumnType AColumnType, int32_t AValueIndex,
                        const std::string& ACaption, int32_t AWidth, int32_t ATag,
                        TAlignment AAlignment, TVirtualListViewEditType AEditType,
                        TVirtualListViewFormatType AFormatType, const TStrArray& AOptions);
  int32_t FindColumnInfo(TVirtualListViewColumnType AColumnType, int32_t AValueIndex, bool AAdd);
  bool GetColumnSource(int32_t APosition, TVirtualListViewColumnType& AColumnType,
                       int32_t& AValueIndex) const;
  int32_t ColumnCount() const { return static_cast<int32_t>(ColumnOrder.size()); }
  // The info of a visible position, nullptr when there is none.
  const TVirtualListViewColumnInfo* ColumnAt(int32_t APosition) const;
  void EnsureStrColumnCount(int32_t N);
  void EnsureIntColumnCount(int32_t N);
  void SetColumnCaption(TVirtualListViewColumnType AColumnType, int32_t AValueIndex,
                        const std::string& ACaption);
  virtual void ClearAll();

  // The text a cell shows (the dynamic-column handler may change the row).
  std::string CellDisplayText(int32_t ARow, int32_t APosition);

  // ---- Cell texts and options
  std::string GetCellText(int32_t ARow, int32_t APosition) const;
  bool SetCellText(int32_t ARow, int32_t APosition, const std::string& AText);
  std::string OptionTextForInt(int64_t AValue, int32_t AColumnInfo, bool AStripKey) const;
  std::string OptionTextForStr(const std::string& AKey, int32_t AColumnInfo) const;
  int32_t OptionIndexOfText(const std::string& AText, int32_t AColumnInfo) const;
  std::string OptionKeyOfText(const std::string& AText, int32_t AColumnInfo) const;

  // ---- Sorting and filtering
  bool SortStable = true;
  int32_t FixedRowsBottom = 0;  // rows at the end left out of sorting
  bool SortAscendingNext = true;
  bool FilterSuspended = false;
  void SortAscending(TVirtualListViewColumnType AColumnType, int32_t AValueIndex);
  void SortDescending(TVirtualListViewColumnType AColumnType, int32_t AValueIndex);
  void Sort(TVirtualListViewColumnType AColumnType, int32_t AValueIndex, bool ADescending);
  // A row shows when every applicable record holds (all rows when none applies).
  void ApplyFilter();
  void SetFilterOn(bool AValue);

  // ---- Deleting and moving by line
  // The rows the view's lines show, in line order.
  TIntArray LineRows() const;
  // Deletes the rows of the lines AToGo marks (asking OnDeleteItem);
  // hidden rows stay and the filtered rows left are renumbered. An owner that
  // changes the row count while asked ends the questions: nothing after it goes.
  void DeleteLines(const std::vector<bool>& AToGo);
  // Moves the selected lines' rows to the target line (-1: the end); hidden
  // rows keep their places.
  void RearrangeLines(const std::vector<bool>& ASelected, int32_t ATargetLine);

  // ---- Stored rows
  void SaveToStrArray2D(TStrArray2D& AArray, bool AWithIDAndData, bool AWithChecked,
                        bool AWithCaptions) const;
  void LoadFromStrArray2D(const TStrArray2D& AArray, bool AWithIDAndData, bool AWithChecked,
                          bool AClearFirst);

  // ---- Events
  TVirtualListViewSelectItemProc OnSelectVirtualListItem;
  TVirtualListViewCheckItemProc OnCheckItem;
  TVirtualListViewAddingDoneProc OnAddingDone;
  TVirtualListViewReplacingDoneProc OnReplacingDone;
  TVirtualListViewDeleteItemProc OnDeleteItem;
  TVirtualListViewFetchDynamicStrColumnContentProc OnFetchDynamicStrColumnContent;
  TVirtualListViewCellChangeInitProc OnCellChangeInit;
  TVirtualListViewCellChangeProc OnCellChange;
  TVirtualListViewNotifyProc OnChange;
  TVirtualListViewNotifyProc OnDeletionDone;
  TVirtualListViewNotifyProc OnRearrangingDone;
  TVirtualListViewNotifyProc OnCellChangeDone;
  TVirtualListViewNotifyProc OnSortingDone;
  TVirtualListViewNotifyProc OnCopy;
  TVirtualListViewNotifyProc OnPaste;

 protected:
  // The view's columns changed in number or caption.
  virtual void ColumnAdded(int32_t /*APosition*/) {}
  virtual void ApplyColumnCaptions() {}
  virtual void ClearLineSelection() {}
  void Fire(const TVirtualListViewNotifyProc& AEvent) {
    if (AEvent) AEvent(FSender);
  }
  void FireAdded(int32_t AIndex);
  // A new row in place, without telling the view.
  int32_t InsertRow(int32_t AID, bool AAsFirst);
  // After rows went: the filtered indexes of the rows still there, renumbered.
  // ARemoved marks the old rows that went (rows past it stayed); indexes past
  // the rows left go too. Rows are not filtered again here.
  void RenumberFilteredIndexes(const std::vector<bool>& ARemoved = {});
  void FilteredIndexesChanged() { FRowLinesValid = false; }

  TVirtualListView* FSender = nullptr;
  TVirtualListViewColumnInfos FColumnInfos;
  bool FUpdating = false;
  bool FFilterOn = false;
  int32_t FItemLimit = 0;

 private:
  // The line of each row while the filter is on, built when first asked
  // after FilteredIndexes changed.
  mutable TIntArray FRowLines;
  mutable bool FRowLinesValid = false;
};

// Two pictures of the style's check-box size on white: 0 unchecked, 1 checked.
void FillCheckBoxImageList(std::vector<QPixmap>& AImageList, const QStyle* AStyle);

// The table the tree view shows: line count from the view, cells asked back.
class TVirtualListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TVirtualListModel(TVirtualListView* AView);
  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation,
                      int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

 private:
  friend class TVirtualListView;
  TVirtualListView* FView;
  int32_t FLines = 0;
  int32_t FColumns = 0;
};

class TVirtualListView : public QTreeView, public TVirtualListRows {
  Q_OBJECT

 public:
  explicit TVirtualListView(QWidget* AParent = nullptr);
  ~TVirtualListView() override;

  TVirtualListModel* Model() const { return FModel; }

  bool AllowItemRearranging() const { return FAllowItemRearranging; }
  void SetAllowItemRearranging(bool AValue);
  bool AllowDelKey = true;
  bool AllowSortingColumnHeaders = true;
  bool CheckboxViaRow = false;
  bool DefaultDraw = false;
  TColor ColorHighlight = clDefault;  // fill of empty selected cells; clDefault: the palette's

  bool ShowIcons() const { return FShowIcons; }
  void SetShowIcons(bool AValue);
  bool ColumnAutoSize() const { return FColumnAutoSize; }
  void SetColumnAutoSize(bool AValue);
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool AValue);
  bool MultiSelect() const;
  void SetMultiSelect(bool AValue);
  const std::vector<QPixmap>& CheckBoxImages() const { return FCheckBoxImages; }

  void UpdateItemCount() override;
  void Repaint() override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void ClearAll() override;
  bool HasSelectedItems() const;
  void ApplyColumnCaptionsAndWidths(bool ACaptions, bool AWidths);

  // ---- Deleting and moving
  void DeleteItems(bool AUnselected);
  void DeleteSelectedItems() { DeleteItems(false); }
  void DeleteUnselectedItems() { DeleteItems(true); }
  // The selected lines dropped on ALine (-1: below the last line).
  void DropSelectionOnLine(int32_t ALine);

  // ---- Cells; points are in viewport coordinates
  TVirtualListViewCellInfo GetCellInfoAt(int32_t AX, int32_t AY);
  TVirtualListViewCellInfo CellBelow(const TVirtualListViewCellInfo& ACell);
  TVirtualListViewCellInfo CellRight(const TVirtualListViewCellInfo& ACell);
  TVirtualListViewCellInfo CellLeft(const TVirtualListViewCellInfo& ACell);
  TVirtualListViewCellInfo FirstCellOfRow(int32_t ARow);
  TVirtualListViewCellInfo LastCellOfRow(int32_t ARow);
  QRect CellRect(int32_t ARow, int32_t APosition) const;
  void BeginCellEdit(const TVirtualListViewCellInfo& ACell);
  void CommitCellEdit();
  void EndCellEdit();
  bool Editing() const { return FEditing; }
  const TVirtualListViewCellInfo& EditCell() const { return FEditCell; }
  QLineEdit* TextEditor() const { return FCellEditor->LineEdit(); }
  QComboBox* ListEditor() const { return FCellEditor->ComboBox(); }

  // What the model asks for a line.
  QVariant LineData(int32_t ALine, int32_t APosition, int ARole);
  QString ViewColumnCaption(int32_t APosition) const;

 protected:
  void ColumnAdded(int32_t APosition) override;
  void ApplyColumnCaptions() override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  void startDrag(Qt::DropActions ASupportedActions) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  void ClearLineSelection() override;

 private:
  // The cell of a line and position; the empty cell when there is none.
  TVirtualListViewCellInfo CellAtLine(int32_t ALine, int32_t APosition);
  // The lines the selection holds whole, read from its ranges at once.
  std::vector<bool> SelectedLines() const;
  bool Editable(const TVirtualListViewCellInfo& ACell) const;
  // Whether the cell's row and column are still there as it names them.
  bool CellExists(const TVirtualListViewCellInfo& ACell) const;
  // After an owner's handler: true, with the lines refreshed, when the row
  // count changed or the cell went; then nothing more is done or asked.
  bool RowsChangedBy(int32_t ARowsBefore, const TVirtualListViewCellInfo& ACell);
  void EditorEnter();
  void EditorTab(bool ABackwards);
  bool AcceptsDrop(const QDropEvent* AEvent) const;
  void SelectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected);
  void HeaderClicked(int ASection);

  TVirtualListModel* FModel;
  std::vector<QPixmap> FCheckBoxImages;
  std::vector<std::string> FViewCaptions;  // the captions the header shows
  bool FAllowItemRearranging = true;
  bool FShowIcons = false;
  bool FColumnAutoSize = false;
  bool FCheckboxes = false;
  TListCellEditor* FCellEditor;
  TVirtualListViewCellInfo FEditCell;
  bool FEditing = false;
  bool FCommitting = false;
};
