/*
 * Tests TDocINI, an INI document held in memory. It covers how SetText parses lines into sections,
 * pairs and a grid of comments, how GetText and SaveToFile write them back, typed reads and
 * writes, value escaping, list and grid keys, twin sections that share a name, "prefix|name"
 * sub-section groups, and loading and failed saves. Random documents from FillRandomINI check
 * round trips. A small Python configparser script acts as an outside judge: both readings are
 * printed as hex lines and compared, so a difference in any section, key or value byte fails.
 */
#include "foundation/KelmDocINI.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <string>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/RandomINI.h"

namespace {

// Each call builds a new document, so nothing carries over; SetText into a used document merges
// instead, as later tests show.
TDocINI Parse(const std::string& AText) {
  TDocINI doc;
  doc.SetText(AText);
  return doc;
}

}  // namespace

TEST(DocINI, ParsingRules) {
  const TDocINI doc = Parse(
      "k=outside\n"  // no header yet: a comment
      "[a]\n"
      " k = v \n"
      "#k=v\n"
      ";k=v\n"
      "=v\n"
      "x\n"
      "e=\n"
      "a=b=c\n"
      "[]\n"     // too short for a header
      "[b]x]\n"  // first "]" is not the last character
      "  [c]  \n"
      "[empty]\n");
  // "[]" and "[b]x]" are not headers and hold no "=", so they vanish; "  [c]  " still counts as a
  // header once its blanks are trimmed.
  ASSERT_EQ(doc.Sections.size(), 1u);  // [c] and [empty] hold no pairs
  EXPECT_EQ(doc.Sections[0].Name, "a");
  // A pair line before any header lands in the first row of the comment grid.
  EXPECT_EQ(doc.Comments.Lines[0][0], "k=outside");
  // Keys and values keep their blanks, and ";" starts no comment, unlike "#". Lines with an empty
  // key or no "=" are dropped.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {" k ", " v "}, {";k", "v"}, {"e", ""}, {"a", "b=c"}};
  ASSERT_EQ(doc.Sections[0].Pairs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(doc.Sections[0].Pairs[i].Key, expected[i].first);
    EXPECT_EQ(doc.Sections[0].Pairs[i].Value, expected[i].second);
  }
}

TEST(DocINI, SectionsWithoutPairsAreNotStored) {
  TDocINI doc = Parse("[a]\nk=v\n[b]\n");
  ASSERT_EQ(doc.Sections.size(), 1u);
  // [b] holds no pairs, so it is absent from the stored sections and from the text.
  EXPECT_EQ(doc.GetText(), "[a]\nk=v\n");
  // Empty text is rejected and leaves the document as it was.
  EXPECT_FALSE(doc.SetText(""));
  EXPECT_EQ(doc.Sections.size(), 1u);
  EXPECT_EQ(TDocINI().GetText(), "");
  // Any line-break kind of the text splits it.
  EXPECT_EQ(Parse("[a]\r\nk=v\r\n").ReadString("a", "k", "-"), "v");
  EXPECT_EQ(Parse("[a]\rk=v\r").ReadString("a", "k", "-"), "v");
}

TEST(DocINI, CommentsComeBackAtTheirPlaces) {
  const std::string text =
      "# head 1\n# head 2\n[a]\n# after header\nk=v\n# after k\nj=w\n[b]\n# b header\nx=1\n"
      "# tail\n";
  TDocINI doc = Parse(text);
  // With comments kept, the text comes back byte for byte, each comment below the header or pair
  // it followed.
  EXPECT_EQ(doc.GetText(), text);
  doc.KeepComments = false;
  EXPECT_EQ(doc.GetText(), "[a]\nk=v\nj=w\n[b]\nx=1\n");
}

TEST(DocINI, CommentsOfASectionWithoutPairsJoinTheNextSection) {
  TDocINI doc = Parse("[a]\n# in a\n[b]\n# in b\nk=v\n");
  // [a] is dropped for lack of pairs, and its comment moves under the next stored header, ahead of
  // b's own.
  EXPECT_EQ(doc.GetText(), "[b]\n# in a\n# in b\nk=v\n");
}

namespace {

// The comment lines of an INI text in their order; a lone "#" does not count.
TStrArray CommentLines(const std::string& AText) {
  TStrArray lines, comments;
  SplitLines(lines, AText);
  for (const std::string& line : lines)
    if (line.size() >= 2 && line[0] == '#') comments.push_back(line);
  return comments;
}

}  // namespace

