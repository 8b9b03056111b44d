// Validates every language's data file of the library's texts, as compiled.
#include "texts/TextTableData.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "texts/KelmLanguages.h"
#include "texts/TextDataChecks.h"

namespace {

bool IsFixedOrComposite(int32_t e) {
  return e == 0 || (e >= 913 && e <= 926) || e == 527 || (e >= 419 && e <= 425) ||
         (e >= 489 && e <= 497);
}

const TTextTableLanguage& English() {
  const TTextTableLanguage* en = FindTextTable(LibraryTextData(), "EN");
  if (en == nullptr) throw std::runtime_error("no English text data");
  return *en;
}

// Runs the program AArgs[0] with the arguments that follow, no shell between (a path may
// hold any byte), its standard error going to the file AErrors; its exit status, -1 when
// it could not run or did not exit.
int RunProgram(const std::vector<std::string>& AArgs, const std::string& AErrors) {
  std::vector<char*> argv;
  for (const std::string& arg : AArgs) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, AErrors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(TextTableData, EveryLanguageFileIsSound) {
  const TTextTableLanguage& en = English();
  // English sets only the entries that are neither fixed nor derived (925 and
  // 926 lie inside 913 to 926).
  const auto englishAllowed = [](int32_t e) {
    return e >= 1 && e <= 937 && !IsFixedOrComposite(e);
  };
  // Other languages translate only what English has.
  const auto translationAllowed = [&en](int32_t e) {
    return !textchecks::TextOf(en, e).empty() && !IsFixedOrComposite(e);
  };
  for (const TTextTableLanguage& table : LibraryTextData()) {
    SCOPED_TRACE(std::string(table.Code));
    bool known = false;
    for (int32_t n = 0; n < LanguageCount; ++n) known = known || LanguageCode(n) == table.Code;
    EXPECT_TRUE(known) << "data file of an unknown language";
    const auto problems = textchecks::CheckTable(
        en, table,
        table.Code == "EN" ? std::function<bool(int32_t)>(englishAllowed)
                           : std::function<bool(int32_t)>(translationAllowed));
    for (const std::string& p : problems) ADD_FAILURE() << p;
  }
}

TEST(TextTableData, ZipHintPointsToAnExampleAddress) {
  for (const TTextTableLanguage& table : LibraryTextData()) {
    const std::string_view text = textchecks::TextOf(table, 850);
    if (text.empty()) continue;
    const std::string_view address = text.substr(text.rfind('\n') + 1);
    EXPECT_TRUE(textchecks::IsExampleAddress(address)) << table.Code << ": " << address;
  }
}

// The checker itself must catch what it is there for.
TEST(TextTableData, CheckerCatchesBadTables) {
  const TTextTableEntry english[] = {{20, "Field \"<X>\""}, {300, "%tab% and <C1>"}};
  const TTextTableLanguage en{"EN", english, std::size(english)};
  const auto all = [](int32_t) { return true; };
  struct Case {
    TTextTableEntry Entry;
    const char* Problem;  // nullptr: sound
  };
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
  EXPECT_EQ(textchecks::CheckTable(en, de, [](int32_t e) { return e != 5; }).size(), 1u);

  EXPECT_EQ(
      textchecks::TrailingLinkAddress("go to <a=https://a.example/x>https://a.example/x</a>."),
      "https://a.example/x");
  EXPECT_EQ(textchecks::TrailingLinkAddress("go to <a=https://a.example>https://b.example</a>."),
            "");
  EXPECT_EQ(textchecks::TrailingLinkAddress("go to <a=https://a.example>https://a.example</a>"),
            "");
  EXPECT_EQ(textchecks::TrailingLinkAddress("<a=x>x</a> <a=x>x</a>."), "");
  EXPECT_TRUE(textchecks::IsExampleAddress("https://www.orvello.example/quendel"));
  EXPECT_FALSE(textchecks::IsExampleAddress("https://www.orvello.com/quendel"));
  EXPECT_FALSE(textchecks::IsExampleAddress("https://example/quendel"));
}

// The build step refuses a malformed data file instead of compiling part of it.
TEST(TextTableData, GeneratorRejectsMalformedFiles) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("quendel_textgen_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path data = dir / "de.tsv", errors = dir / "errors";
  const auto run = [&](const std::string& AContent) {
    {
      std::ofstream f(data, std::ios::binary | std::ios::trunc);
      f << AContent;
    }
    return RunProgram({"/usr/bin/python3", QUENDEL_SOURCE_DIR "/tools/gen_text_tables.py",
                       (dir / "out.cpp").string(), "Data", data.string()},
                      errors.string());
  };
  const auto said = [&errors] {
    std::ifstream in(errors, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    const char* Content;
    bool Accepted;
  };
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
      EXPECT_EQ(said().rfind(data.string() + ":", 0), 0u) << said();
    }
  }

  ASSERT_EQ(run(cases[0].Content), 0);
  std::ifstream out(dir / "out.cpp");
  const std::string generated((std::istreambuf_iterator<char>(out)), {});
  EXPECT_NE(generated.find("{2, \"Zwei \\\\ drei\\012vier\"sv}"), std::string::npos) << generated;
  fs::remove_all(dir);
}
