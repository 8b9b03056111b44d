// The per-user configuration folder of a program, small files in it or in the
// program's folder, single key=value entries, and the settings document.
#pragma once

#include <array>
#include <string>

#include "foundation/KelmBasic.h"
#include "foundation/KelmDocINI.h"

// $XDG_CONFIG_HOME (or $HOME/.config), then "Orvello", then AProgName, with a
// trailing "/". Not created.
std::string GetUserConfigFolder(const std::string& AProgName);

// Both write 7-bit text ("?" for other bytes), replacing an existing file.
bool SaveUserConfigFile(const std::string& AProgName, const std::string& AFileName,
                        const std::string& AText);
bool SaveProgramFolderFile(const std::string& AFileName, const std::string& AText);
// Empty when the file is missing or cannot be read.
std::string LoadUserConfigFile(const std::string& AProgName, const std::string& AFileName);
std::string LoadProgramFolderFile(const std::string& AFileName);
// The value of the first line "AKey=..." of the file; empty when none.
std::string ReadUserConfigValue(const std::string& AProgName, const std::string& AFileName,
                                const std::string& AKey);
std::string ReadProgramFolderValue(const std::string& AFileName, const std::string& AKey);
// The first non-empty value of the two places, in the order asked for.
std::string ReadConfigValue(const std::string& AProgName, const std::string& AFileName,
                            const std::string& AKey, bool AProgramFolderFirst);
// Deletes the per-user folder with everything in it, following no link; a
// name that is empty, "." or "..", or holds "/", is refused. True when the
// folder is gone afterwards.
bool DeleteUserConfigFolder(const std::string& AProgName);

// The settings document: an INI document that loads and saves in either folder.
class TConfigSaver : public TDocINI {
 public:
  TStrArray Texts;
  std::array<bool, 12> Switches{true, true, true, true, true, true,
                                true, true, true, true, true, true};

  bool SaveToUserFolder(const std::string& AFileName, const std::string& AProgName) const;
  bool SaveToProgramFolder(const std::string& AFileName) const;
  bool LoadFromUserFolder(const std::string& AFileName, const std::string& AProgName);
  bool LoadFromProgramFolder(const std::string& AFileName);
  // Tries the second place only when the first load failed.
  bool LoadFromFolders(const std::string& AFileName, const std::string& AProgName,
                       bool AProgramFolderFirst);
};
