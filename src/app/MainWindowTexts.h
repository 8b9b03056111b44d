// Captions of the main window and the drop-down lists of its two text
// templates, taken from the interface texts of the loaded language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

struct TControlCaption {
  const char* Control;  // the control's object name
  std::string Caption;
  bool Hint = false;  // the text is the control's hint, not its caption
};
using TControlCaptions = std::vector<TControlCaption>;

// The main menu's captions, in menu order.
TControlCaptions MainMenuCaptions();
// The pop-up menu, then the options column (hint of the filter edit
// included), then the format radio buttons; type words joined for ALanguage.
TControlCaptions OptionCaptions(int32_t ALanguage);

// "Fonts (N)".
std::string FontListHeaderCaption(int32_t ACount);
// "Print..." or "Save...".
std::string ExportButtonCaption(bool APrint);

// The sample texts offered for the header: fixed items, the pangrams of
// ALanguage (of every language with AAllPangrams), the English ones, the
// alphabet sample and the language's example text last.
TStrArray HeaderTemplateItems(int32_t ALanguage, bool AAllPangrams);
// The footer templates, with the German placeholder words for German.
TStrArray FooterTemplateItems(int32_t ALanguage);
// Whether AText is the example text of some language, as the header starts
// with; such a text follows a change of language.
bool IsKnownDefaultHeaderText(const std::string& AText);
