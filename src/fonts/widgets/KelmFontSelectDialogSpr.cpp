/*
 * Takes the picker's captions from the shared language table as soon as the object is built, so
 * Execute shows the translated texts without any further call. When the table is empty, the
 * English defaults from the base class stay.
 */
#include "fonts/widgets/KelmFontSelectDialogSpr.h"

#include "texts/KelmLangTexts.h"

TFontSelectDialogSpr::TFontSelectDialogSpr(bool AShowOptions) : TFontSelectDialog(AShowOptions) {
  SetLanguage();
}

void TFontSelectDialogSpr::SetLanguage() {
  if (LanguageTexts.empty()) return;
  StrCaption = LanguageText(596);
  StrOk = LanguageText(191);
  StrCancel = LanguageText(199);
  StrFilter = LanguageText(92);
  StrAdvanced = LanguageText(27);
  StrCharacterWidth = LanguageText(606);
  StrFixedWidth = LanguageText(607);
  StrVariableWidth = LanguageText(608);
  StrLineWeight = LanguageText(609);
  StrThin = LanguageText(644);
  StrAverage = LanguageText(379);
  StrThick = LanguageText(643);
  StrType = LanguageText(239);
  StrOthers = LanguageText(666);
  StrFilterDesMultiCommaSemicolon = LanguageText(94);
  StrExampleText = LanguageText(593);
}
