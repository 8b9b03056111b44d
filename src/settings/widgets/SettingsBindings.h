// Adapters that bind the main window's own controls to the settings object:
// a check box, a text combo box and a panel mirrored for right-to-left
// languages. Each adapter refers to its control and does not own it.
#pragma once

#include <memory>

#include "settings/KelmSettingsObject.h"

class QCheckBox;
class TRawPanel;
class TTextComboBox;

std::unique_ptr<TSettingsBoundControl> BindCheckBox(QCheckBox* ACheckBox);
std::unique_ptr<TSettingsBoundControl> BindTextComboBox(TTextComboBox* ACombo);
std::unique_ptr<TSettingsBoundControl> BindMirroredPanel(TRawPanel* APanel);
