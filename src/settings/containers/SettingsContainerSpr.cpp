/*
 * Extends the settings container with language texts, the larger memo editor, folder choice and
 * the action-list windows. The constructor fills the base's callbacks (GetText, ActionListEvent,
 * ItemsFilled, EditLongText), so text lookups and row requests land in this class. Action-list
 * editors and new-action dialogs are top-level windows that delete themselves on close. The
 * container keeps them in QPointer lists indexed by slot, each window reaches back only through a
 * TContainerHost child and lambdas guarded by QPointer, and its OnUnregister empties its slot.
 * SetLanguage re-texts the tabs, every row through TextRow, the group captions, the open windows
 * and the action-list menu.
 */
#include "settings/containers/SettingsContainerSpr.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "components/ButtonsAndEdits.h"
#include "components/CollapsiblePanels.h"
#include "components/EditsWithButton.h"
#include "components/ExpandablePanel.h"
#include "components/HTMLPanel.h"
#include "components/IDComboBoxes.h"
#include "components/KelmDirSelectDialog.h"
#include "components/Labels.h"
#include "components/VirtualListBox.h"
#include "components/VirtualListView.h"
#include "components/VocabularyComboBoxes.h"
#include "components/WrappingButtons.h"
#include "settings/actionlists/ActionListRows.h"
#include "settings/actionlists/widgets/ActionListViewRows.h"
#include "settings/actionlists/widgets/SettingsContainerActionListDialogsSpr.h"
#include "settings/containers/SettingsContainerDialogsSpr.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLangTexts.h"

namespace {

const std::string& T(int32_t AEntry) {
  return LanguageText(AEntry);
}

// A window reaches the container only through its own host, which lives as
// long as the window; once the container is gone, the calls do nothing.
class TContainerHost : public QObject, public TActionListDialogHost {
 public:
  // The window is the parent, so the host is destroyed with it; FContainer is a QPointer, so once
  // the container is gone every call returns null or false.
  TContainerHost(TSettingsContainerSpr* AContainer, QObject* AWindow)
      : QObject(AWindow), FContainer(AContainer) {}
  TIDComboBox* ActionListChoiceBox(int32_t AControlIndex) override {
    TSettingsContainerActionListWrapper* w =
        FContainer ? FContainer->ActionListWrapper(AControlIndex) : nullptr;
    return w ? w->ChoiceBox : nullptr;
  }
  bool ActionListEvent(int32_t AControlIndex, int32_t AKind, const std::string& AName) override {
    return FContainer && FContainer->ShowActionList(AControlIndex, AKind, AName);
  }
  QWidget* GetActionListEditor(int32_t AControlIndex) override {
    return FContainer ? FContainer->GetActionListEditor(AControlIndex) : nullptr;
  }

 private:
  QPointer<TSettingsContainerSpr> FContainer;
};

// Forgets closed windows; the list is emptied once all are closed.
template <typename T>
void ForgetClosed(std::vector<QPointer<T>>& AWindows) {
  // The list is cleared only when every entry is null; until then closed windows stay as null
  // entries, because each window's slot number is its index and must not shift.
  bool any = false;
  for (const QPointer<T>& w : AWindows) any = any || !w.isNull();
  if (!any) AWindows.clear();
}

}  // namespace

// Qt treats a single & as a mnemonic marker, so each one is doubled to show it literally: "A&B"
// becomes "A&&B".
std::string LiteralAmpersands(const std::string& ACaption) {
  return ReplaceAll(ACaption, "&", "&&");
}

