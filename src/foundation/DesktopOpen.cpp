#include "foundation/DesktopOpen.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <filesystem>

#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"

namespace {

TDefaultProgramRunner& Runner() {
  // Built on first use and shared by every call in the process.
  static TDefaultProgramRunner runner;
  return runner;
}

}  // namespace

std::string FileURLOfPath(const std::string& APath) {
  // A relative path's first part would be read as the address's host.
  if (APath.empty() || APath[0] != '/') {
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(APath, ec).string();
    // An absolute path starts with "/", so the recursive call takes the encoding branch below and
    // recurses no further.
    return ec || absolute.empty() || absolute[0] != '/' ? std::string("file://")
                                                        : FileURLOfPath(absolute);
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  url.reserve(url.size() + APath.size() * 3);
  for (const char ch : APath) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += ch;
    } else {
      url += '%';
      // A blank, byte 0x20, becomes "%20".
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

bool PathOfFileURL(std::string_view AURL, std::string& APath) {
  // The scheme is compared without case, so "FILE:" is accepted as well.
  if (AURL.size() < 5 || ASCIILowerCase(AURL.substr(0, 5)) != "file:") return false;
  std::string_view rest = AURL.substr(5);
  // Cuts at whichever of "?" and "#" comes first. When neither is present both finds give npos,
  // which keeps the whole rest.
  rest = rest.substr(0, std::min(rest.find('?'), rest.find('#')));
  if (rest.substr(0, 2) == "//") {
    const size_t slash = std::min(rest.find('/', 2), rest.size());
    const std::string host = ASCIILowerCase(rest.substr(2, slash - 2));
    if (!host.empty() && host != "localhost") return false;
    rest = rest.substr(slash);
  }
  // "file:/tmp", with no authority, passes; "file:tmp" does not.
  if (rest.empty() || rest[0] != '/') return false;
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    // A "%" needs two characters after it, so "%4" at the end or "%zz" stays as literal text.
    const int32_t high = rest[i] == '%' && i + 2 < rest.size() ? HexDigitValue(rest[i + 1]) : -1;
    const int32_t low = high >= 0 ? HexDigitValue(rest[i + 2]) : -1;
    if (low < 0) {
      path += rest[i];
      continue;
    }
    // Any byte can come out of the decoding, "/" and the zero byte included.
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  APath = std::move(path);
  return true;
}

TDefaultProgramRunner SetDefaultProgramRunner(TDefaultProgramRunner ARunner) {
  // The old runner is moved out before the new one goes in, so the caller gets it back and can
  // restore it later.
  TDefaultProgramRunner previous = std::move(Runner());
  Runner() = std::move(ARunner);
  return previous;
}

bool OpenFileWithDefaultProgram(const std::string& AFileName) {
  // An installed runner also skips the existence check below.
  if (Runner()) return Runner()(AFileName);
  std::error_code ec;
  // An error while checking counts as a missing file.
  if (AFileName.empty() || !std::filesystem::exists(std::filesystem::path(AFileName), ec))
    return false;
  // An argument is text: a path that is not UTF-8 would reach the opener with U+FFFD in
  // place of its bytes, so it goes as a file address of those bytes.
  std::string argument = AFileName;
  for (size_t i = 0; i < AFileName.size();) {
    char32_t code = 0;
    const size_t length = DecodeUTF8Char(AFileName, i, code);
    // One invalid sequence anywhere switches the whole argument to the file address.
    if (length == 0) {
      argument = FileURLOfPath(AFileName);
      break;
    }
    i += length;
  }
  struct TOpener {
    const char* Program;
    const char* FirstArgument;  // nullptr: the path alone
  };
  static const TOpener kOpeners[] = {
      {"xdg-open", nullptr}, {"kfmclient", "exec"}, {"gnome-open", nullptr}};
  for (const TOpener& opener : kOpeners) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(opener.Program));
    if (program.isEmpty()) continue;
    QStringList arguments;
    if (opener.FirstArgument) arguments << QString::fromLatin1(opener.FirstArgument);
    arguments << ToQString(argument);
    // The first opener found decides the result; a failed start does not fall through to the next
    // opener.
    return QProcess::startDetached(program, arguments);
  }
  return false;
}
