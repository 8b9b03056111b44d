/*
 * Parses INI text into ordered sections of raw key=value pairs and writes the same layout back.
 * Lines that are neither headers nor pairs go into the Comments grid, at the section and pair they
 * follow. SetText builds a TParseIndex from the current document, so a loaded text either replaces
 * the pairs of same-named sections or, into an empty document, appends one section per header;
 * names holding "|" are grouped under their parent. Writers escape line breaks and target the
 * first section of a name, and readers unescape. List keys name|n and grid cells name|line|col are
 * ordinary pairs, kept dense by RenumberListKeys after deletions.
 */
#include "foundation/KelmDocINI.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "foundation/KelmTextFiles.h"

namespace {

bool Contains(const std::string& AText, const std::string& APart) {
  return AText.find(APart) != std::string::npos;
}

// One unescaping step for a backslash pair such as "\r": a stored "\\r" keeps
// its backslash, every other "\r" becomes AChar.
std::string UnescapeStep(const std::string& AValue, const std::string& AStored, char ALetter,
                         char AChar) {
  // For ALetter 'r', single is backslash and r, and doubled is two backslashes and r. Splitting on
  // doubled and joining with single turns each doubled pair back into one backslash and r, while a
  // lone backslash and r inside a piece becomes CR.
  const std::string single = std::string("\\") + ALetter;
  const std::string doubled = std::string("\\\\") + ALetter;
  // AStored decides whether to split, not AValue. UnescapeINIValue passes the original stored text
  // to both steps, so the n step splits only where the stored value itself held a doubled
  // backslash n.
  if (!Contains(AStored, doubled)) return ReplaceAll(AValue, single, std::string(1, AChar));
  TStrArray pieces;
  SplitText(pieces, doubled, AValue);
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += single;
    out += ReplaceAll(pieces[i], single, std::string(1, AChar));
  }
  return out;
}

// Lookups of section names and sub-section groups while a text is parsed, so
// that a file of many sections parses in linear time. Built from what the
// document holds when the parse begins.
class TParseIndex {
 public:
  // Walking backwards leaves each name mapped to its lowest index, the same section IndexOfSection
  // finds. groups_ keeps a parent's first group, as IndexOfSubSectionGroup does, and listed_
  // copies each group's indices for duplicate checks.
  explicit TParseIndex(const TDocINI& ADoc) {
    for (size_t i = ADoc.Sections.size(); i-- > 0;) firstSection_[ADoc.Sections[i].Name] = i;
    for (size_t g = 0; g < ADoc.SubSectionGroups.size(); ++g) {
      groups_.emplace(ADoc.SubSectionGroups[g].ParentName, g);
      for (int32_t index : ADoc.SubSectionGroups[g].SectionIndices) listed_[g].insert(index);
    }
  }

  // The first section of the name, -1 when none.
  int32_t IndexOf(const std::string& AName) const {
    const auto it = firstSection_.find(AName);
    return it == firstSection_.end() ? -1 : static_cast<int32_t>(it->second);
  }

  // Appends an empty section and records it as AddSection does.
  int32_t Append(TDocINI& ADoc, const std::string& AName) {
    const size_t index = ADoc.Sections.size();
    ADoc.Sections.push_back({AName, {}});
    // emplace keeps an earlier section of the same name as the lookup result, so IndexOf still
    // answers the first section after a duplicate is appended.
    firstSection_.emplace(AName, index);
    const size_t bar = AName.find('|');
    if (bar != std::string::npos) {
      // A known parent returns its existing group. Only a new parent adds a group, at the index
      // just recorded, which is its position in SubSectionGroups.
      const auto [it, added] = groups_.emplace(AName.substr(0, bar), ADoc.SubSectionGroups.size());
      if (added) ADoc.SubSectionGroups.push_back({AName.substr(0, bar), {}});
      // Like AddSubSection, the group lists the first section of the full name, which is the new
      // one only when the name was absent before; listed_ keeps it from being listed twice.
      const int32_t first = IndexOf(AName);
      if (listed_[it->second].insert(first).second) {
        ADoc.SubSectionGroups[it->second].SectionIndices.push_back(first);
      }
    }
    return static_cast<int32_t>(index);
  }

