/*
 * Implements the small containers over plain public vectors with four shared helpers: a count
 * clamped to int32, an int32 index checked against the vector, a first-match search returning -1,
 * and 32-bit wrapping addition. Lookups scan linearly and take the first match, and adders return
 * the new item's index. ParseAttributes reads an attribute text in one pass, and the quote state
 * decides where keys and values start and end.
 */
#include "foundation/KelmArrayObjects.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace {

template <typename T>
int32_t CountOf(const std::vector<T>& AItems) {
  // A vector longer than INT32_MAX reports INT32_MAX rather than a negative count.
  return static_cast<int32_t>(std::min<size_t>(AItems.size(), INT32_MAX));
}

// The index as a position into AItems, nothing when it is negative or too large.
template <typename T>
std::optional<size_t> InRange(const std::vector<T>& AItems, int32_t AIndex) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= AItems.size()) return std::nullopt;
  return static_cast<size_t>(AIndex);
}

template <typename T, typename Pred>
int32_t FirstIndex(const std::vector<T>& AItems, Pred APred) {
  const auto it = std::find_if(AItems.begin(), AItems.end(), APred);
  return it == AItems.end() ? -1 : static_cast<int32_t>(it - AItems.begin());
}

int32_t WrappingSum(int32_t A, int32_t B) {
  // Unsigned addition wraps without undefined behaviour: INT32_MAX + 1 gives INT32_MIN.
  return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}

}  // namespace

// ---- TStrArrayObj ----

int32_t TStrArrayObj::Count() const {
  return CountOf(Items);
}

int32_t TStrArrayObj::IndexOf(const std::string& AText, bool AIgnoreCase) const {
  // Whole-text comparison only; the substring search of IndexOfStr is switched off.
  return IndexOfStr(Items, AText, true, AIgnoreCase, false);
}

// ---- TIntStrArrayObj ----

int32_t TIntStrArrayObj::Count() const {
  return CountOf(Items);
}

int32_t TIntStrArrayObj::Add(int32_t AInt, const std::string& AStr) {
  Items.push_back({AInt, AStr});
  return CountOf(Items) - 1;
}

void TIntStrArrayObj::Insert(int32_t AIndex, int32_t AInt, const std::string& AStr) {
  if (AIndex < 0) return;
  const size_t at = static_cast<size_t>(AIndex);
  if (at < Items.size()) {
    Items.insert(Items.begin() + static_cast<ptrdiff_t>(at), {AInt, AStr});
  } else {
    // Inserting at 5 into two items adds three {0, ""} items at 2 to 4 and then the new one, six
    // items in all.
    Items.resize(at + 1);
    Items[at] = {AInt, AStr};
  }
}

int32_t TIntStrArrayObj::IndexOfStr(const std::string& AStr) const {
  return FirstIndex(Items, [&](const TIntStrArrayObjItem& i) { return i.Str == AStr; });
}

int32_t TIntStrArrayObj::GetInt(int32_t AIndex) const {
  const auto at = InRange(Items, AIndex);
  // An index out of range reads as 0.
  return at ? Items[*at].Int : 0;
}

int32_t TIntStrArrayObj::GetIntByStr(const std::string& AStr, int32_t ADefault) const {
  const int32_t i = IndexOfStr(AStr);
  return i < 0 ? ADefault : Items[static_cast<size_t>(i)].Int;
}

void TIntStrArrayObj::IncInt(int32_t AIndex, int32_t ADelta) {
  // A missing index gets an item holding ADelta, and the list grows as Insert does. A negative
  // index changes nothing.
  if (const auto at = InRange(Items, AIndex))
    Items[*at].Int = WrappingSum(Items[*at].Int, ADelta);
  else
    Insert(AIndex, ADelta, "");
}

void TIntStrArrayObj::IncByStr(const std::string& AStr, int32_t ADelta) {
  const int32_t i = IndexOfStr(AStr);
  // A new text starts its count at ADelta.
  if (i < 0)
    Add(ADelta, AStr);
  else
    Items[static_cast<size_t>(i)].Int = WrappingSum(Items[static_cast<size_t>(i)].Int, ADelta);
}

// ---- TKeyValueArrayObj ----

int32_t TKeyValueArrayObj::Count() const {
  return CountOf(Items);
}

