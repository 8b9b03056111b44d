/*
 * Builds the two windows that edit action lists. The editor has a type chooser, a configuration
 * panel, and the actions either as rows in a TVirtualListView or as text in a memo. The new-action
 * dialog reuses the chooser and panel and sends its result to the container's editor control. The
 * chooser reports a type through OnChange, and the owner passes it to the panel's SetActionType,
 * which shows only the controls that type declares. GetActionValues reads and checks them, and
 * GetActionRow or GetActionLine turns them into a row or a line. Editor mode 0 is the list page
 * and mode 1 the text page, and switching converts between them through the model.
 */
#include "settings/actionlists/widgets/SettingsContainerActionListDialogsSpr.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>

#include "components/ButtonsAndEdits.h"
#include "components/CollapsiblePanels.h"
#include "components/IDComboBoxes.h"
#include "components/LayoutHelpers.h"
#include "components/MenuBarKeys.h"
#include "components/Panels.h"
#include "components/SplitterPanels.h"
#include "components/TabControls.h"
#include "components/VirtualListView.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "foundation/widgets/ModalSeam.h"
#include "settings/actionlists/ActionListFiles.h"
#include "settings/actionlists/ActionListRows.h"
#include "settings/actionlists/widgets/ActionListViewRows.h"
#include "texts/KelmLangTexts.h"

