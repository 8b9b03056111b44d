// The translated text sets: which entries each language sets, the blanks that
// belong to its texts, and what the loaded table shows with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"
#include "texts/TextDataChecks.h"
#include "texts/TextTableData.h"

namespace {

// An inclusive range of entry numbers, so {99, 104} stands for six entries and {45, 45} for one.
// Ranges are only ever expanded entry by entry and erased from a set.
struct TEntryRange {
  int32_t First;
  int32_t Last;
};

// What one language's data file must hold. Every language with a data file
// has a row here; a new language adds its row together with its file.
struct TLanguageCoverage {
  // The language code, matched against each table's Code both by the lookup in the first test and
  // by FindTextTable and Table.
  std::string_view Code;
  // Must equal both the English entry count minus the entries LeftInEnglish removes, and the size
  // of the language's own table. For German, 841 minus the single entry 304 gives 840.
  size_t Count;                            // entries the language sets
  // Each number in these ranges is erased from a copy of the English entry set. Numbers that are
  // repeated, or that English does not have, change nothing.
  std::vector<TEntryRange> LeftInEnglish;  // English-based entries it leaves alone
  // Compared as a whole with the entries found to begin or end with a blank. Adding such a blank
  // anywhere else, or trimming a listed entry, fails the blanks test.
  std::set<int32_t> EdgeBlanks;            // entries whose text begins or ends with a blank
};

// Takes A by value and appends B to that copy. A shared base list such as portugueseDutch
// therefore stays as it is while each row gets its own extended list.
std::vector<TEntryRange> Join(std::vector<TEntryRange> A, const std::vector<TEntryRange>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The function-local statics are built on the first call and the same reference is returned
// afterwards. The two base lists are declared before rows, so they are already initialised when
// rows copies or joins them.
const std::vector<TLanguageCoverage>& Coverage() {
  // Brazilian Portuguese and Dutch leave exactly the same entries; Italian
  // leaves these and some more.
  static const std::vector<TEntryRange> portugueseDutch = {
      {17, 24},   {45, 45},   {51, 52},   {59, 60},   {67, 67},   {69, 70},   {75, 80},
      {85, 86},   {91, 91},   {96, 96},   {99, 104},  {112, 113}, {118, 119}, {122, 122},
      {127, 127}, {135, 135}, {137, 137}, {139, 150}, {152, 152}, {156, 156}, {159, 159},
      {164, 164}, {190, 190}, {200, 200}, {209, 209}, {219, 219}, {240, 240}, {246, 250},
      {258, 260}, {262, 267}, {290, 291}, {293, 294}, {304, 304}, {311, 313}, {317, 327},
      {330, 330}, {332, 332}, {340, 340}, {342, 342}, {344, 344}, {347, 347}, {358, 359},
      {370, 370}, {392, 392}, {403, 404}, {426, 430}, {433, 439}, {441, 443}, {458, 462},
      {468, 468}, {487, 487}, {508, 508}, {511, 511}, {538, 538}, {540, 541}, {554, 554},
      {556, 556}, {598, 598}, {600, 600}, {621, 621}, {648, 648}, {658, 658}, {677, 677},
      {684, 685}, {691, 693}, {695, 695}, {697, 720}, {729, 729}, {763, 763}, {776, 777},
      {822, 822}, {825, 825}, {831, 831}, {833, 835}, {838, 842}, {927, 937}};
  // The gaps that Russian, Simplified Chinese and Polish share.
  static const std::vector<TEntryRange> common = {
      {17, 23},   {45, 45},   {51, 52},   {60, 60},   {67, 67},   {69, 70},   {76, 80},
      {91, 91},   {96, 96},   {100, 100}, {102, 104}, {112, 113}, {118, 119}, {122, 122},
      {135, 135}, {137, 137}, {140, 150}, {152, 152}, {159, 159}, {164, 164}, {190, 190},
      {200, 200}, {209, 209}, {219, 219}, {240, 240}, {246, 249}, {259, 260}, {262, 265},
      {290, 291}, {293, 294}, {304, 304}, {311, 313}, {317, 327}, {330, 330}, {347, 347},
      {392, 392}, {403, 404}, {433, 439}, {458, 462}, {468, 468}, {508, 508}, {511, 511},
      {538, 538}, {540, 541}, {554, 554}, {556, 556}, {598, 598}, {600, 600}, {621, 621},
      {648, 648}, {658, 658}, {677, 677}, {684, 685}, {691, 693}, {697, 697}, {701, 701},
      {704, 704}, {706, 712}, {716, 720}, {729, 729}, {763, 763}, {822, 822}, {825, 825},
      {833, 834}, {841, 842}, {931, 937}};
  // Rows are found by code with find_if, so their order does not matter. A second row with the
  // same code would never be picked by that lookup.
  static const std::vector<TLanguageCoverage> rows = {
      {"DE", 840, {{304, 304}}, {797}},
      {"ES",
       837,
       {{122, 122}, {304, 304}, {313, 313}, {347, 347}},
       {52, 266, 267, 792, 797, 931, 936}},
      {"PTBR", 644, portugueseDutch, {}},
      {"NL", 644, portugueseDutch, {}},
      {"IT",
       618,
       Join(portugueseDutch, {{61, 61},
                              {90, 90},
                              {276, 277},
                              {305, 306},
                              {309, 310},
                              {348, 348},
                              {377, 377},
                              {539, 539},
                              {542, 545},
                              {576, 577},
                              {633, 633},
                              {654, 654},
                              {732, 736},
                              {741, 741},
                              {774, 774}}),
       {}},
      {"JA",
       664,
       {{17, 24},   {45, 45},   {51, 52},   {59, 60},   {67, 67},   {69, 70},   {75, 80},
        {85, 86},   {91, 91},   {96, 96},   {99, 104},  {112, 113}, {118, 119}, {122, 122},
        {135, 135}, {137, 137}, {140, 150}, {152, 152}, {156, 156}, {159, 159}, {164, 164},
        {190, 190}, {200, 200}, {209, 209}, {219, 219}, {240, 240}, {246, 250}, {258, 260},
        {262, 267}, {290, 291}, {293, 294}, {304, 304}, {311, 313}, {317, 327}, {330, 330},
        {332, 332}, {340, 340}, {342, 342}, {344, 344}, {347, 347}, {358, 359}, {370, 370},
        {392, 392}, {403, 404}, {426, 430}, {433, 439}, {458, 462}, {468, 468}, {487, 487},
        {508, 508}, {511, 511}, {538, 538}, {540, 541}, {554, 554}, {556, 556}, {598, 598},
        {600, 600}, {621, 621}, {648, 648}, {658, 658}, {677, 677}, {684, 685}, {691, 693},
        {697, 697}, {701, 701}, {704, 712}, {716, 720}, {729, 729}, {763, 763}, {822, 822},
        {825, 825}, {827, 827}, {833, 834}, {841, 842}, {927, 937}},
       {}},
      {"RU",
       687,
       Join(common, {{24, 24}, {59, 59}, {75, 75}, {250, 250}, {332, 332}, {370, 370}, {929, 930}}),
       {}},
      {"PL", 694, Join(common, {{59, 59}}), {}},
      {"ZHSIMP",
       686,
       Join(common, {{24, 24},
                     {75, 75},
                     {250, 250},
                     {332, 332},
                     {370, 370},
                     {705, 705},
                     {827, 827},
                     {929, 930}}),
       {}},
      {"AR",
       724,
       {{17, 23},   {51, 52},   {60, 60},   {69, 70},   {76, 80},   {91, 91},   {96, 96},
        {103, 104}, {112, 113}, {118, 119}, {122, 122}, {135, 135}, {140, 150}, {152, 152},
        {159, 159}, {164, 164}, {190, 190}, {219, 219}, {240, 240}, {246, 247}, {259, 259},
        {264, 265}, {290, 291}, {317, 327}, {330, 330}, {392, 392}, {403, 404}, {433, 439},
        {459, 462}, {468, 468}, {508, 508}, {511, 511}, {540, 541}, {554, 554}, {556, 556},
        {598, 598}, {600, 600}, {621, 621}, {648, 648}, {658, 658}, {677, 677}, {692, 693},
        {697, 697}, {701, 701}, {704, 712}, {716, 720}, {763, 763}, {822, 822}, {825, 825},
        {827, 827}, {833, 834}, {841, 842}, {934, 934}},
       {}},
      {"SR",
       593,
       {{17, 23},   {45, 45},   {60, 60},   {67, 67},   {76, 80},   {96, 96},   {102, 104},
        {112, 113}, {122, 122}, {135, 135}, {137, 137}, {140, 150}, {152, 152}, {170, 170},
        {172, 173}, {175, 175}, {177, 179}, {183, 183}, {186, 186}, {188, 190}, {200, 200},
        {206, 209}, {214, 214}, {216, 221}, {226, 226}, {232, 232}, {236, 236}, {246, 247},
        {250, 250}, {254, 255}, {264, 265}, {268, 271}, {274, 277}, {297, 298}, {301, 301},
        {314, 314}, {326, 327}, {330, 330}, {332, 332}, {336, 336}, {338, 338}, {345, 345},
        {350, 350}, {358, 359}, {362, 362}, {364, 365}, {370, 370}, {372, 372}, {375, 375},
        {378, 378}, {380, 386}, {394, 394}, {396, 396}, {398, 398}, {426, 431}, {433, 440},
        {445, 454}, {457, 458}, {460, 462}, {468, 472}, {474, 474}, {476, 476}, {478, 478},
        {480, 482}, {484, 484}, {486, 486}, {488, 488}, {498, 501}, {507, 513}, {515, 516},
        {518, 518}, {520, 520}, {526, 526}, {548, 548}, {551, 554}, {556, 556}, {574, 574},
        {577, 577}, {580, 580}, {598, 599}, {605, 605}, {613, 613}, {615, 615}, {619, 619},
        {621, 621}, {623, 623}, {625, 625}, {627, 627}, {630, 630}, {635, 638}, {645, 645},
        {648, 649}, {656, 656}, {658, 659}, {664, 665}, {673, 673}, {684, 685}, {692, 693},
        {696, 699}, {701, 711}, {713, 713}, {715, 715}, {737, 737}, {742, 742}, {745, 745},
        {748, 748}, {764, 765}, {779, 779}, {782, 782}, {803, 804}, {815, 815}, {822, 824},
        {826, 826}, {832, 834}, {851, 851}, {927, 930}, {932, 934}},
       {}},
      {"FR", 837, {{122, 122}, {304, 304}, {313, 313}, {347, 347}}, {600, 936}},
      // Danish and Korean: the groups of entries they leave in English, group
      // by group; a whole group where they translate none of it.
      {"DA",
       508,
       {{13, 13},   {17, 25},   {34, 34},   {45, 45},   {49, 49},   {51, 52},   {54, 54},
        {56, 57},   {59, 63},   {67, 67},   {69, 71},   {73, 80},   {85, 86},   {90, 91},
        {96, 97},   {99, 106},  {112, 113}, {116, 119}, {122, 122}, {127, 127}, {132, 150},
        {151, 156}, {159, 159}, {162, 162}, {164, 164}, {190, 190}, {196, 198}, {200, 200},
        {202, 202}, {205, 205}, {207, 209}, {214, 214}, {218, 219}, {236, 237}, {240, 240},
        {244, 244}, {246, 250}, {252, 252}, {258, 260}, {262, 267}, {276, 277}, {280, 291},
        {293, 297}, {301, 301}, {304, 313}, {316, 327}, {330, 332}, {340, 340}, {342, 342},
        {344, 344}, {347, 348}, {354, 355}, {358, 359}, {366, 366}, {370, 370}, {377, 377},
        {392, 392}, {396, 397}, {402, 404}, {426, 430}, {433, 439}, {441, 443}, {453, 470},
        {487, 488}, {502, 502}, {507, 511}, {526, 528}, {538, 545}, {554, 556}, {572, 572},
        {576, 577}, {598, 598}, {600, 600}, {621, 621}, {633, 633}, {638, 638}, {641, 642},
        {646, 655}, {658, 658}, {670, 670}, {674, 678}, {684, 685}, {688, 693}, {695, 720},
        {729, 729}, {732, 736}, {740, 741}, {742, 743}, {763, 765}, {776, 777}, {794, 794},
        {822, 822}, {825, 825}, {831, 831}, {833, 835}, {838, 842}, {927, 937}},
       {797}},
      {"KO",
       233,
       {{5, 6},     {13, 13},   {15, 24},   {27, 28},   {31, 39},   {42, 45},   {48, 52},
        {54, 54},   {56, 63},   {64, 65},   {67, 72},   {73, 80},   {85, 91},   {93, 93},
        {95, 97},   {100, 100}, {103, 106}, {108, 109}, {111, 113}, {116, 119}, {120, 128},
        {129, 150}, {151, 155}, {159, 162}, {164, 164}, {167, 167}, {178, 179}, {183, 183},
        {186, 190}, {194, 198}, {200, 200}, {201, 202}, {205, 205}, {207, 210}, {212, 221},
        {227, 227}, {230, 231}, {234, 234}, {235, 237}, {240, 241}, {244, 250}, {252, 269},
        {272, 277}, {279, 291}, {293, 298}, {300, 301}, {304, 313}, {316, 327}, {328, 350},
        {352, 355}, {356, 357}, {362, 363}, {365, 393}, {394, 418}, {426, 440}, {441, 470},
        {475, 488}, {498, 500}, {502, 502}, {507, 513}, {520, 522}, {525, 528}, {529, 545},
        {546, 546}, {548, 556}, {557, 566}, {572, 574}, {576, 577}, {579, 582}, {585, 588},
        {592, 593}, {596, 613}, {615, 615}, {620, 625}, {628, 628}, {629, 638}, {641, 660},
        {661, 662}, {664, 694}, {697, 697}, {701, 701}, {704, 704}, {706, 712}, {716, 720},
        {721, 741}, {742, 743}, {745, 745}, {748, 748}, {764, 765}, {779, 779}, {782, 782},
        {786, 786}, {804, 804}, {815, 815}, {822, 825}, {827, 827}, {832, 834}, {851, 851},
        {927, 937}},
       {}},
  };
  // Returns the same static vector on every call, so repeated begin() and end() calls in the first
  // test refer to one range.
  return rows;
}

// Throws when no table has the code. A test that names an unknown language then fails with that
// code in its message instead of dereferencing a null pointer.
const TTextTableLanguage& Table(std::string_view ACode) {
  const TTextTableLanguage* table = FindTextTable(LibraryTextData(), ACode);
  if (table == nullptr) throw std::runtime_error("no text data for " + std::string(ACode));
  return *table;
}

// Collects the entry numbers into a sorted set. A number that a table held twice would be counted
// once, and the caller's size check against Count would then fall short.
std::set<int32_t> EntriesOf(const TTextTableLanguage& ATable) {
  std::set<int32_t> out;
  for (const TTextTableEntry& e : ATable.Texts()) out.insert(e.Entry);
  return out;
}

// Joins the sorted numbers with ", ", so {3, 7} gives "3, 7" and an empty set gives "none".
// Comparing these strings makes a failure print exactly the offending entries.
std::string List(const std::set<int32_t>& AEntries) {
  std::string out;
  for (int32_t e : AEntries) out += (out.empty() ? "" : ", ") + std::to_string(e);
  return out.empty() ? "none" : out;
}

// Entries in A that are not in B. Both inputs are std::set and so already sorted, as
// set_difference requires, and the output keeps that order.
std::set<int32_t> Difference(const std::set<int32_t>& A, const std::set<int32_t>& B) {
  std::set<int32_t> out;
  std::set_difference(A.begin(), A.end(), B.begin(), B.end(), std::inserter(out, out.end()));
  return out;
}

// Fixture for the tests that load texts into the global LanguageTexts, so that no test sees the
// state another one left.
class TranslatedTextsTest : public ::testing::Test {
 protected:
  // Resets LanguageTextsHook to null and empties LanguageTexts before each test, so each test
  // begins with nothing loaded.
  void SetUp() override {
    LanguageTextsHook = nullptr;
    LanguageTexts.clear();
  }
  // Empties LanguageTexts again after the test, so tests that come later do not start with the
  // last loaded language.
  void TearDown() override { LanguageTexts.clear(); }
};

}  // namespace

// For each non-English table, builds the expected entries as English minus LeftInEnglish. It then
// requires that list and the table to agree in size and content in both directions, and requires
// each coverage row to match a table.
TEST(TranslatedTexts, EachFileSetsExactlyItsLanguagesEntries) {
  const std::set<int32_t> english = EntriesOf(Table("EN"));
  // Every Count is derived from this total, so a change to the English entries shows here first.
  ASSERT_EQ(english.size(), 841u);
  for (const TTextTableLanguage& table : LibraryTextData()) {
    // English is the reference and has no coverage row.
    if (table.Code == "EN") continue;
    SCOPED_TRACE(std::string(table.Code));
    // First row whose code matches the table. A table without a row stops this language's checks
    // through ASSERT_NE.
    const auto row = std::find_if(Coverage().begin(), Coverage().end(),
                                  [&](const TLanguageCoverage& r) { return r.Code == table.Code; });
    ASSERT_NE(row, Coverage().end()) << "a data file without a coverage row";

    // Starts from a copy of the English set and erases the ranges. For Spanish, 841 minus 122,
    // 304, 313 and 347 leaves 837.
    std::set<int32_t> expected = english;
    for (const TEntryRange& r : row->LeftInEnglish) {
      for (int32_t e = r.First; e <= r.Last; ++e) expected.erase(e);
    }
    // The table of kept entries must itself add up to the stated count.
    EXPECT_EQ(expected.size(), row->Count);
    // The set of entry numbers the table actually holds.
    const std::set<int32_t> actual = EntriesOf(table);
    // Checked against Count separately from the content, so duplicate entries in the table, which
    // shrink the set, are caught as well.
    EXPECT_EQ(actual.size(), row->Count);
    // Entries the language should translate but does not set.
    EXPECT_EQ(List(Difference(expected, actual)), "none") << "missing";
    // Entries the language sets although its row says to leave them in English.
    EXPECT_EQ(List(Difference(actual, expected)), "none") << "not to be set";
  }
  // A row without a data file is a typo in the row or a file that was lost.
  for (const TLanguageCoverage& row : Coverage()) {
    // The reverse direction: every row must name an existing table.
    EXPECT_NE(FindTextTable(LibraryTextData(), row.Code), nullptr) << row.Code;
  }
}

// Editors that trim lines, or a careless copy, change these without a trace in
// the text itself; only 850 carries line breaks.
TEST(TranslatedTexts, BlanksAndLineBreaksAreExactlyTheIntendedOnes) {
  // Goes over every language with a row, so English itself is not checked here.
  for (const TLanguageCoverage& row : Coverage()) {
    const TTextTableLanguage* table = FindTextTable(LibraryTextData(), row.Code);
    if (table == nullptr) continue;  // reported by the coverage test
    SCOPED_TRACE(std::string(row.Code));
    std::set<int32_t> blanks;
    for (const TTextTableEntry& e : table->Texts()) {
      if (e.Text.front() == ' ' || e.Text.back() == ' ') blanks.insert(e.Entry);
      for (char c : e.Text) {
        const auto b = static_cast<unsigned char>(c);
        // The cast keeps the UTF-8 continuation bytes of accented and non-Latin text from reading
        // as negative, which would be below 0x20. Any byte under 0x20 fails, such as a tab or a
        // carriage return, except a newline in entry 850.
        if (b < 0x20 && !(c == '\n' && e.Entry == 850)) {
          ADD_FAILURE() << "entry " << e.Entry << ": control character " << int(b);
        }
      }
    }
    // Compared as a whole, so both an unexpected edge blank and a missing one fail.
    EXPECT_EQ(List(blanks), List(row.EdgeBlanks));
    // The English text of 850 is the reference for the line-break checks below.
    const std::string_view english = textchecks::TextOf(Table("EN"), 850);
    const std::string_view text = textchecks::TextOf(*table, 850);
    // An empty text is taken to mean the language does not set 850, and the line-break checks are
    // skipped for it.
    if (text.empty()) continue;
    // The translation must break into as many lines as the English text.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              std::count(english.begin(), english.end(), '\n'));
    // Everything from the last line break onward must match the English text character for
    // character.
    EXPECT_EQ(text.substr(text.rfind('\n')), english.substr(english.rfind('\n')));
  }
}

// Loads each listed language and compares single entries of the loaded array with exact expected
// texts, including the entries left in English and the edge blanks the coverage rows declare.
TEST_F(TranslatedTextsTest, LoadedTableShowsTheLanguagesTexts) {
  struct Case {
    int32_t Language;
    int32_t Entry;
    const char* Text;
  };
  // The expected texts must agree with the coverage rows. German 304 and Spanish 122, 304, 313 and
  // 347 read English, matching their LeftInEnglish. The trailing or leading blanks of Spanish 52,
  // 266, 267, 792, 797, 931, 936 and French 600, 936 are exactly their EdgeBlanks.
  const Case cases[] = {
      {LangNumDE, 304, "Trailing Path Delimiter"},
      {LangNumDE, 122, "Angepasst"},
      {LangNumDE, 23,
       "Wenn die automatische Vorschau deaktiviert ist, können Sie auf \"Vorschau aktualisieren\" "
       "(STRG+R) klicken, um eine aktuelle Vorschau anzuzeigen."},
      {LangNumDE, 319,
       "Mit der Kodierung <E> kann das in der Datei \"<F>\" enthaltene Zeichen <C> nicht "
       "dargestellt werden und würde bei der Speicherung verloren gehen."},
      {LangNumDE, 632, "Seite <X> von <Y>"},
      {LangNumDE, 797,
       "Speichert die aktuellen Einstellungen als vom Programm verwaltetes Profil oder als "
       "externe Datei. "},
      {LangNumDE, 159, "Die Datei wurde nicht gefunden."},
      {LangNumDE, 527, "Spalten konfigurieren..."},
      {LangNumDE, 919, "Deutsch"},
      {LangNumDE, 921, "English (Englisch)"},
      {LangNumDE, 922, "Español (Spanisch)"},
      {LangNumES, 122, "Customized"},
      {LangNumES, 304, "Trailing Path Delimiter"},
      {LangNumES, 313, "Drive"},
      {LangNumES, 347, "Executables"},
      {LangNumES, 113, "Texto total debe coincidir"},
      {LangNumES, 23,
       "Si la vista previa automática está desactivada, puede hacer clic en \"Actualizar Vista "
       "Previa\" (CTRL+R) para ver una vista previa actualizada."},
      {LangNumES, 632, "Página <X> de <Y>"},
      {LangNumES, 52, "Desactivar todo "},
      {LangNumES, 266, "Importar Lista de Archivos "},
      {LangNumES, 267, "Exportar Lista de Archivos "},
      {LangNumES, 792,
       "Guarda la configuración actual como la configuración con la que el programa se iniciará "
       "automáticamente. "},
      {LangNumES, 797,
       "Guarda la configuración actual como un perfil administrado por el programa o como un "
       "archivo externo. "},
      {LangNumES, 931, "Eliminar espacios dobles "},
      {LangNumES, 936, "Eliminar guiones bajos dobles "},
      {LangNumES, 157, "El Archivo no pudo ser creado"},
      {LangNumES, 57, "Quitar archivos con otro estado than"},
      {LangNumES, 527, "Configurar columnas..."},
      {LangNumES, 922, "Español"},
      {LangNumES, 919, "Deutsch (Alemán)"},
      {LangNumFR, 75, "Tourner"},
      {LangNumFR, 76, "Ne pas tourner"},
      {LangNumFR, 122, "Customized"},
      {LangNumFR, 304, "Trailing Path Delimiter"},
      {LangNumFR, 313, "Drive"},
      {LangNumFR, 347, "Executables"},
      {LangNumFR, 600, "Style de Police "},
      {LangNumFR, 936, " Supprimer les soulignements doubles"},
      {LangNumFR, 23,
       "Si l’aperçu automatique est désactivé, vous pouvez cliquer sur \"Actualiser "
       "l’Aperçu\" (CTRL + R) pour voir un aperçu mis à jour."},
      {LangNumFR, 527, "Configurer les Colonnes..."},
      {LangNumFR, 923, "Français"},
      {LangNumDA, 242, "Str."},
      {LangNumDA, 797,
       "Gemmer den aktuelle indstillinge som en profil, styret af programmet eller som en ekstern "
       "fil. "},
      {LangNumDA, 832, "Stil spærgsmål og dette software og OSS"},
      // Composites of entries a language leaves in English stay English.
      {LangNumDA, 527, "Configure Columns..."},
      {LangNumDA, 919, "Deutsch (German)"},
      {LangNumDA, 921, "English"},
      {LangNumKO, 527, "Configure Columns..."},
      {LangNumKO, 922, "Español (Spanish)"},
      {LangNumKO, 419, "Capitalize Words (Abc)"},
      {LangNumKO, 494, "Uppercase Cyrillic Letters (\u0410-\u042F)"},
      {LangNumKO, 82, "교"},
      {LangNumKO, 503, "프로파일로  저장"},
      {LangNumKO, 547, "클립보드에  복사"},
      // The page-number line keeps the page number before the page count but in Arabic.
      {LangNumPTBR, 632, "Página <X> de <Y>"},
      {LangNumIT, 632, "Pagina <X> di <Y>"},
      {LangNumNL, 632, "Pagina <X> van <Y>"},
      {LangNumJA, 632, "ページ <X> / <Y>"},
      {LangNumRU, 632, "Страница <X> из <Y>"},
      {LangNumZHSIMP, 632, "第 <X> 页，共 <Y> 页"},
      {LangNumSR, 632, "Страница <X> од <Y>"},
      {LangNumPL, 632, "Strona <X> z <Y>"},
      {LangNumAR, 632, "<Y> من <X> الصفحة"},
      // Italian leaves these column captions in English; the other three translate them.
      {LangNumIT, 305, "File Count"},
      {LangNumIT, 306, "Folder Count"},
      {LangNumIT, 309, "Deepness"},
      {LangNumIT, 377, "Direct"},
      {LangNumIT, 633, "Number of Pages"},
      {LangNumIT, 732, "Comment"},
      {LangNumIT, 733, "Sample Rate"},
      {LangNumIT, 734, "Bit Rate"},
      {LangNumIT, 735, "Channels"},
      {LangNumIT, 741, "Author"},
      {LangNumPTBR, 305, "Número de Arquivos"},
      {LangNumNL, 633, "Aantal Pagina’s"},
      {LangNumJA, 741, "作成者"},
      // Brazilian Portuguese names the languages in English, so its captions read as English.
      {LangNumPTBR, 919, "Deutsch (German)"},
      {LangNumPTBR, 920, "Ελληνικά (Greek)"},
      {LangNumPTBR, 921, "English"},
      {LangNumPTBR, 922, "Español (Spanish)"},
      {LangNumPTBR, 923, "Français (French)"},
      {LangNumPTBR, 924, "Русский (Russian)"},
      {LangNumIT, 921, "English (Inglese)"},
      {LangNumNL, 919, "Deutsch (Duits)"},
      {LangNumJA, 924, "Русский (ロシア語)"},
      {LangNumRU, 924, "Русский"},
      {LangNumJA, 527, "列の構成..."},
      {LangNumSR, 169, "Ова датотека није могла бити креирана:"},
      {LangNumSR, 170, "This directory could not be created:"},
      {LangNumSR, 325,
       "Сви знакови из датотеке могу бити сачувани, на пример, са кодирањем УТФ-8 (UTF-8)."},
      {LangNumRU, 746, "Associations with Files and Folders"},
      {LangNumRU, 316, "BOM"},
      {LangNumZHSIMP, 355, "要删除这些文件吗?"},
      {LangNumPL, 45, "Prepend"},
  };
  // Each case loads its language again before reading it, so it does not depend on the previous
  // case having loaded the same language.
  for (const Case& c : cases) {
    LoadLanguageTexts(c.Language);
    EXPECT_EQ(LanguageTexts.at(static_cast<size_t>(c.Entry)), c.Text)
        << LanguageCode(c.Language) << " entry " << c.Entry;
  }
}

// Where the languages give one text to two English captions, and where a quoted
// caption must be the same language's text of the captioned entry.
TEST_F(TranslatedTextsTest, SharedAndQuotedTextsAgree) {
  // Two entries of one language that must read the same once loaded.
  struct Pair {
    int32_t Language;
    int32_t First;
    int32_t Second;
  };
  // German, for example, must give 7 and 8 one text, and Chinese must give 543 and 545 one text.
  const Pair shared[] = {
      {LangNumDE, 7, 8},         {LangNumDE, 35, 36},    {LangNumDE, 41, 42},
      {LangNumDE, 43, 44},       {LangNumDE, 85, 86},    {LangNumDE, 107, 108},
      {LangNumDE, 220, 221},     {LangNumDE, 227, 601},  {LangNumDE, 251, 253},
      {LangNumDE, 299, 599},     {LangNumDE, 400, 401},  {LangNumDE, 413, 442},
      {LangNumDE, 414, 443},     {LangNumDE, 431, 432},  {LangNumDE, 440, 444},
      {LangNumDE, 565, 566},     {LangNumDE, 577, 617},  {LangNumDE, 615, 616},
      {LangNumDE, 688, 689},     {LangNumES, 11, 28},    {LangNumES, 35, 36},
      {LangNumES, 43, 44},       {LangNumES, 81, 83},    {LangNumES, 85, 663},
      {LangNumES, 115, 477},     {LangNumES, 616, 660},  {LangNumFR, 631, 633},
      {LangNumFR, 738, 739},     {LangNumDA, 41, 42},    {LangNumDA, 87, 88},
      {LangNumDA, 224, 225},     {LangNumDA, 251, 254},  {LangNumDA, 253, 255},
      {LangNumDA, 268, 270},     {LangNumDA, 269, 271},  {LangNumDA, 374, 730},
      {LangNumDA, 615, 616},     {LangNumDA, 662, 663},  {LangNumKO, 7, 8},
      {LangNumKO, 9, 10},        {LangNumKO, 11, 29},    {LangNumKO, 471, 472},
      {LangNumKO, 473, 474},     {LangNumKO, 570, 571},  {LangNumKO, 583, 584},
      {LangNumKO, 589, 590},     {LangNumKO, 594, 595},  {LangNumKO, 695, 696},
      {LangNumKO, 698, 699},     {LangNumJA, 7, 8},      {LangNumJA, 9, 10},
      {LangNumJA, 594, 595},     {LangNumJA, 629, 630},  {LangNumJA, 549, 550},
      {LangNumZHSIMP, 543, 545}, {LangNumZHSIMP, 9, 10}, {LangNumZHSIMP, 549, 550},
      {LangNumZHSIMP, 573, 574}, {LangNumIT, 46, 199},   {LangNumIT, 48, 199},
      {LangNumNL, 594, 595},
  };
  // Only equality within the language is required, not any particular text.
  for (const Pair& p : shared) {
    LoadLanguageTexts(p.Language);
    EXPECT_EQ(LanguageTexts[p.First], LanguageTexts[p.Second])
        << LanguageCode(p.Language) << " " << p.First << "/" << p.Second;
  }

  // An entry that quotes a caption, and the entry of that caption.
  const std::pair<int32_t, int32_t> quoting[] = {{23, 17},   {102, 81},  {102, 82},
                                                 {322, 192}, {323, 192}, {324, 193},
                                                 {324, 199}, {326, 327}, {540, 192}};
  // For German, Spanish and French, the quoting entry must contain the caption's loaded text
  // between straight double quotes. German 23 quotes "Vorschau aktualisieren", so German 17 must
  // be exactly that.
  for (int32_t language : {LangNumDE, LangNumES, LangNumFR}) {
    LoadLanguageTexts(language);
    for (const auto& [entry, caption] : quoting) {
      const std::string quoted = "\"" + LanguageTexts[caption] + "\"";
      EXPECT_NE(LanguageTexts[entry].find(quoted), std::string::npos)
          << LanguageCode(language) << " " << entry << " should quote " << quoted;
    }
  }
  // Korean quotes its field names in single quotes.
  LoadLanguageTexts(LangNumKO);
  // The whole of Korean 102 is fixed: the texts of 83 and 84, each in single quotes, joined by the
  // particles shown, with nothing else around them.
  EXPECT_EQ(LanguageTexts[102],
            "'" + LanguageTexts[83] + "'와 '" + LanguageTexts[84] + "'가 달라야 합니다.");
}

// Style rules that a language keeps without exception, and the exact set of
// entries whose text reads as in English.
TEST(TranslatedTexts, StyleRulesHoldWithoutException) {
  // Each rule names one language and a predicate that is true for an entry breaking it. The second
  // half pins down the exact entries that read as in English.
  const TTextTableLanguage& english = Table("EN");
  // Broken returns true when the entry violates the rule described by What.
  struct Rule {
    std::string_view Code;
    const char* What;
    std::function<bool(const TTextTableEntry&)> Broken;
  };
  const Rule rules[] = {
      {"FR", "straight apostrophe outside the syntax characters",
       [](const TTextTableEntry& e) {
         // Any straight apostrophe fails except in 929 and 930. French text such as 23 uses the
         // typographic ’ instead.
         return e.Text.find('\'') != std::string_view::npos && e.Entry != 929 && e.Entry != 930;
       }},
      {"FR", "blank before a colon or question mark",
       [](const TTextTableEntry& e) {
         // A blank directly before a colon or a question mark fails.
         return e.Text.find(" :") != std::string_view::npos ||
                e.Text.find(" ?") != std::string_view::npos;
       }},
      {"DA", "straight double quote",
       [](const TTextTableEntry& e) { return e.Text.find('"') != std::string_view::npos; }},
      {"KO", "same text as English",
       [&](const TTextTableEntry& e) { return e.Text == textchecks::TextOf(english, e.Entry); }},
      {"JA", "same text as English",
       [&](const TTextTableEntry& e) { return e.Text == textchecks::TextOf(english, e.Entry); }},
      {"JA", "ASCII question mark or colon outside the ZIP hint",
       [](const TTextTableEntry& e) {
         // Any ASCII question mark or colon fails outside entry 850.
         return e.Entry != 850 && e.Text.find_first_of("?:") != std::string_view::npos;
       }},
      {"IT", "straight apostrophe outside 759",
       [](const TTextTableEntry& e) {
         // The inequality makes the rule exact both ways: 759 must contain a straight apostrophe,
         // and every other Italian entry must not.
         return (e.Text.find('\'') != std::string_view::npos) != (e.Entry == 759);
       }},
      {"ZHSIMP", "full-width question mark other than exactly in 543, 545 and 773",
       [](const TTextTableEntry& e) {
         // As for Italian, both ways: 543, 545 and 773 must each contain "？", and no other entry
         // may.
         const bool fullWidth = e.Text.find("？") != std::string_view::npos;
         return fullWidth != (e.Entry == 543 || e.Entry == 545 || e.Entry == 773);
       }},
      {"AR", "final full stop or colon, or a Latin question mark",
       [](const TTextTableEntry& e) {
         // Looks only at the last byte for '.' and ':', but at the whole text for '?'.
         return e.Text.back() == '.' || e.Text.back() == ':' ||
                e.Text.find('?') != std::string_view::npos;
       }},
      // Serbian says "фајл" in these entries and "датотека" everywhere else.
      {"SR", "the word for file",
       [](const TTextTableEntry& e) {
         // The listed entries must contain "фајл" or "Фајл" and no form built on "датотек". Every
         // other entry must not contain "фајл". Serbian 169, which says "датотека", is therefore
         // correctly left off the list.
         static const std::set<int32_t> fajl = {9,   10,  54,  56,  57,  62,  63,  97, 151,
                                                157, 158, 160, 161, 162, 163, 165, 273};
         const auto has = [&e](std::string_view AWord) {
           return e.Text.find(AWord) != std::string_view::npos;
         };
         // Matching the stem "датотек" also catches inflected forms such as "датотеке".
         const bool listed = fajl.count(e.Entry) != 0;
         return (has("фајл") || has("Фајл")) != listed ||
                (listed && (has("датотек") || has("Датотек")));
       }},
  };
  // All entries breaking a rule are gathered first, so one failure lists every one of them.
  for (const Rule& rule : rules) {
    std::set<int32_t> broken;
    for (const TTextTableEntry& e : Table(rule.Code).Texts()) {
      if (rule.Broken(e)) broken.insert(e.Entry);
    }
    EXPECT_EQ(List(broken), "none") << rule.Code << ": " << rule.What;
  }

  // Only entries the language's table sets are compared, so entries left in English never appear
  // here. An extra match and a missing one both fail the comparison.
  const std::pair<std::string_view, std::set<int32_t>> sameAsEnglish[] = {
      {"FR", {1,   2,   4,   5,   24,  26,  28,  71,  114, 191, 216, 239, 299, 303, 331,
              366, 370, 371, 377, 383, 385, 386, 437, 475, 476, 583, 584, 587, 588, 589,
              590, 599, 619, 629, 630, 635, 636, 642, 695, 696, 721, 727, 731, 783}},
      {"DA", {1,   4,   92,  111, 191, 230, 231, 232, 239, 243, 279, 299, 346, 371, 372, 594,
              613, 614, 619, 626, 659, 661, 727, 731, 738, 739, 744, 745, 768, 770, 784, 786}},
      {"PTBR", {191, 243, 316, 371, 397, 453, 454, 455, 456, 457, 463, 464, 465, 466,
                467, 470, 576, 577, 601, 659, 674, 675, 688, 689, 784, 786, 816}},
      {"IT", {9, 10, 191, 193, 316, 661, 662, 721, 727, 738, 784, 786}},
      {"NL", {92,  93,  124, 191, 207, 210, 232, 239, 243, 380, 398, 399,
              481, 488, 583, 594, 655, 727, 731, 738, 739, 761, 784, 786}},
      {"PL", {191, 207, 243, 251, 299, 502, 576, 721, 727, 745, 786}},
  };
  // Exact text equality with English, including blanks.
  for (const auto& [code, expected] : sameAsEnglish) {
    std::set<int32_t> same;
    for (const TTextTableEntry& e : Table(code).Texts()) {
      if (e.Text == textchecks::TextOf(english, e.Entry)) same.insert(e.Entry);
    }
    EXPECT_EQ(List(same), List(expected)) << code;
  }
}

// These languages move a placeholder within its sentence but never past
// another one: callers such as the page-number line need "<X>" before "<Y>".
TEST(TranslatedTexts, PlaceholdersKeepTheirEnglishOrder) {
  // Compares, for each entry, the result of PlaceholdersInOrder on the translation with the result
  // on the English text, and collects the entries where they differ. Languages not listed, such as
  // Arabic, whose 632 reads "<Y> من <X> الصفحة", are not checked.
  const TTextTableLanguage& english = Table("EN");
  for (std::string_view code : {"FR", "DA", "KO", "PTBR", "IT", "NL", "JA"}) {
    std::set<int32_t> reordered;
    for (const TTextTableEntry& e : Table(code).Texts()) {
      if (textchecks::PlaceholdersInOrder(e.Text) !=
          textchecks::PlaceholdersInOrder(textchecks::TextOf(english, e.Entry))) {
        reordered.insert(e.Entry);
      }
    }
    EXPECT_EQ(List(reordered), "none") << code;
  }
}

// Japanese, Chinese and Korean nouns have no plural: an entry and the next one
// holding its English plural ("Page", "Pages") read alike wherever the
// language sets both.
TEST(TranslatedTexts, SingularAndPluralNeighboursShareOneText) {
  // Uses English to find the singular and plural pairs, then requires the language to give both
  // entries of a pair one text.
  const TTextTableLanguage& english = Table("EN");
  // True when APlural is ASingular plus "s" or "es", or ASingular with a final "y" replaced by
  // "ies". "Page" and "Pages" match, and so do "Directory" and "Directories".
  const auto isPluralOf = [](std::string_view APlural, std::string_view ASingular) {
    const auto is = [&](std::string_view AStem, std::string_view AEnding) {
      // The size test runs first, so the two substr comparisons only run when the lengths can add
      // up.
      return APlural.size() == AStem.size() + AEnding.size() &&
             APlural.substr(0, AStem.size()) == AStem && APlural.substr(AStem.size()) == AEnding;
    };
    return is(ASingular, "s") || is(ASingular, "es") ||
           (ASingular.ends_with('y') && is(ASingular.substr(0, ASingular.size() - 1), "ies"));
  };
  for (const auto& [code, pairs] :
       {std::pair{"JA", size_t{46}}, std::pair{"ZHSIMP", size_t{48}}, std::pair{"KO", size_t{10}}}) {
    const TTextTableLanguage& table = Table(code);
    size_t found = 0;
    std::set<int32_t> differing;
    for (const TTextTableEntry& e : english.Texts()) {
      // Entry e is a singular only if the next entry's English text is its plural by the rules
      // above.
      if (!isPluralOf(textchecks::TextOf(english, e.Entry + 1), e.Text)) continue;
      const std::string_view singular = textchecks::TextOf(table, e.Entry);
      const std::string_view plural = textchecks::TextOf(table, e.Entry + 1);
      // Pairs where the language sets only one of the two entries, or neither, are skipped and not
      // counted.
      if (singular.empty() || plural.empty()) continue;
      ++found;
      if (singular != plural) differing.insert(e.Entry);
    }
    // The exact pair counts, 46 for Japanese, 48 for Chinese and 10 for Korean, mean that a pair
    // gained or lost in either table shows up as a failure.
    EXPECT_EQ(found, pairs) << code;
    EXPECT_EQ(List(differing), "none") << code;
  }
}

// Callers fill placeholders by name; what the user then sees carries no
// placeholder and the value where the language puts it.
TEST_F(TranslatedTextsTest, FilledPlaceholdersLeaveNoMarkup) {
  // Replaces every occurrence of AName, not only the first, and works on its own copy of the text.
  const auto filled = [](std::string AText, const std::string& AName, const std::string& AValue) {
    for (size_t at; (at = AText.find(AName)) != std::string::npos;) {
      AText.replace(at, AName.size(), AValue);
    }
    return AText;
  };
  LoadLanguageTexts(LangNumFR);
  // Once <EXT> is filled, these French entries must keep no angle brackets, so no other
  // placeholder or stray bracket may remain. The value must also appear.
  for (int32_t entry : {755, 756, 759, 760}) {
    const std::string text = filled(LanguageTexts[entry], "<EXT>", "TXT");
    EXPECT_EQ(text.find_first_of("<>"), std::string::npos) << text;
    EXPECT_NE(text.find("TXT"), std::string::npos) << text;
  }
  LoadLanguageTexts(LangNumDA);
  // The value must be joined to the Danish word with no blank in between.
  EXPECT_EQ(filled(LanguageTexts[737], "<X>", "brev.txt"), "Læserbrev.txt");
  LoadLanguageTexts(LangNumDE);
  const std::string german =
      filled(filled(LanguageTexts[319], "<C>", "\u20AC"), "<F>", "liste.txt");
  // German 319 reads "... in der Datei \"<F>\" enthaltene Zeichen <C> ...", so the file name comes
  // before the character.
  EXPECT_LT(german.find("liste.txt"), german.find("\u20AC"));
  // Arabic stores the page count first so that the line reads right to left.
  LoadLanguageTexts(LangNumAR);
  // With X = 1 and Y = 3, Arabic 632 "<Y> من <X> الصفحة" gives "3 من 1 الصفحة".
  EXPECT_EQ(filled(filled(LanguageTexts[632], "<X>", "1"), "<Y>", "3"), "3 من 1 الصفحة");
}

// Danish does not translate 25, so after Korean it reads English again.
TEST_F(TranslatedTextsTest, SwitchingLanguagesStartsFromEnglish) {
  // Korean translates 25, since its ranges skip from 24 to 27, while Danish leaves {17, 25}. The
  // Danish load therefore must not keep the Korean text.
  LoadLanguageTexts(LangNumEN);
  const std::string english = LanguageTexts[25];
  LoadLanguageTexts(LangNumKO);
  EXPECT_NE(LanguageTexts[25], english);
  LoadLanguageTexts(LangNumDA);
  EXPECT_EQ(LanguageTexts[25], english);
}

// Entries that the first language translates and the second leaves alone read
// English after the switch.
TEST_F(TranslatedTextsTest, EntriesTheNextLanguageLeavesTurnBackToEnglish) {
  // Each case lists entries that From translates and To leaves in English.
  struct Case {
    int32_t From;
    int32_t To;
    std::vector<int32_t> Entries;
  };
  const Case cases[] = {
      {LangNumJA, LangNumNL, {127, 139, 441, 442, 443, 695, 698, 713}},
      {LangNumNL, LangNumJA, {827}},
      {LangNumAR, LangNumPL, {45}},
      {LangNumZHSIMP, LangNumRU, {59}},
  };
  // A full snapshot of the English array, indexed by entry like LanguageTexts.
  LoadLanguageTexts(LangNumEN);
  const TStrArray english = LanguageTexts;
  // Example: Japanese sets 127, but the shared Portuguese and Dutch list holds {127, 127}, so
  // after Dutch loads, 127 must be English again.
  for (const Case& c : cases) {
    LoadLanguageTexts(c.From);
    // First checks that the entries really differ from English under From, so the later equality
    // is not trivially true.
    for (int32_t e : c.Entries) EXPECT_NE(LanguageTexts[e], english[e]) << c.From << " " << e;
    LoadLanguageTexts(c.To);
    // After switching to To, these entries must equal English again.
    for (int32_t e : c.Entries) EXPECT_EQ(LanguageTexts[e], english[e]) << c.To << " " << e;
  }
}

// Loading must rebuild the whole array. It must match the earlier snapshot exactly, with no text
// left from the language loaded before.
TEST_F(TranslatedTextsTest, ReloadingLeavesNothingOfAnEarlierLanguage) {
  LoadLanguageTexts(LangNumEN);
  const TStrArray english = LanguageTexts;
  LoadLanguageTexts(LangNumDE);
  const TStrArray german = LanguageTexts;
  LoadLanguageTexts(LangNumES);
  // German translates 122 as "Angepasst" and Spanish leaves it in English, so it must read
  // "Customized" here rather than the German text.
  EXPECT_EQ(LanguageTexts[122], "Customized");
  LoadLanguageTexts(LangNumEN);
  // Compares the whole array, not only 122, so any entry left over from Spanish fails.
  EXPECT_EQ(LanguageTexts, english);
  LoadLanguageTexts(LangNumDE);
  // Reloading German must reproduce its earlier array exactly.
  EXPECT_EQ(LanguageTexts, german);
}
