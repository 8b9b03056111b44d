/*
 * Walks UTF-8 text one character at a time through NextChar and handles each character as its byte
 * sequence: RemoveAccents looks it up in the accent table, the others test it by substring search.
 * Anything after a NUL or an overlong form is never reached, so RemoveAccents and RemoveChars drop
 * it.
 */
#include "foundation/TextCharUtils.h"

#include <string_view>

#include "foundation/KelmTextFiles.h"

namespace {

// Letters is UTF-8 text of accented letters that all fold to the single byte Base.
struct TAccentGroup {
  const char* Letters;
  char Base;
};

// Tested in this order; the first group holding a letter decides.
constexpr TAccentGroup kAccentGroups[] = {
    {"ÀÁÂÃÄÅÆǺĀĂĄ", 'A'}, {"ÇĆĈĊČ", 'C'},    {"ĐĎ", 'D'},          {"ÈÉÊËȨÐĒĔĖĘĚ", 'E'},
    {"ĜĞĠĢǦ", 'G'},       {"ĤĦ", 'H'},       {"ÌÍÎÏĨĪĬĮİ", 'I'},   {"Ĵ", 'J'},
    {"ĶǨ", 'K'},          {"ĹĻĽĿŁ", 'L'},    {"ŃŅŇŊÑ", 'N'},       {"ŌŎŐŒÒÓÔÕÖØƠ", 'O'},
    {"ŔŖŘ", 'R'},         {"ŚŜŞŠȘ", 'S'},    {"ŢŤŦȚ", 'T'},        {"ŨŪŬŮŰŲƯÙÚÛÜ", 'U'},
    {"Ŵ", 'W'},           {"ŶŸÝ", 'Y'},      {"ŹŻŽ", 'Z'},         {"àáâãäåæǻāăą", 'a'},
    {"çćĉċč", 'c'},       {"đď", 'd'},       {"èéêëȩðēĕėęě", 'e'}, {"ĝğġģǧ", 'g'},
    {"ĥħ", 'h'},          {"ìíîïĩīĭį", 'i'}, {"ĵ", 'j'},           {"ķǩ", 'k'},
    {"ĺļľŀł", 'l'},       {"ńņňŋñ", 'n'},    {"ōŏőœòóôõöøơ", 'o'}, {"ŕŗř", 'r'},
    {"śŝşšș", 's'},       {"ţťŧț", 't'},     {"ũūŭůűųưùúûü", 'u'}, {"ŵ", 'w'},
    {"ŷÿý", 'y'},         {"źżž", 'z'},
};

// The next character of AText as its UTF-8 bytes; False at the end or at a
// NUL character.
bool NextChar(std::string_view AText, size_t& APos, std::string& AChar) {
  if (APos >= AText.size()) return false;
  char32_t code = 0;
  const size_t start = APos;
  const TUTF8CharKind kind = ReadUTF8Char(AText, APos, code);
  // An overlong form or a zero code point ends the walk just as the end of the text does.
  if (kind == TUTF8CharKind::Overlong || code == 0) return false;
  AChar.clear();
  // The lone byte is stored as the UTF-8 encoding of code, not as the raw byte.
  if (kind == TUTF8CharKind::BadLead) {
    AppendUTF8Char(AChar, code);
  } else {
    AChar.assign(AText.substr(start, APos - start));
  }
  return true;
}

bool Holds(const std::string& AText, const std::string& AChar) {
  return AText.find(AChar) != std::string::npos;
}

}  // namespace

std::string RemoveAccents(const std::string& AText) {
  std::string out, c;
  size_t pos = 0;
  while (NextChar(AText, pos, c)) {
    char base = 0;
    // ASCII characters appear in no group, so they skip the search and are copied unchanged.
    if (static_cast<unsigned char>(c[0]) >= 0x80) {
      for (const TAccentGroup& g : kAccentGroups) {
        // A complete UTF-8 sequence can only be found in valid UTF-8 where a character starts, so
        // this finds whole letters.
        if (std::string_view(g.Letters).find(c) != std::string_view::npos) {
          base = g.Base;
          break;
        }
      }
    }
    if (base != 0) {
      out += base;
    } else {
      out += c;
    }
  }
  return out;
}

std::string AddMissingChars(const std::string& AText, const std::string& AChars) {
  std::string out = AText, c;
  size_t pos = 0;
  while (NextChar(AChars, pos, c)) {
    // Testing against the text built so far keeps duplicates out: "ab" with "bcc" gives "abc".
    if (!Holds(out, c)) out += c;
  }
  return out;
}

std::string RemoveChars(const std::string& AText, const std::string& AChars) {
  std::string out, c;
  size_t pos = 0;
  while (NextChar(AText, pos, c)) {
    if (!Holds(AChars, c)) out += c;
  }
  return out;
}

bool ContainsAllChars(const std::string& AText, const std::string& AChars) {
  std::string c;
  size_t pos = 0;
  while (NextChar(AChars, pos, c)) {
    if (!Holds(AText, c)) return false;
  }
  return true;
}