 private:
  // firstSection_ maps a name to its lowest section index, groups_ maps a parent name to its first
  // group, and listed_ maps a group index to the section indices that group already holds.
  std::unordered_map<std::string, size_t> firstSection_;
  std::unordered_map<std::string, size_t> groups_;
  std::unordered_map<size_t, std::unordered_set<int32_t>> listed_;
};

}  // namespace

std::string EscapeINIValue(const std::string& AValue) {
  return EscapeLineBreaks(AValue);
}

std::string UnescapeINIValue(const std::string& AValue) {
  // A value with neither backslash r nor backslash n is returned as it is, skipping both passes.
  if (AValue.empty() || (!Contains(AValue, "\\r") && !Contains(AValue, "\\n"))) return AValue;
  // CR is restored before LF. Example: stored x, backslash, n, y becomes x, LF, y; stored x,
  // backslash, backslash, n, y becomes x, backslash, n, y.
  const std::string r = UnescapeStep(AValue, AValue, 'r', '\r');
  return UnescapeStep(r, AValue, 'n', '\n');
}

TDocINI::TDocINI(const std::string& AFileName) {
  // The result is dropped, so a path that is not a file leaves the document empty.
  LoadFromFile(AFileName);
}

// ==== Files and text ====

bool TDocINI::LoadFromFile(const std::string& AFileName) {
  // The document is not cleared first, so SetText merges the file into any sections already held.
  if (!PathIsFile(AFileName)) return false;
  return SetText(LoadTextFileAs(AFileName, 65001));
}

bool TDocINI::SaveToFile(const std::string& AFileName) const {
  // Creates missing folders and keeps the old file when the write fails.
  return SaveTextFile(GetText(), AFileName, 65001, false, false);
}

std::string TDocINI::GetText() const {
  // Comment lines are written only when KeepComments holds and at least one cell is non-empty.
  bool withComments = false;
  if (KeepComments) {
    for (const TStrArray& line : Comments.Lines) {
      for (const std::string& cell : line) withComments = withComments || !cell.empty();
    }
  }
  // Yields the cell plus a line break, or nothing for a missing line, a missing cell or an empty
  // cell.
  auto comment = [&](size_t ALine, size_t ACell) -> std::string {
    if (!withComments || ALine >= Comments.Lines.size()) return std::string();
    const TStrArray& line = Comments.Lines[ALine];
    return ACell < line.size() && !line[ACell].empty() ? line[ACell] + "\n" : std::string();
  };
  // Cell (0,0) comes first. Then each section s writes its header, cell (s+1,0), and after its
  // pair p the pair line and cell (s+1,p+1). Values are written as stored, already escaped.
  std::string out = comment(0, 0);
  for (size_t s = 0; s < Sections.size(); ++s) {
    const TDocINISection& sec = Sections[s];
    out += "[" + sec.Name + "]\n";
    out += comment(s + 1, 0);
    for (size_t p = 0; p < sec.Pairs.size(); ++p) {
      out += sec.Pairs[p].Key + "=" + sec.Pairs[p].Value + "\n";
      out += comment(s + 1, p + 1);
    }
  }
  // Comments under sections without pairs at the end of the file would join the next
  // stored section, and there is none: they close the text rather than being lost.
  if (withComments) {
    // These lines lie past the last section, for example comments under trailing headers that had
    // no pairs. All their cells are emitted in order.
    for (size_t line = Sections.size() + 1; line < Comments.Lines.size(); ++line) {
      for (size_t cell = 0; cell < Comments.Lines[line].size(); ++cell) out += comment(line, cell);
    }
  }
  return out;
}

