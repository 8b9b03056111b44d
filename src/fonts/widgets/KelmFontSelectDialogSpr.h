// The font picker with its captions from the shared text table.
#pragma once

#include "fonts/widgets/KelmFontSelectDialog.h"

class TFontSelectDialogSpr : public TFontSelectDialog {
 public:
  explicit TFontSelectDialogSpr(bool AShowOptions);

  // Takes the captions from LanguageTexts; nothing while the table is empty.
  // "Serif" and "Sans Serif" stay English in every language.
  void SetLanguage();
};
