/*
 * The installed runner lives in one function-local static; OpenURL consults it before
 * QDesktopServices, and SetURLRunner swaps it.
 */
#include "foundation/widgets/DesktopSeam.h"

#include <QDesktopServices>
#include <QUrl>

#include "foundation/QStringConv.h"

namespace {

TURLRunner& Runner() {
  static TURLRunner runner;
  return runner;
}

}  // namespace

bool OpenURL(const std::string& AURL) {
  if (Runner()) return Runner()(AURL);
  return QDesktopServices::openUrl(QUrl(ToQString(AURL)));
}

TURLRunner SetURLRunner(TURLRunner ARunner) {
  // Moved out before the new runner is assigned.
  TURLRunner previous = std::move(Runner());
  Runner() = std::move(ARunner);
  return previous;
}
