// Folding accented Latin letters to their base letters, and set operations on
// the characters of texts. The walks stop at a NUL character (an overlong
// form counts as one); a byte that starts no sequence is the character of its
// value.
#pragma once

#include <string>

std::string RemoveAccents(const std::string& AText);
// AText followed by each character of AChars that the text built so far lacks.
std::string AddMissingChars(const std::string& AText, const std::string& AChars);
// AText without every character that occurs in AChars.
std::string RemoveChars(const std::string& AText, const std::string& AChars);
// True when every character of AChars occurs in AText (also for an empty AChars).
bool ContainsAllChars(const std::string& AText, const std::string& AChars);
