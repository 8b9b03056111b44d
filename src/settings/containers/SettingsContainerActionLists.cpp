/*
 * Implements the action-list helpers. Text is rewritten line by line so that a trailing backslash
 * cannot join two lines. The panel height is converted between shown and stored pixels with the
 * factor from ScaleFactorForDpi. A list name is checked part by part against absolute and dot
 * parts.
 */
#include "settings/containers/SettingsContainerActionLists.h"

#include <cmath>

#include "foundation/KelmBasic.h"
#include "settings/containers/SettingsContainerValues.h"

namespace {

std::string ProtectLine(const std::string& ALine) {
  if (ALine.empty() || ALine.back() != '\\') return ALine;
  // The last part starts just after the last space, or at 0 when there is none.
  const size_t start = ALine.rfind(' ') == std::string::npos ? 0 : ALine.rfind(' ') + 1;
  // A part that opens a quote only lacks its closing one.
  if (ALine[start] == '"') return ALine + "\"";
  // Inner quotes are doubled before wrapping: `a b"c\` becomes `a "b""c\"`.
  return ALine.substr(0, start) + "\"" + ReplaceAll(ALine.substr(start), "\"", "\"\"") + "\"";
}

}  // namespace

std::string ProtectActionListLineEnds(const std::string& AText) {
  std::string out;
  size_t begin = 0;
  // Using `<=` makes an empty text, or one ending in a newline, still pass a final empty line
  // through ProtectLine; the loop ends only at the break below.
  while (begin <= AText.size()) {
    const size_t end = AText.find('\n', begin);
    const size_t stop = end == std::string::npos ? AText.size() : end;
    size_t lineEnd = stop;
    // A CR before the LF stays out of the protected line and is appended back after it, so `x\` CR
    // LF becomes `"x\"` CR LF.
    if (lineEnd > begin && AText[lineEnd - 1] == '\r') --lineEnd;
    out += ProtectLine(AText.substr(begin, lineEnd - begin));
    out += AText.substr(lineEnd, stop - lineEnd);
    if (end == std::string::npos) break;
    out += '\n';
    begin = end + 1;
  }
  return out;
}

int32_t StoredActionListHeight(int32_t AShownHeight, int32_t ADpi) {
  return static_cast<int32_t>(std::nearbyint(AShownHeight / ScaleFactorForDpi(true, ADpi)));
}

int32_t ShownActionListHeight(int32_t AStoredHeight, int32_t ADpi) {
  return static_cast<int32_t>(std::nearbyint(AStoredHeight * ScaleFactorForDpi(true, ADpi)));
}

bool IsSafeActionListName(const std::string& AName) {
  if (AName.empty() || AName.front() == '/' || AName.front() == '\\') return false;
  std::string part;
  // The appended "/" flushes the last part through the check, so "a/.." fails. Empty parts, as in
  // "a//b", pass.
  for (char c : AName + "/") {
    if (c != '/' && c != '\\') {
      part += c;
      continue;
    }
    if (part == ".." || part == ".") return false;
    part.clear();
  }
  return true;
}
