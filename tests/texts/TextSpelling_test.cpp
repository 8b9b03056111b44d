// Every word of a translated text set passes hunspell with Debian's dictionary
// of the language, apart from a short list of words kept on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/TempFolder.h"
#include "texts/TextTableData.h"

namespace {

// One spell-checked language. Code finds its table in the library's text data, Dictionary is
// passed to hunspell's -d, and Allowed is split into the set of tolerated words.
struct TSpelling {
  std::string_view Code;
  const char* Dictionary;
  // Loanwords and technical terms the texts keep, spellings quoted as they
  // are, words the dictionary lacks, and the letters of examples; blank-separated.
  const char* Allowed;
};

// Built once on first use. It has twelve rows; EN, JA and ZHSIMP are not among them, and the two
// Asian tables have their own tests below.
const std::vector<TSpelling>& Spellings() {
  static const std::vector<TSpelling> rows = {
      {"DE", "de_DE",
       "Abc AbcDe ae Administratorrechte Attributänderung Audio Bitrate Bittiefe BOM CamelCase "
       "detailierte diakritische Diakritische Diakritisches Einfügeposition en Frames "
       "HTML-Syntaxzeichen Input OK Skriptsteuerung Spreadsheet Spreadsheets STRG Tabs Track Tray "
       "UTF Whitespace X-ten ZIP-Archiv ZIP-Ordner Zeilenumbruchs"},
      {"ES", "es_ES",
       "AbcDe ae BOM CamelCase Comilla Covarianza CTRL Diacrítico Diacríticos diacríticos HTML "
       "Info Milisegundo Milisegundos milisegundos Redimensionar s Script script sincrónicamente "
       "Sobreescribir sobreescribir sobreescribirlo sobreescritos Subcarpeta Subcarpetas "
       "subcarpetas Tab tabulación tabulaciones than UTF whitespace X XML ZIP Zoom ª ä ü"},
      {"FR", "fr_FR", "AbcDe ae BOM CamelCase Correlation Ecraser Example Tab UTF whitespace ä"},
      {"DA", "da_DK",
       "AbcDe Auto CamelCase Containing Executable Expression indstillinge Leading OSS Order "
       "Regular spærgsmål Str Zeros ä"},
      {"KO", "ko_KR",
       "교체어 를 명령줄이나 밀리초 박혀앴을수 변경할수 붙여넣기 삭제을 삭제할수 세미콜론을 솔루션 "
       "엑선 여러개의 찾을수 컨텍스트 콤마나 튜토리얼 트레이 프로파일 프로파일로 프로파일을"},
      {"PTBR", "pt_BR",
       "AbcDe CamelCase Cyrillic Diacritic Diacritics English European FAQ Four French German "
       "Greek HTML Latin Maiúsc Mark Minúsc Numbers OK Order Placeholder Placeholders Russian "
       "Spanish Two Xª ZIP ae digits mail word ä"},
      {"IT", "it_IT",
       "Abc AbcDe All BOM CamelCase FAQ Files HTML Mark Order Shortcut Sottocartella ae all dall "
       "dell files nell sull ä"},
      {"NL", "nl_NL",
       "AbcDe Alleen-lezen Bestandsextensie Bitdiepte Bitsnelheid Bronmap Controlesom Delimiter "
       "HTML-Webpagina HTML-Webpagina’s Mapdiepte Mapnaam Mapnamen Mapniveau Padlengte "
       "Programmasnelkoppelingen Systeemvakpictogram Tekstuitlijning Toepassingsmap "
       "Veldscheidingsteken Videos Window-grootte X-de ZIP-archief ZIP-map ae bestandsextensie ä"},
      {"RU", "ru_RU",
       "Abc AbcDe Associations BOM Byte CamelCase De Excel FAQ FPS Files Folders HTML Mark OK "
       "Order X ZIP a ae and with ä Автовыбор Автозапуск Аудиофайл Аудиофайлы Ковариация "
       "Межстрочный Хеш автозапуск автозапуска й невыделенные"},
      {"SR", "sr_RS",
       "Abc AbcDe Add BOM Byte CamelCase Cancel De Files Folder HTML Mark No Order Search UTF Web "
       "Yes ZIP a ae word ä УТФ подфасцикле"},
      {"PL", "pl_PL", "AbcDe Autostart CamelCase ae autostart autostartu ä"},
      // The hamza spellings are those of the texts quoted as they stand.
      {"AR", "ar",
       "Abc AbcDe BOM De HTML XML Xth a ae word ä إسم إضغط إمتداد الأذونات الألبوم الإستبدال "
       "الإقتران الإمتداد الإمتيازات البايت السيريلية بإمتداد فإستخدم"},
  };
  return rows;
}

// Stream extraction splits on any whitespace and drops duplicates, so blank runs or line breaks in
// Allowed do no harm, and an empty string gives an empty set.
std::set<std::string> SplitAtBlanks(const char* AText) {
  std::istringstream in(AText);
  std::set<std::string> out;
  for (std::string word; in >> word;) out.insert(word);
  return out;
}

// Each word gets one leading blank, in the set's sorted order, so {"b","a"} prints as " a b" after
// the failure message's colon.
std::string Listed(const std::set<std::string>& AWords) {
  std::string out;
  for (const std::string& w : AWords) out += " " + w;
  return out;
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The words of a text on one line: placeholders, web addresses, character
// references, digits and punctuation become blanks, and hyphens stay only
// inside words.
std::string Words(std::string_view AText) {
  std::string out;
  size_t i = 0;
  while (i < AText.size()) {
    const char c = AText[i];
    const std::string_view rest = AText.substr(i);
    // An opener is dropped as a token only if its closer is found; for '%' the search starts at 1
    // so the opener itself is not taken as the closer, and in "%tab%" close is 4.
    const size_t close = c == '<'   ? rest.find('>')
                         : c == '%' ? rest.find('%', 1)
                         : c == '&' ? rest.find(';')
                                    : std::string_view::npos;
    if (close != std::string_view::npos && close <= 6) {
      out += ' ';
      i += close + 1;
    } else if (rest.substr(0, 4) == "http") {
      while (i < AText.size() && AText[i] != ' ' && AText[i] != '\n') ++i;
    } else if (static_cast<unsigned char>(c) >= 0x80 || IsAsciiLetter(c)) {
      // Every byte of 0x80 or above is kept, so multibyte letters pass whole, and so do symbols
      // such as the arrow in the helper test.
      out += c;
      ++i;
    } else if (c == '-' && !out.empty() && out.back() != ' ' && i + 1 < AText.size() &&
               (IsAsciiLetter(AText[i + 1]) || static_cast<unsigned char>(AText[i + 1]) >= 0x80)) {
      // A hyphen stays only after a kept character and before a letter. "X-ten" keeps it, "UTF-8"
      // loses it before the digit, and "<EXT>-Dateien" or "-Wort1" lose it because a blank
      // precedes it.
      out += c;
      ++i;
    } else {
      // Digits, ASCII punctuation, blanks and line breaks each become one blank, so each text
      // yields exactly one output line once the caller appends '\n'.
      out += ' ';
      ++i;
    }
  }
  return out;
}

}  // namespace

TEST(TextSpelling, WordsHelperKeepsOnlyWords) {
  // Each dropped token or character leaves exactly one blank, so these expectations pin the
  // output's exact length as well as its words.
  EXPECT_EQ(Words("<EXT>-Dateien (Beispiel: -Wort1,Wort2)"), "  Dateien  Beispiel   Wort  Wort  ");
  EXPECT_EQ(Words("Seite <X> von <Y>"), "Seite   von  ");
  EXPECT_EQ(Words("%tab% X-ten UTF-8 (ä → &auml;)"), "  X-ten UTF    ä →   ");
  EXPECT_EQ(Words("siehe:\nhttps://a.example/x"), "siehe  ");
}

TEST(TextSpelling, EveryWordIsKnownOrAllowed) {
  for (const TSpelling& row : Spellings()) {
    SCOPED_TRACE(std::string(row.Code));
    // ASSERT_NE inside the loop ends the whole test, so a missing table also skips the languages
    // after it.
    const TTextTableLanguage* table = FindTextTable(LibraryTextData(), row.Code);
    ASSERT_NE(table, nullptr);
    TTempFolder folder;
    std::string lines;
    // The input holds one line per table entry in table order, each reduced to words.
    for (const TTextTableEntry& e : table->Texts()) lines += Words(e.Text) + "\n";
    WriteBytes(folder / "words.txt", lines);
    // -l makes hunspell print only unrecognised words, one per line, and -i UTF-8 sets the input
    // encoding. Its stdout and stderr go to files in the folder.
    const std::string cmd = std::string("hunspell -d ") + row.Dictionary + " -i UTF-8 -l '" +
                            (folder / "words.txt") + "' > '" + (folder / "unknown.txt") + "' 2> '" +
                            (folder / "errors.txt") + "'";
    // A nonzero exit status stops this language, and the message shows hunspell's error output.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadBytes(folder / "errors.txt");
    std::istringstream unknown(ReadBytes(folder / "unknown.txt"));
    const std::set<std::string> allowed = SplitAtBlanks(row.Allowed);
    std::set<std::string> misspelt;
    // A word hunspell repeats is reported once, because misspelt is a set; Allowed matches whole
    // words exactly, case included.
    for (std::string word; std::getline(unknown, word);) {
      if (allowed.count(word) == 0) misspelt.insert(word);
    }
    EXPECT_TRUE(misspelt.empty()) << "unknown words:" << Listed(misspelt);
  }
}

// Japanese has no blanks between words: mecab splits each text and names the
// tokens its dictionary does not know. Latin runs are left to the examples.
TEST(TextSpelling, JapaneseTokensAreKnownOrAllowed) {
  const std::set<std::string> allowed = SplitAtBlanks(
      "ä アンドゥ エクスポート オフ キリル サブフォルダ スプレッドシート "
      "ソフトウェアソリューション "
      "ダイアログ トレイアイコン フォルダ プロパティ リドゥ リピート リプレース");
  const TTextTableLanguage* table = FindTextTable(LibraryTextData(), "JA");
  ASSERT_NE(table, nullptr);
  TTempFolder folder;
  std::string lines;
  for (const TTextTableEntry& e : table->Texts()) lines += Words(e.Text) + "\n";
  WriteBytes(folder / "words.txt", lines);
  // With --unk-feature UNK, an unknown token's feature column is exactly "UNK", which the
  // comparison below relies on.
  const std::string cmd = "mecab --unk-feature UNK -o '" + (folder / "tokens.txt") + "' '" +
                          (folder / "words.txt") + "' 2> '" + (folder / "errors.txt") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadBytes(folder / "errors.txt");
  std::istringstream tokens(ReadBytes(folder / "tokens.txt"));
  std::set<std::string> unknown;
  for (std::string line; std::getline(tokens, line);) {
    const size_t tab = line.find('\t');
    // mecab writes surface, tab, features on each line; lines with no tab, such as its
    // end-of-sentence marker, are skipped.
    if (tab == std::string::npos || line.substr(tab + 1) != "UNK") continue;
    const std::string token = line.substr(0, tab);
    // A single byte below 0x80 marks the whole token as Latin, even when it is mixed with
    // Japanese, and such a token is never reported.
    const bool latin = std::any_of(token.begin(), token.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Allowed is matched against the token exactly as mecab segmented it, so a tolerated word
    // split differently would still be reported.
    if (!latin && allowed.count(token) == 0) unknown.insert(token);
  }
  EXPECT_TRUE(unknown.empty()) << "unknown tokens:" << Listed(unknown);
}

// Converting from traditional to simplified characters changes nothing in a
// text that holds only simplified ones.
TEST(TextSpelling, ChineseTextsHoldNoTraditionalCharacters) {
  const TTextTableLanguage* table = FindTextTable(LibraryTextData(), "ZHSIMP");
  ASSERT_NE(table, nullptr);
  TTempFolder folder;
  std::string lines;
  // Raw texts, not Words(), are written here so that every character goes through the conversion.
  for (const TTextTableEntry& e : table->Texts()) lines += std::string(e.Text) + "\n";
  WriteBytes(folder / "texts.txt", lines);
  // t2s.json is OpenCC's traditional-to-simplified configuration.
  const std::string cmd = "opencc -c t2s.json -i '" + (folder / "texts.txt") + "' -o '" +
                          (folder / "simplified.txt") + "' 2> '" + (folder / "errors.txt") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadBytes(folder / "errors.txt");
  // The whole output is compared with the input, so one converted character anywhere fails the
  // test with both files shown.
  EXPECT_EQ(ReadBytes(folder / "simplified.txt"), lines);
}
