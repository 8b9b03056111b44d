/*
 * Tests the extension filter, which covers current, general and blacklist lists, a file type
 * restriction and dialog filter text. It also tests the file name filter, which matches by
 * substring, wildcard or regular expression through a replaceable compiler. Extension checks go
 * through ExpectAllowed, one table row per call. NameFilterTest wraps the installed compiler to
 * record each compile request and restores it after each test, so tests can check when an
 * expression is compiled and with which case flag.
 */
#include "foundation/KelmFileFilterObjects.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks one extension filter against a table of (extension, general-only, allowed).
void ExpectAllowed(TFileExtensionFilterObj& f,
                   std::initializer_list<std::tuple<const char*, bool, bool>> cases) {
  // A failure prints the extension and the general-only flag of the row that broke.
  for (const auto& [ext, generalOnly, allowed] : cases)
    EXPECT_EQ(f.ExtensionAllowed(ext, generalOnly), allowed)
        << ext << " generalOnly=" << generalOnly;
}

}  // namespace

// With all three lists empty, everything passes, and the dialog filter is only the catch-all item.
TEST(ExtensionFilter, EmptyListsAllowEverything) {
  TFileExtensionFilterObj f("", "", "");
  EXPECT_TRUE(f.AllowAllExtensions());
  EXPECT_TRUE(f.AllowAllFileTypes());
  EXPECT_TRUE(f.AllowAll());
  EXPECT_EQ(f.FilterFileType(), "all");
  ExpectAllowed(f, {{"TXT", false, true}, {"", true, true}});
  EXPECT_EQ(f.GetDialogFilter(), "All Files|*.*");
  EXPECT_EQ(f.GetCurrentExtensionsText(","), "");
}

TEST(ExtensionFilter, ListTextsAreNormalised) {
  // Pieces split on ";" or ",", are trimmed and uppercased, lose their dots, and vanish if nothing
  // is left.
  TFileExtensionFilterObj f(" .jpg; PNG ,,gif ", "", "");
  EXPECT_EQ(f.CurrentExtensions(), (TStrArray{"JPG", "PNG", "GIF"}));
  EXPECT_FALSE(f.AllowAllExtensions());
  EXPECT_TRUE(f.ContainsCurrentAllowedExtensions());
  // Comparison is exact, so lowercase "jpg" is refused against the stored "JPG".
  ExpectAllowed(f, {{"JPG", false, true}, {"jpg", false, false}, {"BMP", false, false}});
  // Dots are removed anywhere in a piece, and non-ASCII letters are uppercased too: "é.x" becomes
  // "ÉX".
  f.SetCurrentExtensions("é.x,..;jpg .");
  EXPECT_EQ(f.CurrentExtensions(), (TStrArray{"ÉX", "JPG"}));
}

TEST(ExtensionFilter, CurrentListIsRestrictedToGeneralList) {
  // The current list PNG,BMP is cut down to the general list JPG,PNG, which leaves PNG.
  TFileExtensionFilterObj f("png,BMP", "JPG,PNG", "");
  EXPECT_EQ(f.CurrentExtensions(), (TStrArray{"PNG"}));
  // With general-only true, the general list decides, so JPG passes there. BMP is in neither list.
  ExpectAllowed(f, {{"JPG", false, false},
                    {"JPG", true, true},
                    {"PNG", false, true},
                    {"BMP", false, false},
                    {"BMP", true, false}});
  EXPECT_FALSE(f.CurrentMatchesGeneral());
  f.SetCurrentExtensions("png;jpg");
  // The lists match as sets: order and case in "png;jpg" do not matter.
  EXPECT_TRUE(f.CurrentMatchesGeneral());
  // An empty current list allows the whole general list.
  f.SetCurrentExtensions("");
  ExpectAllowed(f, {{"JPG", false, true}, {"GIF", false, false}});
  EXPECT_EQ(f.GetGeneralExtensionsText(";"), "JPG;PNG");
}