namespace {

// Command numbers of the menu items and buttons.
enum : int32_t {
  // Buttons and menu items store these numbers in the Tag property and pass them to Command.
  // SetLanguage also uses them to pick captions.
  cmdSave = 10,
  cmdSaveAsNew = 11,
  cmdDiscard = 12,
  cmdCancel = 13,
  cmdClose = 14,
  cmdAdd = 20,
  cmdUpdate = 21,
  cmdViewList = 30,
  cmdViewText = 31,
  cmdCopy = 40,
  cmdPaste = 41,
  cmdRemoveSelected = 50,
  cmdRemoveUnselected = 51,
  cmdRemoveAll = 52,
  cmdSwap = 60,
  // The offset from the base equals the option value, e.g. 72 is "add option 2" (letter a).
  cmdAddOption = 70,     // 70 to 74
  cmdRemoveOption = 80,  // 80 to 84
};

// Whether ATag is one of the letter-option commands that start at AFirst (cmdAddOption or
// cmdRemoveOption), one per option up to -i.
bool IsOptionCommand(int32_t ATag, int32_t AFirst) {
  // alOptTypeInclude is 4, so the offset must lie between 0 and 4. Example: 83 with base
  // cmdRemoveOption has offset 3, the w option.
  return ATag >= AFirst && ATag - AFirst <= alOptTypeInclude;
}

// List kinds as OpenActionList handles them: 1 is a new list, 2 the default list held by the host,
// and 3 a list stored in a file.
constexpr int32_t kListKindDefault = 2;
constexpr int32_t kListKindFile = 3;

// The name of the Qt dynamic property that holds a command or type number. Tag() reads it back,
// giving 0 when the property is not set.
const char* const kTagProperty = "Tag";

// Installs a vertical layout with no spacing and only left and right margins.
QVBoxLayout* Column(QWidget* AWidget, int ALeft = 0, int ARight = 0) {
  auto* layout = new QVBoxLayout(AWidget);
  layout->setContentsMargins(ALeft, 0, ARight, 0);
  layout->setSpacing(0);
  return layout;
}

// Plain-text, word-wrapped bold label, with 10 pixels above and 3 below.
QLabel* BoldLabel(QWidget* AParent, const char* ACaption) {
  auto* label = new QLabel(QString::fromLatin1(ACaption), AParent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setContentsMargins(0, 10, 0, 3);
  return label;
}

// isHidden is true only for a widget hidden explicitly. A child shown inside a hidden parent
// therefore counts as shown, which the group visibility checks below depend on.
bool Shown(const QWidget* AWidget) { return !AWidget->isHidden(); }

void ErrorMessage(const std::string& AText) {
  ShowMessageDialog(LanguageText(7), AText, LanguageText(191), mdiError);
}

void NoteMessage(const std::string& AText) {
  ShowMessageDialog(LanguageText(4), AText, LanguageText(191), mdiInformation);
}

int32_t Tag(const QObject* AObject) { return AObject->property(kTagProperty).toInt(); }

// A button that carries its command number and runs it when clicked.
QPushButton* TaggedButton(QWidget* AParent, int32_t ATag, QObject* AContext,
                          const std::function<void(int32_t)>& ACommand) {
  auto* button = new QPushButton(AParent);
  button->setProperty(kTagProperty, ATag);
  button->setMinimumWidth(100);
  // The command is captured by copy, so the connection does not depend on the caller's function
  // object. Using AContext ends the connection when that object is destroyed.
  QObject::connect(button, &QPushButton::clicked, AContext, [ACommand, ATag] { ACommand(ATag); });
  return button;
}

}  // namespace

// The client size is scaled by ppi/96 and a reserve of 1.4 inch is kept. Example at 96 ppi: 1100 +
// 134.4 < 1366, so 1100 stays. At 144 ppi: 1100 × 1.5 + 201.6 = 1851.6 ≥ 1366, so 1366 / 1.5 −
// 201.6 = 709.07 rounds to 709.
int32_t FitActionListEditorExtent(int32_t AClient, int32_t AScreen, int32_t APixelsPerInch) {
  const double s = APixelsPerInch / 96.0;
  const double reserve = APixelsPerInch * 1.4;
  // Both sides of the test are in screen pixels. The result is the screen divided back by the
  // scale, minus the reserve.
  if (AClient * s + reserve >= AScreen)
    return static_cast<int32_t>(std::nearbyint(AScreen / s - reserve));
  return AClient;
}

// ==== Type chooser

TSettingsContainerActionListDialogActionTypeContainer::
    TSettingsContainerActionListDialogActionTypeContainer(
        QWidget* AParent, int32_t ALeftSpacing, int32_t ARightSpacing,
        TSettingsContainerActionListDialogsSprIntChangeNotification AOnChange)
    : QWidget(AParent),
      OnChange(std::move(AOnChange)),
      FLeftSpacing(ALeftSpacing),
      FRightSpacing(ARightSpacing),
      FLayout(Column(this, ALeftSpacing, ARightSpacing)) {}

std::string TSettingsContainerActionListDialogActionTypeContainer::GetActionCaption(
    int32_t ATypeIndex) const {
  // Without a list or with an invalid index, the caption is empty.
  if (FActionList == nullptr || !FActionList->IsType(ATypeIndex)) return {};
  const TActionListTypeRecord& type = FActionList->Types[static_cast<size_t>(ATypeIndex)];
  std::string caption;
  const auto& categories = FActionList->Categories;
  if (FCategory == 0 && type.Category != 0) {
    // A category prefix is added only when the chooser shows all categories (FCategory 0) and the
    // type has a category. A category number outside Categories passes -1 to LanguageText. Result:
    // "<category> - <type text> (<name>)".
    const int32_t text = type.Category > 0 && type.Category < static_cast<int32_t>(categories.size())
                             ? categories[static_cast<size_t>(type.Category)].TextID
                             : -1;
    caption = LanguageText(text) + " - ";
  }
  return caption + LanguageText(type.TextID) + " (" + type.Name + ")";
}

void TSettingsContainerActionListDialogActionTypeContainer::SetActionList(
    TActionListObj* AActionList, int32_t ACategory) {
  FActionList = AActionList;
  FCategory = ACategory;
  // A null list is only stored, and the existing controls remain.
  if (AActionList == nullptr) return;
  FSelectedAction = -1;
  // A second list replaces the controls of the first.
  delete FChoiceBox;
  // Reset so that a later call does not delete the combo box a second time.
  FChoiceBox = nullptr;
  for (TRadioButtonML* button : FRadioButtons) delete button;
  FRadioButtons.clear();

  const auto& categories = AActionList->Categories;
  // Radio buttons are used when a specific category (above 0) is given and that category is
  // unknown or not in mode 1. Category 0 or below, or a mode-1 category, gives a combo box.
  // Example: category 2 with Mode 0 gives radio buttons.
  const bool radio = ACategory > 0 && (ACategory >= static_cast<int32_t>(categories.size()) ||
                                       categories[static_cast<size_t>(ACategory)].Mode != 1);
  // FPresentation is 1 for the combo box and 2 for the radio buttons.
  FPresentation = radio ? 2 : 1;
  if (!radio) {
    FChoiceBox = new TIDComboBox(this);
    FChoiceBox->setMaxVisibleItems(20);
    FChoiceBox->SetAllowEditing(false);
    FChoiceBox->OnSelectionChange = [this](QObject*, const std::string&, int32_t AIntID) {
      Choose(AIntID);
    };
    FLayout->addWidget(FChoiceBox);
    FLayout->addSpacing(3);
  }
  for (int32_t i = 0; i < AActionList->GetTypeCount(); ++i) {
    const int32_t category = AActionList->Types[static_cast<size_t>(i)].Category;
    // With a category of 1 or more, only that category's types and uncategorized types are listed.
    // Otherwise every type is listed.
    if (category != 0 && category != ACategory && ACategory >= 1) continue;
    if (!radio) {
      FChoiceBox->AddItem(GetActionCaption(i), AActionList->Types[static_cast<size_t>(i)].Name, i);
      // The first listed type is preselected and becomes SelectedAction, which the owners pass to
      // the configuration panel.
      if (FSelectedAction < 0) {
        FChoiceBox->SetSelectedIntId(i);
        FSelectedAction = i;
      }
      continue;
    }
    auto* button = new TRadioButtonML(this);
    button->SetCaption(GetActionCaption(i));
    button->setProperty(kTagProperty, i);
    // Radio clicks and combo box changes both go through Choose, so both update FSelectedAction
    // and call OnChange.
    connect(button, &QRadioButton::clicked, this, [this, i] { Choose(i); });
    FLayout->addWidget(button);
    FRadioButtons.push_back(button);
    if (FSelectedAction < 0) {
      // FSelectedAction is set directly rather than through Choose, so OnChange is not called from
      // here.
      SetCheckedSilently(button, true);
      FSelectedAction = i;
    }
  }
}

void TSettingsContainerActionListDialogActionTypeContainer::Choose(int32_t ATypeIndex) {
  FSelectedAction = ATypeIndex;
  // OnChange is optional.
  if (OnChange) OnChange(this, ATypeIndex);
}

void TSettingsContainerActionListDialogActionTypeContainer::SetSelectedAction(int32_t AValue) {
  if (AValue == FSelectedAction) return;
  FSelectedAction = AValue;
  // The combo box is moved only when it lists the type. A radio button is checked only when its
  // tag matches.
  if (FChoiceBox != nullptr && FChoiceBox->IndexOfIntId(AValue) >= 0)
    FChoiceBox->SetSelectedIntId(AValue);
  for (TRadioButtonML* button : FRadioButtons)
    if (Tag(button) == AValue) SetCheckedSilently(button, true);
}

void TSettingsContainerActionListDialogActionTypeContainer::SetLanguage(int32_t ALanguage) {
  FLanguage = ALanguage;
  // Captions depend on the current texts, so each one is rebuilt from its item's int ID or its
  // button's tag.
  if (FChoiceBox != nullptr)
    for (int32_t k = 0; k < FChoiceBox->Count(); ++k)
      FChoiceBox->SetItemStrIdAndText(k, GetActionCaption(FChoiceBox->GetItemIntId(k)));
  for (TRadioButtonML* button : FRadioButtons) button->SetCaption(GetActionCaption(Tag(button)));
}

// ==== Configuration panel

TSettingsContainerActionListDialogActionConfigContainer::
    TSettingsContainerActionListDialogActionConfigContainer(QWidget* AParent,
                                                            int32_t ALeftSpacing,
                                                            int32_t ARightSpacing)
    : QWidget(AParent), FLayout(Column(this, ALeftSpacing, ARightSpacing)) {
  // The three groups are added in the order parameters, options, scope, which SetActionType keeps
  // for Layout 0.
  FParamRow = new TRawPanel(this);
  FOptionsPanel = new TRawPanel(this);
  FScopeGroup = new TRawPanel(this);
  for (QWidget* group : {FParamRow, FOptionsPanel, FScopeGroup}) {
    Column(group);
    FLayout->addWidget(group);
  }
  // MakeParam adds to its parent's layout, so the Column call above must come first.
  FParam1 = MakeParam(FParamRow, "Param 1");
  FParam2 = MakeParam(FParamRow, "Param 2");

  FOptionsLabel = BoldLabel(FOptionsPanel, "");
  FOptionsPanel->layout()->addWidget(FOptionsLabel);
  // Box i stands for option value i. These captions are placeholders until SetLanguage.
  for (const char* caption : {"cb_case", "cb_regex", "cb_matchall", "cb_repeat", "cb_include"}) {
    auto* box = new TCheckBoxML(FOptionsPanel);
    box->SetCaption(caption);
    FOptionsPanel->layout()->addWidget(box);
    FOptionBoxes.push_back(box);
  }
  FScope1 = MakeScope(FScopeGroup, 1);
  FScope2 = MakeScope(FScopeGroup, 2);
  ApplyMonospaceFont(FParam1.Label, FParam1.Memo, FParam2.Memo, nullptr, nullptr, nullptr);
}

TSettingsContainerActionListDialogActionConfigContainer::TParamControls
TSettingsContainerActionListDialogActionConfigContainer::MakeParam(QWidget* AParent,
                                                                   const char* ACaption) {
  // Each parameter has a memo, an edit and a choice box. SetActionType shows only the one that
  // fits the parameter's kind.
  TParamControls p{};
  p.Panel = new QWidget(AParent);
  QVBoxLayout* layout = Column(p.Panel);
  p.Label = BoldLabel(p.Panel, ACaption);
  p.Memo = new TAdvancedMemo(p.Panel);
  p.Memo->setMinimumHeight(80);
  p.Memo->setLineWrapMode(QPlainTextEdit::NoWrap);  // scroll bars both ways, as lines stand
  p.Edit = new TAdvancedEdit(p.Panel);
  p.Choice = new TIDComboBox(p.Panel);
  p.Choice->SetAllowEditing(false);
  p.Choice->setMaxVisibleItems(20);
  // A new choice passes the item name to ChoiceChanged, which shows or hides the panels that
  // depend on the item.
  p.Choice->OnSelectionChange = [this](QObject*, const std::string& AStrID, int32_t) {
    ChoiceChanged(AStrID);
  };
  for (QWidget* w : {static_cast<QWidget*>(p.Label), static_cast<QWidget*>(p.Memo),
                     static_cast<QWidget*>(p.Edit), static_cast<QWidget*>(p.Choice)})
    layout->addWidget(w);
  // The parent's layout must already exist.
  AParent->layout()->addWidget(p.Panel);
  return p;
}

TSettingsContainerActionListDialogActionConfigContainer::TScopeControls
TSettingsContainerActionListDialogActionConfigContainer::MakeScope(QWidget* AParent, int32_t ANo) {
  TScopeControls s{};
  const std::string no = std::to_string(ANo);
  s.Panel = new QWidget(AParent);
  QVBoxLayout* layout = Column(s.Panel);
  s.Label = BoldLabel(s.Panel, ANo == 1 ? "Scope 1" : "Scope 2");
  s.Edit = new TAdvancedEdit(s.Panel);
  s.All = new TCheckBoxML(s.Panel);
  // Placeholder captions carry the scope number, until SetLanguage replaces them with the type's
  // texts.
  s.All->SetCaption("cb_scope_all" + no);
  s.Selected = new TCheckBoxML(s.Panel);
  s.Selected->SetCaption("cb_scope_selected" + no);
  for (QWidget* w : {static_cast<QWidget*>(s.Label), static_cast<QWidget*>(s.Edit),
                     static_cast<QWidget*>(s.All), static_cast<QWidget*>(s.Selected)})
    layout->addWidget(w);
  // The All and Selected boxes of a scope exclude each other, see ScopeCheckBoxChange.
  for (TCheckBoxML* box : {s.All, s.Selected})
    connect(box, &QCheckBox::toggled, this, [this, box] { ScopeCheckBoxChange(box); });
  AParent->layout()->addWidget(s.Panel);
  return s;
}

const TActionListTypeRecord* TSettingsContainerActionListDialogActionConfigContainer::Type() const {
  // Null when no list is set or FActionType is not a valid type.
  if (FActionList == nullptr || !FActionList->IsType(FActionType)) return nullptr;
  return &FActionList->Types[static_cast<size_t>(FActionType)];
}

void TSettingsContainerActionListDialogActionConfigContainer::SetActionList(
    TActionListObj* AActionList, int32_t ACategory, int32_t AActionType) {
  FActionList = AActionList;
  FCategory = ACategory;
  // SetActionType does nothing when the index equals the current type.
  SetActionType(AActionType);
}

// The widgets of the main layout in their current order, as SetActionType last arranged them.
std::vector<QWidget*> TSettingsContainerActionListDialogActionConfigContainer::GroupOrder() const {
  std::vector<QWidget*> order;
  for (int i = 0; i < FLayout->count(); ++i)
    if (QWidget* w = FLayout->itemAt(i)->widget()) order.push_back(w);
  return order;
}

void TSettingsContainerActionListDialogActionConfigContainer::SetActionType(int32_t AValue) {
  // Ignores the current type, a missing list and an invalid index.
  if (AValue == FActionType || FActionList == nullptr || !FActionList->IsType(AValue)) return;
  FActionType = AValue;
  const TActionListTypeRecord& type = *Type();
  const auto has = [&](TActionListOptionType AOption) {
    return (type.Options & ActionListOptionBit(AOption)) != 0;
  };
  // Painting is held back during the many show and hide calls and enabled again at the end.
  setUpdatesEnabled(false);
  // Values are cleared before the controls change, so nothing from the previous type remains.
  ClearValues();

  FScope1.Panel->hide();
  FScope2.Panel->hide();
  // Scope kinds 1 and 2 use one scope and 3 and 4 use two. Kind 0 and comment types show no scope
  // panel.
  if (type.ScopeKind == 1 || type.ScopeKind == 2) {
    FScope1.Panel->show();
    FScope1.All->setVisible(has(alOptTypeScopeAll1));
    FScope1.Selected->setVisible(has(alOptTypeScopeSelected1));
  } else if (type.ScopeKind == 3 || type.ScopeKind == 4) {
    FScope1.Panel->show();
    FScope2.Panel->show();
    FScope1.All->setVisible(has(alOptTypeScopeAll1));
    FScope2.All->setVisible(has(alOptTypeScopeAll2));
    FScope1.Selected->setVisible(has(alOptTypeScopeSelected1));
    FScope2.Selected->setVisible(has(alOptTypeScopeSelected2));
  }
  // The group is visible only when at least one of its scope panels is.
  FScopeGroup->setVisible(Shown(FScope1.Panel) || Shown(FScope2.Panel));

  for (int32_t n = 1; n <= 2; ++n) {
    const TParamControls& p = Param(n);
    const uint32_t kind = n == 1 ? type.Param1Kind : type.Param2Kind;
    // A parameter of kind none hides its whole panel.
    p.Panel->setVisible(kind != alParamNone);
    if (kind == alParamNone) continue;
    p.Memo->hide();
    p.Edit->hide();
    p.Choice->hide();
    switch (kind) {
      case alParamMultiLine:
        p.Memo->show();
        break;
      case alParamChoice:
        p.Choice->BeginUpdate();
        p.Choice->ClearItems();
        // Only items for this parameter number are added. The int ID is the item's position in
        // Items.
        for (size_t i = 0; i < type.Items.size(); ++i) {
          const TActionListTypeItemRecord& item = type.Items[i];
          if (item.ParamNo != static_cast<uint32_t>(n)) continue;
          // An item without a text number shows its literal Caption. Otherwise it shows the
          // translated text followed by the name in brackets.
          const std::string caption = item.TextID < 0
                                          ? item.Caption
                                          : LanguageText(item.TextID) + " (" + item.Name + ")";
          p.Choice->AddItem(caption, item.Name, static_cast<int32_t>(i));
        }
        p.Choice->SelectFirstItem();
        p.Choice->EndUpdate();
        p.Choice->show();
        break;
      default:
        // Integer parameters accept only digits. Lines, number lists and numbers accept any
        // character.
        p.Edit->SetAllowedCharacters(kind == alParamInteger ? acOnlyDigits : acAllowAll);
        p.Edit->show();
        break;
    }
  }
  FParamRow->setVisible(Shown(FParam1.Panel) || Shown(FParam2.Panel));

  const bool letters = FActionList->TypeHasLetterOptions(FActionType);
  // The panel follows the letter options, and each box follows its own bit in the type's Options.
  FOptionsPanel->setVisible(letters);
  // The layout stacks the visible boxes in their order.
  for (int32_t i = 0; i <= alOptTypeInclude; ++i)
    FOptionBoxes[static_cast<size_t>(i)]->setVisible(has(static_cast<TActionListOptionType>(i)));

  // The whole panel hides when no group has anything to show.
  setVisible(Shown(FScopeGroup) || Shown(FParamRow) || Shown(FOptionsPanel));

  std::vector<QWidget*> order;
  // Layout 0 puts parameters first and Layout 1 puts the scope first. Other values keep the
  // current order. Each widget is removed and reinserted at position i.
  if (type.Layout == 0) order = {FParamRow, FOptionsPanel, FScopeGroup};
  if (type.Layout == 1) order = {FScopeGroup, FParamRow, FOptionsPanel};
  for (size_t i = 0; i < order.size(); ++i) {
    FLayout->removeWidget(order[i]);
    FLayout->insertWidget(static_cast<int>(i), order[i]);
  }
  // Labels and captions change with the type, so they are set again for the new one.
  SetLanguage(FLanguage);
  // Applies the preselected choice, so panels that depend on the item match it from the start.
  if (type.Param1Kind == alParamChoice) ChoiceChanged(FParam1.Choice->SelectedStrId());
  if (type.Param2Kind == alParamChoice) ChoiceChanged(FParam2.Choice->SelectedStrId());
  setUpdatesEnabled(true);
}

void TSettingsContainerActionListDialogActionConfigContainer::ChoiceChanged(
    const std::string& AName) {
  int32_t kind = 0, label = -1;
  // Without a list, or for a name that is not an item of the type, visibility stays as it is.
  if (!FActionList || !FActionList->FindTypeItem(FActionType, AName, kind, label)) return;
  switch (kind) {
    // Kind 1 shows only parameter 1, kind 2 both parameters, and kind 3 both parameters plus the
    // options. Kind 0 keeps what SetActionType set.
    case 1:
      FParam1.Panel->show();
      FParam2.Panel->hide();
      FOptionsPanel->hide();
      break;
    case 2:
      FParam1.Panel->show();
      FParam2.Panel->show();
      FOptionsPanel->hide();
      break;
    case 3:
      FParam1.Panel->show();
      FParam2.Panel->show();
      FOptionsPanel->show();
      break;
    default:
      break;
  }
  // An item with its own label renames parameter 2, but only for the kinds that show it.
  if (label != -1 && (kind == 2 || kind == 3))
    FParam2.Label->setText(ToQString(LanguageText(label) + ":"));
}

void TSettingsContainerActionListDialogActionConfigContainer::ScopeCheckBoxChange(
    QCheckBox* ASender) {
  // Only checking matters. The setChecked(false) calls below come back here unchecked and return
  // at once, so they cause no loop.
  if (!ASender->isChecked()) return;
  // Example: checking All of scope 1 unchecks Selected of scope 1, and scope 2 is not affected.
  for (const TScopeControls* s : {&FScope1, &FScope2}) {
    if (ASender == s->All) s->Selected->setChecked(false);
    if (ASender == s->Selected) s->All->setChecked(false);
  }
}

void TSettingsContainerActionListDialogActionConfigContainer::ClearValues() {
  for (const TParamControls* p : {&FParam1, &FParam2}) {
    p->Memo->clear();
    p->Edit->clear();
    // Only a choice box that has items is moved back to its first item.
    if (p->Choice->Count() > 0) p->Choice->SelectFirstItem();
  }
  for (const TScopeControls* s : {&FScope1, &FScope2}) {
    s->Edit->clear();
    s->All->setChecked(false);
    s->Selected->setChecked(false);
  }
}

void TSettingsContainerActionListDialogActionConfigContainer::SetLanguage(int32_t ALanguage) {
  FLanguage = ALanguage;
  const TActionListTypeRecord* type = Type();
  if (type == nullptr) return;
  // A negative text number leaves the label or caption as it is.
  const auto label = [](QLabel* ALabel, int32_t AText) {
    if (AText >= 0) ALabel->setText(ToQString(LanguageText(AText) + ":"));
  };
  const auto box = [](TCheckBoxML* ABox, int32_t AText) {
    if (AText >= 0) ABox->SetCaption(LanguageText(AText));
  };
  label(FParam1.Label, type->Param1LabelTextID);
  label(FParam2.Label, type->Param2LabelTextID);
  label(FScope1.Label, type->Scope1LabelTextID);
  label(FScope2.Label, type->Scope2LabelTextID);
  box(FScope1.All, type->ScopeAll1TextID);
  box(FScope1.Selected, type->ScopeSelected1TextID);
  box(FScope2.All, type->ScopeAll2TextID);
  box(FScope2.Selected, type->ScopeSelected2TextID);
  FOptionsLabel->setText(ToQString(LanguageText(26)));
  // Text numbers for the five option boxes, in the order c, r, a, w, i.
  const int32_t texts[] = {107, 110, 113, 33, 525};
  // Each caption ends with its letter, e.g. "<text> (-c)".
  for (int32_t i = 0; i <= alOptTypeInclude; ++i)
    FOptionBoxes[static_cast<size_t>(i)]->SetCaption(
        LanguageText(texts[i]) + " (-" + TActionListObj::OptionTypeToLetter(i) + ")");
}

void TSettingsContainerActionListDialogActionConfigContainer::LoadScope(const TScopeControls& AScope,
                                                                        const std::string& AValue) {
  // Only the exact words ALL and SELECTED check a box, and then the edit is left empty. Any other
  // value goes into the edit.
  const bool all = AValue == "ALL", selected = AValue == "SELECTED";
  AScope.All->setChecked(all);
  AScope.Selected->setChecked(selected);
  AScope.Edit->setText(all || selected ? QString() : ToQString(AValue));
}

void TSettingsContainerActionListDialogActionConfigContainer::LoadAction(
    int32_t ATypeIndex, const std::string& AScope, const std::string& AParam1,
    const std::string& AParam2, const std::string& AOptions) {
  if (FActionList == nullptr || !FActionList->IsType(ATypeIndex)) return;
  // Switching to a new type clears the values. When the type is already shown, earlier values stay
  // until they are overwritten below.
  SetActionType(ATypeIndex);
  const TActionListTypeRecord& type = *Type();
  if (type.ScopeKind == 1 || type.ScopeKind == 2) {
    LoadScope(FScope1, AScope);
  } else if (type.ScopeKind == 3 || type.ScopeKind == 4) {
    // Split as in AddAction. After normalizing a colon is always present, so "ALL" loads ALL into
    // both scopes.
    const std::string scope = NormalizeTwoDimScope(AScope);
    const size_t colon = scope.find(':');
    LoadScope(FScope1, scope.substr(0, colon));
    LoadScope(FScope2, scope.substr(colon + 1));
  }
  for (int32_t n = 1; n <= 2; ++n) {
    const TParamControls& p = Param(n);
    const std::string& value = n == 1 ? AParam1 : AParam2;
    switch (n == 1 ? type.Param1Kind : type.Param2Kind) {
      case alParamNone:
        p.Memo->clear();
        p.Edit->clear();
        break;
      case alParamMultiLine:
        // Rows hold multi-line parameters escaped, so they are unescaped for the memo.
        p.Memo->setPlainText(ToQString(UnescapeActionListPart(value)));
        break;
      case alParamChoice:
        // The choice is selected only when the value is a listed item name. ChoiceChanged does
        // nothing for an unknown name.
        if (p.Choice->IndexOfStrId(value) >= 0) p.Choice->SetSelectedStrId(value);
        ChoiceChanged(value);
        break;
      default:
        p.Edit->setText(ToQString(value));
        break;
    }
  }
  // A box is checked when its letter appears anywhere in the options text.
  for (int32_t i = 0; i <= alOptTypeInclude; ++i)
    FOptionBoxes[static_cast<size_t>(i)]->setChecked(
        AOptions.find(TActionListObj::OptionTypeToLetter(i)) != std::string::npos);
}

std::string TSettingsContainerActionListDialogActionConfigContainer::ScopeValue(
    const TScopeControls& AScope) const {
  // All takes precedence over Selected, then the edit text is used.
  if (AScope.All->isChecked()) return "ALL";
  if (AScope.Selected->isChecked()) return "SELECTED";
  return FromQString(AScope.Edit->text());
}

bool TSettingsContainerActionListDialogActionConfigContainer::GetActionValues(
    int32_t& ATypeIndex, std::string& AScope, std::string& AParam1, std::string& AParam2,
    std::string& AOptions, bool AShowMessage) {
  // The outputs are cleared first, so a missing type returns false with all of them empty.
  ATypeIndex = FActionType;
  AScope.clear();
  AParam1.clear();
  AParam2.clear();
  AOptions.clear();
  const TActionListTypeRecord* type = Type();
  if (type == nullptr) return false;
  bool complete = true;
  // Types without a scope and comment types get fixed texts here, so their scope is never empty.
  switch (type->ScopeKind) {
    case alScopeNone:
      AScope = ActionListScopeAllCaption(*FActionList, FActionType);
      break;
    case 1:
    case 2:
      AScope = ScopeValue(FScope1);
      break;
    case 3:
    case 4: {
      const std::string first = ScopeValue(FScope1), second = ScopeValue(FScope2);
      // Two scopes count as complete only when both have a value.
      complete = !first.empty() && !second.empty();
      AScope = first + ":" + second;
      // Reverses NormalizeTwoDimScope. Example: All checked in both gives "ALL:ALL", which becomes
      // "ALL". "3" with All gives "3:ALL", which is kept.
      if (AScope == "ALL:ALL") AScope = "ALL";
      if (AScope == "SELECTED:SELECTED") AScope = "SELECTED";
      break;
    }
    case alScopeComment:
      AScope = LanguageText(kActionListCommentTextID);
      break;
    default:
      break;
  }
  for (int32_t n = 1; n <= 2; ++n) {
    const TParamControls& p = Param(n);
    std::string& value = n == 1 ? AParam1 : AParam2;
    switch (n == 1 ? type->Param1Kind : type->Param2Kind) {
      case alParamNone:
        break;
      case alParamMultiLine:
        value = FromQString(p.Memo->toPlainText());
        break;
      case alParamChoice:
        value = p.Choice->SelectedStrId();
        // The combo box's no-value marker counts as an empty choice.
        if (value == NoValueMarker) value.clear();
        break;
      default:
        value = FromQString(p.Edit->text());
        break;
    }
  }
  // A letter is added only when the type allows the option and its box is checked. Example: case
  // and repeat give "-cw", with letters in c, r, a, w, i order.
  for (int32_t i = 0; i <= alOptTypeInclude; ++i)
    if ((type->Options & (1u << i)) != 0 && FOptionBoxes[static_cast<size_t>(i)]->isChecked())
      AOptions += TActionListObj::OptionTypeToLetter(i);
  if (!AOptions.empty()) AOptions = "-" + AOptions;

  const auto has = [&](TActionListOptionType AOption) {
    return (type->Options & ActionListOptionBit(AOption)) != 0;
  };
  bool ok = !AScope.empty() && complete;
  // A parameter the type has may be empty only when the type sets the matching CanBeEmptyString
  // flag.
  if (AParam1.empty() && type->Param1Kind != alParamNone && !has(alOptTypeParam1CanBeEmptyString))
    ok = false;
  // Parameter 2 may also stay empty when parameter 1 is a choice whose item does not use parameter
  // 2.
  if (AParam2.empty() && type->Param2Kind != alParamNone && !has(alOptTypeParam2CanBeEmptyString) &&
      !(type->Param1Kind == alParamChoice &&
        !FActionList->TypeItemUsesParam2(FActionType, AParam1)))
    ok = false;
  // Every failed check leads to the same single message.
  if (!ok && AShowMessage) ErrorMessage(LanguageText(104));
  return ok;
}

bool TSettingsContainerActionListDialogActionConfigContainer::GetActionRow(int32_t& ATypeIndex,
                                                                           TStrArray& ARow) {
  std::string scope, p1, p2, options;
  if (!GetActionValues(ATypeIndex, scope, p1, p2, options, true)) return false;
  const TActionListTypeRecord& type = *Type();
  // Multi-line values are escaped so the row cell holds one line. The row columns follow the
  // list's order: action, scope, parameter 1, parameter 2, options.
  if (type.Param1Kind == alParamMultiLine) p1 = EscapeLineBreaks(p1);
  if (type.Param2Kind == alParamMultiLine) p2 = EscapeLineBreaks(p2);
  ARow = {type.Name, scope, p1, p2, options};
  return true;
}

bool TSettingsContainerActionListDialogActionConfigContainer::GetActionLine(std::string& ALine) {
  std::string scope, p1, p2, options;
  int32_t typeIndex = -1;
  ALine.clear();
  if (!GetActionValues(typeIndex, scope, p1, p2, options, true)) return false;
  const TActionListTypeRecord& type = *Type();
  // A type with an empty name counts as done, with an empty line.
  if (type.Name.empty()) return true;
  // The line of the row with every parameter escaped, as a list row would be written.
  TActionListRow row;
  row.Data = typeIndex;
  // Options are written only for types with letter options.
  row.Strings = {type.Name, Trim(scope), EscapeLineBreaks(p1), EscapeLineBreaks(p2),
                 FActionList->TypeHasLetterOptions(typeIndex) ? Trim(options) : std::string()};
  return ActionListRowToLine(row, *FActionList, ALine);
}

bool TSettingsContainerActionListDialogActionConfigContainer::AppendActionToMemo(
    TAdvancedMemo* AMemo) {
  std::string line;
  // Fails without a memo or when the values do not pass the checks.
  if (AMemo == nullptr || !GetActionLine(line)) return false;
  const QString text = AMemo->toPlainText();
  QTextCursor cursor(AMemo->document());
  cursor.movePosition(QTextCursor::End);
  // A new last line, without a blank line after a text that already ends with one.
  cursor.insertText((text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? QString()
                                                                         : QStringLiteral("\n")) +
                    ToQString(line));
  return true;
}

bool TSettingsContainerActionListDialogActionConfigContainer::AddActionToList(
    TVirtualListView* AListView) {
  return SetActionInList(AListView, -1);
}

bool TSettingsContainerActionListDialogActionConfigContainer::SetActionInList(
    TVirtualListView* AListView, int32_t AID) {
  int32_t typeIndex = -1;
  TStrArray row;
  if (AListView == nullptr || !GetActionRow(typeIndex, row)) return false;
  // An ID of -1 always appends with a fresh ID. An ID not found in the view appends under that ID.
  // A found ID replaces that row's values.
  const int32_t index = AID == -1 ? -1 : AListView->IndexOfID(AID);
  if (index >= 0)
    AListView->SetItemValues(index, row, {});
  else
    AListView->AddItemWithData(AID == -1 ? AListView->GetFreeID(1) : AID, typeIndex, row, {});
  return true;
}

// ==== Action-list editor

TSettingsContainerActionListEditorSpr::TSettingsContainerActionListEditorSpr(QWidget* AOwner,
                                                                             int32_t /*ANum*/)
    : QMainWindow(AOwner, Qt::Window | Qt::WindowStaysOnTopHint) {
  // The window deletes itself when closed.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(1100, 670);
  setMinimumSize(550, 350);

  FFileMenu = menuBar()->addMenu(QString());
  // Ctrl+S saves and Escape closes, through the same Command as the menu.
  MenuItem(FFileMenu, cmdSave, QKeySequence(Qt::CTRL | Qt::Key_S));
  FSaveAsNewItem = MenuItem(FFileMenu, cmdSaveAsNew);
  // Shown only for the default list, see OpenActionList.
  FSaveAsNewItem->setVisible(false);
  FFileMenu->addSeparator();
  MenuItem(FFileMenu, cmdClose, QKeySequence(Qt::Key_Escape));
  FViewMenu = menuBar()->addMenu(QString());
  MenuItem(FViewMenu, cmdViewList, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
  MenuItem(FViewMenu, cmdViewText, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
  AddFirstMenuKey(menuBar());

  FSplitter = new TSplitterPanel(this);
  setCentralWidget(FSplitter);

  // First side: the list's name and the action being composed.
  QWidget* left = FSplitter->GetSide(0);
  left->setMinimumWidth(200);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(10, 10, 8, 0);
  leftLayout->setSpacing(5);
  FNamePanel = new TCollapsiblePanel(left);
  auto* nameLayout = new QVBoxLayout(FNamePanel->GetContent());
  nameLayout->setContentsMargins(5, 5, 0, 0);
  FNameEdit = new TAdvancedEdit(FNamePanel->GetContent());
  nameLayout->addWidget(FNameEdit);
  leftLayout->addWidget(FNamePanel);
  FNewActionPanel = new TCollapsiblePanel(left);
  auto* newLayout = new QVBoxLayout(FNewActionPanel->GetContent());
  newLayout->setContentsMargins(0, 5, 0, 0);
  auto* scroll = new QScrollArea(FNewActionPanel->GetContent());
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->verticalScrollBar()->setSingleStep(50);
  auto* content = new QWidget(scroll);
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->setSpacing(0);
  FChooser = new TSettingsContainerActionListDialogActionTypeContainer(
      content, 5, 0, [this](QObject*, int32_t AType) {
        FConfig->SetActionType(AType);
        FEditingID = -1;
        ShowUpdateButton(false);
      });
  FConfig = new TSettingsContainerActionListDialogActionConfigContainer(content, 5, 0);
  auto* buttonRow = new TRawPanel(content);
  auto* buttonLayout = new QHBoxLayout(buttonRow);
  buttonLayout->setContentsMargins(0, 7, 0, 10);
  buttonLayout->setSpacing(0);
  buttonLayout->addSpacing(5);
  FAddButton = Button(buttonRow, cmdAdd);
  buttonLayout->addWidget(FAddButton);
  buttonLayout->addSpacing(20);
  FUpdateButton = Button(buttonRow, cmdUpdate);
  // Hidden until a row is selected for editing.
  FUpdateButton->hide();
  buttonLayout->addWidget(FUpdateButton);
  buttonLayout->addStretch(1);
  contentLayout->addWidget(FChooser);
  contentLayout->addWidget(FConfig);
  contentLayout->addWidget(buttonRow);
  contentLayout->addStretch(1);
  scroll->setWidget(content);
  newLayout->addWidget(scroll);
  leftLayout->addWidget(FNewActionPanel, 1);

  // Second side: the actions as list or text, and the buttons that end the editing.
  QWidget* right = FSplitter->GetSide(1);
  right->setMinimumWidth(300);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(8, 5, 0, 0);
  rightLayout->setSpacing(0);
  FTabs = new TTabPanel(right);
  FTabs->SetTabsStartPosition(0);
  FTabs->SetTabsDrawBorders(false);
  FTabs->SetTabsSpacing(7);
  FTabs->SetTabsSpacingSidewards(true);
  FListView = new TVirtualListView();
  FListView->SetMultiSelect(true);
  FListView->AllowDublicates = true;
  FListView->SetColumnAutoSize(true);
  const int32_t widths[] = {130, 140, 175, 175, 80};
  // The action column cannot be edited in place. The other columns are further limited per type by
  // OnCellChangeInit.
  for (int32_t i = 0; i < alColCount; ++i)
    FListView->AddColumn(vlvColCustomStr, i, "", widths[i], 0, taLeftJustify,
                         i == alColAction ? vlvEditNone : vlvEditText);
  FMemo = new TAdvancedMemo();
  FMemo->setMinimumHeight(80);
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);  // one action per line, never wrapped
  for (QWidget* content : {static_cast<QWidget*>(FListView), static_cast<QWidget*>(FMemo)}) {
    // Tab 0 holds the list and tab 1 the memo, matching dialog modes 0 and 1.
    TTabPanelTab* page = FTabs->AddTab({});  // captions follow with the language
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 10, 0);
    pageLayout->addWidget(content);
  }
  ApplyMonospaceFont(FConfig->Param(1).Label, FMemo, nullptr, nullptr, nullptr, nullptr);
  rightLayout->addWidget(FTabs, 1);
  auto* bottom = new TRawPanel(right);
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 7, 10, 10);
  bottomLayout->setSpacing(5);
  bottomLayout->addStretch(1);
  bottomLayout->addWidget(Button(bottom, cmdSave));
  bottomLayout->addWidget(Button(bottom, cmdDiscard));
  rightLayout->addWidget(bottom);