TSettingsContainerSpr::TSettingsContainerSpr(QWidget* AParent)
    : TSettingsContainer(AParent) {
  // Row texts and captions looked up by the base come from LanguageText.
  GetText = [](int32_t ATextID) { return LanguageText(ATextID); };
  ActionListEvent = [this](int32_t AControlID, int32_t AKind, const std::string& AName) {
    return ShowActionList(AControlID, AKind, AName);
  };
  ItemsFilled = [this](int32_t AControlID) { FillItemsTexts(AControlID); };
  // The dialog outlives nothing: a late answer to a container that is gone does nothing.
  QPointer<TSettingsContainerSpr> self(this);
  // The memo dialog can outlive the container, so self is captured instead of this; each change
  // from the dialog, keystrokes included, reaches SetLongText with the row index only while self
  // is alive.
  EditLongText = [self](int32_t AControlID, const std::string& ACaption, const std::string& AText,
                        const std::string& AFontName, int32_t AFontSize) {
    ShowMemoDialog(AControlID, ACaption, AText, AFontName, AFontSize,
                   [self](int32_t AIndex, const std::string& ANewText) {
                     if (self) self->SetLongText(AIndex, ANewText);
                   });
  };
}

TSettingsContainerSpr::~TSettingsContainerSpr() {
  // The windows stay until they close; they no longer reach this container.
  for (auto& editor : FEditors)
    if (editor) editor->OnActionListChange = nullptr, editor->OnSettingsChange = nullptr,
                editor->OnDefaultActionListChange = nullptr, editor->OnUnregister = nullptr;
  // Only dialogs still open are touched; entries already null are skipped.
  for (auto& dialog : FNewActionDialogs)
    if (dialog) dialog->OnUnregister = nullptr;
}

void TSettingsContainerSpr::OpenActionListEditor(int32_t AControlID, int32_t ASourceKind,
                                                 const std::string& AText) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  // A row without an action-list wrapper opens nothing.
  if (!w) return;
  // One editor per list; a new list always gets its own.
  if (ASourceKind == 2 || ASourceKind == 3) {
    // An open editor of the same list type is brought to the front instead; type 3 also needs the
    // same file as AText. Any other kind always creates a new editor.
    for (auto& editor : FEditors) {
      if (!editor || editor->ActionListType() != ASourceKind) continue;
      if (ASourceKind == 3 && editor->ActionListFile() != AText) continue;
      editor->show();
      editor->raise();
      editor->activateWindow();
      return;
    }
  }
  // The slot is the index the editor will take in FEditors; the editor gets it now and hands it
  // back in OnUnregister, so only that entry is emptied.
  const int32_t slot = static_cast<int32_t>(FEditors.size());
  auto* editor = new TSettingsContainerActionListEditorSpr(nullptr, slot);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  FEditors.emplace_back(editor);
  // The host is a child of the editor, so it lives exactly as long as the editor.
  editor->SetSettingsContainer(new TContainerHost(this, editor));
  QPointer<TSettingsContainerSpr> self(this);
  // With AReload and a choice box, the box's OnChange handler is called as if the user had changed
  // it; otherwise OnCustomTabValueChange reports row ARow with an empty text and zeros.
  editor->OnActionListChange = [self](QObject*, int32_t ARow, bool AReload) {
    if (!self) return;
    TSettingsContainerActionListWrapper* row = self->ActionListWrapper(ARow);
    if (AReload && row && row->ChoiceBox) {
      if (row->ChoiceBox->OnChange) row->ChoiceBox->OnChange(row->ChoiceBox);
    } else if (self->OnCustomTabValueChange) {
      self->OnCustomTabValueChange(ARow, std::string(), 0, 0.0);
    }
  };
  editor->OnDefaultActionListChange = [self](QObject*, int32_t ARow, const std::string& AText) {
    if (!self) return;
    if (TSettingsContainerActionListWrapper* row = self->ActionListWrapper(ARow))
      row->DefaultListText = AText;
  };
  // The editor's dialog mode is remembered, and the next editor opened gets it through
  // OpenActionList.
  editor->OnSettingsChange = [self](QObject* ASender, int32_t) {
    auto* from = qobject_cast<TSettingsContainerActionListEditorSpr*>(ASender);
    if (self && from) self->LastDialogMode = from->DialogMode();
  };
  // Slots out of range are ignored; a valid one is emptied and the list is cleared once every
  // window is closed.
  editor->OnUnregister = [self](QObject*, int32_t ASlot) {
    if (!self || ASlot < 0 || ASlot >= static_cast<int32_t>(self->FEditors.size())) return;
    self->FEditors[static_cast<size_t>(ASlot)] = nullptr;
    ForgetClosed(self->FEditors);
  };
  editor->OpenActionList(slot, AControlID, &ActionListModel, w->Folder, w->Extension, ASourceKind,
                         AText, w->ListType, LastDialogMode, FLanguage);
  editor->show();
}

