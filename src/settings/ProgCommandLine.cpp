/*
 * Turns the program's parameter list into a TCommandLine, then lets a batch run's file list and
 * save settings be configured from it. SortCommandLine runs first: it merges the given pairs into
 * the defaults (usually BatchDefaults()) and records which keys were named, which folders and
 * files exist, and the collected action list. ApplyBatchFileList and ApplyBatchSaveSettings then
 * only read that result. The save settings also read SettingsLoaded and Given, so a loaded
 * settings file is overridden only by keys the command line named.
 */
#include "settings/ProgCommandLine.h"

#include <filesystem>
#include <system_error>

#include "settings/actionlists/ActionListFiles.h"

namespace {

bool StartsWith(const std::string& AText, const char* APrefix) {
  return AText.rfind(APrefix, 0) == 0;
}

// "a", "a1", "a2" ... but not "ab"; likewise for "al".
bool IsNumberedKey(const std::string& AKey, const char* ABase) {
  // The StartsWith test rejects keys that merely reduce to ABase after digit removal, such as
  // "1a".
  return StartsWith(AKey, ABase) && (AKey == ABase || RemoveDigits(AKey) == ABase);
}

bool IsExistingFile(const std::string& APath) {
  std::error_code ec;
  // The error_code overload keeps an unreadable path from throwing; such a path counts as not
  // existing.
  return std::filesystem::exists(APath, ec);
}

// An empty value or "keep" keeps that part of the source file's path.
std::string KeepRule(const std::string& AValue) {
  return AValue.empty() || AValue == "keep" ? "<keep>" : AValue;
}

}  // namespace

TKeyValueArrayObj BatchDefaults() {
  TKeyValueArrayObj d;
  // "keep" matches KeepRule, so each save part defaults to the source file's own folder, name,
  // extension or format.
  for (const auto& [key, value] : {std::pair{"save", ""},
                                   {"save-folder", "keep"},
                                   {"save-name", "keep"},
                                   {"save-ext", "keep"},
                                   {"save-format", "keep"},
                                   {"search-subdirs", "1"},
                                   {"keep-subdirs", "0"},
                                   {"filter-ext", ""},
                                   {"filter-name", ""},
                                   {"filter-name-matchcase", "0"},
                                   {"filter-name-regex", "0"},
                                   {"filter-hiddenfiles", "0"},
                                   {"filter-onlytextfiles", "0"},
                                   {"openfile", "0"},
                                   {"delfile", "0"}})
    d.Add(key, value);
  return d;
}

TCommandLine SortCommandLine(const TStrArray& AParams, const std::string& ASettingsExt,
                             const TKeyValueArrayObj& ADefaults,
                             const std::function<bool(const std::string&)>& ALoadSettings) {
  TCommandLine c;
  c.Pairs = ADefaults;
  for (const std::string& p : AParams) {
    // The extension check comes first, so a settings file is loaded even when it does not exist. A
    // null ALoadSettings yields false, and each later settings file overwrites the earlier result.
    if (SameFileExt(p, ASettingsExt)) {
      c.SettingsLoaded = ALoadSettings && ALoadSettings(p);
    } else if (IsFolder(p)) {
      std::string folder = p;
      // Trailing separators are stripped, but a lone "/" keeps its only character: "C:\data\\"
      // becomes "C:\data".
      while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
      c.Folders.push_back(folder);
    } else if (!IsExistingFile(p)) {
      if (p == "-batch" || p == "-cl") continue;
      const size_t eq = p.find('=');
      if (eq == std::string::npos) {
        c.Plain.push_back(p);
        continue;
      }
      const std::string key = p.substr(0, eq);
      const std::string value = p.substr(eq + 1);
      // Pairs keeps the last value of a repeated key, while Given keeps every value.
      c.Pairs.AddOrSet(key, value);
      c.Given.AddOrAppend(key, value);
      // "al" is tested before "a". An action-list file whose text comes back empty adds nothing,
      // not even a line feed.
      if (IsNumberedKey(key, "al")) {
        const std::string text = ActionListFileText(value);
        if (!text.empty()) c.ActionList += text + "\n";
      } else if (IsNumberedKey(key, "a")) {
        c.ActionList += value + "\n";
      }
    } else {
      c.Files.push_back(p);
    }
  }
  return c;
}

