// Validates every language's data file of the library's texts, as compiled.
#include "texts/TextTableData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/TempFolder.h"
#include "texts/KelmLanguages.h"
#include "texts/TextDataChecks.h"

namespace {

// These entry numbers are excluded by both of the allowed-entry rules below, so no data file may
// set them.
bool IsFixedOrComposite(int32_t e) {
  return e == 0 || (e >= 913 && e <= 926) || e == 527 || (e >= 419 && e <= 425) ||
         (e >= 489 && e <= 497);
}

// A missing EN table throws, which gtest reports as a failure of the calling test.
const TTextTableLanguage& English() {
  const TTextTableLanguage* en = FindTextTable(LibraryTextData(), "EN");
  if (en == nullptr) throw std::runtime_error("no English text data");
  return *en;
}

}  // namespace

TEST(TextTableData, EveryLanguageFileIsSound) {
  const TTextTableLanguage& en = English();
  // English sets only the entries that are neither fixed nor derived (925 and
  // 926 lie inside 913 to 926).
  const auto englishAllowed = [](int32_t e) {
    // For example, 924 is refused as fixed and 938 as out of range.
    return e >= 1 && e <= 937 && !IsFixedOrComposite(e);
  };
  // Other languages translate only what English has.
  const auto translationAllowed = [&en](int32_t e) {
    // TextOf returns an empty view both for an absent entry and for an empty English text, so
    // neither can be translated.
    return !textchecks::TextOf(en, e).empty() && !IsFixedOrComposite(e);
  };
  for (const TTextTableLanguage& table : LibraryTextData()) {
    SCOPED_TRACE(std::string(table.Code));
    bool known = false;
    // A table is known when its code equals LanguageCode(n) for some n from 0 to LanguageCount -
    // 1.
    for (int32_t n = 0; n < LanguageCount; ++n) known = known || LanguageCode(n) == table.Code;
    EXPECT_TRUE(known) << "data file of an unknown language";
    // English is measured against itself, so its placeholder comparison always matches, and only
    // order, range, encoding and emptiness can fail it.
    const auto problems = textchecks::CheckTable(
        en, table,
        table.Code == "EN" ? std::function<bool(int32_t)>(englishAllowed)
                           : std::function<bool(int32_t)>(translationAllowed));
    // ADD_FAILURE keeps going, so one run lists every problem of every table.
    for (const std::string& p : problems) ADD_FAILURE() << p;
  }
}

TEST(TextTableData, ZipHintPointsToAnExampleAddress) {
  for (const TTextTableLanguage& table : LibraryTextData()) {
    // Tables without entry 850 are skipped.
    const std::string_view text = textchecks::TextOf(table, 850);
    if (text.empty()) continue;
    // If the text has no line break, rfind gives npos, and npos + 1 wraps to 0, so the whole text
    // is taken as the address.
    const std::string_view address = text.substr(text.rfind('\n') + 1);
    EXPECT_TRUE(textchecks::IsExampleAddress(address)) << table.Code << ": " << address;
  }
}