TEST(DocINI, CommentsUnderTrailingSectionsWithoutPairsSurviveSaving) {
  const struct {
    const char* Text;
    const char* Saved;
  } cases[] = {
      {"# head\n[a]\n# under a\nk=v\n# after k\n[b]\n# in b 1\n#\n# in b 2\n",
       "# head\n[a]\n# under a\nk=v\n# after k\n# in b 1\n# in b 2\n"},
      {"[a]\nk=v\n[b]\n# in b\n[c]\n# in c\n", "[a]\nk=v\n# in b\n# in c\n"},
      {"# head\n[only]\n# in a file without pairs\n", "# head\n# in a file without pairs\n"},
  };
  TTempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    WriteBytes(dir / "in.ini", c.Text);
    // The constructor taking a path loads the file.
    TDocINI doc(dir / "in.ini");
    ASSERT_TRUE(doc.SaveToFile(dir / "out.ini"));
    const std::string saved = ReadBytes(dir / "out.ini");
    EXPECT_EQ(saved, c.Saved);
    // Comments of sections that were dropped are written after the last pair, and none of them is
    // lost.
    EXPECT_EQ(CommentLines(saved), CommentLines(c.Text));
    // Reading the saved file back must reproduce it unchanged, so a second save is stable.
    EXPECT_EQ(TDocINI(dir / "out.ini").GetText(), saved);
  }
}

TEST(DocINI, CommentGridStaysSmallForManySectionsAndLongSections) {
  std::string text;
  // This builds 3001 sections, the last holding 3000 pairs. A grid with a cell for every pair of
  // every section would need about 3001 × 3001, roughly 9 million cells; the limit of 20000 allows
  // far fewer.
  for (int s = 0; s < 3000; ++s) text += "[s" + std::to_string(s) + "]\nk=v\n# c\n";
  text += "[long]\n";
  for (int p = 0; p < 3000; ++p) text += "k" + std::to_string(p) + "=v\n";
  text += "# after the last pair\n";
  const TDocINI doc = Parse(text);
  size_t cells = 0;
  for (const TStrArray& line : doc.Comments.Lines) cells += line.size();
  EXPECT_LT(cells, 20000u);
  EXPECT_EQ(doc.GetText(), text);
}

TEST(DocINI, ParsingManySubSectionsKeepsTheGroups) {
  std::string text;
  // Names repeat every 10000 sections and all share prefix "p", so one group is expected.
  for (int s = 0; s < 20000; ++s) text += "[p|" + std::to_string(s % 10000) + "]\nk=v\n";
  const TDocINI doc = Parse(text);
  ASSERT_EQ(doc.Sections.size(), 20000u);
  ASSERT_EQ(doc.SubSectionGroups.size(), 1u);
  const TIntArray& indices = doc.SubSectionGroups[0].SectionIndices;
  ASSERT_EQ(indices.size(), 10000u);  // twins list the first section of their name once
  // Entry 9999 is the first section named "p|9999", not its twin at 19999.
  EXPECT_EQ(indices[9999], 9999);

  TDocINI merged = Parse("[p|1]\nk=1\n[q]\nx=1\n");
  // "p|1" already exists at 0, so its pairs are replaced. "p|2" is new and is appended at 2, after
  // [q].
  merged.SetText("[p|1]\nk=2\n[p|2]\nk=3\n");
  ASSERT_EQ(merged.Sections.size(), 3u);
  EXPECT_EQ(merged.ReadString("p|1", "k", ""), "2");
  EXPECT_EQ(merged.SubSectionGroups[0].SectionIndices, (TIntArray{0, 2}));
}

TEST(DocINI, EscapedValues) {
  const struct {
    std::string Value;
    std::string Stored;
  } cases[] = {
      {"a\r\nb", "a\\r\\nb"},
      {"path\\n", "path\\\\n"},
      {"c:\\r\\n\r", "c:\\\\r\\\\n\\r"},
      {"plain \\ back", "plain \\ back"},
      {"", ""},
  };
  for (const auto& c : cases) {
    TDocINI doc;
    doc.WriteString("s", "k", c.Value);
    EXPECT_EQ(doc.Sections[0].Pairs[0].Value, c.Stored);
    EXPECT_EQ(doc.ReadString("s", "k", "-"), c.Value);
    // Writing the text out and parsing it again must return the original value.
    EXPECT_EQ(Parse(doc.GetText()).ReadString("s", "k", "-"), c.Value);
  }
}