void ApplyBatchFileList(const TCommandLine& ACommandLine, TBatchFileList* AFileList) {
  if (!AFileList) return;
  const TKeyValueArrayObj& pairs = ACommandLine.Pairs;
  const auto flag = [&](const char* AKey, const char* ADefault) {
    return pairs.GetValueByKey(AKey, ADefault) == "1";
  };
  AFileList->SetShowFileSearchProgressDialog(false);
  AFileList->SetShowFileIcons(false);
  for (const std::string& f : ACommandLine.Files) AFileList->AddFile(f);
  // Filters matter only for folder scanning, so they are skipped when no folders were given.
  if (ACommandLine.Folders.empty()) return;
  const std::string name = Trim(pairs.GetValueByKey("filter-name", ""));
  if (!name.empty()) AFileList->SetFilterStr(name);
  const std::string ext = Trim(pairs.GetValueByKey("filter-ext", ""));
  if (!ext.empty()) AFileList->SetExtensionFilter(ext, "-");
  AFileList->SetFilterStrIsRegex(flag("filter-name-regex", "0"));
  AFileList->SetFilterStrMatchCase(flag("filter-name-matchcase", "0"));
  AFileList->SetSearchSubDirectories(flag("search-subdirs", "1"));
  AFileList->SetAddHiddenFiles(flag("filter-hiddenfiles", "0"));
  AFileList->SetAddOnlyTextFiles(flag("filter-onlytextfiles", "0"));
  AFileList->SetSaveBaseDir(flag("keep-subdirs", "0"));
  // Folders are added last, after every filter setting is in place.
  for (const std::string& f : ACommandLine.Folders) AFileList->AddFolder(f);
}

void ApplyBatchSaveSettings(const TCommandLine& ACommandLine, TBatchSaveSettings* ASaveSettings) {
  if (!ASaveSettings) return;
  const TKeyValueArrayObj& pairs = ACommandLine.Pairs;
  const auto value = [&](const char* AKey, const char* ADefault) {
    return pairs.GetValueByKey(AKey, ADefault);
  };
  const auto applies = [&](const char* AKey) {
    return !ACommandLine.SettingsLoaded || ACommandLine.Given.KeyExists(AKey);
  };
  if (applies("save-folder")) ASaveSettings->SetValFolder(KeepRule(value("save-folder", "keep")));
  if (applies("save-name")) ASaveSettings->SetValName(KeepRule(value("save-name", "keep")));
  // Naming either save-ext or save-format reapplies the format.
  if (!ACommandLine.SettingsLoaded || ACommandLine.Given.KeyExists("save-ext") ||
      ACommandLine.Given.KeyExists("save-format")) {
    std::string format = KeepRule(value("save-format", "keep"));
    // save-format wins unless it is empty or "keep". Example: save-format= and save-ext=txt give
    // "txt".
    if (format == "<keep>") format = KeepRule(value("save-ext", "keep"));
    ASaveSettings->SetValFormat(format);
  }
  // "date" has no batch default, so it falls back to "auto", which turns the option off; only
  // "keep" turns it on.
  if (applies("date")) ASaveSettings->SetOptKeepDateOfOriginalFile(value("date", "auto") == "keep");
  if (applies("openfile"))
    ASaveSettings->SetOptOpenFileAfterCreating(value("openfile", "0") == "1");
  if (applies("delfile")) ASaveSettings->SetOptDeleteOriginalFile(value("delfile", "0") == "1");
  if (applies("keep-subdirs")) ASaveSettings->SetOptKeepSubDirs(value("keep-subdirs", "0") == "1");
  // A complete output path runs last, so its parts are set after the separate folder, name and
  // format values.
  if (applies("save")) {
    const std::string save = Trim(value("save", ""));
    if (!save.empty()) ASaveSettings->SetFromPath(save);
  }
}
