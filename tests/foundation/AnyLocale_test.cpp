// Names and numbers that settings and files store must read and write the same
// under every C library locale. The application object puts the user's locale in
// force at start-up; under Turkish rules toupper('i') is not 'I', and under German
// ones printf and strtod use a decimal comma. The locales are made with localedef
// into the test's own folder, so the system stays untouched.

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/TempFolder.h"
#include "foundation/ColorTextUtils.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmDocINI.h"
#include "foundation/KelmFileExtensions.h"
#include "foundation/KelmTextFiles.h"

namespace {

// Sets or clears an environment variable and puts the old value back at the end.
class TEnvValue {
 public:
  TEnvValue(const char* AName, const std::optional<std::string>& AValue) : name_(AName) {
    if (const char* old = std::getenv(AName)) old_ = old;
    if (AValue)
      setenv(AName, AValue->c_str(), 1);
    else
      unsetenv(AName);
  }
  ~TEnvValue() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class AnyLocale : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const std::string name = GetParam();
    std::optional<std::string> path;
    if (name != "C") {
      if (CommandOutput("command -v localedef").empty())
        FAIL() << "localedef (package locales, which ./test installs) is missing, so " << name
               << " cannot be made for this test";
      const std::string made = LocaleFolder() / name;
      if (!std::filesystem::exists(made + "/LC_CTYPE")) {
        const std::string output = RunCommand("localedef -i " + name.substr(0, name.find('.')) +
                                              " -f UTF-8 '" + made + "'");
        ASSERT_TRUE(std::filesystem::exists(made + "/LC_CTYPE")) << output;
      }
      path = LocaleFolder().Path();
    }
    previous_ = std::setlocale(LC_ALL, nullptr);
    locpath_.emplace("LOCPATH", path);
    lcAll_.emplace("LC_ALL", name);
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << name;
    SetNumberSeparators(".", ",");
  }
  void TearDown() override {
    if (previous_) std::setlocale(LC_ALL, previous_->c_str());
  }

  // One folder for the whole test program: the C library keeps a locale it has loaded by
  // name, so a second folder for the same name would not be read again.
  static TTempFolder& LocaleFolder() {
    static TTempFolder folder;
    return folder;
  }
  std::optional<std::string> previous_;  // the locale in force before the test
  std::optional<TEnvValue> locpath_;
  std::optional<TEnvValue> lcAll_;
};

std::string Str(int64_t AValue) {
  return std::to_string(AValue);
}

std::string CodePageFromINI(const std::string& AValue) {
  TDocINI ini;
  ini.SetText("[Text]\nCodePage=" + AValue + "\n");
  return Str(StrToCodePage(ini.ReadString("Text", "CodePage", "")));
}