void TSettingsContainerSpr::OpenNewActionDialog(int32_t AControlID) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  if (!w) return;
  // Same slot scheme as the editors: the index in FNewActionDialogs, emptied by OnUnregister.
  const int32_t slot = static_cast<int32_t>(FNewActionDialogs.size());
  auto* dialog = new TSettingsContainerActionListNewActionDialogSpr(nullptr, slot);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  FNewActionDialogs.emplace_back(dialog);
  dialog->SetSettingsContainer(new TContainerHost(this, dialog));
  QPointer<TSettingsContainerSpr> self(this);
  dialog->OnUnregister = [self](QObject*, int32_t ASlot) {
    if (!self || ASlot < 0 || ASlot >= static_cast<int32_t>(self->FNewActionDialogs.size())) return;
    self->FNewActionDialogs[static_cast<size_t>(ASlot)] = nullptr;
    ForgetClosed(self->FNewActionDialogs);
  };
  dialog->OpenDialog(slot, AControlID, &ActionListModel, w->ListType, FLanguage);
  dialog->show();
}

void TSettingsContainerSpr::BuildControls() {
  // Built() is read before the base builds, so first is true only on the first call; later calls
  // attach no caption functions or button handlers again.
  const bool first = !Built();
  TSettingsContainer::BuildControls();
  if (!first) return;
  for (int32_t i = 0; i < RowCount(); ++i) {
    QWidget* control = GetControl(i);
    if (!control) continue;
    // Caption functions of the special combo boxes and the folder button of edit-with-button rows
    // are wired here; qobject_cast skips any control of an unexpected class.
    switch (Rows()[i].Kind) {
      case sckCodePageComboBox:
        if (auto* combo = qobject_cast<TCodePageComboBox*>(control))
          combo->CaptionFunction = CodePageCaption;
        break;
      case sckLineBreakComboBox:
        if (auto* combo = qobject_cast<TLineBreakComboBox*>(control))
          combo->CaptionFunction = LineBreakCaption;
        break;
      case sckAdvancedLineBreakComboBox:
        if (auto* combo = qobject_cast<TAdvancedLineBreakComboBox*>(control))
          combo->CaptionFunction = LineBreakCaption;
        break;
      case sckCSVParamComboBox:
        if (auto* combo = qobject_cast<TCSVParamComboBox*>(control))
          combo->CaptionFunction = CSVParamCaption;
        break;
      case sckEditWithButton:
        if (auto* edit = qobject_cast<TEditWithButton*>(control))
          edit->OnButtonClick = [this, i](TEditWithButton*) { ChooseFolder(i); };
        break;
      default:
        break;
    }
  }
}

void TSettingsContainerSpr::FillItemsTexts(int32_t AControlID) {
  const TSettingsContainerControl* row = Row(AControlID);
  auto* combo = row ? qobject_cast<TIDComboBox*>(row->Control) : nullptr;
  if (!combo) return;
  for (int32_t i = 0; i < combo->Count(); ++i) {
    const int32_t number = combo->GetItemTextID(i);
    // An item with a negative text ID keeps its own caption; others get the language text for that
    // ID.
    combo->setItemText(i, ToQString(number < 0 ? combo->GetItemCaption(i) : T(number)));
  }
  // Even Variant values turn sorting on: 0, 2 or -2 sort, 1 does not.
  if (row->Variant % 2 == 0) combo->SetSorted(true);
}

