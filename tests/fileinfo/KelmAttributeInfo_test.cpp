/*
 * Checks the file attribute reader three ways. The .url target parser is tried on hand-made texts
 * and on its size limit. TAttributeInfo is checked for its dates, link and kept state across
 * repeated ReadFromFile calls on links, missing paths and pipes. Both are compared with python3's
 * os.stat, time.localtime and configparser run over the same files, where paths go to the script
 * on stdin and one line per path comes back in the same order.
 */
#include "fileinfo/KelmAttributeInfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "foundation/KelmBasic.h"

TEST(AttributeInfo, UrlFileTargetsReadTheExactSectionAndKey) {
  TTempFolder folder;
  // Each pair is a file text and its expected target: only the section [InternetShortcut] with the
  // key URL, both in exactly that case, is matched; a leading UTF-8 byte order mark and CRLF line
  // ends are accepted, a URL in an earlier section is passed over, and empty or binary text gives
  // no target.
  const std::pair<std::string, std::string> cases[] = {
      {"[InternetShortcut]\r\nURL=https://example.org/a?b=1\r\n", "https://example.org/a?b=1"},
      {"\xEF\xBB\xBF[Other]\nURL=x\n[InternetShortcut]\nIconIndex=0\nURL=file:///x\n",
       "file:///x"},
      {"[internetshortcut]\nURL=https://example.org\n", ""},
      {"[InternetShortcut]\nurl=https://example.org\n", ""},
      {"", ""},
      {std::string("\0\1\2\3", 4), ""},
  };
  for (const auto& [text, target] : cases) {
    WriteBytes(folder / "link.url", text);
    EXPECT_EQ(ReadUrlFileTarget(folder / "link.url"), target) << text;
  }
  // A missing file, a folder, and a .url file given to the .lnk reader each give an empty target.
  EXPECT_EQ(ReadUrlFileTarget(folder / "missing.url"), "");
  EXPECT_EQ(ReadUrlFileTarget(folder.Path()), "");
  EXPECT_EQ(ReadLnkFileTarget(folder / "link.url"), "");

  // A file over 1 MiB is not read at all; one just at the limit is.
  std::string big = "[InternetShortcut]\nURL=https://example.org\n";
  // The first part is 43 bytes and "[Pad]\nx=" plus the closing line feed are 9, so the padding
  // makes the whole text exactly kUrlFileMaxSize bytes.
  big += "[Pad]\nx=" + std::string(kUrlFileMaxSize - big.size() - 9, 'p') + "\n";
  ASSERT_EQ(big.size(), kUrlFileMaxSize);
  WriteBytes(folder / "big.url", big);
  EXPECT_EQ(ReadUrlFileTarget(folder / "big.url"), "https://example.org");
  // One byte more puts the file over the limit, and the target is then empty although the section
  // is unchanged.
  WriteBytes(folder / "big.url", big + "\n");
  EXPECT_EQ(ReadUrlFileTarget(folder / "big.url"), "");

  // A named pipe is refused instead of blocking the reader.
  ASSERT_EQ(::mkfifo((folder / "pipe.url").c_str(), 0600), 0);
  EXPECT_EQ(ReadUrlFileTarget(folder / "pipe.url"), "");
}

namespace {

// The local time of a date-time as python3's time.strftime writes it.
std::string Stamp(double ADateTime) {
  return DateTimeToCompactStr(ADateTime);
}

}  // namespace

TEST(AttributeInfo, FolderLinkMissingAndReuse) {
  TTempFolder folder;
  WriteBytes(folder / "a.txt", "text");
  ASSERT_EQ(::symlink((folder / "a.txt").c_str(), (folder / "link").c_str()), 0);
  ASSERT_EQ(::symlink((folder / "gone").c_str(), (folder / "dangling").c_str()), 0);
  // Distinct times, so that a link reporting its own times would show.
  const timespec fileTimes[2] = {{1600000000, 0}, {1500000000, 0}};
  // The target gets access 1600000000 and modification 1500000000, and the link itself gets older
  // times without following, so matching dates after the read show that ReadFromFile follows the
  // link.
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "a.txt").c_str(), fileTimes, 0), 0);
  const timespec linkTimes[2] = {{1300000000, 0}, {1200000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "link").c_str(), linkTimes, AT_SYMLINK_NOFOLLOW), 0);

  // Constructing from a path reads it at once: a folder gives a nonzero modification date, no link
  // and Tag 0.
  TAttributeInfo info(folder.Path());
  EXPECT_EQ(info.FileName(), folder.Path());
  EXPECT_NE(info.DateModifiedUnix(), 0);
  EXPECT_EQ(info.Link(), "");
  EXPECT_EQ(info.Tag, 0);

  ASSERT_TRUE(info.ReadFromFile(folder / "link"));
  EXPECT_EQ(Stamp(info.DateModifiedUnix()), Stamp(UnixTimeToDateTime(1500000000)));
  EXPECT_EQ(Stamp(info.DateAccessedUnix()), Stamp(UnixTimeToDateTime(1600000000)));

  // A missing file after an existing one keeps nothing of it.
  WriteBytes(folder / "x.url", "[InternetShortcut]\nURL=https://example.org\n");
  // Tag belongs to the caller, and the loop below checks that every ReadFromFile leaves it alone,
  // failing ones too.
  info.Tag = 7;
  ASSERT_TRUE(info.ReadFromFile(folder / "x.url"));
  EXPECT_EQ(info.Link(), "https://example.org");
  // A missing .url, a dangling link and an empty path all fail, yet FileName still takes the given
  // path while the link, rating and all three dates drop to zero, so nothing of the earlier file
  // remains.
  for (const std::string& path : {folder / "missing.url", folder / "dangling", std::string()}) {
    EXPECT_FALSE(info.ReadFromFile(path)) << path;
    EXPECT_EQ(info.FileName(), path);
    EXPECT_EQ(info.Link(), "");
    EXPECT_EQ(info.Rating(), 0);
    EXPECT_EQ(info.DateAccessedUnix(), 0);
    EXPECT_EQ(info.DateAttrChangedUnix(), 0);
    EXPECT_EQ(info.DateModifiedUnix(), 0);
    EXPECT_EQ(info.Tag, 7);
  }

  // A named pipe named like a shortcut gives its dates without blocking.
  ASSERT_EQ(::mkfifo((folder / "pipe.url").c_str(), 0600), 0);
  EXPECT_TRUE(info.ReadFromFile(folder / "pipe.url"));
  EXPECT_EQ(info.Link(), "");
  EXPECT_NE(info.DateModifiedUnix(), 0);
}

