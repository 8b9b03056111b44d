// Where the editor stores an action list and how a stored list is named in
// the choice of lists: plain path arithmetic, tested without windows.
#pragma once

#include <cstdint>
#include <string>

// An action-list file above this size is read as empty.
inline constexpr int64_t kMaxActionListFileSize = 16 * 1024 * 1024;

// The text of an action-list file; "" when it is missing, unreadable or
// larger than kMaxActionListFileSize.
std::string ActionListFileText(const std::string& AFileName);

// The list's name as the name edit shows it: the file name without its folder
// and without the list extension only ("my.list.al" gives "my.list").
std::string ActionListNameOfFile(const std::string& AFileName, const std::string& AExtension);

// The folder stored lists live in: the program folder, AListFolder and "/".
std::string ActionListFolder(const std::string& AProgramFolder, const std::string& AListFolder);

// The file a list named AName is saved to: beside the list's current file when
// it has one (a list in a subfolder stays there), else in AFolder.
std::string ActionListTargetFile(const std::string& AFolder, const std::string& ACurrentFile,
                                 const std::string& AName, const std::string& AExtension);

// The ID a stored list has in the choice of lists: its path with AFolder in front removed.
std::string ActionListFileID(const std::string& AFileName, const std::string& AFolder);
// The caption of that choice: the ID without any "." + extension.
std::string ActionListChoiceCaption(const std::string& AID, const std::string& AExtension);