void TSettingsContainerSpr::SetLanguage(int32_t ALanguage) {
  FLanguage = ALanguage;
  // The language number is kept even without loaded texts; then nothing is re-texted.
  if (LanguageTexts.empty()) return;
  SetStrCaptionOptionButtons(T(26));
  for (int32_t t = 0; t < TabCount(); ++t)
    if (Tabs()[t].CaptionTextID != -1) SetTabCaption(t, T(Tabs()[t].CaptionTextID));
  {
    // Texts and defaults put in by code are no user changes.
    TLoadingScope loading(*this);
    for (int32_t i = 0; i < RowCount(); ++i) TextRow(i);
  }
  UpdateGroupCaptions();
  // Open windows follow the language; null entries of closed windows are skipped.
  for (auto& editor : FEditors)
    if (editor) editor->SetLanguage(ALanguage);
  for (auto& dialog : FNewActionDialogs)
    if (dialog) dialog->SetLanguage(ALanguage);
  TextActionListMenu();
}

void TSettingsContainerSpr::TextActionListRow(int32_t AControlID) {
  TSettingsContainerActionListWrapper* w = ActionListWrapper(AControlID);
  // Only rows with a list editor are re-texted.
  if (!w || !w->ListEditor) return;
  w->NewActionButton->setText(ToQString(T(714) + "..."));
  w->NewListButton->setText(ToQString(T(700) + "..."));
  w->EditButton->setText(ToQString(T(30) + "..."));
  w->DeleteButton->setText(ToQString(T(46)));
  // The scope column has its own word in these languages.
  const std::string scope = FLanguage == 1   ? "Bereich"
                            : FLanguage == 4 ? "\xC3\x81mbito"
                            : FLanguage == 6 ? "Domaine"
                                             : T(720);
  const std::string captions[] = {T(695), scope, T(716) + " 1", T(716) + " 2", T(26)};
  // Column c gets captions[c]: name, scope, the two numbered columns and the last one.
  for (int32_t c = 0; c < alColCount; ++c)
    w->ListEditor->SetColumnCaption(vlvColCustomStr, c, captions[c]);
  // Cells are re-texted only in view mode 0; other modes stop after the column captions.
  if (w->ViewMode != 0) return;
  // Re-texted cells are no edits of the list.
  SuppressListChange = true;
  RetextActionListScopes(*w->ListEditor, ActionListModel);
  SuppressListChange = false;
  w->ListEditor->Repaint();
}

void TSettingsContainerSpr::TextActionListMenu() {
  QMenu* menu = ActionListMenu();
  if (!menu) return;
  // The five labels fill <X> in text 718 for tags 14 to 18 and in text 719 for tags 19 to 23: tag
  // 16 takes options[2], "-a (match all)". The -w label uses text 33 in lower case.
  const std::string options[] = {"-c (case)", "-r (regex)", "-a (match all)",
                                 "-w (" + QString::fromStdString(T(33)).toLower().toStdString() + ")",
                                 "-i (include)"};
  for (QAction* item : menu->actions()) {
    const int32_t tag = item->property("MenuTag").toInt();
    std::string text;
    if (tag == 1) text = T(714) + "...";
    if (tag == 10) text = T(40);
    if (tag == 11) text = T(41);
    if (tag == 12) text = T(717);
    if (tag >= 14 && tag <= 18) text = ReplaceAll(T(718), "<X>", options[tag - 14]);
    if (tag >= 19 && tag <= 23) text = ReplaceAll(T(719), "<X>", options[tag - 19]);
    if (tag == 5) text = T(55);
    if (tag == 6) text = T(58);
    if (tag == 7) text = T(53);
    if (tag == 8) text = ReplaceAll(T(91), "<X>", T(259));
    if (tag == 9) text = ReplaceAll(T(91), "<X>", T(569));
    if (tag == 13) text = T(69);
    // A tag with no text here keeps its current text; the text that is set has each & doubled, as
    // LiteralAmpersands does.
    if (!text.empty()) item->setText(ToQString(ReplaceAll(text, "&", "&&")));
  }
}

