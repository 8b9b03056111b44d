// A non-modal progress window for long file operations on the GUI thread:
// labelled values, an optional bar, and a Cancel button that only raises a
// flag. Refreshes are throttled and let pending events run, so Cancel works
// while the operation runs.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "filelistview/FileListAdding.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TProgressDialogForm;

// Milliseconds of a monotonic clock, wrapping like a 32-bit tick counter.
using TProgressTickFunc = std::function<uint32_t()>;
uint32_t ProgressTickCount();
// The throttle: True (and ALastRefresh := ANow) when at least AInterval ms
// passed since ALastRefresh. A counter that wrapped (ANow below the last
// refresh) counts as exactly one interval later.
bool ProgressRefreshDue(uint32_t ANow, uint32_t& ALastRefresh, int32_t AInterval);

// The value rows of the window, top to bottom.
enum TProgressRow : int32_t {
  prStatus,
  prCurrentFile,
  prTargetFile,
  prSearchedFiles,
  prCurrentFolder,
  prSearchedFolders
};
constexpr int32_t ProgressRowCount = 6;

class TBaseProgressDialogObj : public QObject {
  Q_OBJECT

 public:
  TBaseProgressDialogObj(QObject* AOwner, int32_t AFileCount);
  ~TBaseProgressDialogObj() override;

  const std::string& CurrentFile() const { return FCurrentFile; }
  void SetCurrentFile(const std::string& AValue);
  const std::string& TargetFile() const { return FTargetFile; }
  void SetTargetFile(const std::string& AValue);
  const std::string& CurrentFolder() const { return FCurrentFolder; }
  void SetCurrentFolder(const std::string& AValue);
  int32_t SearchedFiles() const { return FSearchedFiles; }
  void SetSearchedFiles(int32_t AValue);
  int32_t SearchedFolders() const { return FSearchedFolders; }
  void SetSearchedFolders(int32_t AValue);
  int32_t FileCount() const { return FFileCount; }
  int32_t CurrentFileNumber() const { return FCurrentFileNumber; }
  bool Canceled = false;

  bool ShowLabelStatus = false;
  bool ShowLabelCurrentFile = false;
  bool ShowLabelTargetFile = false;
  bool ShowLabelCurrentFolder = false;
  bool ShowLabelSearchedFiles = false;
  bool ShowLabelSearchedFolders = false;
  bool AutoRefreshGUIOnValueChange = true;
  int32_t RefreshGUIInterval = 200;
  // Tests drive the throttle with their own clock.
  TProgressTickFunc TickFunc = ProgressTickCount;

  std::string StrCaption = "Caption";
  std::string StrStatus = "Status:";
  std::string StrCurrentFile = "Current File:";
  std::string StrSourceFile = "Source File:";
  std::string StrTargetFile = "Target File:";
  std::string StrCurrentFolder = "Current Folder:";
  std::string StrSearchedFiles = "Searched Files:";
  std::string StrSearchedFolders = "Searched Folders:";
  std::string StrCancel = "Cancel";
  std::string StrYes = "Yes";
  std::string StrYesToAll = "Yes to all";
  std::string StrNo = "No";
  std::string StrNoToAll = "No to all";
  std::string StrRememberDecisionForFurtherConflicts = "Remember decision for further conflicts";
  std::string StrCanOverwriteFileDialogTitle = "File already exists";
  std::string StrCanOverwriteFileQuestionTitle = "Do you want to overwrite this file?";
  std::string StrCanOverwriteFileQuestionDesc;
  std::string StrCanStoreLosslessDialogTitle = "Encoding does not support all required characters";
  std::string StrCanStoreLosslessQuestionTitle = "Do you nevertheless want to save in this encoding?";
  std::string StrCanStoreLosslessQuestionDescSingle;
  std::string StrCanStoreLosslessQuestionDescList;
  std::string StrCanStoreLosslessQuestionDescAndOthers;

  // Builds the window at the first call; shows it in front, application-modal
  // but not executed, so that only its Cancel button takes input.
  void Show();
  // Writes the values into the window when RefreshGUIInterval has passed, then
  // lets pending events run.
  void RefreshGUI();

  // The window and its parts; nullptr before the first Show.
  QWidget* Form() const;
  QPushButton* CancelButton() const { return FCancelButton; }
  QProgressBar* ProgressBar() const { return FProgressBar; }
  // The value label of a row, nullptr when the window has no such row.
  QLabel* ValueLabel(TProgressRow ARow) const;

 private:
  void BuildForm();
  void ValueChanged();
  void SetPathValue(TProgressRow ARow, const std::string& APath);

  std::string FCurrentFile;
  std::string FTargetFile;
  std::string FCurrentFolder;
  int32_t FSearchedFiles = 0;
  int32_t FSearchedFolders = 0;
  int32_t FFileCount = 0;
  int32_t FCurrentFileNumber = 0;
  uint32_t FLastRefresh = 0;
  bool FRefreshed = false;

  std::unique_ptr<TProgressDialogForm> FForm;
  QProgressBar* FProgressBar = nullptr;
  QPushButton* FCancelButton = nullptr;
  QLabel* FValues[ProgressRowCount] = {};
  int32_t FPathLabelWidth = 0;
};

// The variant for folder searches: found count and last found file.
class TFileSearchProgressObj : public TBaseProgressDialogObj {
  Q_OBJECT

 public:
  explicit TFileSearchProgressObj(QObject* AOwner);
};

// A file-search window as the file list view drives it.
class TFileListSearchProgressWindow : public TFileListSearchProgress {
 public:
  TFileListSearchProgressWindow();
  ~TFileListSearchProgressWindow() override;
  TFileSearchProgressObj& Window() { return *FWindow; }

  void SetTexts(const std::string& ACaption, const std::string& AStatus,
                const std::string& ACurrentFile, const std::string& ACurrentFolder,
                const std::string& ASearchedFiles, const std::string& ASearchedFolders,
                const std::string& ATargetFile, const std::string& ACancel) override;
  void SetAutoRefresh(bool AValue) override;
  void Show() override;
  void SetCurrentFile(const std::string& AValue) override;
  void SetCurrentFolder(const std::string& AValue) override;
  void SetSearchedFiles(int32_t AValue) override;
  void SetSearchedFolders(int32_t AValue) override;
  void RefreshGUI() override;
  bool Canceled() const override;

 private:
  std::unique_ptr<TFileSearchProgressObj> FWindow;
};
