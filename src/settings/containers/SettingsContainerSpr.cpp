#include "settings/containers/SettingsContainerSpr.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "components/ButtonsAndEdits.h"
#include "components/CollapsiblePanels.h"
#include "components/EditsWithButton.h"
#include "components/ExpandablePanel.h"
#include "components/HTMLPanel.h"
#include "components/IDComboBoxes.h"
#include "components/VirtualListBox.h"
#include "components/VirtualListView.h"
#include "components/VocabularyComboBoxes.h"
#include "components/WrappingButtons.h"
#include "settings/containers/SettingsContainerDialogsSpr.h"
#include "texts/KelmLangTexts.h"

namespace {

QString Q(const std::string& AText) {
  return QString::fromStdString(AText);
}
const std::string& T(int32_t AEntry) {
  return LanguageText(AEntry);
}

}  // namespace

std::string LiteralAmpersands(const std::string& ACaption) {
  return ReplaceAll(ACaption, "&", "&&");
}

TSettingsContainerSpr::TSettingsContainerSpr(QWidget* AParent) : TSettingsContainer(AParent) {
  GetText = [](int32_t ATextID) { return LanguageText(ATextID); };
  ItemsFilled = [this](int32_t AControlID) { FillItemsTexts(AControlID); };
  // The dialog outlives nothing: a late answer to a container that is gone does nothing.
  QPointer<TSettingsContainerSpr> self(this);
  EditLongText = [self](int32_t AControlID, const std::string& ACaption, const std::string& AText,
                        const std::string& AFontName, int32_t AFontSize) {
    ShowMemoDialog(AControlID, ACaption, AText, AFontName, AFontSize,
                   [self](int32_t AIndex, const std::string& ANewText) {
                     if (self) self->SetLongText(AIndex, ANewText);
                   });
  };
}

void TSettingsContainerSpr::BuildControls() {
  const bool first = !Built();
  TSettingsContainer::BuildControls();
  if (!first) return;
  for (int32_t i = 0; i < RowCount(); ++i) {
    QWidget* control = GetControl(i);
    if (!control) continue;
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
    combo->setItemText(i, Q(number < 0 ? combo->GetItemCaption(i) : T(number)));
  }
  if (row->Variant % 2 == 0) combo->SetSorted(true);
}

void TSettingsContainerSpr::SetLanguage(int32_t ALanguage) {
  FLanguage = ALanguage;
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
}

void TSettingsContainerSpr::TextRow(int32_t AControlID) {
  TSettingsContainerControl& row = *Row(AControlID);
  if (!row.Used) return;
  QWidget* control = row.Control;
  auto* caption = qobject_cast<QLabel*>(row.CaptionLabel);
  const bool hasText = row.CaptionTextID >= 0;
  const std::string text = hasText ? T(row.CaptionTextID) : std::string();
  if (row.CaptionTextID != -1 || row.DefaultTextID != -1) {
    if (hasText) {
      switch (row.Kind) {
        case sckLabel:
        case sckLabelAlike:
          if (auto* label = qobject_cast<QLabel*>(control)) label->setText(Q(text));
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
          if (caption) caption->setText(Q(text));
          break;
        case sckButton:
          if (auto* button = qobject_cast<QPushButton*>(control))
            button->setText(Q(row.Variant == 1 ? text + "..." : text));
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
          if (caption) caption->setText(Q(text + ":"));
          break;
        default:
          break;
      }
      if (row.Kind == sckMemoCaption && control)
        if (auto* panel = qobject_cast<TExpandablePanel*>(control->parentWidget()))
          panel->HintButtonPlus = T(100);
      if (row.Kind == sckAlignmentComboBox)
        if (auto* combo = qobject_cast<TAlignmentComboBox*>(control))
          combo->SetCaptions(T(617), T(618), T(626));
      if (row.Kind == sckSizeTypeComboBox)
        if (auto* combo = qobject_cast<TSizeTypeComboBox*>(control)) combo->SetStrBestUnit(T(369));
      if (row.Kind >= sckCodePageComboBox && row.Kind <= sckCSVParamComboBox) {
        if (auto* special = qobject_cast<TSpecialEntriesComboBox*>(control))
          special->RefreshItems();
        else if (auto* withEdit = qobject_cast<TIDComboBoxWithEdit*>(control))
          withEdit->RefreshItems();
      }
      if (row.Kind == sckFileFormatComboBoxCaption)
        if (auto* combo = qobject_cast<TFileFormatComboBox*>(control)) combo->SetLanguage(FLanguage);
    }
    // Untouched typed rows follow the language's default.
    const bool typed = (row.Kind >= sckEdit && row.Kind <= sckEditMultiLabel && row.Kind != sckButton) ||
                       row.Kind == sckMemo || row.Kind == sckMemoCaption;
    if (typed && row.DefaultTextID >= 0 && !row.Changed) {
      row.DefaultValue = row.Value = T(row.DefaultTextID);
      if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(Q(row.Value));
      else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        memo->setPlainText(Q(row.Value));
    }
  } else {
    switch (row.Kind) {
      case sckListView:
        if (auto* view = qobject_cast<TVirtualListView*>(control)) {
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
            const std::string word = tag == 1   ? T(523) + "..."
                                     : tag == 2 ? T(30) + "..."
                                     : tag == 3 ? T(55)
                                                : T(53);
            button->setText(Q(word));
          }
        }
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
    if (row.DefaultTextID != -1) row.DefaultValue = T(row.DefaultTextID);
  }
  TSettingsContainer::ResetToDefaults();
}

void TSettingsContainerSpr::ChooseFolder(int32_t AControlID) {
  (void)AControlID;
}
