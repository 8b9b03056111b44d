/*
 * Checks the program's own translated texts, which extend the shared language table with entries
 * 938 to 988. It tests which entries each language's data defines and that every data table passes
 * the common text checks. It also tests that a load through LanguageTextsHook appends the program
 * range, with each language laid over English. The fixture installs LoadProgramStrings as the hook
 * and clears LanguageTexts around each test, so every load starts from an empty table. Tests that
 * need the library's load alone unset the hook first.
 */
#include "app/ProgramTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"
#include "texts/TextDataChecks.h"

namespace {

class ProgramTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LanguageTexts.clear();
    LanguageTextsHook = LoadProgramStrings;
  }
  void TearDown() override {
    // Unhooking here keeps later tests, which may not use this fixture, from getting the program
    // range appended.
    LanguageTextsHook = nullptr;
    LanguageTexts.clear();
  }
};

// The 38 entries that are translated at all.
std::set<int32_t> TranslatedEntries() {
  std::set<int32_t> s;
  // The range holds 51 entries. Removing the eight fixed ones (943 to 950) and the five composed
  // ones (968 and 982 to 985) leaves 38.
  for (int32_t e = 938; e <= 988; ++e) {
    const bool fixed = e >= 943 && e <= 950;
    const bool composed = e == 968 || (e >= 982 && e <= 985);
    if (!fixed && !composed) s.insert(e);
  }
  return s;
}

std::set<int32_t> Without(std::set<int32_t> s, std::initializer_list<int32_t> gone) {
  for (int32_t e : gone) s.erase(e);
  return s;
}

// Which program entries each language's data sets.
std::set<int32_t> ExpectedEntries(int32_t ALanguage) {
  const std::set<int32_t> all = TranslatedEntries();
  switch (ALanguage) {
    case LangNumEN:
    case LangNumDE:
    case LangNumES:
    case LangNumFR:
    case LangNumSR:
      return all;
    case LangNumDA:
      // Danish lacks six entries: 38 - 6 = 32.
      return Without(all, {941, 942, 955, 956, 980, 981});
    case LangNumPTBR:
    case LangNumZHSIMP:
    case LangNumRU:
    case LangNumNL:
    case LangNumJA:
    case LangNumPL:
    case LangNumAR:
      // These languages lack two entries, leaving 36.
      return Without(all, {955, 956});
    default:  // Italian, Korean and numbers without a language
      return {};
  }
}

std::set<int32_t> EntriesOf(const TTextTableLanguage* ATable) {
  std::set<int32_t> s;
  // A missing table gives an empty set, which matches the languages expected to have no entries.
  if (ATable != nullptr) {
    for (const TTextTableEntry& e : ATable->Texts()) s.insert(e.Entry);
  }
  return s;
}

const TTextTableLanguage& English() {
  const TTextTableLanguage* en = FindTextTable(ProgramTextData(), "EN");
  // Throwing stops the calling test, since the other checks all compare against English.
  if (en == nullptr) throw std::runtime_error("no English program texts");
  return *en;
}

}  // namespace

TEST(ProgramTextData, EachLanguageSetsItsEntries) {
  EXPECT_EQ(TranslatedEntries().size(), 38u);
  for (int32_t n = 0; n < LanguageCount; ++n) {
    const TTextTableLanguage* table = FindTextTable(ProgramTextData(), LanguageCode(n));
    EXPECT_EQ(EntriesOf(table), ExpectedEntries(n)) << LanguageCode(n);
  }
  EXPECT_EQ(ExpectedEntries(LangNumPTBR).size(), 36u);
  EXPECT_EQ(ExpectedEntries(LangNumDA).size(), 32u);
}

TEST(ProgramTextData, EveryLanguageFileIsSound) {
  const TTextTableLanguage& en = English();
  // English entry 988 must end in a link to an example address, and every language must end that
  // entry with the same address.
  const std::string englishAddress = textchecks::TrailingLinkAddress(textchecks::TextOf(en, 988));
  EXPECT_TRUE(textchecks::IsExampleAddress(englishAddress)) << englishAddress;
  for (const TTextTableLanguage& table : ProgramTextData()) {
    SCOPED_TRACE(std::string(table.Code));
    int32_t number = -1;
    // Maps the table's code back to a language number; a code that no language uses fails the
    // test.
    for (int32_t n = 0; n < LanguageCount; ++n) {
      if (LanguageCode(n) == table.Code) number = n;
    }
    ASSERT_GE(number, 0) << "data file of an unknown language";
    const std::set<int32_t> allowed = ExpectedEntries(number);
    // CheckTable compares each table with English and yields one message per problem. The
    // predicate limits which entries this language may define.
    for (const std::string& p : textchecks::CheckTable(
             en, table, [&allowed](int32_t e) { return allowed.count(e) != 0; })) {
      ADD_FAILURE() << p;
    }
    const std::string_view about = textchecks::TextOf(table, 986);
    // The text of entry 986 must keep the same literal name in every language.
    EXPECT_NE(about.find("Orvello"), std::string_view::npos) << about;
    EXPECT_EQ(textchecks::TrailingLinkAddress(textchecks::TextOf(table, 988)), englishAddress);
  }
}

