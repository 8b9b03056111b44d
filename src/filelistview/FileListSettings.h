// The text keys that stand for the column kinds in stored settings. The
// view's SaveSettings and LoadSettings (declared with the state, written in
// FileListSettings.cpp) read and write them.
#pragma once

#include <cstdint>
#include <string>

#include "filelistview/KelmFileListViewTypes.h"

// Stored widths come from a file anyone may edit: larger ones are cut to this.
inline constexpr int32_t FileListMaxStoredColumnWidth = 10000;

// The fixed lower-case key of a kind; the custom kinds carry their sub-index
// ("str2", "int0", "dyn12"); "unknown" for any other value.
std::string ColumnTypeToKey(TFileListViewColumnType AColumnType, int32_t ASubIndex);
// The kind of a key (case-sensitive) and its sub-index; False, with flvColNone
// and 0, for a key nobody writes ("unknown", "dyn" without a number).
bool KeyToColumnType(const std::string& AKey, TFileListViewColumnType& AColumnType,
                     int32_t& ASubIndex);