// The checker itself must catch what it is there for.
TEST(TextTableData, CheckerCatchesBadTables) {
  // A two-entry English table holding a quoted placeholder and both placeholder forms. Each case
  // is checked against it as a one-entry DE table.
  const TTextTableEntry english[] = {{20, "Field \"<X>\""}, {300, "%tab% and <C1>"}};
  const TTextTableLanguage en{"EN", english, std::size(english)};
  const auto all = [](int32_t) { return true; };
  struct Case {
    TTextTableEntry Entry;
    const char* Problem;  // nullptr: sound
  };
  // Each bad case is built to raise exactly one problem. The empty text sits at entry 5, which
  // English lacks, so its placeholders match (both are empty), and "% tab %" yields no '%' token
  // because the letters must directly follow the '%'.
  const Case cases[] = {
      {{20, "Feld \"<X>\""}, nullptr},
      {{300, "<C1> und %tab%"}, nullptr},
      {{20, "Feld \"<x>\""}, "placeholders"},
      {{20, "Feld"}, "placeholders"},
      {{20, "<X> <X>"}, "placeholders"},
      {{300, "% tab % <C1>"}, "placeholders"},
      {{20, "\xC3\x28 <X>"}, "UTF-8"},
      {{20, "\xE0\x80\x80 <X>"}, "UTF-8"},
      {{20, "\xED\xA0\x80 <X>"}, "UTF-8"},
      {{20, "\xE2\x80\x8F<X>"}, "bidirectional"},
      {{20, "\xE2\x81\xA7<X>"}, "bidirectional"},
      {{5, ""}, "empty"},
  };
  for (const Case& c : cases) {
    // The table points into the cases array, which lives for the whole loop.
    const TTextTableLanguage de{"DE", &c.Entry, 1};
    const auto problems = textchecks::CheckTable(en, de, all);
    if (c.Problem == nullptr) {
      EXPECT_TRUE(problems.empty()) << c.Entry.Text;
    } else {
      ASSERT_EQ(problems.size(), 1u) << c.Entry.Text;
      EXPECT_NE(problems[0].find(c.Problem), std::string::npos) << problems[0];
    }
  }
  const TTextTableEntry notAllowed{5, "x"};
  const TTextTableLanguage de{"DE", &notAllowed, 1};
  // English has no entry 5, so the placeholders match, and the refused entry is the only problem.
  EXPECT_EQ(textchecks::CheckTable(en, de, [](int32_t e) { return e != 5; }).size(), 1u);

  // The address must appear twice, identically, followed by exactly "</a>." at the end. A
  // differing second address, a missing final dot or a second "<a=" each give "".
  EXPECT_EQ(
      textchecks::TrailingLinkAddress("go to <a=https://a.example/x>https://a.example/x</a>."),
      "https://a.example/x");
  EXPECT_EQ(textchecks::TrailingLinkAddress("go to <a=https://a.example>https://b.example</a>."),
            "");
  EXPECT_EQ(textchecks::TrailingLinkAddress("go to <a=https://a.example>https://a.example</a>"),
            "");
  EXPECT_EQ(textchecks::TrailingLinkAddress("<a=x>x</a> <a=x>x</a>."), "");
  // The host must be longer than ".example", so a bare "example" host (7 characters) is refused.
  EXPECT_TRUE(textchecks::IsExampleAddress("https://www.orvello.example/quendel"));
  EXPECT_FALSE(textchecks::IsExampleAddress("https://www.orvello.com/quendel"));
  EXPECT_FALSE(textchecks::IsExampleAddress("https://example/quendel"));
}

// The build step refuses a malformed data file instead of compiling part of it.
TEST(TextTableData, GeneratorRejectsMalformedFiles) {
  const TTempFolder dir;
  const std::string data = dir / "de.tsv", errors = dir / "errors";
  // Rewrites de.tsv with the content, runs the generator on it with stderr sent to the errors
  // file, and returns the exit status.
  const auto run = [&](const std::string& AContent) {
    WriteBytes(data, AContent);
    int status = -1;
    CommandOutput("/usr/bin/python3 " +
                      ShellQuoted(QUENDEL_SOURCE_DIR "/tools/gen_text_tables.py") + " " +
                      ShellQuoted(dir / "out.cpp") + " Data " + ShellQuoted(data) + " 2>" +
                      ShellQuoted(errors),
                  &status);
    return status;
  };
  const auto said = [&errors] { return ReadBytes(errors); };
  struct Case {
    const char* Content;
    bool Accepted;
  };
  // Only the first case is well formed: a comment, a blank line, an escaped backslash and an
  // escaped n. The rest in turn repeat an entry, separate with a blank instead of a tab, give a
  // non-numeric entry, use an unknown escape, end in a lone backslash, hold a malformed byte
  // sequence, or end a line with CR.
  const Case cases[] = {
      {"# comment\n\n1\tEins\n2\tZwei \\\\ drei\\nvier\n", true},
      {"1\tEins\n1\tnochmal\n", false},
      {"1 Eins\n", false},
      {"x\tEins\n", false},
      {"1\tEins \\q\n", false},
      {"1\tEins\\\n", false},
      {"1\t\xC3\x28\n", false},
      {"1\tEins\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Content);
    const int status = run(c.Content);
    if (c.Accepted) {
      EXPECT_EQ(status, 0) << said();
    } else {
      // Refused by the generator itself, which names the file, not by whatever ran it.
      EXPECT_EQ(status, 1) << said();
      // rfind with position 0 can only match at the start, so the error output must begin with the
      // data file's path and a colon.
      EXPECT_EQ(said().rfind(data + ":", 0), 0u) << said();
    }
  }

  // The later cases overwrote de.tsv, so the accepted content is generated again before its output
  // is inspected.
  ASSERT_EQ(run(cases[0].Content), 0);
  const std::string generated = ReadBytes(dir / "out.cpp");
  // In the generated source, the escaped backslash stays a backslash pair, the newline becomes the
  // octal escape \012, and the text is a string_view literal paired with its entry number.
  EXPECT_NE(generated.find("{2, \"Zwei \\\\ drei\\012vier\"sv}"), std::string::npos) << generated;
}
