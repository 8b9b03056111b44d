// The pieces of the file filter forms built in code (the folder search's
// filter column and the file list's filter options): bold headings, stacked
// rows, wrapping check boxes, choice groups, and the thirteen file types.
#pragma once

#include <QVBoxLayout>
#include <cstdint>
#include <string>

#include "components/WrappingButtons.h"

class QLabel;
class TOptionsPanel;

// A bold wrapping heading with 5 pixels below it and, unless it is the
// first, 15 above.
QLabel* AddFilterHeading(QVBoxLayout* ALayout, const std::string& AText, bool AFirst);

// Appends a named control with 4 pixels below it.
template <typename T>
T* AddFilterRow(QVBoxLayout* ALayout, T* AControl, const char* AName) {
  AControl->setObjectName(QString::fromLatin1(AName));
  ALayout->addWidget(AControl);
  ALayout->addSpacing(4);
  return AControl;
}

// Wrapping labels take their paragraph's direction from their text, so a
// Latin caption stays on the left of a right-to-left form: puts every
// wrapping label of AForm on the side its reading order starts from.
void AlignWrappingLabels(QWidget* AForm);

TCheckBoxML* NewFilterCheckBox(const std::string& ACaption, bool AChecked);

// A choice group row of AColumns columns reading "all" for every option,
// with the pop-up commands to tick or untick all.
TOptionsPanel* AddFilterChoiceGroup(QVBoxLayout* ALayout, const char* AName, int32_t AColumns,
                                    const std::string& AActivateAll,
                                    const std::string& ADeactivateAll);

// The captions of the file types that have texts of their own.
struct TFileTypeCaptions {
  std::string AudioFiles, TextFiles, Archives, Videos, Documents, Images, Fonts, Others;
};
// Fills the file-type group: the thirteen file-type keywords in the forms'
// order with their captions, ticked as AChecked lists them ("all": every one).
void SetFileTypeOptions(TOptionsPanel* APanel, const std::string& AChecked,
                        const TFileTypeCaptions& ACaptions);
