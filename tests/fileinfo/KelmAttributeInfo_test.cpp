#include "fileinfo/KelmAttributeInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/TempFolder.h"

TEST(AttributeInfo, UrlFileTargetsReadTheExactSectionAndKey) {
  TTempFolder folder;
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
  EXPECT_EQ(ReadUrlFileTarget(folder / "missing.url"), "");
  EXPECT_EQ(ReadUrlFileTarget(folder.Path()), "");
  EXPECT_EQ(ReadLnkFileTarget(folder / "link.url"), "");

  // A file over 1 MiB is not read at all; one just at the limit is.
  std::string big = "[InternetShortcut]\nURL=https://example.org\n";
  big += "[Pad]\nx=" + std::string(kUrlFileMaxSize - big.size() - 9, 'p') + "\n";
  ASSERT_EQ(big.size(), kUrlFileMaxSize);
  WriteBytes(folder / "big.url", big);
  EXPECT_EQ(ReadUrlFileTarget(folder / "big.url"), "https://example.org");
  WriteBytes(folder / "big.url", big + "\n");
  EXPECT_EQ(ReadUrlFileTarget(folder / "big.url"), "");

  // A named pipe is refused instead of blocking the reader.
  ASSERT_EQ(::mkfifo((folder / "pipe.url").c_str(), 0600), 0);
  EXPECT_EQ(ReadUrlFileTarget(folder / "pipe.url"), "");
}
