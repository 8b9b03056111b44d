/*
 * Builds the pieces of code-made filter forms into a vertical layout. Headings, rows and choice
 * groups appear in the order they are added. The file-type group is filled from a semicolon-joined
 * list of values and a list of captions that are paired by position.
 */
#include "components/FilterControls.h"

#include <QLabel>

#include "components/OptionsPanel.h"
#include "components/WrappingButtons.h"
#include "foundation/KelmFileExtensions.h"
#include "foundation/QStringConv.h"

// The 15-pixel gap goes before the label and the 5-pixel gap after it. The first heading therefore
// starts flush with whatever comes before it in the layout.
QLabel* AddFilterHeading(QVBoxLayout* ALayout, const std::string& AText, bool AFirst) {
  auto* label = new QLabel(ToQString(AText));
  label->setWordWrap(true);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  if (!AFirst) ALayout->addSpacing(15);
  ALayout->addWidget(label);
  ALayout->addSpacing(5);
  return label;
}

// Only labels with word wrap are changed. AlignAbsolute keeps AlignLeft and AlignRight on the
// screen side named, so they do not swap again under a right-to-left direction.
void AlignWrappingLabels(QWidget* AForm) {
  const Qt::Alignment side =
      AForm->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  for (QLabel* label : AForm->findChildren<QLabel*>())
    if (label->wordWrap()) label->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
}

TCheckBoxML* NewFilterCheckBox(const std::string& ACaption, bool AChecked) {
  auto* box = new TCheckBoxML;
  box->SetCaption(ACaption);
  box->setChecked(AChecked);
  return box;
}

TOptionsPanel* AddFilterChoiceGroup(QVBoxLayout* ALayout, const char* AName, int32_t AColumns,
                                    const std::string& AActivateAll,
                                    const std::string& ADeactivateAll) {
  // AddFilterRow names the panel and adds the 4-pixel gap below it. The settings after it apply to
  // a panel that is already in the layout.
  auto* panel = AddFilterRow(ALayout, new TOptionsPanel, AName);
  panel->SetColumns(AColumns);
  panel->UseValueStrAll = true;
  panel->SetShowPopUpMenuSelectAll(true);
  panel->SetMenuCaptions(AActivateAll, ADeactivateAll);
  return panel;
}

void SetFileTypeOptions(TOptionsPanel* APanel, const std::string& AChecked,
                        const TFileTypeCaptions& ACaptions) {
  std::string values;
  // The nth number here takes the nth caption in the string below. Reordering either list without
  // the other pairs values with the wrong captions.
  for (int32_t type : {3, 1, 10, 4, 5, 9, 2, 6, 12, 8, 7, 11, 13})
    values += (values.empty() ? "" : ";") + FileTypeToStr(type);
  const TFileTypeCaptions& c = ACaptions;
  // Executables, Spreadsheets, Source Codes, Websites and Playlists are fixed English texts
  // because TFileTypeCaptions has no field for them.
  const std::string captions = c.AudioFiles + ";" + c.TextFiles + ";" + c.Archives + ";" +
                               c.Videos + ";" + c.Documents + ";Executables;" + c.Images +
                               ";Spreadsheets;Source Codes;" + c.Fonts + ";Websites;Playlists;" +
                               c.Others;
  APanel->SetOptionsFromLists(AChecked, values, captions);
}