bool TDocINI::SetText(const std::string& AText) {
  if (AText.empty()) return false;
  // When the document starts with no sections, every header with pairs appends a section, so
  // duplicate names survive a load. Otherwise a header replaces the pairs of the first section of
  // that name.
  const bool newSections = Sections.empty();
  // Every line end splits, whatever kind the text holds most: a stray CR left by a hand
  // edit must not turn the next save into a CRLF text that parses as one long line. The
  // empty pieces between CR and LF fall under the short-line rule below.
  TStrArray lines;
  SplitAtChars(lines, "\r\n", AText);
  std::string name;
  // sectionPos is the index the section now being read will get: -1 before any header, 0 after the
  // first header, s + 1 once section s is stored. Together with pairPos, the value pairs.Add
  // returned for the last pair, it picks the comment cell.
  int32_t sectionPos = -1;
  int32_t pairPos = -1;
  bool headerMet = false;
  TKeyValueArrayObj pairs;
  TParseIndex index(*this);
  // Stores the collected pairs as WriteKeyValues(name, pairs, newSections) would.
  auto store = [&] {
    if (pairs.Count() > 0) {
      int32_t s = newSections ? -1 : index.IndexOf(name);
      if (s < 0) s = index.Append(*this, name);
      auto& target = Sections[s].Pairs;
      target.clear();
      for (const TKeyValueArrayObjItem& item : pairs.Items)
        target.push_back({item.Key, item.Value});
      sectionPos = s + 1;
      pairs.Items.clear();
    } else if (sectionPos == -1) {
      sectionPos = 0;
    }
  };
  for (const std::string& line : lines) {
    // Lines under two characters are dropped, including the empty pieces between CR and LF, so a
    // one-character line is neither a pair nor a comment.
    if (line.size() < 2) continue;
    const std::string trimmed = Trim(line);
    if (trimmed.empty()) continue;
    // A header is longer than two characters, starts with "[" and has its first "]" at the end.
    // "[a]" names section a, while "[]" and "[a]b]" fall through. The name inside the brackets is
    // not trimmed.
    if (trimmed.size() > 2 && trimmed[0] == '[' && trimmed.find(']') == trimmed.size() - 1) {
      store();
      pairPos = -1;
      name = trimmed.substr(1, trimmed.size() - 2);
      headerMet = true;
      continue;
    }
    // The untrimmed line is split at its first "=", so spaces stay in key and value, and the value
    // is kept in stored form. An empty key, a line before the first header, or a leading
    // CommentChar makes the line a comment instead.
    const size_t eq = line.find('=');
    if (eq != std::string::npos && eq >= 1 && headerMet && line[0] != CommentChar) {
      pairPos = pairs.Add(line.substr(0, eq), line.substr(eq + 1));
      continue;
    }
    if (KeepComments) {
      Comments.EnsureCell(sectionPos + 1, pairPos + 1);
      std::string& cell = Comments.Lines[sectionPos + 1][pairPos + 1];
      // Several lines for one cell are joined with LF. Without KeepComments such lines are
      // dropped.
      cell += cell.empty() ? line : "\n" + line;
    }
  }
  // Stores the pairs of the last section, which no following header flushes.
  store();
  return true;
}

// ==== Sections and keys ====

int32_t TDocINI::IndexOfSection(const std::string& AName) const {
  for (size_t i = 0; i < Sections.size(); ++i) {
    if (Sections[i].Name == AName) return static_cast<int32_t>(i);
  }
  return -1;
}

bool TDocINI::SectionExists(const std::string& AName) const {
  return IndexOfSection(AName) >= 0;
}

// Every section of the name is searched, so the returned position may belong to a later duplicate
// section than the one IndexOfSection reports.
int32_t TDocINI::IndexOfKey(const std::string& ASection, const std::string& AKey) const {
  for (const TDocINISection& sec : Sections) {
    if (sec.Name != ASection) continue;
    for (size_t p = 0; p < sec.Pairs.size(); ++p) {
      if (sec.Pairs[p].Key == AKey) return static_cast<int32_t>(p);
    }
  }
  return -1;
}

