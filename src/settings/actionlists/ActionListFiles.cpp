/*
 * Works out action-list paths on plain strings, with "/" as the only separator, and reads a list's
 * file with a size bound. A list's ID is its path relative to the list folder, and its caption is
 * that ID with the extension removed.
 */
#include "settings/actionlists/ActionListFiles.h"

#include <filesystem>
#include <system_error>

#include "foundation/KelmBasic.h"
#include "foundation/KelmTextFiles.h"

namespace {

std::string NameOf(const std::string& APath) {
  // A path without "/" is already a bare name.
  const size_t slash = APath.rfind('/');
  return slash == std::string::npos ? APath : APath.substr(slash + 1);
}

}  // namespace

std::string ActionListNameOfFile(const std::string& AFileName, const std::string& AExtension) {
  const std::string name = NameOf(AFileName);
  const std::string suffix = "." + AExtension;
  // The strict ">" keeps a name that is only the suffix as it is, instead of cutting it to an
  // empty name.
  if (name.size() > suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    return name.substr(0, name.size() - suffix.size());
  return name;
}

std::string ActionListFolder(const std::string& AProgramFolder, const std::string& AListFolder) {
  std::string folder = AProgramFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += AListFolder;
  // When both parts are empty the result is "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string ActionListTargetFile(const std::string& AFolder, const std::string& ACurrentFile,
                                 const std::string& AName, const std::string& AExtension) {
  std::string folder = AFolder;
  const size_t slash = ACurrentFile.rfind('/');
  // A current file without "/" falls back to AFolder.
  if (!ACurrentFile.empty() && slash != std::string::npos) folder = ACurrentFile.substr(0, slash + 1);
  return folder + AName + "." + AExtension;
}

std::string ActionListFileID(const std::string& AFileName, const std::string& AFolder) {
  // This is a plain text prefix test, not a path-aware one, so the folder should end with "/" as
  // ActionListFolder makes it.
  if (!AFolder.empty() && AFileName.compare(0, AFolder.size(), AFolder) == 0)
    return AFileName.substr(AFolder.size());
  return AFileName;
}

std::string ActionListChoiceCaption(const std::string& AID, const std::string& AExtension) {
  return ReplaceAll(AID, "." + AExtension, "");
}

std::string ActionListFileText(const std::string& AFileName) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(AFileName, ec);
  // The size is checked before any read. A file whose size cannot be found, such as a missing one,
  // also gives "".
  if (ec || size > static_cast<uint64_t>(kMaxActionListFileSize)) return {};
  try {
    return LoadTextFile(AFileName);
  } catch (const std::system_error&) {
    // An unreadable file counts as a missing one.
    return {};
  }
}
