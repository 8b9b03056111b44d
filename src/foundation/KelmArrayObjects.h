// Small container objects over the shared arrays: a string list, an integer and
// string counter, an ordered key and value list that reads and writes attribute
// texts (key="value"), and a grid of strings. The arrays are public and callers
// work on them directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

class TStrArrayObj {
 public:
  TStrArray Items;

  int32_t Count() const;
  // Index of the first item equal to AText (upper-case forms with AIgnoreCase), -1 when none.
  int32_t IndexOf(const std::string& AText, bool AIgnoreCase = false) const;
};

struct TIntStrArrayObjItem {
  int32_t Int = 0;
  std::string Str;
};
using TIntStrArrayObjItems = std::vector<TIntStrArrayObjItem>;

// Pairs of an integer and a text, mostly used to count texts. A negative index
// is out of range everywhere: reads give the default, writes change nothing.
class TIntStrArrayObj {
 public:
  TIntStrArrayObjItems Items;

  int32_t Count() const;
  int32_t Add(int32_t AInt, const std::string& AStr);
  // Moves the items from AIndex on up one place, or grows the list up to AIndex.
  void Insert(int32_t AIndex, int32_t AInt, const std::string& AStr);
  int32_t IndexOfStr(const std::string& AStr) const;
  int32_t GetInt(int32_t AIndex) const;
  int32_t GetIntByStr(const std::string& AStr, int32_t ADefault) const;
  // Sums wrap around at 32 bits.
  void IncInt(int32_t AIndex, int32_t ADelta);
  void IncByStr(const std::string& AStr, int32_t ADelta);
};

struct TKeyValueArrayObjItem {
  std::string Key;
  std::string Value;
};
using TKeyValueArrayObjItems = std::vector<TKeyValueArrayObjItem>;

// Key and value pairs in the order of insertion; keys may repeat and every
// lookup takes the first match. Case-ignoring lookups compare lower-case forms.
class TKeyValueArrayObj {
 public:
  TKeyValueArrayObjItems Items;

  int32_t Count() const;
  int32_t Add(const std::string& AKey, const std::string& AValue);
  int32_t AddInt(const std::string& AKey, int64_t AValue);
  void AddAll(const TKeyValueArrayObj& AOther);
  int32_t AddOrSet(const std::string& AKey, const std::string& AValue);
  int32_t AddOrSetIgnoreCase(const std::string& AKey, const std::string& AValue);
  int32_t AddOrAppend(const std::string& AKey, const std::string& AValue);
  // -1 and no change when the key is missing.
  int32_t SetValue(const std::string& AKey, const std::string& AValue);
  std::string GetKey(int32_t AIndex) const;
  std::string GetValue(int32_t AIndex) const;
  int32_t IndexOfKey(const std::string& AKey) const;
  int32_t IndexOfKeyIgnoreCase(const std::string& AKey) const;
  bool KeyExists(const std::string& AKey) const;
  bool PairExists(const std::string& AKey, const std::string& AValue) const;
  std::string GetValueByKey(const std::string& AKey, const std::string& ADefault) const;
  std::string GetKeyByValue(const std::string& AValue, const std::string& ADefault) const;
  bool TryGetValue(const std::string& AKey, std::string& AValue, const std::string& ADefault) const;
  bool TryGetValueIgnoreCase(const std::string& AKey, std::string& AValue,
                             const std::string& ADefault) const;
  // Appends the pairs of a text such as: a="1" b='say "hi"'. Unquoted values are not taken.
  void ParseAttributes(const std::string& AText);
  // key="value" pairs separated by one blank; values are written unescaped.
  std::string ToAttributeString() const;
};

// Lines of cells; with ExpandLinesToSameLength a new cell makes every line that long.
class TStrArray2DObj {
 public:
  TStrArray2D Lines;
  bool ExpandLinesToSameLength = true;

  void Clear();
  // Grows the grid so that cell (ALine, ACol) exists; negative indices change nothing.
  void EnsureCell(int32_t ALine, int32_t ACol);
  int32_t LineCount() const;
  int32_t CountNonEmptyCells() const;
};