TEST(DocINI, TypedValues) {
  TDocINI doc;
  doc.WriteBool("s", "b", true);
  doc.WriteBool("s", "f", false);
  doc.WriteString("s", "yes", "yes");
  doc.WriteInteger("s", "i", -12);
  doc.WriteString("s", "hex", "0x10");
  doc.WriteString("s", "dollar", "$10");
  doc.WriteString("s", "bad", "12a");
  doc.WriteString("s", "empty", "");
  EXPECT_TRUE(doc.ReadBool("s", "b", false));
  EXPECT_FALSE(doc.ReadBool("s", "f", true));
  EXPECT_TRUE(doc.ReadBool("s", "yes", true));
  EXPECT_FALSE(doc.ReadBool("s", "yes", false));
  bool b = true;
  EXPECT_TRUE(doc.TryReadBool("s", "yes", b));
  EXPECT_FALSE(b);
  EXPECT_FALSE(doc.TryReadBool("s", "missing", b));
  int32_t i = 5;
  EXPECT_TRUE(doc.TryReadInteger("s", "i", i));
  EXPECT_EQ(i, -12);
  // Hex, "$" forms, trailing letters, empty text and a missing key all fail. Each failure sets the
  // output to 0 instead of keeping the caller's 5.
  for (const char* key : {"hex", "dollar", "bad", "empty", "missing"}) {
    i = 5;
    EXPECT_FALSE(doc.TryReadInteger("s", key, i)) << key;
    EXPECT_EQ(i, 0);
  }
  std::string s = "x";
  // A missing section fails too and clears the string output.
  EXPECT_FALSE(doc.TryReadString("t", "k", s));
  EXPECT_EQ(s, "");
  EXPECT_EQ(doc.ReadString("t", "k", "def"), "def");
  doc.WriteInteger("s", "i", 7);  // overwrites in place
  // Overwriting keeps the pair at index 3, where "i" was first written as the fourth pair.
  EXPECT_EQ(doc.IndexOfKey("s", "i"), 3);
  EXPECT_EQ(doc.ReadString("s", "i", ""), "7");
}

TEST(DocINI, TwinSections) {
  const TDocINI doc = Parse("[a]\nk=first\nb=1\n[a]\nk=second\nb=0\nonly=2\n");
  ASSERT_EQ(doc.Sections.size(), 2u);
  EXPECT_EQ(doc.ReadString("a", "k", ""), "first");
  EXPECT_FALSE(doc.ReadBool("a", "b", true));  // the later twin decides
  EXPECT_EQ(doc.ReadString("a", "only", ""), "2");
  // The index is a position inside the twin that holds the key: "only" is the third pair of the
  // second [a].
  EXPECT_EQ(doc.IndexOfKey("a", "only"), 2);
  // Grid cells are found like ReadString finds them: the first twin holding each cell.
  EXPECT_EQ(Parse("[a]\nK|0|0=x\n[a]\nK|0|0=y\nK|0|1=z\n").ReadStrArray2D("a", "K"),
            (TStrArray2D{{"x", "z"}}));

  // Into a document that already holds the section, a header replaces its pairs.
  TDocINI merged = Parse("[a]\nk=1\n[b]\nx=1\n");
  // [a] already exists, so its pairs are replaced and [b] is left alone, keeping two sections.
  merged.SetText("[a]\nk=2\nj=3\n");
  ASSERT_EQ(merged.Sections.size(), 2u);
  EXPECT_EQ(merged.ReadString("a", "k", ""), "2");
  EXPECT_EQ(merged.ReadString("b", "x", ""), "1");
}

