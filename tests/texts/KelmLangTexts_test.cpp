/*
 * Tests the language-text layer. LoadLanguageTexts fills the global LanguageTexts table for a
 * language number and passes that number to LanguageTextsHook. WriteLanguageTexts lays a
 * language's table over it, and BuildCompositeTexts rebuilds entries made from other entries. The
 * caption helpers read their words from the loaded table, while JoinTypeAndNoun is checked without
 * loading any table. Because LanguageTexts, LanguageTextsHook and gHookCalls are shared globals,
 * the fixture resets all three around each test, and most tests load English (0) before
 * overwriting single entries.
 */
#include "texts/KelmLangTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/KelmTextFiles.h"

namespace {

// Holds every language number the hook received, in call order; SetUp empties it so each test sees
// only its own calls.
std::vector<int32_t> gHookCalls;
// Matches the hook's signature and only appends, so it has no effect on the loaded texts.
void RecordingHook(int32_t ALanguage) {
  gHookCalls.push_back(ALanguage);
}

class LangTextsTest : public ::testing::Test {
 protected:
  // The hook must be cleared here: one left over from an earlier test would keep appending to
  // gHookCalls during this test's loads.
  void SetUp() override {
    LanguageTexts.clear();
    LanguageTextsHook = nullptr;
    gHookCalls.clear();
  }
  // Resetting again after each test keeps the globals empty for tests that run without this
  // fixture, such as the JoinTypeAndNoun test.
  void TearDown() override {
    LanguageTextsHook = nullptr;
    LanguageTexts.clear();
  }
};

const std::string kZipAddressPrefix =
    "Apparently, the program file is still located in the ZIP archive. This may cause that not "
    "all program functions can be executed correctly.\n\nPlease unzip the program from the ZIP "
    "folder and start the unpacked program again afterwards.\n\nYou can find more information "
    "about that on:\nhttps://";

}  // namespace

TEST_F(LangTextsTest, EnglishTableShape) {
  LoadLanguageTexts(0);
  // 938 entries give the valid indexes 0 to 937. Slot 0 stays empty, and 872 of the other 937
  // entries are non-empty, so 65 are empty.
  ASSERT_EQ(LanguageTexts.size(), 938u);
  EXPECT_EQ(LanguageTexts[0], "");
  // Counting starts at begin() + 1 so that the empty slot 0 is not counted.
  const auto nonEmpty = std::count_if(LanguageTexts.begin() + 1, LanguageTexts.end(),
                                      [](const std::string& s) { return !s.empty(); });
  EXPECT_EQ(nonEmpty, 872);
}

