// The folder dialog: one or several folders chosen in a path edit and a folder
// tree, and in its file-search form also the filters for the files in them.
// The window is built anew from the properties on every Execute and keeps
// them in step with its controls while it is open.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/KelmBasic.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TDirTreeView;
class TOptionsPanel;
class QCheckBox;

enum TDirSelectDialogFilterOptions : int32_t { dsfoNone, dsfoCollapsible, dsfoVisible };

// The values the window edits; a Cancel puts them back as they were.
struct TDirSelectDialogValues {
  bool AddOnlyTextFiles = false;
  std::string SelectedDir;  // also the start folder (InitialDir)
  TStrArray SelectedDirs;
  bool FilterNameIsRegEx = false;
  bool FilterNameMatchCase = true;
  std::string FilterNameStr;
  std::string FilterExtensionCurrent;
  std::string FilterFileType = "all";
  bool AddHiddenFiles = false;
  bool SearchSubDirs = true;
};

class TDirSelectDialog : public TDirSelectDialogValues {
 public:
  explicit TDirSelectDialog(bool AFileSearchDialog);
  virtual ~TDirSelectDialog();

  std::string& InitialDir() { return SelectedDir; }

  // Builds the window, shows it through the modal seam and returns true for
  // OK; after Cancel the properties are as they were before.
  bool Execute();
  // The window as Execute shows it, built from the properties; it lives until
  // the next build or the dialog's end. Tests drive it without a modal loop.
  QDialog* BuildWindow();
  QDialog* Window() const { return FForm.get(); }

  Qt::LayoutDirection BiDiMode = Qt::LeftToRight;
  bool FileSearchDialog;
  bool MultiSelect = false;
  char MultiSelectSeparator = '|';
  std::string FilterExtensionGeneral;
  int32_t NumberOfFilters = 0;
  TDirSelectDialogFilterOptions FilterOptions;
  bool ShowOptionOnlyTextFiles = false;
  bool ShowFilterFileType = false;

  std::string StrCaption;
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrSearchSubDirs = "Search Subfolders";
  std::string StrExtension = "Extension";
  std::string StrFileType = "File Type";
  std::string StrExtensionFilterDesc;
  std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
  std::string StrInterpretAsRegex = "Interpret as Regular Expression";
  std::string StrName = "Name";
  std::string StrOptionen = "Options";
  std::string StrFilter = "Filter";
  std::string StrFormat = "Format";
  std::string StrMatchCase = "Match Case";
  std::string StrOnlyTextFiles = "Only Text Files";
  std::string StrDocuments = "Documents";
  std::string StrFonts = "Fonts";
  std::string StrImages = "Images";
  std::string StrVideos = "Videos";
  std::string StrTextFiles = "Text Files";
  std::string StrAudioFiles = "Audio Files";
  std::string StrArchives = "Archives";
  std::string StrOthers = "Others";
  std::string StrActivateAll = "Activate All";
  std::string StrDeactivateAll = "Deactivate All";

 private:
  class TForm;
  void Shown();
  void ShowFilters();
  void PathEdited();
  void SelectTypedPath(const std::string& AText);
  void TreeSelectionChanged();
  void CheckChanged(QCheckBox* ABox);
  QWidget* BuildFilterColumn();

  std::unique_ptr<QDialog> FForm;
  bool FSyncing = false;  // the path edit and the tree are being put in step
  QLineEdit* FPathEdit = nullptr;
  QCheckBox* FSubDirsTop = nullptr;
  TDirTreeView* FTree = nullptr;
  QWidget* FFilterColumn = nullptr;
  QLineEdit* FNameEdit = nullptr;
  QLineEdit* FExtensionEdit = nullptr;
  QCheckBox* FMatchCase = nullptr;
  QCheckBox* FRegex = nullptr;
  QCheckBox* FSubDirs = nullptr;
  QCheckBox* FHidden = nullptr;
  QCheckBox* FOnlyText = nullptr;
  TOptionsPanel* FFormatPanel = nullptr;
  TOptionsPanel* FFileTypePanel = nullptr;
  QPushButton* FOk = nullptr;
  QPushButton* FCancel = nullptr;
  QPushButton* FFilterButton = nullptr;
};

// The variant whose captions come from the interface texts.
class TDirSelectDialogSpr : public TDirSelectDialog {
 public:
  explicit TDirSelectDialogSpr(bool AFileSearchDialog);
  // Nothing while the texts are not loaded.
  void SetLanguage();
};