TEST(DocINI, StrArray2DAndListKeys) {
  TDocINI doc;
  doc.WriteStrArray2D("s", "K", {{"a", "b"}, {"c"}});
  // Each cell is stored under the key "name|row|column".
  EXPECT_EQ(doc.GetText(), "[s]\nK|0|0=a\nK|0|1=b\nK|1|0=c\n");
  EXPECT_EQ(doc.ReadStrArray2D("s", "K"), (TStrArray2D{{"a", "b"}, {"c"}}));
  doc.WriteStrArray2D("s", "K", {{"x", ""}, {}, {"z"}});  // an empty line ends the grid
  // The row after the empty one was written but is not read back.
  EXPECT_EQ(doc.ReadStrArray2D("s", "K"), (TStrArray2D{{"x", ""}}));
  TStrArray2D grid;
  EXPECT_FALSE(doc.TryReadStrArray2D("s", "none", grid));

  // Deleting from a list renumbers it and leaves the cells of a grid alone.
  doc.WriteStrArray2D("s", "G", {{"g"}});
  doc.WriteString("s", "L|0", "l0");
  doc.WriteString("s", "L|1", "l1");
  doc.WriteString("s", "L|2", "l2");
  EXPECT_TRUE(doc.DeleteKey("s", "L|0"));
  // After the delete, later list entries move down by one.
  EXPECT_EQ(doc.ReadString("s", "L|0", ""), "l1");
  EXPECT_EQ(doc.ReadString("s", "L|1", ""), "l2");
  EXPECT_EQ(doc.ReadString("s", "L|2", "gone"), "gone");
  // "G|0|0" and the K cells carry two numbers, so the renumbering of list "L" passes over them.
  EXPECT_EQ(doc.ReadStrArray2D("s", "G"), (TStrArray2D{{"g"}}));
  EXPECT_EQ(doc.ReadStrArray2D("s", "K"), (TStrArray2D{{"x", ""}}));
  EXPECT_FALSE(doc.DeleteKey("s", "missing"));
  EXPECT_FALSE(doc.DeleteKey("t", "L|0"));
  EXPECT_FALSE(doc.DeleteKeysWithPrefix("t", "L|"));
  EXPECT_TRUE(doc.DeleteKeysWithPrefix("s", "L|"));
  EXPECT_EQ(doc.IndexOfKey("s", "L|0"), -1);
}

// Deleting by prefix in one pass must leave what deleting the matching keys one by
// one with DeleteKey leaves, renumbered lists and repeated keys included.
TEST(DocINI, DeleteKeysWithPrefixAgreesWithDeletingKeyByKey) {
  const char* const kKeys[] = {"K|0", "K|1",  "K|0|0", "K|1|2", "L|0", "L|3", "L|1|0",
                               "K",   "Kx|2", "KL|0",  "x",     "K|",  "L|0"};
  const char* const kPrefixes[] = {"K|", "L|", "K", "", "K|1|", "Kx|", "L"};
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    TDocINI doc;
    doc.AddSection("s", false);
    const int count = static_cast<int>(rng() % 12);
    for (int i = 0; i < count; ++i)
      doc.Sections[0].Pairs.push_back({kKeys[rng() % std::size(kKeys)], std::to_string(i)});
    const std::string prefix = kPrefixes[rng() % std::size(kPrefixes)];
    TDocINI expected = doc;
    auto& pairs = expected.Sections[0].Pairs;
    // The walk runs backwards because DeleteKey removes and renumbers pairs, changing the
    // positions that follow.
    for (int32_t p = static_cast<int32_t>(pairs.size()) - 1; p >= 0; --p) {
      // One DeleteKey can remove or shift more than one pair, so p may lie past the shortened
      // array.
      if (p >= static_cast<int32_t>(pairs.size())) continue;
      // The key is copied because DeleteKey changes the array that a reference would point into.
      const std::string key = pairs[p].Key;
      // compare(0, n, prefix) is 0 when the key starts with the prefix; an empty prefix matches
      // every key.
      if (key.compare(0, prefix.size(), prefix) == 0) expected.DeleteKey("s", key);
    }
    const std::string before = doc.GetText();
    EXPECT_TRUE(doc.DeleteKeysWithPrefix("s", prefix));
    EXPECT_EQ(doc.GetText(), expected.GetText()) << "prefix " << prefix << " of\n" << before;
  }
}

TEST(DocINI, SectionsAndSubSections) {
  TDocINI doc;
  // With false an existing name is reused, so "p|one" is stored once. With true each call appends,
  // giving [q] at indices 2 and 3.
  doc.AddSection("p|one", false);
  doc.AddSection("p|two", false);
  doc.AddSection("p|one", false);
  doc.AddSection("q", true);
  doc.AddSection("q", true);
  EXPECT_EQ(doc.Sections.size(), 4u);
  ASSERT_EQ(doc.IndexOfSubSectionGroup("p"), 0);
  EXPECT_EQ(doc.SubSectionGroups[0].SectionIndices, (TIntArray{0, 1}));
  // "q" has no "|", so it belongs to no group.
  EXPECT_EQ(doc.IndexOfSubSectionGroup("q"), -1);
  EXPECT_TRUE(doc.SectionExists("q"));
  EXPECT_EQ(doc.IndexOfSection("q"), 2);

  TKeyValueArrayObj kv;
  kv.Add("k", "raw\\n");
  EXPECT_EQ(doc.WriteKeyValues("q", kv, false), 2);
  EXPECT_EQ(doc.WriteKeyValues("q", kv, true), 4);
  EXPECT_EQ(doc.ReadString("q", "k", ""), "raw\n");  // taken as already escaped
}