TEST_F(LangTextsTest, TrickyEntriesAreByteExact) {
  LoadLanguageTexts(0);
  struct Case {
    int32_t Entry;
    const char* Text;
  };
  const Case cases[] = {
      {1, "Information"},
      {20, "Refresh Preview automatically when entering Text into the Field \"<X>\""},
      {77, "Rotate by <X>\u00B0"},
      {159, "The File was not found. "},
      {164, "A file with the name \"<X>\" already exists in the folder \"<Y>\"."},
      {416, "Separate CamelCase (AbcDe \u2192 Abc De)"},
      {419, "Capitalize Words (Abc)"},
      {425, "Randomly Mixed (aBc)"},
      {489, "Digits (0-9)"},
      {492, "Uppercase Latin Diacritics (\u00C4\u00C1\u00C5...)"},
      {493, "Lowercase Latin Diacritics (\u00E4\u00E1\u00E5...)"},
      {494, "Uppercase Cyrillic Letters (\u0410-\u042F)"},
      {495, "Lowercase Cyrillic Letters (\u0430-\u044F)"},
      {496, "Uppercase Greek Letters (\u0391-\u03A9)"},
      {497, "Lowercase Greek Letters (\u03B1-\u03C9)"},
      {527, "Configure Columns..."},
      {678, "Without leading zeros "},
      {692,
       "In addition to arbitrary characters and letters, in the field \"<X>\" also [these "
       "placeholders] can be used."},
      {710, "Do you want to save the changes on the Action List? "},
      {711, "Do you want to save the Action List? "},
      {793, "Loads the saved startup settings if available. "},
      {913, "Deutsch"},
      {914, "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},
      {919, "Deutsch (German)"},
      {920, "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC (Greek)"},
      {921, "English"},
      {924, "\u0420\u0443\u0441\u0441\u043A\u0438\u0439 (Russian)"},
      {925, "URL-Encode (ab cd \u2192 ab%20cd)"},
      {926, "URL-Decode (ab%20cd \u2192 ab cd)"},
      {927, "Encode Named Characters (\u00E4 \u2192 &auml;)"},
      {929, "Encode XML/HTML-Syntax Characters (<>&\"' \u2192 &lt;...)"},
      {930, "Decode XML/HTML-Syntax Characters (&lt;... \u2192 <>&\"')"},
  };
  // Streaming the entry number shows which case failed.
  for (const Case& c : cases) EXPECT_EQ(LanguageTexts[c.Entry], c.Text) << "entry " << c.Entry;

  // 850: three paragraphs, then the address of our information page on its own line.
  const std::string& zip = LanguageTexts[850];
  // ASSERT stops the test if the prefix differs, because the substring arithmetic below depends on
  // it.
  ASSERT_EQ(zip.compare(0, kZipAddressPrefix.size(), kZipAddressPrefix), 0) << zip;
  const std::string address = zip.substr(kZipAddressPrefix.size() - 8);
  // No space, newline or tab may follow, which makes the address the last token of the text.
  EXPECT_EQ(address.find_first_of(" \n\t"), std::string::npos);
  // The host runs from index 8, just after the scheme, up to the next '/'. If there is no '/',
  // find returns npos, and npos - 8 used as a count still takes the rest of the string.
  const std::string host = address.substr(8, address.find('/', 8) - 8);
  // The size > 8 test short-circuits first, so the unsigned host.size() - 8 cannot wrap around
  // before compare runs.
  EXPECT_TRUE(host.size() > 8 && host.compare(host.size() - 8, 8, ".example") == 0) << host;
}

// Negative and out-of-range numbers both fall back to English, yet the hook still receives each
// number exactly as it was passed.
TEST_F(LangTextsTest, NumbersWithoutTextsGiveEnglishAndTheHookGetsTheRawNumber) {
  LanguageTextsHook = RecordingHook;
  LoadLanguageTexts(0);
  // A copy of the first English load, used as the reference for every later load.
  const TStrArray english = LanguageTexts;
  for (int32_t n : {15, -1, 0, 9999}) {
    LoadLanguageTexts(n);
    EXPECT_EQ(LanguageTexts, english) << n;
  }
  // The leading 0 comes from the first load, so five calls are expected in total.
  EXPECT_EQ(gHookCalls, (std::vector<int32_t>{0, 15, -1, 0, 9999}));
}

TEST_F(LangTextsTest, ReloadReplacesEveryLibraryEntryAndDropsProgramEntries) {
  LoadLanguageTexts(0);
  const TStrArray english = LanguageTexts;
  // Leftovers of another language and of a program's hook.
  LanguageTexts.assign(1000, "stale");
  LoadLanguageTexts(0);
  EXPECT_EQ(LanguageTexts, english);
  // A second load in a row must leave the table unchanged.
  LoadLanguageTexts(0);
  EXPECT_EQ(LanguageTexts, english);
}

// Reading is checked: before any load, past the library's range, or negative.
TEST_F(LangTextsTest, LanguageTextIsBoundsChecked) {
  // With nothing loaded the table is empty, so even indexes 0 and 1 read as "".
  EXPECT_EQ(LanguageText(1), "");
  EXPECT_EQ(LanguageText(0), "");
  LoadLanguageTexts(0);
  EXPECT_EQ(LanguageText(1), "Information");
  EXPECT_EQ(LanguageText(937), LanguageTexts[937]);
  // 938 is the first index past the table; -1 and INT32_MAX test the sign and the top of the
  // range.
  EXPECT_EQ(LanguageText(938), "");
  EXPECT_EQ(LanguageText(988), "");
  EXPECT_EQ(LanguageText(-1), "");
  EXPECT_EQ(LanguageText(INT32_MAX), "");
}

// Composite entries follow whatever their sources hold after a language's texts.
TEST_F(LangTextsTest, CompositesFollowTheirSources) {
  LoadLanguageTexts(0);
  // Each assignment changes a source entry. 407 feeds 419, 452 feeds 497, 526 feeds 527, and 456,
  // 463, 464 and 466 feed the language-name entries 919 to 922.
  LanguageTexts[407] = "Wörter groß";
  LanguageTexts[452] = "Griechische Kleinbuchstaben";
  LanguageTexts[526] = "Spalten konfigurieren";
  LanguageTexts[464] = "Deutsch";  // same as the native name: no parentheses
  LanguageTexts[463] = "Englisch";
  LanguageTexts[456] = "Griechisch";
  LanguageTexts[466] = "español";  // differs in letter case only
  // Composites are not updated when entries are written, so they must be rebuilt after the sources
  // change.
  BuildCompositeTexts();
  EXPECT_EQ(LanguageTexts[419], "Wörter groß (Abc)");
  EXPECT_EQ(LanguageTexts[497], "Griechische Kleinbuchstaben (\u03B1-\u03C9)");
  EXPECT_EQ(LanguageTexts[527], "Spalten konfigurieren...");
  // The source 464 equals the native name, so 919 is reduced to that name alone.
  EXPECT_EQ(LanguageTexts[919], "Deutsch");
  EXPECT_EQ(LanguageTexts[920], "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC (Griechisch)");
  EXPECT_EQ(LanguageTexts[921], "English (Englisch)");
  // The parenthesised part is kept here, so the names are compared with letter case taken into
  // account.
  EXPECT_EQ(LanguageTexts[922], "Español (español)");
}

// A language's table is laid over English; entries outside the table are skipped.
TEST_F(LangTextsTest, WriteLanguageTextsLaysATableOver) {
  LoadLanguageTexts(0);
  const TStrArray english = LanguageTexts;
  // 937 is the last valid index and is written. 938 and 5000 lie past the table and must be
  // skipped.
  const TTextTableEntry german[] = {
      {1, "Information (de)"}, {937, "last"}, {938, "beyond"}, {5000, "far beyond"}};
  const TTextTableLanguage tables[] = {{"DE", german, std::size(german)}};
  WriteLanguageTexts(tables, 1);
  // The size stays 938, so out-of-range entries never grow the table.
  ASSERT_EQ(LanguageTexts.size(), 938u);
  EXPECT_EQ(LanguageTexts[1], "Information (de)");
  EXPECT_EQ(LanguageTexts[937], "last");
  // Entries missing from the table keep their English text.
  EXPECT_EQ(LanguageTexts[2], english[2]);

  // A language without a table and an unknown number change nothing.
  const TStrArray before = LanguageTexts;
  // Neither language 2 nor -1 takes the DE table, so the table written above stays untouched.
  WriteLanguageTexts(tables, 2);
  WriteLanguageTexts(tables, -1);
  EXPECT_EQ(LanguageTexts, before);
}

TEST(JoinTypeAndNoun, WordOrderPerLanguage) {
  struct Case {
    const char* Noun;
    const char* Type;
    int32_t Language;
    const char* Joined;
  };
  // Language 1 joins with a hyphen unless the type contains a space, and 7 also uses a hyphen.
  // Languages 4, 6 and 12 put the noun first, while 5 and 10 join without a separator. The others,
  // including 99 and -1, put the type first and use a space. An empty noun under language 1 still
  // gets the hyphen.
  const Case cases[] = {
      {"Image", "BMP", 0, "BMP Image"},
      {"Bild", "BMP", 1, "BMP-Bild"},
      {"Dokument", "Microsoft Word", 1, "Microsoft Word Dokument"},
      {"Dokument", "Word", 1, "Word-Dokument"},
      {"Text Dokument", "RTF", 8, "RTF Text Dokument"},
      {"Изображение", "BMP", 7, "BMP-Изображение"},
      {"Imagen", "BMP", 4, "Imagen BMP"},
      {"Image", "BMP", 6, "Image BMP"},
      {"Obraz", "Microsoft Word", 12, "Obraz Microsoft Word"},
      {"画像", "BMP", 10, "BMP画像"},
      {"图像", "BMP", 5, "BMP图像"},
      {"صورة", "BMP", 13, "BMP صورة"},
      {"이미지", "BMP", 14, "BMP 이미지"},
      {"Bild", "BMP", 99, "BMP Bild"},
      {"Bild", "BMP", -1, "BMP Bild"},
      {"", "BMP", 1, "BMP-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinTypeAndNoun(c.Noun, c.Type, c.Language), c.Joined) << c.Language;
  }
}

TEST_F(LangTextsTest, LineBreakCaptions) {
  LoadLanguageTexts(0);
  struct Case {
    int32_t Kind;
    const char* Long;
    const char* Short;
  };
  // Option kinds take their long form from the table and a fixed keyword as the short form.
  // Character kinds and BINARY use the same text for both forms, and the unlisted kinds 5, 0 and
  // -10 fall back to "Unknown" / "UNKOWN".
  const Case cases[] = {
      {1, "Auto Detect", "AUTO"},
      {2, "Keep", "KEEP"},
      {3, "System Line Break", "SYSTEM"},
      {4, "BINARY", "BINARY"},
      {7, "No Character", "NO"},
      {9, "TAB - Horizontal Tab (U+0009)", "TAB - Horizontal Tab (U+0009)"},
      {10, "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)",
       "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)"},
      {11, "VT - Vertical Tab (U+000B)", "VT - Vertical Tab (U+000B)"},
      {12, "FF - Unicode Form Feed (U+000C)", "FF - Unicode Form Feed (U+000C)"},
      {13, "CR - Classic Mac OS, Apple II, Commodore (U+000D)",
       "CR - Classic Mac OS, Apple II, Commodore (U+000D)"},
      {21, "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)",
       "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)"},
      {85, "NEL - Unicode New Line (U+0085)", "NEL - Unicode New Line (U+0085)"},
      {110, "Custom Character", "CUSTOM_STR"},
      {111, "Line Break at each of these Characters (comma-separated)", "CUSTOM_STRS"},
      {120, "Custom Code Point", "CUSTOM_CP"},
      {121, "Line Break at each of these Code Points (comma-separated)", "CUSTOM_CPS"},
      {130, "Line Break after this Number of Characters (Fixed Line Length)", "FIXED"},
      {1310, "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)",
       "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)"},
      {2028, "LS - Unicode Line Seperator (U+2028)", "LS - Unicode Line Seperator (U+2028)"},
      {2029, "PS - Unicode Paragraph Separator (U+2029)",
       "PS - Unicode Paragraph Separator (U+2029)"},
      {5, "Unknown", "UNKOWN"},
      {0, "Unknown", "UNKOWN"},
      {-10, "Unknown", "UNKOWN"},
  };
  // Every kind is checked in both forms.
  for (const Case& c : cases) {
    EXPECT_EQ(LineBreakCaption(c.Kind, true), c.Long) << c.Kind;
    EXPECT_EQ(LineBreakCaption(c.Kind, false), c.Short) << c.Kind;
  }
}

TEST_F(LangTextsTest, CSVParamCaptions) {
  LoadLanguageTexts(0);
  struct Case {
    int32_t Param;
    const char* Caption;
  };
  // Unlisted parameters (3, 41, 0, -1) give an empty string, unlike LineBreakCaption, which gives
  // "Unknown".
  const Case cases[] = {
      {1, "Auto Detect"},
      {2, "Keep"},
      {10, "System"},
      {11, "Comma"},
      {12, "Semicolon"},
      {13, "Vertical Bar"},
      {14, "Hyphen"},
      {15, "Space"},
      {16, "Tab"},
      {17, "No Character"},
      {20, "Single Quote"},
      {21, "Double Quote"},
      {30, "Custom Character"},
      {31, "New Field after each of these Characters (comma-separated)"},
      {32, "Custom Code Point"},
      {33, "New Field after each of these Code Points (comma-separated)"},
      {40, "New Field after this Number of Characters (Fixed Field Length)"},
      {3, ""},
      {41, ""},
      {0, ""},
      {-1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CSVParamCaption(c.Param), c.Caption) << c.Param;
}

// Option words come from the loaded language; character names never do.
TEST_F(LangTextsTest, CaptionsFollowTheLoadedLanguage) {
  LoadLanguageTexts(0);
  // Entry 301 is shared: line-break kind 1, CSV parameter 1 and code page 2 all read it.
  LanguageTexts[301] = "Automatisch erkennen";
  LanguageTexts[140] = "Zeilenumbruch nach Zeichenzahl";
  LanguageTexts[143] = "feste Zeilenlänge";
  LanguageTexts[145] = "Neues Feld nach Zeichenzahl";
  LanguageTexts[144] = "feste Feldlänge";
  LanguageTexts[436] = "Senkrechter Strich";
  EXPECT_EQ(LineBreakCaption(1, true), "Automatisch erkennen");
  EXPECT_EQ(LineBreakCaption(1, false), "AUTO");
  // Kind 130 joins entries 140 and 143 as "first (second)".
  EXPECT_EQ(LineBreakCaption(130, true), "Zeilenumbruch nach Zeichenzahl (feste Zeilenlänge)");
  EXPECT_EQ(CSVParamCaption(1), "Automatisch erkennen");
  EXPECT_EQ(CSVParamCaption(13), "Senkrechter Strich");
  EXPECT_EQ(CSVParamCaption(40), "Neues Feld nach Zeichenzahl (feste Feldlänge)");
  // Character names stay fixed whatever the table holds.
  EXPECT_EQ(LineBreakCaption(10, true), "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)");
}

// Before any load the captions are built from empty entries, never out of bounds.
TEST_F(LangTextsTest, CaptionsBeforeAnyLoad) {
  EXPECT_EQ(LineBreakCaption(1, true), "");
  // The two empty reads for kind 130 still go through the "first (second)" format, which leaves "
  // ()".
  EXPECT_EQ(LineBreakCaption(130, true), " ()");
  EXPECT_EQ(CSVParamCaption(13), "");
  // Short forms of character kinds need no loaded table.
  EXPECT_EQ(LineBreakCaption(2028, false), "LS - Unicode Line Seperator (U+2028)");
}

TEST_F(LangTextsTest, CodePageCaptions) {
  LoadLanguageTexts(0);
  struct Case {
    int32_t CodePage;
    const char* Long;
    const char* Short;
  };
  const Case cases[] = {
      {0, "ASCII (7 BIT)", "ASCII"},
      {2, "Auto Detect", "AUTO"},
      {3, "Keep", "KEEP"},
      {5, "BINARY", "BINARY"},
      {1200, "UTF-16 Little Endian", "UTF-16 LE"},
      {1201, "UTF-16 Big Endian", "UTF-16 BE"},
      {1250, "WINDOWS-1250 (Central European)", "WINDOWS-1250"},
      {1251, "WINDOWS-1251 (Cyrillic)", "WINDOWS-1251"},
      {1252, "WINDOWS-1252 (Western European)", "WINDOWS-1252"},
      {1253, "WINDOWS-1253 (Greek)", "WINDOWS-1253"},
      {12000, "UTF-32 Little Endian", "UTF-32 LE"},
      {12001, "UTF-32 Big Endian", "UTF-32 BE"},
      {54936, "GB-18030", "GB-18030"},
      {64999, "UTF-7 ANSI", "UTF-7 ANSI"},
      {65000, "UTF-7", "UTF-7"},
      {65001, "UTF-8", "UTF-8"},
      {65002, "UTF-8 BOM", "UTF-8 BOM"},
      {88591, "LATIN-1 (ISO 8859-1)", "LATIN-1"},
      {88592, "LATIN-2 (ISO 8859-2)", "LATIN-2"},
      {-5, "Unknown", "UNKOWN"},
      {4, "Unknown", "UNKOWN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageCaption(c.CodePage, true), c.Long) << c.CodePage;
    EXPECT_EQ(CodePageCaption(c.CodePage, false), c.Short) << c.CodePage;
    // With English loaded both forms are the foundation's own names.
    EXPECT_EQ(CodePageCaption(c.CodePage, true), CodePageToString(c.CodePage, true));
    EXPECT_EQ(CodePageCaption(c.CodePage, false), CodePageToString(c.CodePage, false));
  }

  LanguageTexts[301] = "Automatisch erkennen";
  // Entry 123 supplies code page 3's long form, and 470 and 456 supply the parenthesised region
  // names.
  LanguageTexts[123] = "Beibehalten";
  LanguageTexts[470] = "Westeuropäisch";
  LanguageTexts[456] = "Griechisch";
  EXPECT_EQ(CodePageCaption(2, true), "Automatisch erkennen");
  EXPECT_EQ(CodePageCaption(2, false), "AUTO");
  EXPECT_EQ(CodePageCaption(3, true), "Beibehalten");
  EXPECT_EQ(CodePageCaption(1252, true), "WINDOWS-1252 (Westeuropäisch)");
  EXPECT_EQ(CodePageCaption(1253, true), "WINDOWS-1253 (Griechisch)");
  EXPECT_EQ(CodePageCaption(1252, false), "WINDOWS-1252");
  // UTF-8 has no parenthesised part, so the changed entries leave it as it is.
  EXPECT_EQ(CodePageCaption(65001, true), "UTF-8");
}
