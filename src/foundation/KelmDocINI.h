// The INI document: named sections of key=value pairs, parsed from and written
// to UTF-8 text, with comment lines kept at their places. Section and key
// names are compared exactly; values are stored escaped, as in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KelmArrayObjects.h"
#include "foundation/KelmBasic.h"

struct TDocINIPair {
  std::string Key;
  std::string Value;  // escaped form
};

struct TDocINISection {
  std::string Name;
  std::vector<TDocINIPair> Pairs;
};

struct TDocINISubSectionGroup {
  std::string ParentName;
  TIntArray SectionIndices;
};

class TDocINI {
 public:
  TDocINI() = default;
  // Create, then LoadFromFile.
  explicit TDocINI(const std::string& AFileName);
  virtual ~TDocINI() = default;

  std::vector<TDocINISection> Sections;
  std::vector<TDocINISubSectionGroup> SubSectionGroups;
  bool KeepComments = true;
  // Line 0, cell 0: comments before the first section. Line s + 1 belongs to
  // section s: cell 0 after its header, cell p + 1 after its pair p. Lines
  // grow one by one: widening every line to the longest would let a file of
  // many sections and one long section take memory by the square.
  TStrArray2DObj Comments = NarrowGrid();
  char CommentChar = '#';

  // False for a missing or empty file; open and read errors raise std::system_error.
  bool LoadFromFile(const std::string& AFileName);
  // Replaces the file atomically; False when writing failed.
  bool SaveToFile(const std::string& AFileName) const;
  std::string GetText() const;
  // False for the empty text (the document is unchanged).
  bool SetText(const std::string& AText);

  int32_t IndexOfSection(const std::string& AName) const;
  bool SectionExists(const std::string& AName) const;
  int32_t IndexOfKey(const std::string& ASection, const std::string& AKey) const;
  void AddSection(const std::string& AName, bool AAllowDuplicate);
  void AddSubSection(const std::string& AParent, const std::string& AChild);
  int32_t IndexOfSubSectionGroup(const std::string& AParent) const;
  bool DeleteKey(const std::string& ASection, const std::string& AKey);
  bool DeleteKeysWithPrefix(const std::string& ASection, const std::string& APrefix);
  // Renumbers the list keys name|0, name|1 ... of a section in document order.
  // Cells of two-dimensional arrays (keys with a second "|") keep their names.
  void RenumberListKeys(int32_t ASectionIndex);

  void WriteString(const std::string& ASection, const std::string& AKey, const std::string& AValue);
  void WriteBool(const std::string& ASection, const std::string& AKey, bool AValue);
  void WriteInteger(const std::string& ASection, const std::string& AKey, int32_t AValue);
  void WriteStrArray2D(const std::string& ASection, const std::string& AKey,
                       const TStrArray2D& AGrid);
  // Values are taken as already escaped. Returns the section's index.
  int32_t WriteKeyValues(const std::string& ASection, const TKeyValueArrayObj& AKeyValues,
                         bool ANewSection);

  // The first section of the name that holds the key decides.
  std::string ReadString(const std::string& ASection, const std::string& AKey,
                         const std::string& ADefault) const;
  bool TryReadString(const std::string& ASection, const std::string& AKey,
                     std::string& AValue) const;
  // A later section of the same name overrides an earlier one.
  bool ReadBool(const std::string& ASection, const std::string& AKey, bool ADefault) const;
  bool TryReadBool(const std::string& ASection, const std::string& AKey, bool& AValue) const;
  // Decimal only.
  bool TryReadInteger(const std::string& ASection, const std::string& AKey, int32_t& AValue) const;
  TStrArray2D ReadStrArray2D(const std::string& ASection, const std::string& AKey) const;
  bool TryReadStrArray2D(const std::string& ASection, const std::string& AKey,
                         TStrArray2D& AGrid) const;

 private:
  static TStrArray2DObj NarrowGrid() {
    TStrArray2DObj grid;
    grid.ExpandLinesToSameLength = false;
    return grid;
  }
  TDocINIPair* FindPair(const std::string& ASection, const std::string& AKey);
  const std::string* FindValue(const std::string& ASection, const std::string& AKey) const;
};

// The stored form of a value: CR and LF as backslash r and n.
std::string EscapeINIValue(const std::string& AValue);
std::string UnescapeINIValue(const std::string& AValue);