void TSettingsContainerSpr::TextRow(int32_t AControlID) {
  // Row is dereferenced without a check, so AControlID must name an existing row.
  TSettingsContainerControl& row = *Row(AControlID);
  if (!row.Used) return;
  QWidget* control = row.Control;
  auto* caption = qobject_cast<QLabel*>(row.CaptionLabel);
  const bool hasText = row.CaptionTextID >= 0;
  const std::string text = hasText ? T(row.CaptionTextID) : std::string();
  if (row.CaptionTextID != -1 || row.DefaultTextID != -1) {
    if (hasText) {
      // Labels and the HTML panel take the plain text; panels, check boxes and radio buttons get &
      // doubled; caption rows get a trailing colon: "Name" becomes "Name:".
      switch (row.Kind) {
        case sckLabel:
        case sckLabelAlike:
          if (auto* label = qobject_cast<QLabel*>(control)) label->setText(ToQString(text));
          break;
        case sckColumnLabel:
          if (auto* label = qobject_cast<TColumnLabel*>(control)) label->SetCaption(text);
          break;
        case sckHTMLText:
          if (auto* html = qobject_cast<THTMLPanel*>(control)) {
            html->URLAppendix = URLAppendix;
            html->URLAppendixForURLPart = URLAppendixForURLPart;
            html->SetHTML(text);
          }
          break;
        case sckCheckPanel:
          if (auto* panel = qobject_cast<TCheckPanel*>(control))
            panel->SetCaption(LiteralAmpersands(text));
          break;
        case sckCollapsiblePanel:
          if (auto* panel = qobject_cast<TCollapsiblePanel*>(control))
            panel->SetCaption(LiteralAmpersands(text));
          break;
        case sckCheckBox:
          if (auto* check = dynamic_cast<TCheckBoxML*>(control))
            check->SetCaption(LiteralAmpersands(text));
          break;
        case sckRadioButton:
        case sckRadioGroupMember:
          if (auto* radio = dynamic_cast<TRadioButtonML*>(control))
            radio->SetCaption(LiteralAmpersands(text));
          break;
        case sckEditBesideLabel:
          if (caption) caption->setText(ToQString(text));
          break;
        case sckButton:
          if (auto* button = qobject_cast<QPushButton*>(control))
            button->setText(ToQString(row.Variant == 1 ? text + "..." : text));
          break;
        case sckEditCaption:
        case sckRadioGroup:
        case sckIDComboBoxCaption:
        case sckComboBox:
        case sckNumberComboBoxCaption:
        case sckFileFormatComboBoxCaption:
        case sckAlignmentComboBox:
        case sckSizeTypeComboBox:
        case sckCodePageComboBox:
        case sckLineBreakComboBox:
        case sckAdvancedLineBreakComboBox:
        case sckCSVParamComboBox:
        case sckDateTimeEditCaption:
        case sckEditWithButton:
        case sckMemoCaption:
          if (caption) caption->setText(ToQString(text + ":"));
          break;
        default:
          break;
      }
      // The hint goes on the expandable panel that BuildMemoRow made the memo's parent.
      if (row.Kind == sckMemoCaption && control)
        if (auto* panel = qobject_cast<TExpandablePanel*>(control->parentWidget()))
          panel->HintButtonPlus = T(100);
      if (row.Kind == sckAlignmentComboBox)
        if (auto* combo = qobject_cast<TAlignmentComboBox*>(control))
          combo->SetCaptions(T(617), T(618), T(626));
      if (row.Kind == sckSizeTypeComboBox)
        if (auto* combo = qobject_cast<TSizeTypeComboBox*>(control)) combo->SetStrBestUnit(T(369));
      // This range of kinds depends on the enum order; their items are refreshed after the caption
      // is set.
      if (row.Kind >= sckCodePageComboBox && row.Kind <= sckCSVParamComboBox) {
        if (auto* special = qobject_cast<TSpecialEntriesComboBox*>(control))
          special->RefreshItems();
        else if (auto* withEdit = qobject_cast<TIDComboBoxWithEdit*>(control))
          withEdit->RefreshItems();
      }
      if (row.Kind == sckFileFormatComboBoxCaption)
        if (auto* combo = qobject_cast<TFileFormatComboBox*>(control)) combo->SetLanguage(FLanguage);
    }
    // Options[0] and Options[1] are the text IDs of the left and right captions; with fewer than
    // two options the label keeps the caption it was built with.
    if (row.Kind == sckEditMultiLabel && row.Options.size() >= 2)
      if (auto* label = qobject_cast<TMultiLabel*>(row.CaptionLabel)) {
        label->SetCaptionLeft(T(row.Options[0]) + ":");
        label->SetCaptionCenter("");
        label->SetCaptionRight(T(row.Options[1]));
      }
    // Untouched typed rows follow the language's default.
    const bool typed = (row.Kind >= sckEdit && row.Kind <= sckEditMultiLabel) ||
                       row.Kind == sckMemo || row.Kind == sckMemoCaption;
    // Only rows the user has not changed take the new default: DefaultValue and Value both get it,
    // and the control shows it.
    if (typed && row.DefaultTextID >= 0 && !row.Changed) {
      row.DefaultValue = row.Value = T(row.DefaultTextID);
      if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(ToQString(row.Value));
      else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        memo->setPlainText(ToQString(row.Value));
    }
  } else {
    // These rows take their words from members, toolbar buttons or list items instead of their own
    // text IDs.
    switch (row.Kind) {
      case sckListView:
        if (auto* view = qobject_cast<TVirtualListView*>(control)) {
          // Column n takes the caption of member n; a member without a text ID leaves its column
          // caption unchanged.
          for (size_t n = 0; n < row.Members.size(); ++n) {
            const TSettingsContainerControl* member = Row(row.Members[n]);
            if (member && member->CaptionTextID >= 0)
              view->SetColumnCaption(vlvColCustomStr, static_cast<int32_t>(n),
                                     T(member->CaptionTextID));
          }
          view->Repaint();
        }
        break;
      case sckListToolbar:
        if (control) {
          for (auto* button : control->findChildren<QPushButton*>()) {
            const int tag = button->property("ButtonTag").toInt();
            // Tags 1 and 2 get "..." appended; tag 3 gets text 55 and any other tag text 53.
            const std::string word = tag == 1   ? T(523) + "..."
                                     : tag == 2 ? T(30) + "..."
                                     : tag == 3 ? T(55)
                                                : T(53);
            button->setText(ToQString(word));
          }
        }
        break;
      case sckActionList:
        TextActionListRow(AControlID);
        break;
      case sckListBox:
      case sckListBoxAlike:
        if (auto* list = qobject_cast<TVirtualListBox*>(control)) {
          for (TVirtualListBoxItem& item : list->BoxItems)
            if (item.Data >= 0) item.Caption = T(item.Data);
          list->RefreshItems();
        }
        break;
      default:
        break;
    }
  }
  // ID combo boxes are re-texted in either branch, inside BeginUpdate and EndUpdate.
  if (row.Kind == sckIDComboBox || row.Kind == sckIDComboBoxCaption) {
    if (auto* combo = qobject_cast<TIDComboBox*>(control)) {
      combo->BeginUpdate();
      FillItemsTexts(AControlID);
      combo->EndUpdate();
    }
  }
}

void TSettingsContainerSpr::ResetToDefaults() {
  for (int32_t i = 0; i < RowCount(); ++i) {
    TSettingsContainerControl& row = *Row(i);
    // Defaults given by text ID are refreshed in the current language before the base reset puts
    // them in place, so this order must stay.
    if (row.DefaultTextID != -1) row.DefaultValue = T(row.DefaultTextID);
  }
  TSettingsContainer::ResetToDefaults();
}

void TSettingsContainerSpr::ChooseFolder(int32_t AControlID) {
  TSettingsContainerControl* row = Row(AControlID);
  if (!row || !row->Used) return;
  // The folder dialog lives on the stack and starts at the row's current value.
  TDirSelectDialogSpr dialog(false);
  dialog.SetLanguage();
  dialog.InitialDir() = row->Value;
  // A cancelled dialog leaves the row and the edit unchanged.
  if (!dialog.Execute()) return;
  row->Value = dialog.SelectedDir;
  // The edit reports the new text as a change of the row.
  if (auto* edit = qobject_cast<TEditWithButton*>(row->Control)) edit->SetValue(dialog.SelectedDir);
}