int32_t TKeyValueArrayObj::Add(const std::string& AKey, const std::string& AValue) {
  Items.push_back({AKey, AValue});
  return CountOf(Items) - 1;
}

int32_t TKeyValueArrayObj::AddInt(const std::string& AKey, int64_t AValue) {
  return Add(AKey, std::to_string(AValue));
}

void TKeyValueArrayObj::AddAll(const TKeyValueArrayObj& AOther) {
  // A copy first, so that adding a list to itself doubles it once.
  const TKeyValueArrayObjItems other = AOther.Items;
  Items.insert(Items.end(), other.begin(), other.end());
}

int32_t TKeyValueArrayObj::AddOrSet(const std::string& AKey, const std::string& AValue) {
  // Only the first of several equal keys is updated; later duplicates keep their values.
  const int32_t i = IndexOfKey(AKey);
  if (i < 0) return Add(AKey, AValue);
  Items[static_cast<size_t>(i)].Value = AValue;
  return i;
}

int32_t TKeyValueArrayObj::AddOrSetIgnoreCase(const std::string& AKey, const std::string& AValue) {
  const int32_t i = IndexOfKeyIgnoreCase(AKey);
  if (i < 0) return Add(AKey, AValue);
  Items[static_cast<size_t>(i)].Value = AValue;
  return i;
}

int32_t TKeyValueArrayObj::AddOrAppend(const std::string& AKey, const std::string& AValue) {
  const int32_t i = IndexOfKey(AKey);
  if (i < 0) return Add(AKey, AValue);
  // The text is appended with no separator, so "a" then "b" gives "ab".
  Items[static_cast<size_t>(i)].Value += AValue;
  return i;
}

int32_t TKeyValueArrayObj::SetValue(const std::string& AKey, const std::string& AValue) {
  const int32_t i = IndexOfKey(AKey);
  if (i >= 0) Items[static_cast<size_t>(i)].Value = AValue;
  return i;
}

std::string TKeyValueArrayObj::GetKey(int32_t AIndex) const {
  const auto at = InRange(Items, AIndex);
  return at ? Items[*at].Key : std::string();
}

std::string TKeyValueArrayObj::GetValue(int32_t AIndex) const {
  const auto at = InRange(Items, AIndex);
  return at ? Items[*at].Value : std::string();
}

int32_t TKeyValueArrayObj::IndexOfKey(const std::string& AKey) const {
  return FirstIndex(Items, [&](const TKeyValueArrayObjItem& i) { return i.Key == AKey; });
}

int32_t TKeyValueArrayObj::IndexOfKeyIgnoreCase(const std::string& AKey) const {
  // The search key is lowered once, but each stored key is lowered at every comparison.
  const std::string lower = UTF8LowerCase(AKey);
  return FirstIndex(Items,
                    [&](const TKeyValueArrayObjItem& i) { return UTF8LowerCase(i.Key) == lower; });
}

bool TKeyValueArrayObj::KeyExists(const std::string& AKey) const {
  return IndexOfKey(AKey) >= 0;
}

bool TKeyValueArrayObj::PairExists(const std::string& AKey, const std::string& AValue) const {
  return FirstIndex(Items, [&](const TKeyValueArrayObjItem& i) {
           return i.Key == AKey && i.Value == AValue;
         }) >= 0;
}

std::string TKeyValueArrayObj::GetValueByKey(const std::string& AKey,
                                             const std::string& ADefault) const {
  const int32_t i = IndexOfKey(AKey);
  return i < 0 ? ADefault : Items[static_cast<size_t>(i)].Value;
}

std::string TKeyValueArrayObj::GetKeyByValue(const std::string& AValue,
                                             const std::string& ADefault) const {
  const int32_t i =
      FirstIndex(Items, [&](const TKeyValueArrayObjItem& it) { return it.Value == AValue; });
  return i < 0 ? ADefault : Items[static_cast<size_t>(i)].Key;
}

bool TKeyValueArrayObj::TryGetValue(const std::string& AKey, std::string& AValue,
                                    const std::string& ADefault) const {
  const int32_t i = IndexOfKey(AKey);
  // AValue is always written, with ADefault on a miss.
  AValue = i < 0 ? ADefault : Items[static_cast<size_t>(i)].Value;
  return i >= 0;
}