TEST_P(AnyLocale, NamesAndNumbersReadAndWriteAlike) {
  // The traps are armed: without them this test could not fail.
  const std::string name = GetParam();
  if (name.starts_with("tr"))
    ASSERT_NE(std::toupper('i'), 'I') << "Turkish case rules not in force";
  if (name.starts_with("de")) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    ASSERT_STREQ(buf, "1,5") << "German number rules not in force";
  }

  struct TCase {
    const char* What;
    std::function<std::string()> Run;
    std::string Expected;
  };
  const TCase cases[] = {
      {"code page latin1", [] { return Str(StrToCodePage("latin1")); }, "88591"},
      {"code page LATIN-1", [] { return Str(StrToCodePage("LATIN-1")); }, "88591"},
      {"code page win1252", [] { return Str(StrToCodePage("win1252")); }, "1252"},
      {"code page Windows-1250", [] { return Str(StrToCodePage("Windows-1250")); }, "1250"},
      {"code page iso-8859-2", [] { return Str(StrToCodePage("iso-8859-2")); }, "88592"},
      {"code page Binary", [] { return Str(StrToCodePage("Binary")); }, "5"},
      {"code page ascii (7 bit)", [] { return Str(StrToCodePage("ascii (7 bit)")); }, "0"},
      {"code page utf-16le", [] { return Str(StrToCodePage("utf-16le")); }, "1200"},
      {"code page from an INI value", [] { return CodePageFromINI("win1251"); }, "1251"},
      {"iso name of 1252", [] { return CodePageToIsoString(1252, false, true); }, "win-1252"},
      {"iso name of 88591", [] { return CodePageToIsoString(88591, false, true); }, "iso-8859-1"},
      {"iso name of 88592, no hyphen", [] { return CodePageToIsoString(88592, false, false); },
       "iso88592"},
      {"upper iso name of 1252", [] { return CodePageToIsoString(1252, true, false); }, "WIN1252"},
      {"iso name with BOM", [] { return CodePageToIsoStringWithBOM(65001, true, false, true); },
       "utf-8 bom"},
      {"line break BINARY", [] { return Str(StrToLineBreak("BINARY")); }, "4"},
      {"line break binary", [] { return Str(StrToLineBreak("binary")); }, "4"},
      {"line break CrLf", [] { return Str(StrToLineBreak("CrLf")); }, "1310"},
      {"line break TAB", [] { return Str(StrToLineBreak("TAB")); }, "9"},
      {"line break NEL", [] { return Str(StrToLineBreak(" NEL ")); }, "85"},
      {"file type of GIF and gif",
       [] { return Str(ExtensionToFileType("GIF") - ExtensionToFileType("gif")); }, "0"},
      {"file type of INI and ini",
       [] { return Str(ExtensionToFileType("INI") - ExtensionToFileType("ini")); }, "0"},
      {"filter group of HTML and html",
       [] { return Str(GetExtensionFilterGroup("HTML") - GetExtensionFilterGroup("html")); }, "0"},
      {"fixed with thousands", [] { return FormatFixed(1234.5, 2, true); }, "1,234.50"},
      {"fixed tie to even", [] { return FormatFixed(-0.125, 2, false); }, "-0.12"},
      {"float with point",
       [] { return FormatFixed(double(StrToFloatAnySep("2.75", -1)), 2, false); }, "2.75"},
      {"float with comma",
       [] { return FormatFixed(double(StrToFloatAnySep("2,75", -1)), 2, false); }, "2.75"},
      {"date and time",
       [] { return FormatFixed(IsoStrToDateTime("2024-03-01 12:00:00"), 2, false); }, "45352.50"},
      {"hex colour", [] { return ColorToHex(HexToColor("#fF8a0b")); }, "FF8A0B"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Run(), c.Expected) << c.What;

  // Every stored name of a code page, a line break and a file type reads back as itself.
  TIntArray codePages;
  GetCodePageList(codePages);
  for (int32_t cp : codePages) {
    for (const std::string& text :
         {CodePageToIsoString(cp, false, true), CodePageToIsoString(cp, true, false),
          CodePageToStrId(cp), CodePageToString(cp, false), CodePageToString(cp, true)})
      EXPECT_EQ(StrToCodePage(text), cp) << text;
  }
  const TIntArray keyed = {1, 2, 3, 4, 9, 10, 11, 12, 13, 21, 85, 1310, 2028, 2029};
  for (int32_t kind : keyed) {
    const std::string shortName = LineBreakToString(kind, false);
    const std::string key = shortName.substr(0, shortName.find(' '));
    EXPECT_EQ(StrToLineBreak(key), kind) << key;
  }
  for (int32_t type = 0; type <= FileTypeOther; ++type)
    EXPECT_EQ(StrToFileType(FileTypeToStr(type)), type) << type;
}

INSTANTIATE_TEST_SUITE_P(Locales, AnyLocale, ::testing::Values("C", "tr_TR.UTF-8", "de_DE.UTF-8"),
                         [](const auto& AInfo) {
                           std::string n = AInfo.param;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
