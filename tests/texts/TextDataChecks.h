// Checks shared by the validators of the library's and the program's text data.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "texts/TextTableData.h"

namespace textchecks {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Appends the code points to AOut.
inline bool DecodeUtf8(std::string_view s, std::vector<char32_t>& AOut) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len;
    char32_t cp;
    if (b < 0x80) {
      len = 1, cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4, cp = b & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<size_t>(len) > s.size()) return false;
    for (int k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    AOut.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return true;
}

inline bool IsBidiControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// Every placeholder-like token in the order of the text: "<" 1 to 4 letters or
// digits ">", and "%" letters "%".
inline std::vector<std::string> PlaceholdersInOrder(std::string_view s) {
  std::vector<std::string> out;
  auto isAlnum = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  };
  auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  for (size_t i = 0; i < s.size(); ++i) {
    const char open = s[i];
    if (open != '<' && open != '%') continue;
    const char close = open == '<' ? '>' : '%';
    size_t j = i + 1;
    while (j < s.size() && (open == '<' ? isAlnum(s[j]) : isAlpha(s[j]))) ++j;
    const size_t len = j - i - 1;
    if (j < s.size() && s[j] == close && len >= 1 && (open == '%' || len <= 4)) {
      out.emplace_back(s.substr(i, j - i + 1));
      i = j;
    }
  }
  return out;
}

// Sorted, so that only their form and number count, not their order.
inline std::vector<std::string> Placeholders(std::string_view s) {
  std::vector<std::string> out = PlaceholdersInOrder(s);
  std::sort(out.begin(), out.end());
  return out;
}

inline std::string_view TextOf(const TTextTableLanguage& ATable, int32_t AEntry) {
  for (const TTextTableEntry& e : ATable.Texts()) {
    if (e.Entry == AEntry) return e.Text;
  }
  return {};
}

// The problems of one language's table measured against English; empty when
// the table is sound. AAllowed says which entries the language may set.
inline std::vector<std::string> CheckTable(const TTextTableLanguage& AEnglish,
                                           const TTextTableLanguage& ATable,
                                           const std::function<bool(int32_t)>& AAllowed) {
  std::vector<std::string> problems;
  const std::string code(ATable.Code);
  int32_t previous = -1;
  for (const TTextTableEntry& e : ATable.Texts()) {
    const std::string where = code + " entry " + std::to_string(e.Entry) + ": ";
    if (e.Entry <= previous) problems.push_back(where + "not in ascending order");
    previous = e.Entry;
    if (!AAllowed(e.Entry)) problems.push_back(where + "this language may not set it");
    if (e.Text.empty()) problems.push_back(where + "empty text");
    std::vector<char32_t> cps;
    if (!DecodeUtf8(e.Text, cps)) {
      problems.push_back(where + "invalid UTF-8");
    } else if (std::any_of(cps.begin(), cps.end(), IsBidiControl)) {
      problems.push_back(where + "bidirectional control character");
    }
    if (Placeholders(e.Text) != Placeholders(TextOf(AEnglish, e.Entry))) {
      problems.push_back(where + "placeholders differ from English");
    }
  }
  return problems;
}

// The address in "<a=ADDRESS>ADDRESS</a>." at the very end of AText, or ""
// when the text does not end in exactly that markup.
inline std::string TrailingLinkAddress(std::string_view AText) {
  const size_t open = AText.rfind("<a=");
  if (open == std::string_view::npos || AText.find("<a=") != open) return {};
  const size_t gt = AText.find('>', open);
  if (gt == std::string_view::npos) return {};
  const std::string address(AText.substr(open + 3, gt - open - 3));
  if (address.empty()) return {};
  const std::string tail = address + "</a>.";
  if (AText.substr(gt + 1) != tail) return {};
  return address;
}

// True for an http(s) address whose host lies under the reserved ".example" domain.
inline bool IsExampleAddress(std::string_view AAddress) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (AAddress.substr(0, scheme.size()) != scheme) continue;
    std::string_view rest = AAddress.substr(scheme.size());
    const std::string_view host = rest.substr(0, rest.find('/'));
    return host.size() > 8 && host.substr(host.size() - 8) == ".example" &&
           AAddress.find_first_of(" \t\n\"<>") == std::string_view::npos;
  }
  return false;
}

}  // namespace textchecks