  FPopupMenu = new QMenu(this);
  const auto popupItem = [this](int32_t ATag) {
    QAction* item = MenuItem(FPopupMenu, ATag);
    FPopupItems.push_back(item);
  };
  popupItem(cmdCopy);
  popupItem(cmdPaste);
  FPopupMenu->addSeparator();
  popupItem(cmdSwap);
  // Add items and then remove items, one for each letter option in value order.
  for (int32_t i = 0; i <= alOptTypeInclude; ++i) popupItem(cmdAddOption + i);
  for (int32_t i = 0; i <= alOptTypeInclude; ++i) popupItem(cmdRemoveOption + i);
  FPopupMenu->addSeparator();
  popupItem(cmdRemoveSelected);
  popupItem(cmdRemoveUnselected);
  popupItem(cmdRemoveAll);
  FListView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
    // The menu opens only when PreparePopupMenu finds an item to show.
    if (PreparePopupMenu()) FPopupMenu->popup(FListView->viewport()->mapToGlobal(APos));
  });

  FListView->OnSelectVirtualListItem = [this](TVirtualListView*, int32_t, bool, int32_t AIndex,
                                              int32_t AID) {
    // Selecting a row loads it into the configuration panel for updating.
    if (FListView->IsRow(AIndex)) SelectRow(AID);
  };
  FListView->OnCellChangeInit = [this](TVirtualListView*, const TVirtualListViewCellInfo& ACell,
                                       int32_t, int32_t, std::string&, bool& ACanChange, bool&) {
    // Without a model, ACanChange keeps the view's own value.
    if (FActionList != nullptr)
      ACanChange = ActionListCellEditable(*FActionList, ACell.Data, ACell.ColumnPosition);
  };

  FListView->OnChange = [this](TVirtualListView*) { SetModified(); };
  FListView->OnCopy = [this](TVirtualListView*) { CopyRows(); };
  FListView->OnPaste = [this](TVirtualListView*) { PasteRows(); };
  connect(FMemo, &QPlainTextEdit::textChanged, this, [this] { SetModified(); });
  connect(FNameEdit, &QLineEdit::textChanged, this, [this] { SetModified(); });
  // Switching tabs converts between list and text through SetDialogMode.
  FTabs->OnTabChange = [this](TTabPanel*, int32_t AIndex) { SetDialogMode(AIndex); };
}