bool TKeyValueArrayObj::TryGetValueIgnoreCase(const std::string& AKey, std::string& AValue,
                                              const std::string& ADefault) const {
  const int32_t i = IndexOfKeyIgnoreCase(AKey);
  AValue = i < 0 ? ADefault : Items[static_cast<size_t>(i)].Value;
  return i >= 0;
}

void TKeyValueArrayObj::ParseAttributes(const std::string& AText) {
  bool inDouble = false, inSingle = false;
  constexpr size_t kNone = std::string::npos;
  // keyStart is set at the text's start and after each closing quote. While it is kNone an "=" is
  // not read as a key's end, so in a=1 b="2" the second "=" is skipped and "2" is filed under "a".
  size_t keyStart = 0, valueStart = kNone;
  std::string key;
  // Quoted texts without a key of their own repeat the current key, so a long key
  // followed by many quote pairs would grow without bound; what the pairs hold is
  // capped at twice the text, which pairs with keys of their own never reach.
  size_t budget = 2 * AText.size() + 256;
  const auto add = [&](size_t AFrom, size_t ALength) {
    // The cost is the key plus the value length. For the npos call at the end, the length is
    // capped at what is left of the text.
    const size_t cost = key.size() + std::min(ALength, AText.size() - AFrom);
    // A pair over the budget is skipped silently. Parsing goes on, and a later, cheaper pair can
    // still fit.
    if (cost > budget) return;
    budget -= cost;
    Add(key, AText.substr(AFrom, ALength));
  };
  // A quote of one kind inside the other kind is an ordinary character.
  auto quote = [&](size_t i, bool& AInside, bool AInsideOther) {
    if (AInsideOther) return;
    if (AInside) {
      // For a="1", the opening quote at 2 sets valueStart to 3 and the closing quote at 4 adds
      // ("a", "1"). Empty quotes add an empty value.
      if (valueStart != kNone) add(valueStart, i - valueStart);
      keyStart = i + 1;
    } else {
      valueStart = i + 1;
    }
    AInside = !AInside;
  };
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '"') {
      quote(i, inDouble, inSingle);
    } else if (c == '\'') {
      quote(i, inSingle, inDouble);
    } else if (c == '=' && !inDouble && !inSingle && keyStart != kNone) {
      key = Trim(std::string_view(AText).substr(keyStart, i - keyStart));
      // The key is trimmed, so " b" before "=" gives key "b".
      keyStart = kNone;
    }
  }
  // An unclosed quote takes the rest of the text: a="abc adds ("a", "abc").
  if ((inDouble || inSingle) && valueStart != kNone) add(valueStart, std::string::npos);
}

std::string TKeyValueArrayObj::ToAttributeString() const {
  std::string out;
  for (const TKeyValueArrayObjItem& i : Items) {
    if (!out.empty()) out += ' ';
    out += i.Key + "=\"" + i.Value + "\"";
  }
  return out;
}

// ---- TStrArray2DObj ----

void TStrArray2DObj::Clear() {
  Lines.clear();
}

void TStrArray2DObj::EnsureCell(int32_t ALine, int32_t ACol) {
  if (ALine < 0 || ACol < 0) return;
  const size_t line = static_cast<size_t>(ALine), cells = static_cast<size_t>(ACol) + 1;
  // New lines start with no cells.
  if (line >= Lines.size()) Lines.resize(line + 1);
  auto grow = [cells](TStrArray& l) {
    if (l.size() < cells) l.resize(cells);
  };
  // Lines are only ever lengthened, never cut. With the flag set, every line, the new empty ones
  // included, grows to ACol + 1 cells.
  if (ExpandLinesToSameLength)
    std::for_each(Lines.begin(), Lines.end(), grow);
  else
    grow(Lines[line]);
}

int32_t TStrArray2DObj::LineCount() const {
  return CountOf(Lines);
}

int32_t TStrArray2DObj::CountNonEmptyCells() const {
  size_t n = 0;
  for (const TStrArray& l : Lines)
    n += static_cast<size_t>(
        std::count_if(l.begin(), l.end(), [](const std::string& s) { return !s.empty(); }));
  // Counted in size_t and clamped like Count.
  return static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
}
