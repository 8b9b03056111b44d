// Plain rules of the action-list rows of a settings container: how their
// extra settings keys are written and read, and which list names may become
// a path below the list folder.
#pragma once

#include <cstdint>
#include <string>

// The panel height when nothing is stored.
inline constexpr int32_t kActionListDefaultHeight = 140;

// A list text whose lines keep their ends through the settings file: a line
// whose last part ends in a backslash gets that part enclosed in quotes, since
// a backslash before the stored line break would otherwise merge two lines.
// The action-list parser reads the quoted part back as it was.
std::string ProtectActionListLineEnds(const std::string& AText);

// The height kept in the settings file is in pixels at 96 dpi: the shown
// height divided by the screen scale on writing, multiplied on reading
// (halves to even both ways).
int32_t StoredActionListHeight(int32_t AShownHeight, int32_t ADpi);
int32_t ShownActionListHeight(int32_t AStoredHeight, int32_t ADpi);

// A list name that may be joined to the list folder: relative, not empty,
// without "." or ".." parts.
bool IsSafeActionListName(const std::string& AName);
