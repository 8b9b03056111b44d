/*
 * Tests ExpandPlaceholders, which turns a template into text for one font. The fixture swaps in a
 * LanguageTexts table holding only the style words, and Expand supplies default name, type, path,
 * index and count. The cases cover number padding, style words, file, path and type tokens, case
 * sensitivity, and which inserted text later steps still expand.
 */
#include "fonts/FontPlaceholders.h"

#include <gtest/gtest.h>

#include "texts/KelmLangTexts.h"

namespace {

class FontPlaceholdersTest : public ::testing::Test {
 protected:
  // The table gets 989 empty entries plus the four style words; TearDown restores the saved texts
  // for other tests.
  void SetUp() override {
    saved = LanguageTexts;
    LanguageTexts.assign(989, "");
    LanguageTexts[601] = "Regular";
    LanguageTexts[602] = "Bold";
    LanguageTexts[603] = "Italic";
    LanguageTexts[968] = "Bold Italic";
  }
  void TearDown() override { LanguageTexts = saved; }
  TStrArray saved;
};

// With index 6 and count 250, %num% shows 7, the index plus one.
std::string Expand(const std::string& t, int32_t index = 6, int32_t count = 250,
                   const std::string& name = "Arial", int32_t style = 0,
                   const std::string& type = "?", const std::string& path = "System") {
  return ExpandPlaceholders(t, name, type, path, style, index, count);
}

}  // namespace

TEST_F(FontPlaceholdersTest, NumbersAndPadding) {
  struct Case {
    const char* tmpl;
    int32_t index, count;
    const char* expected;
  };
  // Each 0 in %0num% widens the number by one digit without cutting it, so 122 still gives "123".
  // %abs0num% pads to the digit count of the total: 250 gives "007", 10 gives "07", and 9 or 0
  // give "7".
  const Case cases[] = {
      {"%num%", 6, 250, "7"},
      {"%0num%", 6, 250, "07"},
      {"%00num%", 6, 250, "007"},
      {"%0num%", 122, 250, "123"},  // never cut
      {"%num%/%0num%/%000num%", 6, 250, "7/07/0007"},
      {"%abs0num%", 6, 250, "007"},
      {"%abs0num%", 6, 9, "7"},
      {"%abs0num%", 6, 10, "07"},
      {"%abs0num%", 6, 0, "7"},
      {"%abs0num% of %abs%", 6, 250, "007 of 250"},
      {"%%0num%", 6, 250, "%%0num%"},  // the second "%" breaks the token
  };
  for (const Case& c : cases)
    EXPECT_EQ(Expand(c.tmpl, c.index, c.count), c.expected) << c.tmpl << " " << c.count;
}

TEST_F(FontPlaceholdersTest, NamesFilesTypesAndStyles) {
  struct Case {
    const char* tmpl;
    const char* name;
    int32_t style;
    const char* type;
    const char* path;
    const char* expected;
  };
  // Styles 0 to 3 map to the four words, and other values leave the token as written. The path
  // "System" serves as both file name and path. %type% spells out TTF as TrueType and PFM/PFB as
  // Type 1.
  const Case cases[] = {
      {"%name%, %style%", "Arial", 0, "?", "System", "Arial, Regular"},
      {"%style%", "A", 1, "?", "System", "Bold"},
      {"%style%", "A", 2, "?", "System", "Italic"},
      {"%style%", "A", 3, "?", "System", "Bold Italic"},
      {"%style%", "A", 4, "?", "System", "%style%"},  // unknown variants stay literal
      {"%style%", "A", -1, "?", "System", "%style%"},
      {"%filename%|%filepath%|%dateiname%|%dateipfad%", "A", 0, "?", "System",
       "System|System|System|System"},
      {"%filename%|%dateipfad%", "A", 0, "TTF", "/usr/share/fonts/a.ttf",
       "a.ttf|/usr/share/fonts/a.ttf"},
      {"%filename%", "A", 0, "TTF", "C:\\fonts\\b.ttf", "b.ttf"},
      {"%format% %ext% %type%", "A", 0, "?", "System", "? ? ?"},
      {"%format% %ext% %type%", "A", 0, "TTF", "x.ttf", "TTF TTF TrueType"},
      {"%type%", "A", 0, "PFM/PFB", "x.pfm", "Type 1"},
      // Only the exact lower-case forms count.
      {"%NAME% %Num% %STYLE%", "A", 0, "?", "System", "%NAME% %Num% %STYLE%"},
      // What an earlier step inserts is open to the later ones, not to its own.
      {"%name%", "Font %abs% %style% %name%", 1, "?", "System", "Font 250 Bold %name%"},
      {"%name%", "N%num%", 0, "?", "System", "N7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Expand(c.tmpl, 6, 250, c.name, c.style, c.type, c.path), c.expected) << c.tmpl;
}

// A 20-byte text with an embedded NUL but no "%" comes back unchanged, since its length is kept.
TEST_F(FontPlaceholdersTest, TextsWithoutPercentComeBackUnchanged) {
  const std::string raw = std::string("name num style \xFF\x00 abs", 20);
  EXPECT_EQ(Expand(raw), raw);
  EXPECT_EQ(Expand(""), "");
  // The style words are read at the time of the call.
  LanguageTexts[602] = "Fett";
  EXPECT_EQ(Expand("%style%", 0, 1, "A", 1), "Fett");
}