TEST(ExtensionFilter, Blacklists) {
  // A leading "-" makes the list a blacklist, whether it is set directly or parsed. In the parse,
  // the third argument leaves the blacklist as EXE and DLL.
  for (bool viaParse : {false, true}) {
    TFileExtensionFilterObj f("", "", "");
    if (viaParse)
      f.ParseExtensionLists("-EXE,DLL", "", "IGNORED");
    else
      f.SetCurrentExtensions("-EXE,DLL");
    EXPECT_TRUE(f.CurrentExtensions().empty());
    EXPECT_EQ(f.BlacklistedExtensions(), (TStrArray{"EXE", "DLL"}));
    // The text form puts the "-" back in front.
    EXPECT_EQ(f.GetCurrentExtensionsText(","), "-EXE,DLL");
    EXPECT_EQ(f.GetBlacklistText("|"), "EXE|DLL");
    ExpectAllowed(f, {{"EXE", false, false}, {"TXT", false, true}});
  }
  // A lone "-" is an extension, not a blacklist marker.
  TFileExtensionFilterObj dash("-", "", "");
  EXPECT_EQ(dash.CurrentExtensions(), (TStrArray{"-"}));
  EXPECT_TRUE(dash.BlacklistedExtensions().empty());

  // The third constructor argument holds masks that refuse matches. T* blocks TXT, but lowercase
  // txt passes the exact comparison.
  TFileExtensionFilterObj masks("", "", "T*");
  ExpectAllowed(masks, {{"TXT", false, false}, {"DOC", false, true}, {"txt", false, true}});
}

TEST(ExtensionFilter, WildcardEntries) {
  TFileExtensionFilterObj f("JP?", "", "");
  // "?" stands for exactly one character, so JPEG is too long.
  ExpectAllowed(f, {{"JPG", false, true}, {"JPEG", false, false}});
  TFileExtensionFilterObj g("", "MP*,OGG", "");
  ExpectAllowed(g, {{"MP3", true, true}, {"OGG", true, true}, {"WAV", true, false}});
}

TEST(ExtensionFilter, FileTypes) {
  TFileExtensionFilterObj f("", "", "");
  f.SetFilterFileType("image,font");
  EXPECT_FALSE(f.AllowAllFileTypes());
  EXPECT_FALSE(f.AllowAll());
  ExpectAllowed(f, {{"PNG", false, true}, {"TTF", false, true}, {"TXT", false, false}});
  // The answer is cached until the types change.
  f.SetFilterFileType("text");
  ExpectAllowed(f, {{"PNG", false, false}, {"TXT", false, true}});
  // A type name that is not known allows nothing, while "all" lifts the restriction.
  f.SetFilterFileType("nothing known");
  ExpectAllowed(f, {{"TXT", false, false}});
  f.SetFilterFileType("all");
  ExpectAllowed(f, {{"TXT", false, true}});

  // Types apply after the lists.
  TFileExtensionFilterObj g("PNG,TXT", "", "");
  g.SetFilterFileType("text");
  ExpectAllowed(g, {{"TXT", false, true}, {"PNG", false, false}, {"DOC", false, false}});
}

TEST(ExtensionFilter, AddCurrentExtensionsNormalisesAndTakesEffect) {
  TFileExtensionFilterObj f("PNG", "", "");
  // The "-" separator splits the pieces, which are normalised like the other lists. False appends
  // to the current list.
  f.AddCurrentExtensions(" jpg-.gif--Tif", "-", false);
  EXPECT_EQ(f.CurrentExtensions(), (TStrArray{"PNG", "JPG", "GIF", "TIF"}));
  ExpectAllowed(f, {{"JPG", false, true}, {"TIF", false, true}, {"BMP", false, false}});
  // True replaces the list, so PNG no longer passes.
  f.AddCurrentExtensions("bmp", "-", true);
  ExpectAllowed(f, {{"BMP", false, true}, {"PNG", false, false}});
  // Replacing with an empty text allows every extension again.
  f.AddCurrentExtensions("", "-", true);
  EXPECT_TRUE(f.AllowAllExtensions());

  TFileExtensionFilterObj general("", "JPG,PNG", "");
  // Added extensions are cut down to the general list too, so exe is dropped.
  general.AddCurrentExtensions("png,exe", ",", true);
  EXPECT_EQ(general.CurrentExtensions(), (TStrArray{"PNG"}));
}

TEST(ExtensionFilter, AssignAndReset) {
  // Assign copies the three lists but not the file type, which stays "all" on the copy.
  TFileExtensionFilterObj source("PNG", "PNG,JPG", "EXE");
  source.SetFilterFileType("image");
  TFileExtensionFilterObj copy("", "", "");
  copy.Assign(source);
  EXPECT_EQ(copy.CurrentExtensions(), (TStrArray{"PNG"}));
  EXPECT_EQ(copy.GeneralExtensions(), (TStrArray{"PNG", "JPG"}));
  EXPECT_EQ(copy.BlacklistedExtensions(), (TStrArray{"EXE"}));
  EXPECT_EQ(copy.FilterFileType(), "all");
  // Reset brings back the copy's own construction state, which was all-empty.
  copy.Reset();
  EXPECT_TRUE(copy.AllowAllExtensions());

  source.SetCurrentExtensions("JPG");
  // Reset restores the constructed current list PNG and leaves the file type "image" in place.
  source.Reset();
  EXPECT_EQ(source.CurrentExtensions(), (TStrArray{"PNG"}));
  EXPECT_EQ(source.FilterFileType(), "image");
}

