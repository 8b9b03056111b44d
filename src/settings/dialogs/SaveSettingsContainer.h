// Where and how a tool writes its output files: overwrite the source or save a
// new file with a folder, name and format (each an editable list of values and
// placeholders), and four options. Values set in code raise no event; every
// change the user makes fires OnChange.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "settings/KelmSettingsObject.h"
#include "settings/ProgCommandLine.h"
#include "settings/dialogs/KelmFileNameCreator.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
class TDocINI;
class TRawPanel;
template <typename TBase>
class TWordWrapButton;
class QCheckBox;

enum TSaveSettingsContainerStorageProfile : int32_t {
  spCustom,
  spImgDefFromFile,
  spImgDefNew,
  spImgAllFromFile,
  spImgAllNew,
  spTextDefFromFile,
  spTextDefNew,
  spTextAndImgDefFromFile,
  spTextAndImgDefNew,
  spTextImgSpreadsheetDefFromFile,
  spTextImgSpreadsheetDefNew,
  spTextDocImgSpreadsheetDefFromFile,
  spTextDocImgSpreadsheetDefNew,
};

// The keep word in the wording of ALanguage ("<beibehalten>" in German,
// "<preservar>" in Spanish, "<conserver>" in French, "<keep>" otherwise),
// whichever form the text holds.
std::string TranslateKeepPlaceholder(const std::string& AText, int32_t ALanguage);

class TSaveSettingsContainer : public QWidget, public TBatchSaveSettings {
  Q_OBJECT

 public:
  explicit TSaveSettingsContainer(QWidget* AParent = nullptr);
  ~TSaveSettingsContainer() override;

  std::function<void(TSaveSettingsContainer* ASender)> OnChange;

  // ---- Values
  const std::string& ValFolder() const { return FValFolder; }
  void SetValFolder(const std::string& AValue) override;
  const std::string& ValName() const { return FValName; }
  void SetValName(const std::string& AValue) override;
  const std::string& ValFormat() const { return FValFormat; }
  void SetValFormat(const std::string& AValue) override;

  // ---- Options
  bool OptOverwriteFile() const { return FOpt[kOverwrite]; }
  void SetOptOverwriteFile(bool AValue) { SetOption(kOverwrite, AValue); }
  bool OptDeleteOriginalFile() const { return FOpt[kDelete]; }
  void SetOptDeleteOriginalFile(bool AValue) override { SetOption(kDelete, AValue); }
  bool OptOpenFileAfterCreating() const { return FOpt[kOpen]; }
  void SetOptOpenFileAfterCreating(bool AValue) override { SetOption(kOpen, AValue); }
  bool OptSaveOnlyInCaseOfChange() const { return FOpt[kOnlyChange]; }
  void SetOptSaveOnlyInCaseOfChange(bool AValue) { SetOption(kOnlyChange, AValue); }
  bool OptKeepDateOfOriginalFile() const { return FOpt[kKeepDate]; }
  void SetOptKeepDateOfOriginalFile(bool AValue) override { SetOption(kKeepDate, AValue); }
  bool OptKeepSubDirs() const { return FOptKeepSubDirs; }
  void SetOptKeepSubDirs(bool AValue) override { FOptKeepSubDirs = AValue; }

  bool DefaultOptOverwriteFile = false;
  bool DefaultOptDeleteOriginalFile = false;
  bool DefaultOptOpenFileAfterCreating = false;
  bool DefaultOptSaveOnlyInCaseOfChange = false;
  bool DefaultOptKeepDateOfOriginalFile = false;

  bool ShowOverwriteFile() const { return FShow[kOverwrite]; }
  void SetShowOverwriteFile(bool AValue) { SetShown(kOverwrite, AValue); }
  bool ShowDeleteOriginalFile() const { return FShow[kDelete]; }
  void SetShowDeleteOriginalFile(bool AValue) { SetShown(kDelete, AValue); }
  bool ShowOpenFileAfterCreating() const { return FShow[kOpen]; }
  void SetShowOpenFileAfterCreating(bool AValue) { SetShown(kOpen, AValue); }
  bool ShowSaveOnlyInCaseOfChange() const { return FShow[kOnlyChange]; }
  void SetShowSaveOnlyInCaseOfChange(bool AValue) { SetShown(kOnlyChange, AValue); }
  bool ShowKeepDateOfOriginalFile() const { return FShow[kKeepDate]; }
  void SetShowKeepDateOfOriginalFile(bool AValue) { SetShown(kKeepDate, AValue); }

  // Stored for the programs that build file names and write files.
  bool ShowOldFileNamePlaceholders = true;
  bool CreateFolderIfNotExists = true;
  bool RemoveDisallowedChars = true;
  std::string RemovedDisallowedCharReplacement = "_";
  std::string FileInfoBaseDir;
  int32_t FileInfoFileNumber = 1;
  int32_t FileInfoFileCount = 1;