void TDocINI::AddSection(const std::string& AName, bool AAllowDuplicate) {
  // Sub-section registration runs even when the section already existed; AddSubSection skips
  // indices it already lists.
  if (AAllowDuplicate || !SectionExists(AName)) Sections.push_back({AName, {}});
  const size_t bar = AName.find('|');
  // Only the first "|" splits, so "a|b|c" has parent a and child "b|c".
  if (bar != std::string::npos) AddSubSection(AName.substr(0, bar), AName.substr(bar + 1));
}

void TDocINI::AddSubSection(const std::string& AParent, const std::string& AChild) {
  int32_t g = IndexOfSubSectionGroup(AParent);
  // A group is created even when no section of the full name exists. It then holds no index.
  if (g < 0) {
    SubSectionGroups.push_back({AParent, {}});
    g = static_cast<int32_t>(SubSectionGroups.size()) - 1;
  }
  const int32_t index = IndexOfSection(AParent + "|" + AChild);
  TIntArray& indices = SubSectionGroups[g].SectionIndices;
  if (index >= 0 && std::find(indices.begin(), indices.end(), index) == indices.end()) {
    indices.push_back(index);
  }
}

int32_t TDocINI::IndexOfSubSectionGroup(const std::string& AParent) const {
  for (size_t i = 0; i < SubSectionGroups.size(); ++i) {
    if (SubSectionGroups[i].ParentName == AParent) return static_cast<int32_t>(i);
  }
  return -1;
}

bool TDocINI::DeleteKey(const std::string& ASection, const std::string& AKey) {
  // Only the first section of the name is searched, and only its first pair with the key is
  // erased.
  const int32_t s = IndexOfSection(ASection);
  if (s < 0) return false;
  auto& pairs = Sections[s].Pairs;
  for (auto it = pairs.begin(); it != pairs.end(); ++it) {
    if (it->Key == AKey) {
      pairs.erase(it);
      // Removing a list key renumbers the section's list keys: deleting L|1 from L|0, L|1, L|2
      // leaves L|0, L|1.
      if (Contains(AKey, "|")) RenumberListKeys(s);
      return true;
    }
  }
  return false;
}

bool TDocINI::DeleteKeysWithPrefix(const std::string& ASection, const std::string& APrefix) {
  // Returns true whenever the section exists, even when no key matched.
  const int32_t s = IndexOfSection(ASection);
  if (s < 0) return false;
  auto& pairs = Sections[s].Pairs;
  const auto matches = [&](const TDocINIPair& pair) {
    return pair.Key.compare(0, APrefix.size(), APrefix) == 0;
  };
  // Renumbering changes only what follows a key's "|", so for a prefix without "|",
  // or one that ends in it, it never changes which keys match: one pass and one
  // renumbering do what deleting key by key does, in linear time.
  const size_t bar = APrefix.find('|');
  if (bar == std::string::npos || APrefix.back() == '|') {
    // Renumbering runs only when a removed key held "|", as DeleteKey would do.
    const bool renumber = std::any_of(pairs.begin(), pairs.end(), [&](const TDocINIPair& pair) {
      return matches(pair) && Contains(pair.Key, "|");
    });
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), matches), pairs.end());
    if (renumber) RenumberListKeys(s);
    return true;
  }
  // A prefix such as "L|1" can match keys that renumbering renames, so keys are deleted one at a
  // time from the end, each through DeleteKey. Example: from L|0, L|1, L|2 only L|1 goes, and the
  // old L|2 is renamed L|1 after the loop has passed it.
  for (int32_t p = static_cast<int32_t>(pairs.size()) - 1; p >= 0; --p) {
    if (p >= static_cast<int32_t>(pairs.size())) continue;
    // The key is copied because DeleteKey erases the pair it would refer to.
    const std::string key = pairs[p].Key;
    if (matches(pairs[p])) DeleteKey(ASection, key);
  }
  return true;
}