TEST(ExtensionFilter, DialogFilter) {
  // One item is made per caption, in the order shown. JPG joins PNG under the images caption.
  TFileExtensionFilterObj f("", "TXT,PNG,JPG,MP3", "");
  EXPECT_EQ(f.GetDialogFilter(),
            "Text Files (*.txt)|*.txt|Images (*.png;*.jpg)|*.png;*.jpg|"
            "Audio Files (*.mp3)|*.mp3");
  // Allowing all extensions appends the catch-all item at the end.
  f.SetAllowAllExtensions(true);
  EXPECT_EQ(f.GetDialogFilter(),
            "Text Files (*.txt)|*.txt|Images (*.png;*.jpg)|*.png;*.jpg|"
            "Audio Files (*.mp3)|*.mp3|All Files|*.*");

  // Web pages have no caption of their own and join the other files.
  TFileExtensionFilterObj web("", "HTML,PDF,ZIP,HTM,TTF", "");
  // StrFonts replaces the fonts caption. The HTML, HTM, PDF and ZIP entries share the "Files"
  // item.
  web.StrFonts = "Schriften";
  EXPECT_EQ(web.GetDialogFilter(),
            "Files (*.html;*.htm;*.pdf;*.zip)|*.html;*.htm;*.pdf;*.zip|"
            "Schriften (*.ttf)|*.ttf");
  TFileExtensionFilterObj onlyWeb("", "htm", "");
  EXPECT_EQ(onlyWeb.GetDialogFilter(), "Files (*.htm)|*.htm");
}

namespace {

class NameFilterTest : public ::testing::Test {
 protected:
  // previous_ receives the old compiler when the call returns. Each recorded request is then
  // forwarded to it, so real compiling still happens.
  void SetUp() override {
    // Records what the filter asks to compile, then compiles it with the engine.
    previous_ = SetFileNameExpressionCompiler([this](const std::string& e, bool ignoreCase) {
      compiled_.push_back({e, ignoreCase});
      return previous_(e, ignoreCase);
    });
  }
  // Restores the compiler even after a test installed nullptr.
  void TearDown() override { SetFileNameExpressionCompiler(previous_); }
  TFileNameExpressionCompiler previous_;
  std::vector<std::pair<std::string, bool>> compiled_;
};

}  // namespace

// Without wildcards the filter is a substring of the name; with them it must cover the whole name,
// so rep* fails on myreport. The last extension is not part of the name, yet "*.tar" matches
// a.tar.gz. Case-ignoring matches fold ß to SS.
TEST_F(NameFilterTest, SubstringsAndWildcards) {
  const struct {
    const char* filter;
    bool matchCase;
    const char* path;
    bool passes;
  } cases[] = {
      {"rep", false, "/x/Report.pdf", true},     {"rep", true, "/x/Report.pdf", false},
      {"pdf", false, "/x/Report.pdf", false},  // the extension is not part of the name
      {"rep*", false, "/x/myreport.pdf", false}, {"r?p*", false, "/x/Report.pdf", true},
      {"r?p*", true, "/x/Report.pdf", false},    {"*.tar", false, "/x/a.tar.gz", true},
      {"Stra?e", true, "/x/Straße.txt", true},  // "?" is one character, not one byte
      {"STRASSE", false, "/x/straße.txt", true}, {"*", false, "/x/.profile", true},
      {"?", false, "/x/.profile", false},
  };
  for (const auto& c : cases) {
    TFileNameFilterObj f(c.filter, false, c.matchCase);
    EXPECT_FALSE(f.AllowAllNames);
    EXPECT_EQ(f.NameMatches(c.path), c.passes) << c.filter << " " << c.path;
  }
  // Non-expression filters never call the compiler.
  EXPECT_TRUE(compiled_.empty());
}

TEST_F(NameFilterTest, RegularExpressionsMatchTheWholeName) {
  // The second argument asks for an expression and the third for match case. The expression must
  // span the whole name, so "rep" fails on report.
  TFileNameFilterObj f("rep.*", true, true);
  EXPECT_TRUE(f.FilterStrIsRegex);
  EXPECT_TRUE(f.NameMatches("/d/report.pdf"));
  EXPECT_FALSE(f.NameMatches("/d/Report.pdf"));
  f.SetFilter("rep", true, true);
  EXPECT_FALSE(f.NameMatches("/d/report.pdf"));
  // The first match decides, even where a longer alternative would cover the name.
  f.SetFilter("rep|report", true, true);
  EXPECT_FALSE(f.NameMatches("/d/report.pdf"));

  // Without match case the expression is compiled as written with the
  // case-ignoring modifier: "\d" keeps meaning a digit.
  compiled_.clear();
  // Ignoring case passes the text unchanged, with the flag set to true.
  f.SetFilter("img\\d+", true, false);
  ASSERT_EQ(compiled_.size(), 1u);
  EXPECT_EQ(compiled_[0], (std::pair<std::string, bool>{"img\\d+", true}));
  EXPECT_TRUE(f.NameMatches("/d/IMG0042.jpg"));
  EXPECT_FALSE(f.NameMatches("/d/IMGabc.jpg"));
}

