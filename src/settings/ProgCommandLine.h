// The program's command line: settings files, files, folders, key=value pairs
// for the batch processor and plain parameters, and how the pairs configure a
// batch run's file list and output settings.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/KelmArrayObjects.h"
#include "foundation/KelmBasic.h"

// The defaults of the batch pairs, fifteen in a fixed order.
TKeyValueArrayObj BatchDefaults();


struct TCommandLine {
  TStrArray Files;
  TStrArray Folders;  // without trailing path delimiter
  TStrArray Plain;
  TKeyValueArrayObj Pairs;      // the defaults with every given pair set
  TKeyValueArrayObj Given;      // only what the command line named; repeats appended
  std::string ActionList;       // "a" values and "al" file texts, each plus a line feed
  bool SettingsLoaded = false;  // the result of the last settings-file load
};

// Sorts AParams in order. A parameter with the settings extension is handed
// to ALoadSettings (its result is remembered); an existing folder or file is
// listed; "-batch" and "-cl" are dropped; "key=value" becomes a pair; the
// rest is plain.
TCommandLine SortCommandLine(const TStrArray& AParams, const std::string& ASettingsExt,
                             const TKeyValueArrayObj& ADefaults,
                             const std::function<bool(const std::string&)>& ALoadSettings);

// The file list a batch run fills (the file list view).
class TBatchFileList {
 public:
  virtual ~TBatchFileList() = default;
  virtual void DisableThreads() = 0;
  virtual void SetShowFileSearchProgressDialog(bool AValue) = 0;
  virtual void SetShowFileIcons(bool AValue) = 0;
  virtual void AddFile(const std::string& AFile) = 0;
  virtual void AddFolder(const std::string& AFolder) = 0;
  virtual void SetFilterStr(const std::string& AValue) = 0;
  virtual void SetFilterStrIsRegex(bool AValue) = 0;
  virtual void SetFilterStrMatchCase(bool AValue) = 0;
  // The extensions of AText separated by ASeparator, the old ones cleared first.
  virtual void SetExtensionFilter(const std::string& AText, const std::string& ASeparator) = 0;
  virtual void SetSearchSubDirectories(bool AValue) = 0;
  virtual void SetAddHiddenFiles(bool AValue) = 0;
  virtual void SetAddOnlyTextFiles(bool AValue) = 0;
  virtual void SetSaveBaseDir(bool AValue) = 0;
};

// The output settings of a batch run (the save-settings container).
class TBatchSaveSettings {
 public:
  virtual ~TBatchSaveSettings() = default;
  virtual void SetValFolder(const std::string& AValue) = 0;
  virtual void SetValName(const std::string& AValue) = 0;
  virtual void SetValFormat(const std::string& AValue) = 0;
  virtual void SetOptKeepDateOfOriginalFile(bool AValue) = 0;
  virtual void SetOptOpenFileAfterCreating(bool AValue) = 0;
  virtual void SetOptDeleteOriginalFile(bool AValue) = 0;
  virtual void SetOptKeepSubDirs(bool AValue) = 0;
  // Splits a complete output path; false, nothing set, when it cannot.
  virtual bool SetFromPath(const std::string& APath) = 0;
};

// Configures AFileList (when given) with the files and, when there are
// folders, the filter pairs and then the folders.
void ApplyBatchFileList(const TCommandLine& ACommandLine, TBatchFileList* AFileList);
// Configures ASaveSettings (when given) from the pairs; each pair takes effect
// only when no settings file was loaded from the command line or when the
// command line named its key, so loaded settings win over defaults but not
// over explicit pairs.
void ApplyBatchSaveSettings(const TCommandLine& ACommandLine, TBatchSaveSettings* ASaveSettings);