TEST(DocINI, FilesAndFailedSave) {
  TTempFolder dir;
  // The missing parent folders are created by the save.
  const std::string f = dir / "sub/folder/settings.ini";
  TDocINI doc;
  doc.WriteString("main", "key", "value");
  ASSERT_TRUE(doc.SaveToFile(f));
  EXPECT_EQ(ReadBytes(f), "[main]\nkey=value\n");

  TDocINI loaded(f);
  EXPECT_EQ(loaded.ReadString("main", "key", ""), "value");
  // The UTF-8 mark before the first header is skipped, and the value keeps its two UTF-8 bytes.
  WriteBytes(dir / "bom.ini", "\xEF\xBB\xBF[s]\nk=\xC3\xA9\n");
  EXPECT_TRUE(loaded.LoadFromFile(dir / "bom.ini"));
  EXPECT_EQ(loaded.ReadString("s", "k", ""), "\xC3\xA9");
  EXPECT_FALSE(loaded.LoadFromFile(dir / "missing.ini"));
  WriteBytes(dir / "empty.ini", "");
  // An empty file fails to load, like a missing one.
  EXPECT_FALSE(loaded.LoadFromFile(dir / "empty.ini"));

  // A write that fails (here by a file-size limit, as a full disk would)
  // keeps the old file and its mode, and reports failure.
  ASSERT_EQ(::chmod(f.c_str(), 0600), 0);
  doc.WriteString("main", "big", std::string(5000, 'x'));
  // The new text is over 5000 bytes against a 100-byte limit, so the write cannot complete.
  const bool saved = WithFileSizeLimit(100, [&] { return doc.SaveToFile(f); });
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(f), "[main]\nkey=value\n");
  EXPECT_EQ(FileMode(f), 0600u);

  // A folder that cannot be created.
  WriteBytes(dir / "plainfile", "x");
  // "plainfile" is a file, so no folder can be created beneath it.
  EXPECT_FALSE(doc.SaveToFile(dir / "plainfile/inner/settings.ini"));
}

// ==== Round trips and Python's configparser as judge ====

TEST(DocINI, GeneratedDocumentsParseBackIdentically) {
  // The fixed seed makes the 200 generated documents the same on every run.
  std::mt19937 rng(1212);
  for (int round = 0; round < 200; ++round) {
    TDocINI doc;
    FillRandomINI(doc, rng);
    TDocINI back;
    back.SetText(doc.GetText());
    ExpectSameINI(back, doc);
  }
}

namespace {

// The script reads each path as UTF-8, with "=" as the only delimiter, "#" as the only comment
// prefix and no interpolation. strict=False allows repeats, and optionxform = str keeps key case.
// It writes sections and raw items as hex lines to the path plus ".py".
constexpr const char* kConfigParserJudge = R"PY(
import configparser, sys
for path in sys.argv[1:]:
    cp = configparser.ConfigParser(interpolation=None, strict=False, delimiters=('=',),
                                   comment_prefixes=('#',))
    cp.optionxform = str
    with open(path, encoding='utf-8') as f:
        cp.read_file(f)
    out = []
    for section in cp.sections():
        out.append('S ' + section.encode('utf-8').hex())
        for key, value in cp.items(section, raw=True):
            out.append('K ' + key.encode('utf-8').hex() + ' ' + value.encode('utf-8').hex())
    with open(path + '.py', 'w') as f:
        f.write('\n'.join(out) + '\n')
)PY";

// Sections and pairs as the judge prints them: lines "S name" and "K key value" in hex.
std::string JudgeLines(const TDocINI& ADoc) {
  // Lines match the judge's output exactly, final newline included, and hex keeps blanks and
  // control bytes visible.
  std::string out;
  for (const TDocINISection& sec : ADoc.Sections) {
    out += "S " + python_judge::ToHex(sec.Name) + "\n";
    for (const TDocINIPair& pair : sec.Pairs)
      out += "K " + python_judge::ToHex(pair.Key) + " " + python_judge::ToHex(pair.Value) + "\n";
  }
  return out;
}

// Runs the judge over the files; each file's reading lands beside it as file + ".py".
void RunConfigParser(const TTempFolder& ADir, const std::string& AArgs) {
  WriteBytes(ADir / "judge.py", kConfigParserJudge);
  const std::string command =
      "/usr/bin/python3 " + (ADir / "judge.py") + AArgs + " > " + (ADir / "out") + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(ADir / "out");
}

}  // namespace

