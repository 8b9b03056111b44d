// The filter options of the file list view: the name filter, the extension
// filter (free text, or a choice of the general list), the file types, the
// options for adding folders, whether single files are filtered too, and what
// happens to the list after a change. A plain object that builds its window on
// the first Execute; the window writes every control back when it closes.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/KelmBasic.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class TOptionsPanel;

class TFileFilterOptionsDialog {
 public:
  TFileFilterOptionsDialog();
  ~TFileFilterOptionsDialog();
  TFileFilterOptionsDialog(const TFileFilterOptionsDialog&) = delete;
  TFileFilterOptionsDialog& operator=(const TFileFilterOptionsDialog&) = delete;

  std::string FilterNameStr;
  bool FilterNameMatchCase = true;
  bool FilterNameIsRegEx = false;
  // Items separated by "," or ";"; empty: the extensions are typed.
  std::string FilterExtensionGeneral;
  std::string FilterExtensionCurrent;
  std::string FilterFileType = "all";
  bool SearchSubDirs = true;
  bool AddHiddenFiles = false;
  bool AddOnlyTextFiles = false;
  bool ShowOptionOnlyTextFiles = false;
  bool ShowFilterFileType = false;
  bool ApplyFilterForSingleFiles = false;
  TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;
  Qt::LayoutDirection BidiMode = Qt::LeftToRight;

  std::string StrCaption;
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrName = "Name";
  std::string StrMatchCase = "Match Case";
  std::string StrInterpretAsRegex = "Interpret as Regular Expression";
  std::string StrExtension = "Extension";
  std::string StrExtensionFilterDesc;
  std::string StrFormat = "Format";
  std::string StrFileType = "File Type";
  std::string StrOptionen = "Options";
  std::string StrSearchSubDirs = "Search Subfolders";
  std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
  std::string StrOnlyTextFiles = "Only Text Files";
  std::string StrSettings = "Settings";
  std::string StrApplicationApply = "Application";
  std::string StrApplyFilterOnlyForFolderSearch;
  std::string StrApplyFilterAlsoForSingleFiles;
  std::string StrUpdateN = "Update";
  std::string StrUpdateFileListAfterFilterChange = "Update File List after Filter Change";
  std::string StrAlways = "Always";
  std::string StrNever = "Never";
  std::string StrAsk = "Ask";
  std::string StrActivateAll = "Activate All";
  std::string StrDeactivateAll = "Deactivate All";
  std::string StrAudioFiles = "Audio Files";
  std::string StrTextFiles = "Text Files";
  std::string StrArchives = "Archives";
  std::string StrVideos = "Videos";
  std::string StrDocuments = "Documents";
  std::string StrImages = "Images";
  std::string StrFonts = "Fonts";
  std::string StrOthers = "Others";

  // Builds the window on the first call (reading the properties into it) and
  // shows it through the modal seam: 1 after OK, 2 after Cancel or closing.
  // A later call shows the same window as it was left.
  int32_t Execute();

  // Nil until built; tests drive the built window without a modal loop.
  QDialog* Window() const { return FForm.get(); }
  QDialog* BuildWindow();
  // Writes every control back into the properties (the window does this on closing).
  void FormClose();

 private:
  QWidget* BuildFilterPage();
  QWidget* BuildSettingsPage();

  std::unique_ptr<QDialog> FForm;
  QPushButton* FOk = nullptr;
  QLineEdit* FNameEdit = nullptr;
  QCheckBox* FMatchCase = nullptr;
  QCheckBox* FRegex = nullptr;
  QLineEdit* FExtensionEdit = nullptr;
  TOptionsPanel* FFormatPanel = nullptr;
  TOptionsPanel* FFileTypePanel = nullptr;
  QCheckBox* FSubDirs = nullptr;
  QCheckBox* FHidden = nullptr;
  QCheckBox* FOnlyText = nullptr;
  QRadioButton* FApplySingleFiles = nullptr;
  QRadioButton* FAlways = nullptr;
  QRadioButton* FNever = nullptr;
};
