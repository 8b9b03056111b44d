// Generated INI documents for round-trip tests, holding only what the format
// can carry.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/KelmDocINI.h"

inline std::string RandomPiece(std::mt19937& ARng, const std::string& AAlphabet, size_t AMin,
                               size_t AMax) {
  static const char* kWide[] = {"\xC3\xA9", "\xE4\xB8\xAD", "\xD0\x96", "\xF0\x9F\x98\x80"};
  std::string s;
  const size_t n = AMin + ARng() % (AMax - AMin + 1);
  for (size_t i = 0; i < n; ++i) {
    if (ARng() % 8 == 0) {
      s += kWide[ARng() % 4];
    } else {
      s += AAlphabet[ARng() % AAlphabet.size()];
    }
  }
  return s;
}

inline const std::string kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.|";
inline const std::string kInner = kLetters + " ;:[]!\"$%&/()?*+~'`{}<>,#@^-";
inline const std::string kValueChars = kInner + "=\\\t\r\n";

// A value the format carries: no backslash before CR, LF or a backslash
// pair r or n.
inline std::string RandomValue(std::mt19937& ARng) {
  std::string v = RandomPiece(ARng, kValueChars, 0, 20);
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    if (v[i] == '\\' && (v[i + 1] == '\r' || v[i + 1] == '\n' || v[i + 1] == '\\')) v[i] = 'x';
  }
  if (!v.empty() && v.back() == '\\') v.back() = 'y';
  return v;
}

// Sections of random names and pairs. Names holding "]" cannot be carried;
// keys neither with "=", a leading "#" or a leading "[" (which could read as a
// header).
inline void FillRandomINI(TDocINI& ADoc, std::mt19937& ARng) {
  const int sections = 1 + static_cast<int>(ARng() % 5);
  for (int s = 0; s < sections; ++s) {
    std::string name = RandomPiece(ARng, kLetters, 1, 1) + RandomPiece(ARng, kInner, 0, 8);
    for (char& c : name) c = c == ']' ? ')' : c;
    TKeyValueArrayObj pairs;
    const int count = 1 + static_cast<int>(ARng() % 6);
    for (int p = 0; p < count; ++p) {
      const std::string key = RandomPiece(ARng, kLetters, 1, 1) + RandomPiece(ARng, kInner, 0, 8);
      pairs.Add(key, EscapeINIValue(RandomValue(ARng)));
    }
    ADoc.WriteKeyValues(name, pairs, true);
  }
}

inline void ExpectSameINI(const TDocINI& AActual, const TDocINI& AExpected) {
  ASSERT_EQ(AActual.Sections.size(), AExpected.Sections.size()) << AExpected.GetText();
  for (size_t s = 0; s < AExpected.Sections.size(); ++s) {
    EXPECT_EQ(AActual.Sections[s].Name, AExpected.Sections[s].Name);
    ASSERT_EQ(AActual.Sections[s].Pairs.size(), AExpected.Sections[s].Pairs.size())
        << AExpected.GetText();
    for (size_t p = 0; p < AExpected.Sections[s].Pairs.size(); ++p) {
      EXPECT_EQ(AActual.Sections[s].Pairs[p].Key, AExpected.Sections[s].Pairs[p].Key);
      EXPECT_EQ(AActual.Sections[s].Pairs[p].Value, AExpected.Sections[s].Pairs[p].Value);
    }
  }
}
