// Small enumerations shared by several subsystems, with the storage words of font styles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TOrientationVertical : int32_t { ovTop, ovMiddle, ovBottom };
enum TOrientationHorizontal : int32_t { ohLeft, ohCenter, ohRight };
enum TFontStyleType : int32_t { fstRegular, fstBold, fstItalic, fstBoldItalic };
enum TSortingOrderType : int32_t { soAscending, soDescending };

// "regular", "bold", "italic", "bold-italic"; "regular" for an ordinal outside 0 to 3.
std::string FontStyleTypeToStr(TFontStyleType style);
// Exact, case-sensitive match of a storage word, else fstRegular.
TFontStyleType StrToFontStyleType(std::string_view text);
// The ordinal 0 to 3, or -1 outside that range.
int32_t FontStyleTypeToInt(TFontStyleType style);

// Horizontal text alignment, numbered as stored: 0 left, 1 right, 2 center.
enum TAlignment : int32_t { taLeftJustify, taRightJustify, taCenter };

// Storage words of the alignments: "left", "right", "center" and "top",
// "center", "bottom"; the empty text for a number outside 0 to 2.
std::string AlignmentToText(int32_t AAlignment);
std::string AlignmentVerticalToText(int32_t AAlignment);
// The number of a storage word (exact, case-sensitive), else ADefault.
int32_t AlignmentFromText(std::string_view AText, int32_t ADefault);
int32_t AlignmentVerticalFromText(std::string_view AText, int32_t ADefault);
