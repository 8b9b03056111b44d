/*
 * Builds the Qt side of a settings container: a scrolling column of tabs, each with a header row
 * and a content area that holds one widget row per record row, and moves values between those
 * widgets and the records. BuildControls runs once: it creates the missing tab widgets, then walks
 * the rows of each tab into the tab's content or into the panel row just before them, and
 * dispatches each row by kind through a table of builders before applying the stored values. User
 * edits flow ControlChanged → RowValueChanged, stored values flow back through ApplyRow, and
 * TLoadingScope marks the changes the code makes itself. Wheel events over taken controls scroll
 * the container. A binding registered with the settings object forwards load, save, build, reset
 * and language calls.
 */
#include "settings/containers/SettingsContainer.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <array>

#include "components/AdvancedComboBox.h"
#include "components/ButtonsAndEdits.h"
#include "components/CollapsiblePanels.h"
#include "components/DateTimeEdit.h"
#include "components/EditsWithButton.h"
#include "components/ExpandablePanel.h"
#include "components/IDComboBoxes.h"
#include "components/ImageCheckBox.h"
#include "components/Panels.h"
#include "components/VirtualListBox.h"
#include "components/VocabularyComboBoxes.h"
#include "foundation/KelmDocINI.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"
#include "settings/containers/SettingsContainerActionLists.h"
#include "settings/containers/SettingsContainerRows.h"

using settings_rows::kRowProperty;
using settings_rows::RowOf;

// ---- Tabs

TSettingsContainerTab::TSettingsContainerTab(TSettingsContainer* AContainer, int32_t AIndex)
    : QWidget(nullptr), FContainer(AContainer), FIndex(AIndex) {
  // The record is read here only for the header type; AIndex must name an existing tab of
  // AContainer. The Show methods read Tabs()[FIndex] again on each call, so they always see the
  // record's current values.
  const TSettingsContainerTabRec& rec = AContainer->Tabs()[AIndex];
  setObjectName(QStringLiteral("tab%1").arg(AIndex));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 1);
  column->setSpacing(0);

  FHeaderRow = new TRawPanel(this);
  auto* header = new QHBoxLayout(FHeaderRow);
  header->setContentsMargins(4, 3, 4, 3);
  header->setSpacing(6);
  // Check-box tabs get a QCheckBox that marks the tab active through the container. Other types
  // get a plain-text label, bold for header tabs.
  if (rec.TabType == scTabTypeCheckBox) {
    auto* check = new QCheckBox(FHeaderRow);
    check->setObjectName("cb_tab");
    // QCheckBox::clicked comes only from the user, not from setChecked, so ShowActive's updates
    // never come back through HeaderCheckClicked.
    QObject::connect(check, &QCheckBox::clicked,
                     [this](bool AChecked) { FContainer->HeaderCheckClicked(FIndex, AChecked); });
    FHeaderControl = check;
  } else {
    auto* label = new QLabel(FHeaderRow);
    label->setObjectName("la_tab");
    label->setTextFormat(Qt::PlainText);
    if (rec.TabType == scTabTypeHeader) {
      QFont bold = label->font();
      bold.setBold(true);
      label->setFont(bold);
    }
    FHeaderControl = label;
  }
  // With option buttons, the caption takes the stretch and a text button sits at the right.
  // Without them, an arrow image check box goes left of the caption. Both toggle the tab through
  // ToggleClicked.
  if (AContainer->ShowOptionButtons) {
    header->addWidget(FHeaderControl, 1);
    auto* options = new TPaddingButton(FHeaderRow);
    options->setObjectName("bt_options");
    options->setText(ToQString(AContainer->StrCaptionOptionButtons()));
    QObject::connect(options, &QPushButton::clicked, [this] { FContainer->ToggleClicked(FIndex); });
    header->addWidget(options);
    FToggleControl = options;
  } else {
    auto* arrow = new TImageCheckBox(FHeaderRow);
    arrow->setObjectName("ic_tab");
    // ToggleClicked flips Open and ShowOpen then sets the arrow to that new value, so any report
    // of that setting finds arrow and record equal and toggles nothing.
    arrow->OnChange = [this](TImageCheckBox* ASender) {
      // Only the user's click differs from the record.
      if (ASender->Checked() != FContainer->Tabs()[FIndex].Open) FContainer->ToggleClicked(FIndex);
    };
    header->addWidget(arrow);
    header->addWidget(FHeaderControl, 1);
    FToggleControl = arrow;
  }
  // A click anywhere on the header row toggles as well.
  FHeaderRow->OnClick = [this](TRawPanel*) { FContainer->ToggleClicked(FIndex); };
  column->addWidget(FHeaderRow);

  // The content area holds the tab's rows, which BuildControls adds through ContentLayout. Its
  // background comes from ColorTabContentBackground, and ShowOpen shows it only while the tab is
  // open.
  FContent = new QWidget(this);
  FContent->setObjectName("content");
  FContent->setAutoFillBackground(true);
  QPalette palette = FContent->palette();
  palette.setColor(QPalette::Window, ColorToQColor(AContainer->ColorTabContentBackground));
  FContent->setPalette(palette);
  FContentLayout = new QVBoxLayout(FContent);
  FContentLayout->setContentsMargins(0, 0, 0, 0);
  FContentLayout->setSpacing(0);
  column->addWidget(FContent);
  // Brings caption, check and open state to the record's current values.
  ShowCaption();
  ShowActive();
  ShowOpen();
}

