// File attributes and the targets of link files.
#pragma once

#include <cstdint>
#include <string>

// Internet shortcut files larger than this are not read: their target stays empty.
inline constexpr uint64_t kUrlFileMaxSize = 1u << 20;

// The "URL" value of section "InternetShortcut" (names compared exactly, the value
// unescaped as INI texts are); empty for a missing, unreadable or oversized file.
std::string ReadUrlFileTarget(const std::string& AFileName);
// Always empty: shell links are not resolved on this platform.
std::string ReadLnkFileTarget(const std::string& AFileName);
