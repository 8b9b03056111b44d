#include "foundation/DesktopOpen.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>

#include "foundation/QStringConv.h"

namespace {

TDefaultProgramRunner& Runner() {
  static TDefaultProgramRunner runner;
  return runner;
}

}  // namespace

TDefaultProgramRunner SetDefaultProgramRunner(TDefaultProgramRunner ARunner) {
  TDefaultProgramRunner previous = std::move(Runner());
  Runner() = std::move(ARunner);
  return previous;
}

bool OpenFileWithDefaultProgram(const std::string& AFileName) {
  if (Runner()) return Runner()(AFileName);
  std::error_code ec;
  if (AFileName.empty() || !std::filesystem::exists(std::filesystem::path(AFileName), ec))
    return false;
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
    arguments << ToQString(AFileName);
    return QProcess::startDetached(program, arguments);
  }
  return false;
}