void TSettingsContainerTab::ShowOpen() {
  const bool open = FContainer->Tabs()[FIndex].Open;
  FContent->setVisible(open);
  if (auto* arrow = qobject_cast<TImageCheckBox*>(FToggleControl)) arrow->SetChecked(open);
}

void TSettingsContainerTab::ShowActive() {
  if (auto* check = qobject_cast<QCheckBox*>(FHeaderControl))
    check->setChecked(FContainer->Tabs()[FIndex].Active);
}

void TSettingsContainerTab::ShowCaption() {
  const QString caption = ToQString(FContainer->Tabs()[FIndex].Caption);
  if (auto* check = qobject_cast<QCheckBox*>(FHeaderControl)) {
    // A caption's "&" is text, not an accelerator.
    check->setText(QString(caption).replace('&', QStringLiteral("&&")));
  } else if (auto* label = qobject_cast<QLabel*>(FHeaderControl)) {
    // The label is plain text, so the caption goes in unchanged; only the check box needs "&"
    // doubled.
    label->setText(caption);
  }
}

// ---- The container

TSettingsContainer::TSettingsContainer(QWidget* AParent) : QWidget(AParent) {
  resize(150, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The horizontal bar is off and the widget is resizable, so the stack follows the container's
  // width and word-wrapped captions wrap instead of scrolling sideways.
  FScrollBox = new QScrollArea(this);
  FScrollBox->setObjectName("ScrollBox");
  FScrollBox->setFrameShape(QFrame::NoFrame);
  FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScrollBox->setWidgetResizable(true);
  FScrollBox->verticalScrollBar()->setTracking(true);
  FStack = new QWidget();
  FStackLayout = new QVBoxLayout(FStack);
  FStackLayout->setContentsMargins(0, 0, 0, 0);
  FStackLayout->setSpacing(0);
  // The stretch keeps the tabs packed at the top. EnsureTabControls inserts above it, so it stays
  // the last item.
  FStackLayout->addStretch(1);
  FScrollBox->setWidget(FStack);
  layout->addWidget(FScrollBox);
}

TSettingsContainer::~TSettingsContainer() {
  // The controls go with the widgets; the records must not point at them.
  for (int32_t i = 0; i < RowCount(); ++i) Row(i)->Control = Row(i)->CaptionLabel = nullptr;
}

void TSettingsContainer::SetStrCaptionOptionButtons(const std::string& AValue) {
  // An unchanged text changes nothing. Tabs with an arrow toggle have no TPaddingButton, so the
  // cast yields nullptr and they keep no text.
  if (AValue == FStrCaptionOptionButtons) return;
  FStrCaptionOptionButtons = AValue;
  for (TSettingsContainerTab* tab : FTabControls)
    if (auto* button = qobject_cast<TPaddingButton*>(tab->ToggleControl()))
      button->setText(ToQString(AValue));
}

void TSettingsContainer::SetMenuItem(QAction* AValue) {
  // Dropping the old item's connections first means that setting the same item again leaves
  // exactly one connection. nullptr leaves no item connected.
  if (FMenuItem) QObject::disconnect(FMenuItem, nullptr, this, nullptr);
  FMenuItem = AValue;
  if (!FMenuItem) return;
  FMenuItem->setCheckable(true);
  // The checked mark is taken from ToggleTabsFromMenu's return rather than left to the action's
  // own toggling.
  QObject::connect(FMenuItem, &QAction::triggered, this,
                   [this] { FMenuItem->setChecked(ToggleTabsFromMenu()); });
}

TSettingsContainerTab* TSettingsContainer::TabControl(int32_t ATabID) const {
  // Out-of-range ids give nullptr, which the Tab…Changed methods take as nothing to show.
  return ATabID >= 0 && ATabID < static_cast<int32_t>(FTabControls.size()) ? FTabControls[ATabID]
                                                                            : nullptr;
}

QWidget* TSettingsContainer::GetControl(int32_t AControlID) const {
  const auto& rows = Rows();
  // nullptr as well before the row is built and for kinds that build no control.
  return AControlID >= 0 && AControlID < RowCount() ? rows[AControlID].Control : nullptr;
}

void TSettingsContainer::EnsureTabControls() {
  // Creates only the missing tabs, from the current count up to TabCount; existing tab widgets are
  // kept. Each new tab's index is its position, and it goes in before the closing stretch.
  while (static_cast<int32_t>(FTabControls.size()) < TabCount()) {
    auto* tab = new TSettingsContainerTab(this, static_cast<int32_t>(FTabControls.size()));
    FStackLayout->insertWidget(FStackLayout->count() - 1, tab);
    FTabControls.push_back(tab);
  }
}

void TSettingsContainer::TabOpenChanged(int32_t ATabID) {
  if (TSettingsContainerTab* tab = TabControl(ATabID)) tab->ShowOpen();
  // The menu item stays checked while at least one tab is open.
  if (FMenuItem) FMenuItem->setChecked(AnyTabOpen());
}

void TSettingsContainer::TabActiveChanged(int32_t ATabID) {
  if (TSettingsContainerTab* tab = TabControl(ATabID)) tab->ShowActive();
}

void TSettingsContainer::TabCaptionChanged(int32_t ATabID) {
  if (TSettingsContainerTab* tab = TabControl(ATabID)) tab->ShowCaption();
}

void TSettingsContainer::HeaderCheckClicked(int32_t ATabID, bool AChecked) {
  // Unchecking only clears the active state and never closes the tab. Group captions are refreshed
  // before OnTabActivationChange runs, so the listener sees them updated.
  SetTabActive(ATabID, AChecked);
  if (AChecked && OpenWithCheckBox) SetTabOpen(ATabID, true);
  UpdateGroupCaptions();
  if (OnTabActivationChange) OnTabActivationChange(ATabID, AChecked);
}

void TSettingsContainer::ToggleClicked(int32_t ATabID) {
  // An unknown tab id gives no record, and nothing happens.
  if (const TSettingsContainerTabRec* tab = Tab(ATabID)) SetTabOpen(ATabID, !tab->Open);
}

int32_t TSettingsContainer::ScreenDpi() const {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // Falls back to the primary screen when the widget has none yet, and to 96 when no screen is
  // known.
  return screen ? static_cast<int32_t>(screen->logicalDotsPerInch()) : 96;
}

void TSettingsContainer::WheelScroll(int32_t AWheelDelta) {
  QScrollBar* bar = FScrollBox->verticalScrollBar();
  // WheelScrollPosition derives the new position from the current one and the delta; the scroll
  // bar keeps the value within its range.
  bar->setValue(WheelScrollPosition(bar->value(), AWheelDelta));
}

QHBoxLayout* TSettingsContainer::Place(int32_t AIndex, QVBoxLayout* AStack, QWidget* AControl,
                                       int32_t ALeft, int32_t ATop, int32_t ABottom) {
  // Each placed widget gets its own horizontal box with a fixed right margin of 8.
  // FRowBoxes[AIndex] and FLast remember the box so endTab can set the bottom margin of a tab's
  // last row. AIndex must lie within FRowBoxes, which BuildControls sizes.
  auto* box = new QHBoxLayout();
  box->setContentsMargins(ALeft, ATop, 8, ABottom);
  box->setSpacing(0);
  box->addWidget(AControl);
  AStack->addLayout(box);
  FRowBoxes[AIndex] = box;
  FLast = AIndex;
  return box;
}

void TSettingsContainer::TakeWheel(QWidget* AControl) {
  AControl->installEventFilter(this);
}

bool TSettingsContainer::eventFilter(QObject* AObject, QEvent* AEvent) {
  // Wheel events over a taken control are consumed by returning true, so a combo box or edit under
  // the pointer never changes its value by wheel and the page scrolls instead. Only the vertical
  // part of the delta is used.
  if (AEvent->type() == QEvent::Wheel) {
    WheelScroll(static_cast<QWheelEvent*>(AEvent)->angleDelta().y());
    return true;
  }
  return QWidget::eventFilter(AObject, AEvent);
}

// ---- Building

QLabel* TSettingsContainer::MakeCaptionLabel(int32_t AIndex, QWidget* AParent) {
  // The object name and kRowProperty let RowOf map the label back to its row.
  auto* label = new QLabel(ToQString(Rows()[AIndex].Caption), AParent);
  label->setObjectName(QStringLiteral("la%1").arg(AIndex));
  label->setProperty(kRowProperty, AIndex);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  TakeWheel(label);
  return label;
}

void TSettingsContainer::BuildControls() {
  // Building happens once; later calls return at once.
  if (Built()) return;
  EnsureTabControls();
  // The row indent is the width of "ww" in the container's font, less 2 pixels.
  const int32_t indent = GetTextWidthForFont(font(), "ww") - 2;
  FLast = -1;
  // One slot per row, left nullptr for rows that place nothing.
  FRowBoxes.assign(RowCount(), nullptr);
  // endTab gives the last box placed in a tab a bottom margin: 4 after a memo row, 6 otherwise.
  // When FLast is -1, nothing has been placed and nothing changes.
  auto endTab = [&] {
    if (FLast < 0) return;
    if (QHBoxLayout* box = FRowBoxes[FLast]) {
      QMargins m = box->contentsMargins();
      const uint32_t kind = Rows()[FLast].Kind;
      m.setBottom(kind == sckMemo || kind == sckMemoCaption ? 4 : 6);
      box->setContentsMargins(m);
    }
    FLast = -1;
  };
  {
    // The whole creation runs inside a TLoadingScope, the guard ControlChanged checks, so values
    // set while building are not reported as edits.
    TLoadingScope loading(*this);
    for (int32_t t = 0; t < TabCount(); ++t) {
      // Closes the previous tab's last row; for the first tab FLast is -1 and nothing happens.
      endTab();
      QWidget* parent = FTabControls[t]->Content();
      QVBoxLayout* stack = FTabControls[t]->ContentLayout();
      int32_t currentParentKind = 0;
      for (int32_t j = 0; j < RowCount(); ++j) {
        TSettingsContainerControl& row = *Row(j);
        if (row.TabIndex != t || !row.Used) continue;
        // Rows switch target only when ParentKind changes: 0 returns to the tab content, 1 enters
        // a check panel, and any other value enters a collapsible panel. The panel must be row j-1
        // and already built. Example: row 4 is a check panel, rows 5 and 6 have ParentKind 1 and
        // go into panel 4's content, and row 7 with ParentKind 0 goes back to the tab. If row j-1
        // is not the wanted panel, parent and stack keep their previous values.
        if (row.ParentKind != currentParentKind) {
          if (row.ParentKind == 0) {
            parent = FTabControls[t]->Content();
            stack = FTabControls[t]->ContentLayout();
          } else if (j > 0) {
            const uint32_t wanted = row.ParentKind == 1 ? sckCheckPanel : sckCollapsiblePanel;
            const TSettingsContainerControl& before = Rows()[j - 1];
            if (before.Kind == wanted && before.Control) {
              if (auto* panel = qobject_cast<THeaderPanel*>(before.Control)) {
                parent = panel->GetContent();
                stack = qobject_cast<QVBoxLayout*>(parent->layout());
              }
            }
          }
          currentParentKind = row.ParentKind;
        }
        BuildRow(j, parent, stack, indent);
      }
    }
    endTab();
  }
  // Action-list choices are filled after all rows exist. SetBuilt comes before ApplyValues, so the
  // values are applied to a container that counts as built.
  if (!FActionLists.empty()) FillActionListChoices();
  SetBuilt();
  ApplyValues();
}

void TSettingsContainer::BuildRow(int32_t AIndex, QWidget* AParent, QVBoxLayout* AStack,
                                  int32_t AIndent) {
  using TBuilder = void (TSettingsContainer::*)(TSettingsContainerRowBuild&);
  // The builder of each kind; the member rows of list views and list boxes
  // build nothing here.
  static constexpr auto kBuilders = [] {
    const struct {
      TSettingsContainerKind Kind;
      TBuilder Build;
    } byKind[] = {
        {sckLabel, &TSettingsContainer::BuildLabelRow},
        {sckLabelAlike, &TSettingsContainer::BuildLabelRow},
        {sckColumnLabel, &TSettingsContainer::BuildColumnLabelRow},
        {sckHTMLText, &TSettingsContainer::BuildHTMLTextRow},
        {sckCheckPanel, &TSettingsContainer::BuildHeaderPanelRow},
        {sckCollapsiblePanel, &TSettingsContainer::BuildHeaderPanelRow},
        {sckEdit, &TSettingsContainer::BuildEditRow},
        {sckEditCaption, &TSettingsContainer::BuildEditRow},
        {sckEditBesideLabel, &TSettingsContainer::BuildEditBesideLabelRow},
        {sckEditMultiLabel, &TSettingsContainer::BuildEditMultiLabelRow},
        {sckButton, &TSettingsContainer::BuildButtonRow},
        {sckMemo, &TSettingsContainer::BuildMemoRow},
        {sckMemoCaption, &TSettingsContainer::BuildMemoRow},
        {sckCheckBox, &TSettingsContainer::BuildCheckBoxRow},
        {sckRadioButton, &TSettingsContainer::BuildRadioButtonRow},
        {sckRadioGroup, &TSettingsContainer::BuildRadioGroupRow},
        {sckRadioGroupMember, &TSettingsContainer::BuildRadioButtonRow},
        {sckIDComboBox, &TSettingsContainer::BuildIDComboBoxRow},
        {sckIDComboBoxCaption, &TSettingsContainer::BuildIDComboBoxRow},
        {sckComboBox, &TSettingsContainer::BuildComboBoxRow},
        {sckNumberComboBox, &TSettingsContainer::BuildNumberComboBoxRow},
        {sckNumberComboBoxCaption, &TSettingsContainer::BuildNumberComboBoxRow},
        {sckFileFormatComboBox, &TSettingsContainer::BuildFileFormatComboBoxRow},
        {sckFileFormatComboBoxCaption, &TSettingsContainer::BuildFileFormatComboBoxRow},
        {sckAlignmentComboBox, &TSettingsContainer::BuildValueComboBoxRow},
        {sckSizeTypeComboBox, &TSettingsContainer::BuildValueComboBoxRow},
        {sckCodePageComboBox, &TSettingsContainer::BuildValueComboBoxRow},
        {sckLineBreakComboBox, &TSettingsContainer::BuildValueComboBoxRow},
        {sckAdvancedLineBreakComboBox, &TSettingsContainer::BuildComboBoxWithEditRow},
        {sckCSVParamComboBox, &TSettingsContainer::BuildComboBoxWithEditRow},
        {sckDateTimeEdit, &TSettingsContainer::BuildDateTimeEditRow},
        {sckDateTimeEditCaption, &TSettingsContainer::BuildDateTimeEditRow},
        {sckEditWithButton, &TSettingsContainer::BuildEditWithButtonRow},
        {sckListView, &TSettingsContainer::BuildListViewRow},
        {sckListToolbar, &TSettingsContainer::BuildListToolbarRow},
        {sckListBox, &TSettingsContainer::BuildListBoxRow},
        {sckListBoxAlike, &TSettingsContainer::BuildListBoxRow},
        {sckActionList, &TSettingsContainer::BuildActionListRow},
    };
    // The table is indexed by kind; every kind not listed stays nullptr.
    std::array<TBuilder, sckKindCount> table{};
    for (const auto& entry : byKind) table[entry.Kind] = entry.Build;
    return table;
  }();
  TSettingsContainerControl& row = *Row(AIndex);
  // Kinds beyond the table, or without a builder, build nothing here.
  if (row.Kind >= kBuilders.size() || !kBuilders[row.Kind]) return;
  // 11 pixels above a row with Separator, 3 otherwise. Example: a separated row with a caption
  // gets 11 above the caption, and PlaceCaptionAbove then sets 3 above the control; without a
  // caption, the control itself gets 11.
  const int32_t separated = row.Separator ? 11 : 3;
  // Caption is not named, so it starts null and is set only by PlaceCaptionAbove.
  TSettingsContainerRowBuild build{.Index = AIndex,
                                   .Row = row,
                                   .Parent = AParent,
                                   .Stack = AStack,
                                   .Indent = AIndent,
                                   .Separated = separated,
                                   .Name = QStringLiteral("r%1").arg(AIndex),
                                   .Top = separated};
  (this->*kBuilders[row.Kind])(build);
}

void TSettingsContainer::PlaceCaptionAbove(TSettingsContainerRowBuild& ARow) {
  ARow.Caption = MakeCaptionLabel(ARow.Index, ARow.Parent);
  Place(ARow.Index, ARow.Stack, ARow.Caption, ARow.Indent, ARow.Separated);
  ARow.Top = 3;
}

void TSettingsContainer::PlaceRowControl(TSettingsContainerRowBuild& ARow, QWidget* AControl,
                                         bool ATakeWheel) {
  // The object name "r<index>" and kRowProperty let ControlChanged find the row through RowOf.
  AControl->setObjectName(ARow.Name);
  AControl->setProperty(kRowProperty, ARow.Index);
  if (ATakeWheel) TakeWheel(AControl);
  // CaptionLabel stays nullptr unless a caption was placed above. The destructor clears both
  // pointers again.
  ARow.Row.Control = AControl;
  ARow.Row.CaptionLabel = ARow.Caption;
  Place(ARow.Index, ARow.Stack, AControl, ARow.Indent, ARow.Top);
}

void TSettingsContainer::FillItems(int32_t AControlID) {
  // Nothing happens for an invalid row or one without a control.
  if (!IsValidRow(AControlID) || !GetControl(AControlID)) return;
  const TSettingsContainerControl& row = Rows()[AControlID];
  // With an out-of-range ListDataIndex, the box is cleared and left empty.
  const bool listed =
      row.ListDataIndex >= 0 && row.ListDataIndex < static_cast<int32_t>(ListData().size());
  if (auto* combo = qobject_cast<TIDComboBox*>(row.Control)) {
    combo->BeginUpdate();
    combo->ClearItems();
    if (listed) {
      for (const auto& item : ListData()[row.ListDataIndex]) {
        // A negative TextID adds the item's literal Caption; otherwise the item is added by its
        // text id.
        if (item.TextID < 0)
          combo->AddItem(item.Caption, item.StrID, item.IntID);
        else
          combo->AddItemByTextID(item.TextID, item.StrID, item.IntID);
      }
    }
    // During BuildControls, Built() is still false, so neither the hook nor sorting runs then. A
    // set ItemsFilled replaces sorting. Without it, even Variant values (0, 2) sort and odd ones
    // keep the ListData order.
    if (Built()) {
      if (ItemsFilled)
        ItemsFilled(AControlID);
      else if (row.Variant % 2 == 0)
        combo->SetSorted(true);
    }
    combo->EndUpdate();
  } else if (auto* plain = qobject_cast<TAdvancedComboBox*>(row.Control)) {
    // With signals blocked, clearing and refilling the plain box cannot reach ControlChanged. Only
    // captions are added; ids are not kept.
    const QSignalBlocker hold(plain);
    plain->clear();
    if (listed)
      for (const auto& item : ListData()[row.ListDataIndex])
        plain->addItem(ToQString(item.Caption));
  }
}

// ---- Values between the controls and the records

void TSettingsContainer::ControlChanged(QWidget* ASender) {
  // RowOf reads the kRowProperty set when the control was placed.
  const int32_t index = RowOf(ASender);
  if (Loading() || !IsValidRow(index)) return;
  const TSettingsContainerControl& row = Rows()[index];
  // A sender whose type does not match its row kind, and any kind under default, passes
  // NoValueMarker, 0 and 0.0 on to RowValueChanged.
  std::string text = NoValueMarker;
  int32_t number = 0;
  double real = 0.0;
  switch (row.Kind) {
    case sckEdit:
    case sckEditCaption:
    case sckEditBesideLabel:
    case sckEditMultiLabel:
      if (auto* edit = qobject_cast<QLineEdit*>(ASender)) {
        text = FromQString(edit->text());
        // TypedValueInt derives the number from the text according to the row.
        number = TypedValueInt(row, text);
      }
      break;
    case sckMemo:
    case sckMemoCaption:
      if (auto* memo = qobject_cast<TAdvancedMemo*>(ASender)) {
        text = FromQString(memo->toPlainText());
        number = TypedValueInt(row, text);
      }
      break;
    case sckCheckPanel:
      if (auto* panel = qobject_cast<TCheckPanel*>(ASender)) {
        // The panel reports its opening too: only a new tick is a change.
        text = panel->Checked() ? "1" : "0";
        number = panel->Checked() ? 1 : 0;
        // An unchanged tick returns before RowValueChanged.
        if (text == row.Value) return;
      }
      break;
    case sckCheckBox:
    case sckRadioButton:
    case sckRadioGroupMember:
      if (auto* button = qobject_cast<QAbstractButton*>(ASender)) {
        const bool on = button->isChecked();
        // A radio button losing its check reports nothing.
        if (!on && row.Kind != sckCheckBox) break;
        text = on ? "1" : "0";
        number = on ? 1 : 0;
      }
      break;
    case sckActionList:
      if (auto* combo = qobject_cast<TIDComboBox*>(ASender)) {
        TSettingsContainerActionListWrapper* w = ActionListWrapper(index);
        // ActionListEvent is asked to show the chosen list. If it refuses, the previous name is
        // selected again inside a loading scope, so the reset is not reported as a new choice, and
        // nothing is recorded. Without a wrapper, the selection is recorded without asking.
        if (w && ActionListEvent &&
            !ActionListEvent(index, combo->SelectedIntId(), combo->SelectedStrId())) {
          // The list shown could not be stored: it stays shown.
          const TLoadingScope loading(*this);
          combo->SetSelectedStrId(w->CurrentName);
          return;
        }
        text = combo->SelectedStrId();
        number = combo->SelectedIntId();
      }
      break;
    case sckIDComboBox:
    case sckIDComboBoxCaption:
      if (auto* combo = qobject_cast<TIDComboBox*>(ASender)) {
        text = combo->SelectedStrId();
        number = combo->SelectedIntId();
      }
      break;
    case sckComboBox:
      if (auto* combo = qobject_cast<TAdvancedComboBox*>(ASender))
        text = FromQString(combo->currentText());
      break;
    case sckNumberComboBox:
    case sckNumberComboBoxCaption:
      if (auto* combo = qobject_cast<TNumberComboBox*>(ASender)) {
        text = combo->ValueAsString();
        number = combo->Value();
      }
      break;
    case sckFileFormatComboBox:
    case sckFileFormatComboBoxCaption:
      if (auto* combo = qobject_cast<TFileFormatComboBox*>(ASender)) text = combo->Extension();
      break;
    case sckAlignmentComboBox:
      if (auto* combo = qobject_cast<TAlignmentComboBox*>(ASender)) {
        text = combo->AlignmentAsText();
        number = combo->Alignment();
      }
      break;
    case sckSizeTypeComboBox:
      if (auto* combo = qobject_cast<TSizeTypeComboBox*>(ASender)) {
        text = combo->SizeTypeAsString();
        number = combo->SizeType();
      }
      break;
    case sckCodePageComboBox:
      if (auto* combo = qobject_cast<TCodePageComboBox*>(ASender)) {
        text = combo->CodePageAsStrId();
        number = combo->CodePage();
      }
      break;
    case sckLineBreakComboBox:
      if (auto* combo = qobject_cast<TLineBreakComboBox*>(ASender)) {
        text = combo->LineBreakAsIsoString();
        number = combo->LineBreak();
      }
      break;
    case sckAdvancedLineBreakComboBox:
    case sckCSVParamComboBox:
      if (auto* combo = qobject_cast<TIDComboBoxWithEdit*>(ASender)) text = combo->SelectedStrId();
      break;
    case sckEditWithButton:
      if (auto* edit = qobject_cast<TEditWithButton*>(ASender)) text = edit->Value();
      break;
    case sckDateTimeEdit:
    case sckDateTimeEditCaption:
      if (auto* edit = qobject_cast<TDateTimeEdit*>(ASender)) {
        text = edit->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
        // The text keeps the compact date-time form, and real carries the editor's DateTime value.
        real = edit->DateTime();
      }
      break;
    default:
      break;
  }
  // Every kind that gets here funnels into RowValueChanged with whatever text, number and real
  // were gathered.
  RowValueChanged(index, text, number, real);
}

// Moves a record's stored value into its control. AControlID must be a valid row.
void TSettingsContainer::ApplyRow(int32_t AControlID) {
  TSettingsContainerControl& row = *Row(AControlID);
  if (row.Kind == sckActionList) {
    TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
    if (!w || !w->ChoiceBox) return;
    // A name from a settings file is only used when it is one of the offered lists.
    const bool offered = w->ChoiceBox->IndexOfStrId(row.Value) >= 0 && (row.Value == "default" ||
                         IsSafeActionListName(row.Value));
    // Example: a file naming "mylist" that the box does not offer falls back to "default".
    w->ChoiceBox->SetSelectedStrId(offered ? row.Value : std::string("default"));
    // Reading back makes the record match what the box actually selected, even when the requested
    // id was missing.
    row.Value = w->ChoiceBox->SelectedStrId();
    row.ValueInt = w->ChoiceBox->SelectedIntId();
    // The chosen list is shown whatever ActionListEvent returns.
    if (ActionListEvent) ActionListEvent(AControlID, row.ValueInt, row.Value);
    // A pending panel height is applied once, then cleared, so later applies keep the current
    // height.
    if (w->PendingHeight > 0 && w->Panel) w->Panel->SetPanelHeight(w->PendingHeight);
    w->PendingHeight = 0;
    return;
  }
  if (row.Kind == sckRadioGroup) {
    // Checks the first member whose ItemID equals ValueInt, skipping out-of-range member indices.
    // When no member matches, no button is changed.
    for (int32_t m : row.Members) {
      if (m < 0 || m >= RowCount() || Rows()[m].ItemID != row.ValueInt) continue;
      if (auto* radio = qobject_cast<QAbstractButton*>(Rows()[m].Control)) radio->setChecked(true);
      break;
    }
    return;
  }
  // Rows that are not built, or whose kind built nothing, have no control and are left alone.
  QWidget* control = row.Control;
  if (!control) return;
  switch (row.Kind) {
    case sckEdit:
    case sckEditCaption:
    case sckEditBesideLabel:
    case sckEditMultiLabel:
      if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(ToQString(row.Value));
      break;
    case sckMemo:
    case sckMemoCaption:
      if (auto* memo = qobject_cast<TAdvancedMemo*>(control))
        memo->setPlainText(ToQString(row.Value));
      break;
    case sckComboBox:
      if (auto* combo = qobject_cast<TAdvancedComboBox*>(control))
        combo->setCurrentText(ToQString(row.Value));
      break;
    case sckCheckBox:
    case sckRadioButton:
      if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setChecked(row.ValueInt == 1);
      break;
    case sckCheckPanel:
      if (auto* panel = qobject_cast<TCheckPanel*>(control)) panel->SetChecked(row.ValueInt == 1);
      break;
    case sckIDComboBox:
    case sckIDComboBoxCaption:
      if (auto* combo = qobject_cast<TIDComboBox*>(control)) {
        combo->SetSelectedStrId(row.Value);
        // ValueInt is read back so it matches the item the box actually selected for Value.
        row.ValueInt = combo->SelectedIntId();
      }
      break;
    case sckNumberComboBox:
    case sckNumberComboBoxCaption:
      if (auto* combo = qobject_cast<TNumberComboBox*>(control)) combo->SetValue(row.ValueInt);
      break;
    case sckFileFormatComboBox:
    case sckFileFormatComboBoxCaption:
      if (auto* combo = qobject_cast<TFileFormatComboBox*>(control)) combo->SetExtension(row.Value);
      break;
    case sckAlignmentComboBox:
      if (auto* combo = qobject_cast<TAlignmentComboBox*>(control))
        combo->SetAlignmentAsText(row.Value);
      break;
    case sckSizeTypeComboBox:
      if (auto* combo = qobject_cast<TSizeTypeComboBox*>(control))
        combo->SetSizeTypeAsString(row.Value);
      break;
    case sckCodePageComboBox:
      if (auto* combo = qobject_cast<TCodePageComboBox*>(control)) combo->SetCodePage(row.ValueInt);
      break;
    case sckLineBreakComboBox:
      if (auto* combo = qobject_cast<TLineBreakComboBox*>(control))
        combo->SetLineBreak(row.ValueInt);
      break;
    case sckAdvancedLineBreakComboBox:
    case sckCSVParamComboBox:
      if (auto* combo = qobject_cast<TIDComboBoxWithEdit*>(control))
        combo->SetSelectedStrId(row.Value);
      break;
    case sckEditWithButton:
      if (auto* edit = qobject_cast<TEditWithButton*>(control)) edit->SetValue(row.Value);
      break;
    case sckDateTimeEdit:
    case sckDateTimeEditCaption:
      if (auto* edit = qobject_cast<TDateTimeEdit*>(control))
        edit->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(row.Value);
      break;
    case sckListBox:
    case sckListBoxAlike:
      if (auto* list = qobject_cast<TVirtualListBox*>(control))
        list->SetItemOrderByIntIDs(row.Options);
      break;
    default:
      break;
  }
}

// Refreshes only a memo control from its record. AControlID is not checked and must be a valid
// row.
void TSettingsContainer::ShowLongText(int32_t AControlID) {
  const TSettingsContainerControl& row = Rows()[AControlID];
  if (auto* memo = qobject_cast<TAdvancedMemo*>(row.Control)) {
    // The text set here is the record's own value, so the scope keeps ControlChanged from
    // reporting it as an edit.
    TLoadingScope loading(*this);
    memo->setPlainText(ToQString(row.Value));
  }
}

// ---- The settings object's side

namespace {

// Adapts the settings object's calls for one registered container to that container.
class TSettingsContainerBinding : public TSettingsBoundControl {
 public:
  explicit TSettingsContainerBinding(TSettingsContainer* AContainer) : FContainer(AContainer) {}
  // The section name and one flag are ignored; the container saves through its own SaveToINI.
  void SaveSettings(TConfigSaver& ADocument, const std::string&, bool, bool ASkipDefaults) override {
    if (FContainer) FContainer->SaveToINI(ADocument, ASkipDefaults);
  }
  void LoadSettings(TConfigSaver& ADocument, const std::string&, bool ADefaultIfNoKey,
                    bool AFirstLoad) override {
    if (FContainer) FContainer->LoadFromINI(ADocument, ADefaultIfNoKey, AFirstLoad);
  }
  void Build() override {
    if (FContainer) FContainer->BuildControls();
  }
  void SetLinkReference(const std::string& AReference, const std::string& AURLPart) override {
    if (!FContainer) return;
    FContainer->URLAppendix = AReference;
    FContainer->URLAppendixForURLPart = AURLPart;
  }
  void ResetSettings() override {
    if (FContainer) FContainer->ResetToDefaults();
  }
  void SetLanguage(int32_t ALanguage) override {
    if (FContainer) FContainer->SetLanguage(ALanguage);
  }

 private:
  // The form owns the container; one destroyed before the settings is skipped.
  QPointer<TSettingsContainer> FContainer;
};

}  // namespace

// Hands a new binding to the settings object as a unique_ptr, under type sctContainer and AName
// with empty strings and 0 for the other arguments, and returns what RegisterControl returns.
int32_t RegisterSettingsContainer(TSettingsObj& ASettings, TSettingsContainer* AContainer,
                                  const std::string& AName) {
  return ASettings.RegisterControl(std::make_unique<TSettingsContainerBinding>(AContainer),
                                   sctContainer, AName, std::string(), 0, std::string());
}