QAction* TSettingsContainerActionListEditorSpr::MenuItem(QMenu* AMenu, int32_t ATag,
                                                         const QKeySequence& AShortcut) {
  QAction* item = AMenu->addAction(QString());
  item->setProperty(kTagProperty, ATag);
  if (!AShortcut.isEmpty()) {
    item->setShortcut(AShortcut);
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item);  // reachable with the menu bar closed
  }
  connect(item, &QAction::triggered, this, [this, ATag] { Command(ATag); });
  // Stored so SetLanguage can set each item's caption by its tag.
  FTaggedActions.push_back(item);
  return item;
}

QPushButton* TSettingsContainerActionListEditorSpr::Button(QWidget* AParent, int32_t ATag) {
  QPushButton* button =
      TaggedButton(AParent, ATag, this, [this](int32_t ACommand) { Command(ACommand); });
  FTaggedButtons.push_back(button);
  return button;
}

void TSettingsContainerActionListEditorSpr::OpenActionList(
    int32_t AIndex, int32_t AControlIndex, TActionListObj* AActionList, const std::string& AFolder,
    const std::string& AExtension, int32_t AActionListType, const std::string& AText,
    int32_t ACategory, int32_t ADialogMode, int32_t ALanguage) {
  FIndex = AIndex;
  FControlIndex = AControlIndex;
  FActionList = AActionList;
  FCategory = ACategory;
  FFolder = AFolder;
  FExtension = AExtension;
  FActionListType = AActionListType;
  // Modes other than 0 and 1 become 0. The mode is set before loading, so the loaded text goes to
  // the matching page.
  FDialogMode = ADialogMode > 1 || ADialogMode < 0 ? 0 : ADialogMode;
  FActionListFile.clear();
  FTabs->SetTabIndex(FDialogMode);  // the mode is already set: the page change stays silent
  SetLanguage(ALanguage);
  // A new list gets a placeholder name and loads nothing. The default list loads AText directly
  // and hides the name panel. A file list treats AText as the file path.
  switch (AActionListType) {
    case 1:
      FIsNew = true;
      FNameEdit->setText(ToQString(LanguageText(700)));
      break;
    case kListKindDefault:
      FIsNew = false;
      FNameEdit->setText(QStringLiteral("default"));
      LoadText(AText);
      FNamePanel->hide();
      FSaveAsNewItem->setVisible(true);
      break;
    case kListKindFile:
      FIsNew = false;
      FNameEdit->setText(ToQString(ActionListNameOfFile(AText, FExtension)));
      LoadFromFile(AText);
      break;
    default:
      break;
  }
  // Setting the name edit and loading content triggered SetModified, so the flag is reset
  // afterwards.
  FModified = false;
  UpdateCaption();
  // The chooser goes first, because the panel starts with the chooser's preselected type.
  FChooser->SetActionList(AActionList, ACategory);
  FConfig->SetActionList(AActionList, ACategory, FChooser->SelectedAction());
  FitToScreen();
  show();
}

