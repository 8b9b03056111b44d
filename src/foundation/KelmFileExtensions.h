// Fixed knowledge about file-name extensions: the broad file type an extension
// stands for, the group of a file dialog's filter list it belongs to, and the
// filter texts of file dialogs. Extensions are given without the dot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

// File types 0 to 13; settings store their keywords ("folder" .. "other").
constexpr int32_t FileTypeFolder = 0;
constexpr int32_t FileTypeOther = 13;

// Dialog filter groups 0 (text) to 7 (other).
constexpr int32_t FilterGroupWebPage = 5;
constexpr int32_t FilterGroupOther = 7;

struct TFileExtensionFileTypeRec {
  int32_t FilterGroup = FilterGroupOther;
  TStrArray Extensions;
};
using TFileExtensionFileTypeRecArr = std::vector<TFileExtensionFileTypeRec>;

// The file type of an extension, upper-cased (ASCII only) first; 13 for an
// unlisted, empty or dotted extension. Never 0.
int32_t ExtensionToFileType(const std::string& AExt);

// The keyword of a file type; the empty text outside 0..13.
std::string FileTypeToStr(int32_t AType);

// The type of a keyword, compared exactly; -1 for any other text.
int32_t StrToFileType(const std::string& AKeyword);

// The types of the keywords in AText cut at ASeparator, each piece trimmed;
// unknown pieces are skipped, order and repetitions kept.
TIntArray StrToFileTypeList(const std::string& AText, char ASeparator);

// The English caption of a file type; the empty text outside 0..13.
std::string FileTypeToCaption(int32_t AType, bool APlural);

// The dialog filter group of an extension (case ignored); 7 when unlisted.
int32_t GetExtensionFilterGroup(const std::string& AExt);

// One record per distinct filter group in order of first appearance, each with
// its extensions unchanged and in input order.
void GroupExtensionsByFilterGroup(TFileExtensionFileTypeRecArr& AGroups,
                                  const TStrArray& AExtensions);

// "Caption (*.a;*.b)|*.a;*.b", or "Caption (*.*)|*.*" without extensions.
std::string BuildDialogFilterItem(const std::string& ACaption, const TStrArray& AExtensions);

// "Caption (*.ext)|*.ext" with the extension in lower case.
std::string BuildDialogFilterForExtension(const std::string& ACaption, const std::string& AExt);