TEST_F(NameFilterTest, BrokenExpressionFallsBackToText) {
  // An expression that fails to compile clears FilterStrIsRegex. The text is then searched for
  // literally, so "(abc" is found in "x(abcx".
  TFileNameFilterObj f("(abc", true, true);
  EXPECT_FALSE(f.FilterStrIsRegex);
  EXPECT_TRUE(f.NameMatches("/d/x(abcx.txt"));
  EXPECT_FALSE(f.NameMatches("/d/abc.txt"));

  // Flags written directly leave no expression behind: the text tests apply.
  TFileNameFilterObj direct("abc", false, true);
  direct.FilterStrIsRegex = true;
  EXPECT_TRUE(direct.NameMatches("/d/xabcx.txt"));

  // Without an engine nothing compiles.
  SetFileNameExpressionCompiler(nullptr);
  // With no compiler, "a.c" is a literal substring, so abc does not match.
  TFileNameFilterObj none("a.c", true, true);
  EXPECT_FALSE(none.FilterStrIsRegex);
  EXPECT_TRUE(none.NameMatches("/d/xa.cx.txt"));
  EXPECT_FALSE(none.NameMatches("/d/abc.txt"));
}

TEST_F(NameFilterTest, ExpressionsTheEngineRejects) {
  // Compiled but not Valid (error 124): treated as not compiling, so a substring.
  TFileNameFilterObj braces("x{3,2}", true, true);
  EXPECT_FALSE(braces.FilterStrIsRegex);
  EXPECT_TRUE(braces.NameMatches("/d/ax{3,2}b.txt"));
  // Non-ASCII names are matched by characters, case-folded in ASCII only.
  TFileNameFilterObj wide("gr..e_\\d", true, false);
  EXPECT_TRUE(wide.FilterStrIsRegex);
  EXPECT_TRUE(wide.NameMatches("/d/Größe_1.txt"));
  EXPECT_TRUE(wide.NameMatches("/d/GRÖßE_2.txt"));
  EXPECT_FALSE(wide.NameMatches("/d/Grösse_3.txt"));
  // An invalid UTF-8 byte in a name is one character to the expression.
  TFileNameFilterObj bytes("a.b", true, true);
  EXPECT_TRUE(
      bytes.NameMatches("/d/a\xFF"
                        "b.txt"));
}

TEST_F(NameFilterTest, DefaultsResetAssignAndExclusions) {
  // An empty filter sets AllowAllNames and passes every name.
  TFileNameFilterObj f("", false, true);
  EXPECT_TRUE(f.AllowAllNames);
  EXPECT_TRUE(f.NameMatches("/anything"));

  f.SetDefaults("a.*", true, true);
  f.SetFilter("zzz", false, false);
  // Reset restores the filter text and regex flag from SetDefaults. Match case keeps its last set
  // value, false, so ABC matches.
  f.Reset();
  EXPECT_EQ(f.FilterStr, "a.*");
  EXPECT_TRUE(f.FilterStrIsRegex);
  EXPECT_FALSE(f.FilterStrMatchCase);  // kept, no default of its own
  EXPECT_TRUE(f.NameMatches("/d/ABC.txt"));

  TFileNameFilterObj copy("", false, true);
  // Assign copies the text and the regex flag, and the copy compiles a working expression.
  copy.Assign(f);
  EXPECT_EQ(copy.FilterStr, "a.*");
  EXPECT_TRUE(copy.FilterStrIsRegex);
  EXPECT_TRUE(copy.NameMatches("/d/Abc.txt"));

  // Excluded names are whole paths compared without case. With HasExcludedNames set, SetFilter("")
  // no longer allows every name.
  TFileNameFilterObj ex("", false, true);
  ex.ExcludedNames = {"/D/SKIP.TXT"};
  ex.HasExcludedNames = true;
  ex.SetFilter("", false, true);
  EXPECT_FALSE(ex.AllowAllNames);
  EXPECT_FALSE(ex.NameMatches("/d/skip.txt"));
  EXPECT_TRUE(ex.NameMatches("/d/keep.txt"));
}