void TSettingsContainerActionListEditorSpr::FitToScreen() {
  const QScreen* display = screen();
  if (display == nullptr) return;
  // The logical dots per inch are rounded before scaling.
  const int32_t ppi = static_cast<int32_t>(std::nearbyint(display->logicalDotsPerInch()));
  const QSize room = display->size();
  resize(FitActionListEditorExtent(width(), room.width(), ppi),
         FitActionListEditorExtent(height(), room.height(), ppi));
}

void TSettingsContainerActionListEditorSpr::showEvent(QShowEvent* AEvent) {
  QMainWindow::showEvent(AEvent);
  // The splitter is placed only on the first show, so a later show keeps the user's position.
  if (FSplitterPlaced) return;
  FSplitterPlaced = true;
  FSplitter->SetSplitterPosition(375);
}

void TSettingsContainerActionListEditorSpr::UpdateCaption() {
  std::string caption;
  // A new list, a list stored in a file, and the default list each get their own title.
  if (FIsNew)
    caption = LanguageText(700);
  else if (!FActionListFile.empty())
    caption = LanguageText(702) + ": " + ActionListNameOfFile(FActionListFile, FExtension);
  else
    caption = LanguageText(698);
  setWindowTitle(ToQString(caption));
}

void TSettingsContainerActionListEditorSpr::SetLanguage(int32_t ALanguage) {
  FLanguage = ALanguage;
  UpdateCaption();
  const auto text = [](int32_t ATag) -> std::string {
    switch (ATag) {
      case cmdSave: return LanguageText(203);
      case cmdSaveAsNew: return LanguageText(701);
      case cmdDiscard: return LanguageText(69);
      case cmdClose: return LanguageText(224);
      case cmdAdd: return LanguageText(523);
      case cmdUpdate: return LanguageText(35);
      case cmdViewList: return LanguageText(259);
      case cmdViewText: return LanguageText(569);
      case cmdCopy: return LanguageText(40);
      case cmdPaste: return LanguageText(41);
      case cmdRemoveSelected: return LanguageText(55);
      case cmdRemoveUnselected: return LanguageText(58);
      case cmdRemoveAll: return LanguageText(53);
      case cmdSwap: return LanguageText(717);
      default: break;
    }
    // Option names for the add and remove items. Only -w takes a translated, lower-cased word.
    const std::string names[] = {"-c (case)", "-r (regex)", "-a (match all)",
                                 "-w (" + UTF8LowerCase(LanguageText(33)) + ")", "-i (include)"};
    // The option item texts contain "<X>", which is replaced by the option's name.
    if (IsOptionCommand(ATag, cmdAddOption))
      return ReplaceAll(LanguageText(718), "<X>", names[ATag - cmdAddOption]);
    if (IsOptionCommand(ATag, cmdRemoveOption))
      return ReplaceAll(LanguageText(719), "<X>", names[ATag - cmdRemoveOption]);
    return {};
  };
  for (QAction* item : FTaggedActions) item->setText(ToQString(text(Tag(item))));
  for (QPushButton* button : FTaggedButtons) button->setText(ToQString(text(Tag(button))));
  FFileMenu->setTitle(ToQString(LanguageText(9)));
  FViewMenu->setTitle(ToQString(LanguageText(126)));
  FNamePanel->SetCaption(LanguageText(704));
  FNewActionPanel->SetCaption(LanguageText(714));
  FTabs->SetCaption(LanguageText(697));
  FTabs->GetTab(0)->SetCaption(LanguageText(259));
  FTabs->GetTab(1)->SetCaption(LanguageText(569));
  const std::string parameter = LanguageText(716);
  const std::string captions[] = {LanguageText(695), LanguageText(720), parameter + " 1",
                                  parameter + " 2", LanguageText(26)};
  for (int32_t i = 0; i < alColCount; ++i)
    FListView->SetColumnCaption(vlvColCustomStr, i, captions[i]);
  // The scope cells of comments and of types without a scope show translated texts.
  if (FDialogMode == 0 && FActionList != nullptr) RetextActionListScopes(*FListView, *FActionList);
  // The chooser and the panel rebuild their own captions.
  FChooser->SetLanguage(ALanguage);
  FConfig->SetLanguage(ALanguage);
}

