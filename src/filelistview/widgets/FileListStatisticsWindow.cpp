// The statistics window: the report in a plain text field of a window built in code,
// in a fixed-pitch font of the window font's height when one is installed.
#include <QDialog>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "components/LayoutHelpers.h"
#include "filelistview/FileListStatistics.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"

void TFileListViewListInfoCreator::ShowWindow() {
  std::string report;
  BuildReport(report);
  TStrArray lines;
  SplitLines(lines, report);

  // Centred over the window that holds the view. On the heap: a host may delete that
  // window, and the form with it.
  QWidget* view = dynamic_cast<QWidget*>(FileListView);
  QDialog& form = *new QDialog(view ? view->window() : nullptr,
                               Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  const QPointer<QDialog> formLeft(&form);
  form.setObjectName(QStringLiteral("ListPropertiesForm"));
  form.setWindowTitle(ToQString(FileListView ? FileListView->StrRes.StrListProperties : ""));
  form.setMinimumSize(200, 100);

  auto* memo = new QPlainTextEdit(&form);
  memo->setObjectName(QStringLiteral("ListPropertiesMemo"));
  // Editable, but edits go with the window.
  memo->setPlainText(ToQString(report));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* layout = new QVBoxLayout(&form);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(memo);

  const std::string monospace = GetMonospaceFontName(NoValueMarker);
  if (monospace != NoValueMarker && !lines.empty()) {
    QFont font = form.font();
    font.setFamily(ToQString(monospace));
    font.setPointSize(FontSizeForTextHeight(monospace, QFontMetrics(form.font()).height()));
    form.setFont(font);
    memo->setFont(font);
    const QFontMetrics metrics(font);
    form.resize(metrics.horizontalAdvance(ToQString(lines.front())) + 50,
                metrics.height() * static_cast<int>(lines.size()) + 50);
  }
  RunModal(form);
  delete formLeft.data();
}