TEST_F(ProgramTextsTest, HookAppendsTheProgramTexts) {
  LoadLanguageTexts(0);
  // The table has 989 entries: the library's 938 (0 to 937) plus the program's 51.
  ASSERT_EQ(LanguageTexts.size(), 989u);
  struct Case {
    int32_t Entry;
    const char* Text;
  };
  const Case cases[] = {
      {938, "Font List"},
      {943, "Serif"},
      {946, "TrueType (TTF)"},
      {950, "Type 1 (PFM/PFB)"},
      {966,
       "Please change your settings in the section \"Maximum Number of Fonts per Image\". The "
       "maximum number must be at least 1."},
      {968, "Bold Italic"},
      {974, "At the moment, a maximum number of <X> fonts per image is defined in the settings."},
      {982, "Export Print"},
      {983, "Export Image"},
      {984, "Export Document"},
      {985, "Export HTML"},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageTexts[c.Entry], c.Text) << c.Entry;
  // Every entry of the program range is filled, fixed and composed ones included.
  for (int32_t e = 938; e <= 988; ++e) EXPECT_FALSE(LanguageTexts[e].empty()) << e;
  // Without the hook the program's range is gone again.
  LanguageTextsHook = nullptr;
  LoadLanguageTexts(0);
  // Only the library's 938 entries remain, and LanguageText answers empty for an index past the
  // end.
  EXPECT_EQ(LanguageTexts.size(), 938u);
  EXPECT_EQ(LanguageText(938), "");
}

// Composed entries are built from the library's entries of the same load.
TEST_F(ProgramTextsTest, ComposedEntriesFollowTheLibrary) {
  LanguageTextsHook = nullptr;
  // Loads language 9 without the hook, so the library entries can be overwritten before the
  // program strings are appended.
  LoadLanguageTexts(9);
  LanguageTexts[210] = "Esporta";
  LanguageTexts[230] = "Stampa";
  LanguageTexts[589] = "Immagine";
  LanguageTexts[583] = "Documento";
  LanguageTexts[602] = "Grassetto";
  LanguageTexts[603] = "Corsivo";
  // Composed entries join two library entries with a blank. This shows they are built from the
  // current table at load time.
  LoadProgramStrings(9);
  ASSERT_EQ(LanguageTexts.size(), 989u);
  EXPECT_EQ(LanguageTexts[982], "Esporta Stampa");
  EXPECT_EQ(LanguageTexts[983], "Esporta Immagine");
  EXPECT_EQ(LanguageTexts[984], "Esporta Documento");
  EXPECT_EQ(LanguageTexts[985], "Esporta HTML");
  EXPECT_EQ(LanguageTexts[968], "Grassetto Corsivo");
  // Italian has no program texts of its own.
  EXPECT_EQ(LanguageTexts[938], "Font List");
  EXPECT_EQ(LanguageTexts[988], textchecks::TextOf(English(), 988));
}

TEST_F(ProgramTextsTest, EachLanguageLaysItsOwnEntriesOverEnglish) {
  LoadLanguageTexts(0);
  const TStrArray english = LanguageTexts;
  // -1 and 15 lie outside the language numbers, so ExpectedEntries gives them nothing and they
  // must match English throughout.
  for (int32_t n : {-1, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE(n);
    LoadLanguageTexts(n);
    ASSERT_EQ(LanguageTexts.size(), 989u);
    const TStrArray first = LanguageTexts;
    // A second load must give the same table, so a load replaces the program range rather than
    // appending it again.
    LoadLanguageTexts(n);
    EXPECT_EQ(LanguageTexts, first) << "a second load changed the table";
    const std::set<int32_t> own = ExpectedEntries(n);
    for (int32_t e : TranslatedEntries()) {
      if (own.count(e) == 0)
        EXPECT_EQ(LanguageTexts[e], english[e]) << e;
      else
        EXPECT_NE(LanguageTexts[e], english[e]) << e;
    }
    // The fixed entries 943 to 950 never change with the language.
    for (int32_t e = 943; e <= 950; ++e) EXPECT_EQ(LanguageTexts[e], english[e]);
  }
}
