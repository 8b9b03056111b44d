// The rows that choose from a list: combo boxes of items, numbers, file
// formats and the value vocabularies. They keep the wheel turns for
// themselves.
#include <QComboBox>

#include "components/AdvancedComboBox.h"
#include "components/IDComboBoxes.h"
#include "components/VocabularyComboBoxes.h"
#include "settings/containers/SettingsContainer.h"
#include "settings/containers/SettingsContainerRows.h"

namespace {

// Option switches are on exactly when their number is 1; a short list leaves the rest off.
bool Flag(const TIntArray& AOptions, size_t AIndex) {
  return AIndex < AOptions.size() && AOptions[AIndex] == 1;
}

}  // namespace

// sckIDComboBox, sckIDComboBoxCaption: the items come from the row's list data.
void TSettingsContainer::BuildIDComboBoxRow(TSettingsContainerRowBuild& ARow) {
  if (ARow.Row.Kind == sckIDComboBoxCaption) PlaceCaptionAbove(ARow);
  auto* combo = new TIDComboBox(ARow.Parent);
  combo->SetAllowEditing(ARow.Row.AllowEditing);
  combo->setMaxVisibleItems(26);
  combo->OnChange = [this](TIDComboBox* ASender) { ControlChanged(ASender); };
  PlaceRowControl(ARow, combo, false);
  FillItems(ARow.Index);
}

// sckComboBox: the items come from the row's list data.
void TSettingsContainer::BuildComboBoxRow(TSettingsContainerRowBuild& ARow) {
  PlaceCaptionAbove(ARow);
  auto* combo = new TAdvancedComboBox(ARow.Parent);
  combo->setMaxVisibleItems(15);
  QObject::connect(combo, &QComboBox::currentTextChanged, this,
                   [this, combo] { ControlChanged(combo); });
  PlaceRowControl(ARow, combo, false);
  FillItems(ARow.Index);
}

// sckNumberComboBox, sckNumberComboBoxCaption: Options holds the least, the
// greatest number and the step.
void TSettingsContainer::BuildNumberComboBoxRow(TSettingsContainerRowBuild& ARow) {
  const TSettingsContainerControl& row = ARow.Row;
  if (row.Kind == sckNumberComboBoxCaption) PlaceCaptionAbove(ARow);
  // The separator never moves the row without a caption down.
  if (row.Kind == sckNumberComboBox) ARow.Top = 3;
  auto* combo = new TNumberComboBox(ARow.Parent);
  if (row.Options.size() >= 3) {
    combo->SetValueMin(row.Options[0]);
    combo->SetValueMax(row.Options[1]);
    combo->SetValueInterval(row.Options[2]);
  }
  combo->SetAllowEditing(row.AllowEditing);
  combo->OnChange = [this](TValueComboBox* ASender) { ControlChanged(ASender); };
  PlaceRowControl(ARow, combo, false);
}

// sckFileFormatComboBox, sckFileFormatComboBoxCaption: Variant is the profile.
void TSettingsContainer::BuildFileFormatComboBoxRow(TSettingsContainerRowBuild& ARow) {
  if (ARow.Row.Kind == sckFileFormatComboBoxCaption) PlaceCaptionAbove(ARow);
  if (ARow.Row.Kind == sckFileFormatComboBox) ARow.Top = 3;
  auto* combo = new TFileFormatComboBox(ARow.Parent);
  combo->SetProfileAsInt(ARow.Row.Variant);
  combo->OnChange = [this](TFileFormatComboBox* ASender) { ControlChanged(ASender); };
  PlaceRowControl(ARow, combo, false);
}

// sckAlignmentComboBox, sckSizeTypeComboBox, sckCodePageComboBox,
// sckLineBreakComboBox: Options switches items of the last two on.
void TSettingsContainer::BuildValueComboBoxRow(TSettingsContainerRowBuild& ARow) {
  const TSettingsContainerControl& row = ARow.Row;
  PlaceCaptionAbove(ARow);
  TValueComboBox* combo = nullptr;
  if (row.Kind == sckAlignmentComboBox) {
    combo = new TAlignmentComboBox(ARow.Parent);
  } else if (row.Kind == sckSizeTypeComboBox) {
    combo = new TSizeTypeComboBox(ARow.Parent);
  } else if (row.Kind == sckCodePageComboBox) {
    auto* pages = new TCodePageComboBox(ARow.Parent);
    pages->SetShowItems(Flag(row.Options, 0), Flag(row.Options, 1));
    pages->SetCodePage(row.DefaultInt);
    combo = pages;
  } else {
    auto* breaks = new TLineBreakComboBox(ARow.Parent);
    breaks->SetShowItems(Flag(row.Options, 0), Flag(row.Options, 1), Flag(row.Options, 2),
                         Flag(row.Options, 3));
    breaks->SetLineBreak(row.DefaultInt);
    combo = breaks;
  }
  combo->OnChange = [this](TValueComboBox* ASender) { ControlChanged(ASender); };
  PlaceRowControl(ARow, combo, false);
}

// sckAdvancedLineBreakComboBox, sckCSVParamComboBox: Options switches items on.
void TSettingsContainer::BuildComboBoxWithEditRow(TSettingsContainerRowBuild& ARow) {
  const TSettingsContainerControl& row = ARow.Row;
  const TIntArray& o = row.Options;
  PlaceCaptionAbove(ARow);
  TIDComboBoxWithEdit* combo = nullptr;
  if (row.Kind == sckAdvancedLineBreakComboBox) {
    auto* breaks = new TAdvancedLineBreakComboBox(ARow.Parent);
    breaks->SetShowItems(Flag(o, 0), Flag(o, 1), Flag(o, 2), Flag(o, 3), Flag(o, 4), Flag(o, 5),
                         Flag(o, 6), Flag(o, 7), Flag(o, 8), Flag(o, 9), Flag(o, 10), Flag(o, 11));
    combo = breaks;
  } else {
    auto* csv = new TCSVParamComboBox(ARow.Parent);
    csv->SetShowItems(Flag(o, 0), Flag(o, 1), Flag(o, 2), Flag(o, 3), Flag(o, 4), Flag(o, 5),
                      Flag(o, 6), Flag(o, 7), Flag(o, 8), Flag(o, 9), Flag(o, 10));
    combo = csv;
  }
  combo->SetSelectedStrId(row.DefaultValue);
  combo->OnChange = [this](TIDComboBoxWithEdit* ASender) { ControlChanged(ASender); };
  PlaceRowControl(ARow, combo, false);
}