TEST(DocINI, ConfigParserReadsTheSameSectionsAndValues) {
  // Plain files: unique sections and keys, no blanks around keys and values,
  // no ";" lines, no section named DEFAULT.
  const std::string keyChars = kLetters + ":[]!$%&/()?*+~'`{}<>,#@^-";
  TTempFolder dir;
  std::mt19937 rng(99);
  std::string args;
  std::vector<std::pair<std::string, std::string>> expected;  // file, our reading
  for (int file = 0; file < 30; ++file) {
    std::string text;
    int serial = 0;
    const int sections = 1 + static_cast<int>(rng() % 5);
    for (int s = 0; s < sections; ++s) {
      std::string name = "S" + std::to_string(s) + RandomPiece(rng, kInner, 0, 6);
      // A "]" inside the name would end the header early.
      for (char& c : name) c = c == ']' ? ')' : c;
      text += "[" + name + "]\n";
      const int count = 1 + static_cast<int>(rng() % 6);
      for (int p = 0; p < count; ++p) {
        std::string value = RandomValue(rng);
        while (!value.empty() && static_cast<unsigned char>(value.back()) <= 0x20) value.pop_back();
        while (!value.empty() && static_cast<unsigned char>(value.front()) <= 0x20)
          value.erase(0, 1);
        // The serial number keeps keys unique within a file, so configparser's merging of repeats
        // never applies.
        const std::string key = "k" + std::to_string(serial++) + RandomPiece(rng, keyChars, 0, 6);
        // Escaping keeps line breaks in a value on one line.
        text += key + "=" + EscapeINIValue(value) + "\n";
      }
    }
    const std::string path = dir / ("f" + std::to_string(file) + ".ini");
    WriteBytes(path, text);
    TDocINI doc;
    ASSERT_TRUE(doc.LoadFromFile(path));
    expected.emplace_back(path, JudgeLines(doc));
    args += " " + path;
  }
  RunConfigParser(dir, args);
  for (const auto& [path, ours] : expected) {
    EXPECT_EQ(ReadBytes(path + ".py"), ours) << ReadBytes(path);
  }
}

// A hand edit can leave a CR that is not a line end of the text's kind. Every line end
// splits, so no save turns the text into one whose lines run together.
TEST(DocINI, MixedLineEndsKeepEverySectionOverSaveAndLoad) {
  const struct {
    const char* name;
    std::string text, clean;  // clean: the same document with LF ends only
  } cases[] = {
      {"CR at the end of the last value", "[output]\ngroup=x\r", "[output]\ngroup=x\n"},
      {"CR inside a value",
       "[a]\nk=v\n[output]\ngroup=x\ry\nname=n\n[b]\nm=1\n",
       "[a]\nk=v\n[output]\ngroup=x\nname=n\n[b]\nm=1\n"},
      {"one CRLF among LF ends", "[a]\nk=v\r\n[b]\nm=1\n", "[a]\nk=v\n[b]\nm=1\n"},
      {"CR among CRLF ends", "[a]\r\nk=v\r\n[output]\r\ngroup=x\rname=n\r\n",
       "[a]\nk=v\n[output]\ngroup=x\nname=n\n"},
  };
  TTempFolder dir;
  std::string args;
  std::vector<std::pair<std::string, std::string>> expected;  // saved file, its sections
  for (size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(cases[c].name);
    // The expected reading comes from the same document written with LF ends only.
    const std::string want = JudgeLines(Parse(cases[c].clean));
    std::string path = dir / ("case" + std::to_string(c) + ".ini");
    WriteBytes(path, cases[c].text);
    // Each round loads the previous save, so drift caused by saving shows in a later round. Every
    // saved file also goes to the judge.
    for (int round = 1; round <= 3; ++round) {
      TDocINI doc;
      ASSERT_TRUE(doc.LoadFromFile(path));
      EXPECT_EQ(JudgeLines(doc), want) << "round " << round;
      path = dir / ("case" + std::to_string(c) + "_" + std::to_string(round) + ".ini");
      ASSERT_TRUE(doc.SaveToFile(path));
      expected.emplace_back(path, want);
      args += " " + path;
    }
  }
  RunConfigParser(dir, args);
  for (const auto& [path, want] : expected) {
    EXPECT_EQ(ReadBytes(path + ".py"), want) << path;
  }
}