bool TSettingsContainerActionListEditorSpr::LoadFromFile(const std::string& AFileName) {
  FMemo->clear();
  FListView->ClearItems();
  // The file name is kept even when the file does not exist. The call then returns false with both
  // views empty.
  FActionListFile = AFileName;
  if (!PathIsFile(AFileName)) return false;
  LoadText(ActionListFileText(AFileName));
  return true;
}

void TSettingsContainerActionListEditorSpr::LoadText(const std::string& AText) {
  // Text loads only into the current page. The other page is filled when the mode changes.
  if (FDialogMode == 0) {
    if (FActionList != nullptr) ActionListTextToRows(*FListView, *FActionList, AText, true);
  } else {
    FMemo->setPlainText(ToQString(AText));
  }
  FModified = false;
}

void TSettingsContainerActionListEditorSpr::SetDialogMode(int32_t AMode) {
  // Ignores the current mode and out-of-range values. FDialogMode is set before SetTabIndex, so
  // the tab-change callback that comes back here returns at once.
  if (AMode == FDialogMode || AMode < 0 || AMode > 1) return;
  FDialogMode = AMode;
  // The conversion rewrites the views, which marks them changed, so the flag is saved and
  // restored.
  const bool modified = FModified;
  FTabs->SetTabIndex(AMode);
  if (AMode == 0) {
    // The memo text replaces all rows.
    if (FActionList != nullptr)
      ActionListTextToRows(*FListView, *FActionList, FromQString(FMemo->toPlainText()), true);
  } else {
    std::string text;
    ActionListRowsToText(text, *FListView, FActionList, false);
    FMemo->setPlainText(ToQString(text));
    // Row editing does not apply to the text page.
    ShowUpdateButton(false);
  }
  FModified = modified;
  if (OnSettingsChange) OnSettingsChange(this, FControlIndex);
}