  bool AllowCustomFormat() const { return FAllowCustomFormat; }
  void SetAllowCustomFormat(bool AValue);
  int32_t VerticalControlDistanceLarge() const { return FGapLarge; }
  void SetVerticalControlDistanceLarge(int32_t AValue);
  int32_t VerticalControlDistanceSmall() const { return FGapSmall; }
  void SetVerticalControlDistanceSmall(int32_t AValue);

  TSaveSettingsContainerStorageProfile StorageProfile() const { return FStorageProfile; }
  // Fills and selects the three lists; the values stay as they are.
  void SetStorageProfile(TSaveSettingsContainerStorageProfile AValue);

  const std::string& CaptionFolder() const { return FCaptions[0]; }
  void SetCaptionFolder(const std::string& AValue) { SetCaption(0, AValue); }
  const std::string& CaptionName() const { return FCaptions[1]; }
  void SetCaptionName(const std::string& AValue) { SetCaption(1, AValue); }
  const std::string& CaptionFormat() const { return FCaptions[2]; }
  void SetCaptionFormat(const std::string& AValue) { SetCaption(2, AValue); }

  // ---- Persistence
  void SaveToINI(TDocINI& ADoc, const std::string& ASection, bool AOnlyChanges) const;
  void LoadFromINI(TDocINI& ADoc, const std::string& ASection, bool ALoadDefaultIfNoKey);
  // Every shown option back to its default; the three values stay.
  void ResetOptions();
  // What the settings object calls; the language-aware variant takes its texts here.
  virtual void SetLanguage(int32_t /*ALanguage*/) {}
  virtual void ResetSettings() { ResetOptions(); }
  // Folder, name and format from a path; false, nothing changed, for a path
  // without extension.
  bool SetValuesFromPath(const std::string& APath);
  bool SetFromPath(const std::string& APath) override { return SetValuesFromPath(APath); }

  TFileNameCreatorObj& FileNameCreator() { return *FFileNameCreator; }

  // ---- Children, for the language-aware variant and tests
  QRadioButton* OverwriteButton() const;
  QRadioButton* SaveAsNewButton() const;
  QComboBox* FolderList() const { return FLists[0]; }
  QComboBox* NameList() const { return FLists[1]; }
  QComboBox* FormatList() const { return FLists[2]; }
  QToolButton* FolderButton() const { return FFolderButton; }
  QLabel* RowLabel(int32_t ARow) const { return FLabels[ARow]; }
  QCheckBox* OptionCheckBox(int32_t AOption) const;

  // Option indexes of the check boxes, in their stacking order after the radio buttons.
  static constexpr int32_t kOnlyChange = 0, kKeepDate = 1, kDelete = 2, kOpen = 3, kOverwrite = 4;

  // The indents of the rows under the radio buttons' captions.
  void ArrangeIndents();

 protected:
  void changeEvent(QEvent* AEvent) override;

 private:
  void SetOption(int32_t AOption, bool AValue);
  bool DefaultOption(int32_t AOption) const;
  void SetShown(int32_t AOption, bool AValue);
  void SetCaption(int32_t ARow, const std::string& AValue);
  void ArrangeGaps();
  void ListChanged(int32_t ARow);
  void Changed();

  std::string FValFolder = "<keep>";
  std::string FValName = "%name%-1";
  std::string FValFormat = "<keep>";
  bool FOpt[5] = {false, false, false, false, false};
  bool FShow[5] = {true, true, true, true, true};
  bool FOptKeepSubDirs = false;
  bool FAllowCustomFormat = true;
  int32_t FGapLarge = 8;
  int32_t FGapSmall = 3;
  TSaveSettingsContainerStorageProfile FStorageProfile = spCustom;
  std::string FCaptions[3] = {"Folder:", "Name:", "Format:"};

  QVBoxLayout* FStack = nullptr;
  QWidget* FRadios[2] = {nullptr, nullptr};
  TRawPanel* FRows[3] = {nullptr, nullptr, nullptr};
  QHBoxLayout* FRowBoxes[3] = {nullptr, nullptr, nullptr};
  QLabel* FLabels[3] = {nullptr, nullptr, nullptr};
  QComboBox* FLists[3] = {nullptr, nullptr, nullptr};
  QWidget* FChecks[4] = {nullptr, nullptr, nullptr, nullptr};
  QToolButton* FFolderButton = nullptr;
  std::unique_ptr<TFileNameCreatorObj> FFileNameCreator;
};

// Registers the container with the settings object (type 2) under ASection.
int32_t RegisterSaveSettingsContainer(TSettingsObj& ASettings, TSaveSettingsContainer* AContainer,
                                      const std::string& ASection);