// The dates equal python3's time.localtime of os.stat (after 2038 too), and
// the shortcut targets equal what configparser reads with the names kept.
TEST(AttributeInfo, AgreesWithPythonStatAndConfigparser) {
  TTempFolder folder;
  struct TCase {
    const char* Name;
    const char* Text;  // nullptr: a folder
  };
  // The extension check is made without case, as python's upper() does, while section and key
  // names keep their case because optionxform is str; the .lnk case shows a shortcut text under
  // another extension gives no link.
  const TCase cases[] = {
      {"plain.txt", "text"},
      {"folder", nullptr},
      {"exact.url", "[InternetShortcut]\r\nURL=https://example.org/a%20b?x=1&y=%41\r\n"},
      {"lower.url", "[internetshortcut]\nURL=https://example.org\n"},
      {"upper.URL", "[InternetShortcut]\nURL=file:///home/user/Schrift%20art.ttf\n"},
      {"mixed.Url", "[Other]\nURL=nothing\n[InternetShortcut]\nIconFile=x\nURL=http://ex.org/\xC3\xA4\n"},
      {"nokey.url", "[InternetShortcut]\nIconIndex=0\n"},
      {"keycase.url", "[InternetShortcut]\nurl=https://example.org\n"},
      {"shortcut.lnk", "[InternetShortcut]\nURL=https://example.org\n"},
  };
  // One path per line, in the order of cases, so output line i belongs to cases[i].
  std::string in;
  for (const TCase& c : cases) {
    if (c.Text) {
      WriteBytes(folder / c.Name, c.Text);
    } else {
      ASSERT_EQ(::mkdir((folder / c.Name).c_str(), 0700), 0);
    }
    in += folder / c.Name;
    in += "\n";
  }
  // Access 2041, modification 2040; python sets them, then prints the local times.
  const char* script = R"(import sys, os, time, configparser
def stamp(t):
    return time.strftime("%Y%m%d%H%M%S", time.localtime(int(t)))
for line in sys.stdin:
    p = line.rstrip("\n")
    os.utime(p, (2240000000, 2210000000))
    st = os.stat(p)
    link = ""
    if p.upper().endswith(".URL"):
        cp = configparser.ConfigParser(interpolation=None, strict=False)
        cp.optionxform = str
        cp.read(p, encoding="utf-8")
        if cp.has_option("InternetShortcut", "URL"):
            link = cp.get("InternetShortcut", "URL")
    print(stamp(st.st_atime), stamp(st.st_ctime), stamp(st.st_mtime), link.encode().hex())
)";
  const std::vector<std::string> lines =
      python_judge::Lines(python_judge::RunPython(script, in));
  // A count mismatch means the script skipped or failed a path, and the index pairing below would
  // then be wrong.
  ASSERT_EQ(lines.size(), std::size(cases));
  TAttributeInfo info;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The script has already set the times with os.utime, so this read sees the 2040 and 2041
    // dates.
    ASSERT_TRUE(info.ReadFromFile(folder / cases[i].Name)) << cases[i].Name;
    std::istringstream judged(lines[i]);
    std::string accessed, changed, modified, linkHex;
    judged >> accessed >> changed >> modified >> linkHex;
    EXPECT_EQ(Stamp(info.DateAccessedUnix()), accessed) << cases[i].Name;
    EXPECT_EQ(Stamp(info.DateAttrChangedUnix()), changed) << cases[i].Name;
    EXPECT_EQ(Stamp(info.DateModifiedUnix()), modified) << cases[i].Name;
    // The link is printed as hex so that an empty link and non-ASCII bytes survive the whitespace
    // split; FromHex turns it back.
    EXPECT_EQ(info.Link(), python_judge::FromHex(linkHex)) << cases[i].Name;
  }
  // After the loop info holds the last case, whose modification time 2210000000 lies past the
  // signed 32-bit range of Unix seconds and must still come back exactly.
  EXPECT_EQ(info.DateModifiedUnix(), UnixTimeToDateTime(2210000000));
}
