// The outside judges of a stored action list: python3 reads the bytes (UTF-8,
// no byte-order mark, LF endings, the last line too) and its csv module splits
// each line as SplitQuoted does; `file` reports no CRLF and no BOM.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "foundation/KelmBasic.h"

inline void ExpectActionListFileJudged(const std::string& AFile, size_t ALineCount) {
  const std::string bytes = ReadBytes(AFile);
  TStrArray lines;
  SplitLines(lines, bytes);
  lines.pop_back();  // after the last LF
  ASSERT_EQ(lines.size(), ALineCount);
  std::string expected;
  for (const std::string& line : lines) {
    TStrArray parts;
    SplitQuoted(parts, line, " ", "\"");
    for (size_t i = 0; i < parts.size(); ++i)
      expected += (i ? " " : "") + python_judge::ToHex(parts[i]);
    expected += "\n";
  }
  const std::string judged = python_judge::RunPython(
      "import csv, io, sys\n"
      "data = open('" + AFile + "', 'rb').read()\n"
      "assert not data.startswith(b'\\xef\\xbb\\xbf'), 'BOM'\n"
      "assert b'\\r' not in data, 'CR'\n"
      "assert data.endswith(b'\\n'), 'last line without LF'\n"
      "text = data.decode('utf-8')\n"
      "for row in csv.reader(io.StringIO(text, newline=''), delimiter=' ', quotechar='\"',\n"
      "                      doublequote=True, strict=True):\n"
      "    print(' '.join(p.encode('utf-8').hex() for p in row))\n",
      "");
  EXPECT_EQ(judged, expected);
  const std::string kind = CommandOutput("file -b '" + AFile + "'");
  EXPECT_EQ(kind.find("CRLF"), std::string::npos) << kind;
  EXPECT_EQ(kind.find("BOM"), std::string::npos) << kind;
  EXPECT_TRUE(kind.find("UTF-8") != std::string::npos || kind.find("ASCII") != std::string::npos)
      << kind;
}