void TSettingsContainerActionListEditorSpr::AddOrUpdateAction(int32_t AID) {
  if (FActionList == nullptr) return;
  // On the list page, -1 adds a row and any other ID replaces that row. On the text page, a line
  // is appended whatever the ID.
  const bool done = FDialogMode == 0 ? FConfig->SetActionInList(FListView, AID)
                                     : FConfig->AppendActionToMemo(FMemo);
  if (done) FModified = true;
}

void TSettingsContainerActionListEditorSpr::ShowUpdateButton(bool AShow) {
  FUpdateButton->setVisible(AShow);
}

void TSettingsContainerActionListEditorSpr::SelectRow(int32_t AID) {
  // FEditingID is set even when the row or its type is not found.
  FEditingID = AID;
  const int32_t index = FListView->IndexOfID(AID);
  if (FActionList == nullptr || index < 0) return;
  TStrArray values = FListView->VirtualItems[static_cast<size_t>(index)].StrValues;
  // Padding keeps the column indexes below in range.
  values.resize(alColCount);
  // The type is found by the name in the action column. An unknown name leaves the panel unchanged
  // and the Update button hidden.
  const int32_t type = FActionList->FindType(values[alColAction]);
  if (type < 0) return;
  FChooser->SetSelectedAction(type);
  FConfig->LoadAction(type, values[alColScope], values[alColParam1], values[alColParam2],
                      values[alColOptions]);
  ShowUpdateButton(true);
}

void TSettingsContainerActionListEditorSpr::CopyRows() {
  CopyActionRowsToClipboard(*FListView, FActionList);
}

void TSettingsContainerActionListEditorSpr::PasteRows() {
  if (FActionList != nullptr && PasteActionRowsFromClipboard(*FListView, *FActionList))
    FModified = true;
}

bool TSettingsContainerActionListEditorSpr::PreparePopupMenu() {
  const int32_t n = FListView->GetItemCount();
  int32_t s = 0;
  for (const TActionListRow& row : ReadActionRows(*FListView)) s += row.Selected ? 1 : 0;
  const bool clipboard = !QApplication::clipboard()->text().isEmpty();
  // No rows, no selection and an empty clipboard leave nothing to show.
  if (n == 0 && s == 0 && !clipboard) return false;
  TActionListOptionMasks masks;
  bool canSwap = false;
  if (FActionList != nullptr) {
    masks = GetOptionMasks(*FListView, *FActionList, true);
    canSwap = CanSwapAny(*FListView, *FActionList);
  }
  for (QAction* item : FPopupItems) {
    const int32_t tag = Tag(item);
    bool visible = false;
    if (tag == cmdCopy) visible = s > 0;
    if (tag == cmdPaste) visible = clipboard;
    if (tag == cmdSwap) visible = canSwap;
    if (IsOptionCommand(tag, cmdAddOption))
      visible = (masks.Addable & (1u << (tag - cmdAddOption))) != 0;
    if (IsOptionCommand(tag, cmdRemoveOption))
      visible = (masks.Removable & (1u << (tag - cmdRemoveOption))) != 0;
    // Removing the selected or the unselected rows is offered only when some rows, but not all,
    // are selected. Example: with 5 rows and 5 selected, both items are hidden.
    if (tag == cmdRemoveSelected || tag == cmdRemoveUnselected) visible = s > 0 && s < n;
    if (tag == cmdRemoveAll) visible = n > 0;
    item->setVisible(visible);
  }
  // Separators are tidied after items are hidden.
  HideSurplusMenuDividers(FPopupMenu);
  return true;
}

void TSettingsContainerActionListEditorSpr::Command(int32_t ATag) {
  switch (ATag) {
    case cmdSave:
      SaveActionList();
      return;
    case cmdSaveAsNew:
      SaveAsNewActionList();
      return;
    case cmdDiscard:
      // Clearing the flag first keeps closeEvent from asking to save.
      FModified = false;
      close();
      return;
    case cmdClose:
      close();
      return;
    case cmdAdd:
      AddOrUpdateAction(-1);
      return;
    case cmdUpdate:
      AddOrUpdateAction(FEditingID);
      return;
    case cmdViewList:
    case cmdViewText:
      // cmdViewList gives mode 0 and cmdViewText mode 1.
      SetDialogMode(ATag - cmdViewList);
      return;
    case cmdCopy:
      CopyRows();
      return;
    case cmdPaste:
      PasteRows();
      return;
    case cmdRemoveSelected:
      FListView->DeleteSelectedItems();
      return;
    case cmdRemoveUnselected:
      FListView->DeleteUnselectedItems();
      return;
    case cmdRemoveAll:
      FListView->ClearItems();
      return;
    default:
      break;
  }
  // The remaining commands need a model.
  if (FActionList == nullptr) return;
  if (ATag == cmdSwap) {
    SwapParameters(*FListView, *FActionList);
  } else if (IsOptionCommand(ATag, cmdAddOption)) {
    AddOption(*FListView, *FActionList, ATag - cmdAddOption);
  } else if (IsOptionCommand(ATag, cmdRemoveOption)) {
    RemoveOption(*FListView, *FActionList, ATag - cmdRemoveOption);
  } else {
    // Unknown tags return without marking the list modified.
    return;
  }
  FModified = true;
}

void TSettingsContainerActionListEditorSpr::SaveAsNewActionList() {
  FNamePanel->show();
  FNameEdit->clear();
  // Turns the default list into a new file list. The name is cleared and the panel shown, so the
  // next save asks for a name.
  FActionListType = kListKindFile;
  FActionListFile.clear();
  FIsNew = true;
  UpdateCaption();
  FModified = true;
  FSaveAsNewItem->setVisible(false);
}

