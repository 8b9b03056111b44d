/*
 * Adds language support and folder browsing to the save settings panel. SetLanguage fetches every
 * caption from the language texts, picks one of three format-caption forms, then rewrites the list
 * entries into that language's placeholder spelling. TranslatePlaceholders maps any known spelling
 * to the English one first, then to the target, so translation works from any earlier language.
 * The folder button opens a directory dialog whose choice becomes the folder value.
 */
#include "settings/dialogs/SaveSettingsContainerSpr.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "components/KelmDirSelectDialog.h"
#include "components/WrappingButtons.h"
#include "foundation/KelmBasic.h"
#include "texts/KelmLangTexts.h"

std::string TranslatePlaceholders(const std::string& AText, int32_t ALanguage) {
  // Empty text has nothing to translate and is returned unchanged.
  if (AText.empty()) return AText;
  std::string s = TranslateKeepPlaceholder(AText, ALanguage);
  if (s.find('%') == std::string::npos) return s;
  for (const char* folder : {"%ordner%/neu", "%carpeta%/nuevo", "%dossier%/nouveau"})
    s = ReplaceAll(s, folder, "%folder%/new");
  // The longer folder forms are handled first, so "%ordner%/neu" becomes "%folder%/new" rather
  // than "%folder%/neu".
  for (const char* folder : {"%ordner", "%dossier", "%carpeta"}) s = ReplaceAll(s, folder, "%folder");
  s = ReplaceAll(s, "%jjjj%", "%yyyy%");
  s = ReplaceAll(s, "%jj%", "%yy%");
  s = ReplaceAll(s, "%tt%", "%dd%");
  s = ReplaceAll(s, "%t%", "%d%");
  // Only language 1 swaps the date letters back; "%jjjj%-%mm%-%tt%" with language 0 becomes
  // "%yyyy%-%mm%-%dd%".
  if (ALanguage == 1) {
    s = ReplaceAll(s, "%yyyy%", "%jjjj%");
    s = ReplaceAll(s, "%yy%", "%jj%");
    s = ReplaceAll(s, "%dd%", "%tt%");
    s = ReplaceAll(s, "%d%", "%t%");
  }
  return s;
}

TSaveSettingsContainerSpr::TSaveSettingsContainerSpr(QWidget* AParent)
    : TSaveSettingsContainer(AParent) {
  QObject::connect(FolderButton(), &QToolButton::clicked, this, [this] { ChooseFolder(); });
}

void TSaveSettingsContainerSpr::SetLanguage(int32_t ALanguage) {
  FLanguage = ALanguage;
  const auto T = [](int32_t AEntry) { return LanguageText(AEntry); };
  static_cast<TRadioButtonML*>(OverwriteButton())->SetCaption(T(509));
  static_cast<TRadioButtonML*>(SaveAsNewButton())->SetCaption(T(507) + ":");
  SetCaptionFolder(T(251) + ":");
  SetCaptionName(T(238) + ":");
  // The long word for the extension does not fit beside the list in every language.
  const std::string extension = T(302).size() > 17 ? T(303) : T(302);
  switch (FCaptionFormatSpr) {
    case capFormat:
      SetCaptionFormat(T(299) + ":");
      break;
    case capFileExtension:
      SetCaptionFormat(extension + ":");
      break;
    case capFormatAndFileExt:
      SetCaptionFormat(T(299) + "/" + extension + ":");
      break;
  }
  const std::pair<int32_t, int32_t> checks[] = {
      {kOpen, 187}, {kDelete, 510}, {kOnlyChange, 190}, {kKeepDate, 511}};
  for (const auto& [option, entry] : checks)
    static_cast<TCheckBoxML*>(OptionCheckBox(option))->SetCaption(T(entry));
  // Lists are translated after the captions so ArrangeIndents measures the new caption texts.
  TranslateLists();
  ArrangeIndents();
}

void TSaveSettingsContainerSpr::ResetSettings() {
  ResetOptions();
  // Besides resetting the options, the list texts are brought back to the current language.
  TranslateLists();
}

void TSaveSettingsContainerSpr::TranslateLists() {
  for (QComboBox* list : {FolderList(), NameList(), FormatList()}) {
    const QSignalBlocker hold(list);
    // Rewriting item texts can disturb the selection and edit text, so both are saved first and
    // restored after, under a blocker that keeps ListChanged and OnChange from running.
    const int selected = list->currentIndex();
    const std::string text =
        TranslatePlaceholders(list->currentText().toStdString(), FLanguage);
    for (int i = 0; i < list->count(); ++i)
      list->setItemText(
          i, QString::fromStdString(TranslatePlaceholders(list->itemText(i).toStdString(), FLanguage)));
    list->setCurrentIndex(selected);
    if (list->isEditable()) list->setEditText(QString::fromStdString(text));
  }
}

void TSaveSettingsContainerSpr::ChooseFolder() {
  TDirSelectDialogSpr dialog(false);
  dialog.SetLanguage();
  // A placeholder is no folder: the dialog then opens at its own default.
  if (IsFolder(ValFolder())) dialog.InitialDir() = ValFolder();
  // SetValFolder raises no event, so choosing a folder does not call OnChange.
  if (dialog.Execute()) SetValFolder(dialog.SelectedDir);
}