void TDocINI::RenumberListKeys(int32_t ASectionIndex) {
  // An index outside Sections is ignored.
  if (ASectionIndex < 0 || ASectionIndex >= static_cast<int32_t>(Sections.size())) return;
  TIntStrArrayObj counters;
  for (TDocINIPair& pair : Sections[ASectionIndex].Pairs) {
    const size_t bar = pair.Key.find('|');
    // Renaming cells K|line|column to K|n would break every two-dimensional array.
    if (bar == std::string::npos || pair.Key.find('|', bar + 1) != std::string::npos) continue;
    const std::string name = pair.Key.substr(0, bar);
    // Each name counts on its own in document order: A|5, B|2, A|9 become A|0, B|0, A|1.
    const int32_t next = counters.GetIntByStr(name, 0);
    pair.Key = name + "|" + std::to_string(next);
    counters.IncByStr(name, 1);
  }
}

// ==== Typed writing ====

TDocINIPair* TDocINI::FindPair(const std::string& ASection, const std::string& AKey) {
  // Only the first section of the name is searched, matching where WriteString appends.
  const int32_t s = IndexOfSection(ASection);
  if (s < 0) return nullptr;
  for (TDocINIPair& pair : Sections[s].Pairs) {
    if (pair.Key == AKey) return &pair;
  }
  return nullptr;
}

void TDocINI::WriteString(const std::string& ASection, const std::string& AKey,
                          const std::string& AValue) {
  // A missing key is appended to the first section of the name even if a later section of that
  // name holds it. ReadString then finds this new pair first.
  if (!SectionExists(ASection)) AddSection(ASection, false);
  const std::string stored = EscapeINIValue(AValue);
  if (TDocINIPair* pair = FindPair(ASection, AKey)) {
    pair->Value = stored;
  } else {
    Sections[IndexOfSection(ASection)].Pairs.push_back({AKey, stored});
  }
}

void TDocINI::WriteBool(const std::string& ASection, const std::string& AKey, bool AValue) {
  // "1" and "0" are the only values ReadBool recognises.
  WriteString(ASection, AKey, AValue ? "1" : "0");
}

void TDocINI::WriteInteger(const std::string& ASection, const std::string& AKey, int32_t AValue) {
  WriteString(ASection, AKey, std::to_string(AValue));
}

void TDocINI::WriteStrArray2D(const std::string& ASection, const std::string& AKey,
                              const TStrArray2D& AGrid) {
  // Every key starting with AKey| goes, grid cells and list keys of that name alike. The prefix
  // ends in "|", so this takes the single-pass path and renumbers the section's other list keys
  // once.
  DeleteKeysWithPrefix(ASection, AKey + "|");
  // No key of the grid is left in the section, so each cell is appended as
  // WriteString would append it, without looking for it first.
  std::vector<TDocINIPair>* pairs = nullptr;
  for (size_t line = 0; line < AGrid.size(); ++line) {
    for (size_t col = 0; col < AGrid[line].size(); ++col) {
      // The section is created only at the first cell, so an empty grid removes the old cells
      // without adding a section. The pointer stays valid because nothing is added to Sections
      // inside the loop.
      if (!pairs) {
        if (!SectionExists(ASection)) AddSection(ASection, false);
        pairs = &Sections[IndexOfSection(ASection)].Pairs;
      }
      pairs->push_back({AKey + "|" + std::to_string(line) + "|" + std::to_string(col),
                        EscapeINIValue(AGrid[line][col])});
    }
  }
}

int32_t TDocINI::WriteKeyValues(const std::string& ASection, const TKeyValueArrayObj& AKeyValues,
                                bool ANewSection) {
  // ANewSection or a missing section appends a section even when one of that name exists, and
  // AddSection also files it in its sub-section group.
  int32_t s = ANewSection ? -1 : IndexOfSection(ASection);
  if (s < 0) {
    AddSection(ASection, true);
    s = static_cast<int32_t>(Sections.size()) - 1;
  }
  auto& pairs = Sections[s].Pairs;
  // Existing pairs are replaced, not merged, and the values go in unchanged.
  pairs.clear();
  for (const TKeyValueArrayObjItem& item : AKeyValues.Items)
    pairs.push_back({item.Key, item.Value});
  return s;
}

// ==== Typed reading ====