bool TSettingsContainerActionListEditorSpr::SaveActionList() {
  // Saving needs a container to report to.
  if (FContainer == nullptr) return false;
  const std::string folder = ActionListFolder(GetProgramFolder(), FFolder);
  std::string fileName;
  bool rename = false;
  // The default list skips all name and file checks.
  if (FActionListType != kListKindDefault) {
    const std::string name = FromQString(FNameEdit->text());
    if (name.empty()) {
      NoteMessage(LanguageText(705));
      return false;
    }
    if (!IsValidFileName(name)) {
      NoteMessage(LanguageText(152) + "\n" + InvalidFileNameCharsText(" "));
      return false;
    }
    fileName = ActionListTargetFile(folder, FActionListFile, name, FExtension);
    // A file list whose name now points to another file triggers a question. Cancel aborts, mrYes
    // marks a rename (the old file is removed after saving), and any other answer keeps the old
    // file as well.
    if (fileName != FActionListFile && !FActionListFile.empty()) {
      const int32_t answer = CustomQuestionDialog(
          LanguageText(2), LanguageText(706) + "\n\n" + LanguageText(707), LanguageText(561),
          LanguageText(701), LanguageText(199));
      if (answer == mrCancel) return false;
      rename = answer == mrYes;
    }
    // Writing over a different existing file needs mrYes.
    if (fileName != FActionListFile && PathIsFile(fileName) &&
        CustomQuestionDialog(LanguageText(2), LanguageText(708) + "\n\n" + LanguageText(709),
                             LanguageText(192), LanguageText(199)) != mrYes)
      return false;
  }
  std::string text;
  // The text is taken from the page currently shown.
  if (FDialogMode == 0)
    ActionListRowsToText(text, *FListView, FActionList, false);
  else
    text = FromQString(FMemo->toPlainText());

  std::string id = "default";
  bool nameChanged = false;
  if (FActionListType == kListKindDefault) {
    if (OnDefaultActionListChange) OnDefaultActionListChange(this, FControlIndex, text);
  } else {
    // When the file cannot be written, the state stays as it was.
    if (!SaveActionListFile(text, fileName)) return false;
    // The old ID is computed before FActionListFile changes below.
    const std::string oldID = ActionListFileID(FActionListFile, folder);
    id = ActionListFileID(fileName, folder);
    if (rename) {
      std::error_code ec;
      // The error_code overload does not throw. A failed remove is ignored.
      std::filesystem::remove(FActionListFile, ec);
    }
    if (TIDComboBox* box = FContainer->ActionListChoiceBox(FControlIndex)) {
      // OnChange is detached while the box is edited, so these updates do not fire it. It is
      // restored afterwards.
      const auto onChange = std::move(box->OnChange);
      box->OnChange = nullptr;
      if (rename) box->DeleteItemByIDs(oldID, kListKindFile);
      // An entry is added only for a renamed or newly named file. Otherwise the existing entry is
      // selected.
      if (rename || fileName != FActionListFile) {
        box->AddItem(ActionListChoiceCaption(id, FExtension), id, kListKindFile);
        box->SortItems();
      }
      box->SetSelectedStrId(id);
      box->OnChange = onChange;
    }
    // Tells listeners whether the saved list got a new ID.
    nameChanged = oldID != id;
    FActionListFile = fileName;
    FActionListType = kListKindFile;
    // Once stored, the list is no longer new: its file names the window.
    FIsNew = false;
  }
  FModified = false;
  UpdateCaption();
  // The container hears of every successful save, for the default list and for file lists.
  FContainer->ActionListEvent(FControlIndex, FActionListType, id);
  if (OnActionListChange) OnActionListChange(this, FControlIndex, nameChanged);
  return true;
}

bool SaveActionListFile(const std::string& AText, const std::string& AFileName) {
  // The list folder may not exist before the first list is stored.
  ForceFolders(std::filesystem::path(AFileName).parent_path().string());
  if (SaveTextFile(AText, AFileName, 65001, false, false)) return true;
  ErrorMessage(LanguageText(169) + "\n\n" + AFileName + "\n\n" +
               LanguageText(PathIsFile(AFileName) ? 176 : 171));
  return false;
}

void TSettingsContainerActionListEditorSpr::closeEvent(QCloseEvent* AEvent) {
  if (FModified) {
    const int32_t answer = CustomQuestionDialog(
        LanguageText(2), LanguageText(FIsNew ? 711 : 710), LanguageText(67), LanguageText(69));
    // mrYes closes only if saving succeeds. mrNo closes without saving. Any other answer keeps the
    // window open.
    if ((answer == mrYes && !SaveActionList()) || (answer != mrYes && answer != mrNo)) {
      AEvent->ignore();
      return;
    }
  }
  AEvent->accept();
  // Listeners are told only after the close is accepted.
  if (OnUnregister) OnUnregister(this, FIndex);
}

// ==== New-action dialog

TSettingsContainerActionListNewActionDialogSpr::TSettingsContainerActionListNewActionDialogSpr(
    QWidget* AOwner, int32_t /*ANum*/)
    : QWidget(AOwner, Qt::Window | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window takes the size of its content, at least 450 pixels wide.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* top = new TRawPanel(this);
  top->setMinimumWidth(450);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(0);
  FTypeLabel = BoldLabel(top, "Type");
  FTypeLabel->setContentsMargins(10, 10, 10, 3);
  topLayout->addWidget(FTypeLabel);
  FChooser = new TSettingsContainerActionListDialogActionTypeContainer(
      top, 10, 10, [this](QObject*, int32_t AType) { FConfig->SetActionType(AType); });
  topLayout->addWidget(FChooser);
  layout->addWidget(top);
  FConfig = new TSettingsContainerActionListDialogActionConfigContainer(this, 10, 10);
  layout->addWidget(FConfig);
  auto* bottom = new TRawPanel(this);
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 7, 10, 10);
  bottomLayout->setSpacing(5);
  bottomLayout->addStretch(1);
  for (int32_t tag : {cmdAdd, cmdCancel}) {
    // Add and Cancel are created in that order and stored in their own fields for SetLanguage.
    QPushButton* button =
        TaggedButton(bottom, tag, this, [this](int32_t ACommand) { Command(ACommand); });
    bottomLayout->addWidget(button);
    (tag == cmdAdd ? FAddButton : FCancelButton) = button;
  }
  layout->addWidget(bottom);
}

void TSettingsContainerActionListNewActionDialogSpr::OpenDialog(int32_t AIndex,
                                                                int32_t AControlIndex,
                                                                TActionListObj* AActionList,
                                                                int32_t ACategory,
                                                                int32_t ALanguage) {
  FControlIndex = AControlIndex;
  FIndex = AIndex;
  FActionList = AActionList;
  FCategory = ACategory;
  SetLanguage(ALanguage);
  // The chooser goes first, because the panel starts with its preselected type.
  FChooser->SetActionList(AActionList, ACategory);
  FConfig->SetActionList(AActionList, ACategory, FChooser->SelectedAction());
  show();
}

// The language is not stored here. It is passed on to the chooser and the panel.
void TSettingsContainerActionListNewActionDialogSpr::SetLanguage(int32_t ALanguage) {
  setWindowTitle(ToQString(LanguageText(714)));
  FTypeLabel->setText(ToQString(LanguageText(695)));
  FAddButton->setText(ToQString(LanguageText(713)));
  FCancelButton->setText(ToQString(LanguageText(199)));
  FChooser->SetLanguage(ALanguage);
  FConfig->SetLanguage(ALanguage);
}

void TSettingsContainerActionListNewActionDialogSpr::Command(int32_t ATag) {
  if (ATag == cmdCancel) {
    close();
    return;
  }
  // Adding needs the container to find the editor control.
  if (ATag != cmdAdd || FContainer == nullptr) return;
  QWidget* view = FContainer->GetActionListEditor(FControlIndex);
  // A list control gets a new row with a fresh ID, and a memo gets a new last line. Any other
  // control gets nothing. The dialog stays open for further actions.
  if (auto* list = qobject_cast<TVirtualListView*>(view))
    FConfig->AddActionToList(list);
  else if (auto* memo = qobject_cast<TAdvancedMemo*>(view))
    FConfig->AppendActionToMemo(memo);
}

void TSettingsContainerActionListNewActionDialogSpr::closeEvent(QCloseEvent* AEvent) {
  QWidget::closeEvent(AEvent);
  // Listeners are told each time the dialog closes.
  if (OnUnregister) OnUnregister(this, FIndex);
}