const std::string* TDocINI::FindValue(const std::string& ASection, const std::string& AKey) const {
  // The first section of the name that holds the key decides, and its first pair with that key.
  for (const TDocINISection& sec : Sections) {
    if (sec.Name != ASection) continue;
    for (const TDocINIPair& pair : sec.Pairs) {
      if (pair.Key == AKey) return &pair.Value;
    }
  }
  return nullptr;
}

std::string TDocINI::ReadString(const std::string& ASection, const std::string& AKey,
                                const std::string& ADefault) const {
  const std::string* v = FindValue(ASection, AKey);
  // Only a found value is unescaped; ADefault is returned as given.
  return v ? UnescapeINIValue(*v) : ADefault;
}

bool TDocINI::TryReadString(const std::string& ASection, const std::string& AKey,
                            std::string& AValue) const {
  const std::string* v = FindValue(ASection, AKey);
  AValue = v ? UnescapeINIValue(*v) : std::string();
  return v != nullptr;
}

bool TDocINI::ReadBool(const std::string& ASection, const std::string& AKey, bool ADefault) const {
  const std::string* last = nullptr;
  for (const TDocINISection& sec : Sections) {
    if (sec.Name != ASection) continue;
    for (const TDocINIPair& pair : sec.Pairs) {
      if (pair.Key == AKey) {
        last = &pair.Value;
        // This break leaves only the inner loop, so later sections of the name are still searched
        // and the last one holding the key decides.
        break;
      }
    }
  }
  // The stored text must be exactly "1" or "0"; "true" or an empty value gives ADefault.
  if (last && *last == "1") return true;
  if (last && *last == "0") return false;
  return ADefault;
}

bool TDocINI::TryReadBool(const std::string& ASection, const std::string& AKey,
                          bool& AValue) const {
  std::string v;
  // Unlike ReadBool, this takes the first section holding the key. Any value but "1", and a
  // missing key, gives false.
  const bool found = TryReadString(ASection, AKey, v);
  AValue = v == "1";
  return found;
}

bool TDocINI::TryReadInteger(const std::string& ASection, const std::string& AKey,
                             int32_t& AValue) const {
  std::string v;
  // AValue is 0 after every failure: a missing key, an empty value, or text TryStrToInt rejects.
  AValue = 0;
  if (!TryReadString(ASection, AKey, v) || v.empty()) return false;
  int32_t n = 0;
  if (!TryStrToInt(v, n)) return false;
  AValue = n;
  return true;
}

TStrArray2D TDocINI::ReadStrArray2D(const std::string& ASection, const std::string& AKey) const {
  // The cells as ReadString finds them (first section holding a key, first
  // pair), gathered in one pass so that a large grid reads in linear time.
  const std::string prefix = AKey + "|";
  std::unordered_map<std::string, const std::string*> cells;
  for (const TDocINISection& sec : Sections) {
    if (sec.Name != ASection) continue;
    for (const TDocINIPair& pair : sec.Pairs) {
      // emplace keeps the first pair of a key, so the first section holding a cell wins, as in
      // ReadString.
      if (pair.Key.compare(0, prefix.size(), prefix) == 0) cells.emplace(pair.Key, &pair.Value);
    }
  }
  TStrArray2D grid;
  // Rows are read from 0 until one has no cell at column 0, and each row until its first missing
  // column. Cells K|0|0, K|0|1, K|2|0 give one row of two cells, and K|2|0 is never reached.
  for (int32_t line = 0;; ++line) {
    TStrArray row;
    for (int32_t col = 0;; ++col) {
      const auto it = cells.find(prefix + std::to_string(line) + "|" + std::to_string(col));
      if (it == cells.end()) break;
      row.push_back(UnescapeINIValue(*it->second));
    }
    if (row.empty()) break;
    grid.push_back(std::move(row));
  }
  return grid;
}

bool TDocINI::TryReadStrArray2D(const std::string& ASection, const std::string& AKey,
                                TStrArray2D& AGrid) const {
  AGrid = ReadStrArray2D(ASection, AKey);
  // False when no row was read, which includes cells of the key that do not start at K|0|0.
  return !AGrid.empty();
}
