/*
 * Tests what the file list view does with its items: opening selected files as file addresses and
 * folders with the default program, opening containing folders, copying paths to the clipboard,
 * removing rows and showing the statistics window. The fixture's Add pushes items straight into
 * Items without touching the disk, and Select marks whole rows through the selection model. Scoped
 * runners catch every address or path the view hands to the desktop, so nothing is launched and
 * the test can compare what would have been opened.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QUrl>
#include <filesystem>
#include <string>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "filelistview/FileListStatistics.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/DesktopOpen.h"
#include "foundation/KelmFileExtensions.h"
#include "foundation/widgets/DesktopSeam.h"

namespace {

class FileListItemActions : public TempFolderTest {
 protected:
  // Runs EnsureApp while the fixture is constructed, so an application object exists before any
  // widget in the test body is made.
  bool appReady = (widget_test::EnsureApp(), true);

  void Add(TFileListView& AView, const std::string& APath, bool AFolder = false) {
    TFileListViewItem item;
    item.FileName = APath;
    // Searching from size-2 skips a trailing slash, so a folder keeps its last part: for "/r/g/"
    // the slash at index 2 is found and the name becomes "g/".
    item.Name = APath.substr(APath.rfind('/', APath.size() - 2) + 1);
    item.IsFolder = AFolder;
    // Folders get the type "DIR"; files get their extension without the dot, upper-cased, which
    // then picks the file type.
    item.TypeStr = AFolder ? "DIR" : UTF8UpperCase(ExtractFileExtNoDot(APath));
    item.FileType = AFolder ? FileTypeFolder : ExtensionToFileType(item.TypeStr);
    item.Size = 1000;
    AView.Items.push_back(std::move(item));
  }
  void Select(TFileListView& AView, std::initializer_list<int> ARows) {
    AView.clearSelection();
    for (int r : ARows)
      AView.selectionModel()->select(AView.model()->index(r, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
};

TEST_F(FileListItemActions, OpeningSkipsWhatIsGoneAndOpensEachFolderOnce) {
  TFileListView view;
  view.SetMultiSelect(true);
  Write("f/a #1 50%?.txt", "a");
  Write("f/b.txt", "b");
  std::filesystem::create_directories(P("g"));
  // Items are appended between BeginUpdate and EndUpdate, and the rows exist only once EndUpdate
  // has run.
  view.BeginUpdate();
  // A space, '#', '%' and '?' all need escaping in a URL, so the QUrl round trip below proves the
  // address was built correctly.
  Add(view, P("f/a #1 50%?.txt"));
  // Never written to disk, so opening must skip it.
  Add(view, P("f/gone.txt"));
  Add(view, P("g") + "/", true);
  Add(view, P("f/b.txt"));
  view.EndUpdate();
  // Selected in reverse order, yet the files are expected in row order.
  Select(view, {3, 2, 1, 0});

  TStrArray urls, opened;
  // Each runner records its argument and returns true as if the desktop had succeeded.
  TScopedURLRunner urlRunner([&](const std::string& AURL) {
    urls.push_back(AURL);
    return true;
  });
  TScopedDefaultProgramRunner folderRunner([&](const std::string& APath) {
    opened.push_back(APath);
    return true;
  });
  view.OpenSelectedFiles();
  // file:// addresses that give the paths back.
  TStrArray paths;
  for (const std::string& u : urls) {
    EXPECT_EQ(u.rfind("file:///", 0), 0u) << u;
    paths.push_back(QUrl(QString::fromStdString(u)).toLocalFile().toStdString());
  }
  EXPECT_EQ(paths, (TStrArray{P("f/a #1 50%?.txt"), P("f/b.txt")}));
  // The folder item goes to the default program runner, not to the URL runner.
  EXPECT_EQ(opened, (TStrArray{P("g") + "/"}));

  opened.clear();
  view.OpenContainingFolders();
  // Two files in f open it once; the folder item g opens its parent.
  EXPECT_EQ(opened, (TStrArray{P("f"), root_.string()}));
}

TEST_F(FileListItemActions, AFileWhoseNameIsNotUTF8OpensByItsOwnBytes) {
  TFileListView view;
  const std::string name = "caf\xE9.ttf";  // Latin-1, as an old archive left it
  Write(name, "x");
  Add(view, P(name));
  // No BeginUpdate here, so UpdateItemCount makes the single row exist before OpenItem(0).
  view.UpdateItemCount();
  TStrArray urls;
  TScopedURLRunner urlRunner([&](const std::string& AURL) {
    urls.push_back(AURL);
    return true;
  });
  view.OpenItem(0);
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0], FileURLOfPath(P(name)));
  // The lone byte is percent-escaped as %E9 rather than converted, so the address carries the
  // name's own bytes.
  EXPECT_TRUE(urls[0].starts_with("file:///") && urls[0].ends_with("/caf%E9.ttf")) << urls[0];
  // The desktop gets the same bytes back from the address.
  std::string path;
  // PathOfFileURL reports success and writes the decoded path to its out parameter.
  ASSERT_TRUE(PathOfFileURL(urls[0], path));
  EXPECT_EQ(path, P(name));
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(FileListItemActions, TheClipboardHoldsTheSelectedPathsJoinedByLineFeeds) {
  TFileListView view;
  view.SetMultiSelect(true);
  view.BeginUpdate();
  for (const char* p : {"/x/one.txt", "/x/two words.txt", "/y/three.png", "/y/four.png"})
    Add(view, p);
  view.EndUpdate();
  QClipboard* clipboard = QGuiApplication::clipboard();
  Select(view, {1});
  // A single selected row gives its path with no trailing line feed.
  view.CopyFilePathsToClipboard();
  EXPECT_EQ(clipboard->text().toStdString(), "/x/two words.txt");
  // Selected as 3, 0, 2, but the paths are joined in row order 0, 2, 3.
  Select(view, {3, 0, 2});
  view.CopyFilePathsToClipboard();
  EXPECT_EQ(clipboard->text().toStdString(), "/x/one.txt\n/y/three.png\n/y/four.png");
  // Under a filter the rows name their own items.
  view.Filters = {{flvColPath, "/y/.*", 3, false, 0}};
  view.SetFilterOn(true);
  Select(view, {1});
  view.CopyFilePathsToClipboard();
  EXPECT_EQ(clipboard->text().toStdString(), "/y/four.png");
  // With nothing selected the clipboard is set to empty text rather than left unchanged.
  Select(view, {});
  view.CopyFilePathsToClipboard();
  EXPECT_EQ(clipboard->text().toStdString(), "");
}

TEST_F(FileListItemActions, RemovingSelectedRowsRemovesRowsNeverResetsAndClearsTheSelection) {
  TFileListView view;
  view.SetMultiSelect(true);
  // Fatal mode stops the test on the first inconsistent model signal during the removals.
  QAbstractItemModelTester tester(view.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Counting resets checks that removal goes through row-removal signals; the test expects zero.
  QSignalSpy resets(view.model(), &QAbstractItemModel::modelReset);
  view.BeginUpdate();
  for (int i = 0; i < 6; ++i) Add(view, "/d/file" + std::to_string(i) + ".txt");
  view.EndUpdate();
  // Removing rows 1 and 4 leaves file0, file2, file3 and file5, so row 1 becomes file2.
  Select(view, {1, 4});
  view.RemoveSelected();
  EXPECT_EQ(view.model()->rowCount(), 4);
  EXPECT_EQ(view.model()->data(view.model()->index(1, 0)).toString(), "file2.txt");
  EXPECT_TRUE(view.selectionModel()->selectedRows().isEmpty());
  Select(view, {0});
  view.RemoveNotSelected();
  EXPECT_EQ(view.model()->rowCount(), 1);
  EXPECT_EQ(view.model()->data(view.model()->index(0, 0)).toString(), "file0.txt");
  EXPECT_EQ(resets.count(), 0);
}

TEST_F(FileListItemActions, TheStatisticsWindowShowsTheReportInAFixedPitchFont) {
  TFileListView view;
  // Fixed captions make the report text predictable for the comparison inside the dialog.
  view.StrRes.StrFiles = "Files";
  view.StrRes.StrNumber = "Number";
  view.StrRes.StrTotal = "Total";
  view.BeginUpdate();
  for (const char* p : {"/f/a.ttf", "/f/b.otf", "/f/c.ttf", "/f/d.png", "/f/e.mp3"})
    Add(view, p);
  view.EndUpdate();
  TFileListViewListInfoCreator creator(&view, 0);
  creator.Calculate();
  std::string report;
  // The report is built separately so the dialog's text can be compared with it.
  creator.BuildReport(report);

  widget_test::TDialogAnswers answers;
  // The answer callback receives the modal dialog that ShowListProperties opens and closes it with
  // reject.
  answers.Answer([&](QDialog& AForm) {
    EXPECT_EQ(AForm.windowTitle(), "List Properties");
    EXPECT_TRUE(AForm.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(AForm.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(AForm.minimumSize(), QSize(200, 100));
    auto* memo = AForm.findChild<QPlainTextEdit*>("ListPropertiesMemo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText().toStdString(), report);
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Sizes are checked only when a fixed-pitch font was really found: width is the first line's
    // advance plus 50, height seven lines plus 50.
    if (QFontInfo(memo->font()).fixedPitch()) {
      const QFontMetrics metrics(AForm.font());
      const QString first = memo->toPlainText().section('\n', 0, 0);
      EXPECT_EQ(AForm.width(), metrics.horizontalAdvance(first) + 50);
      EXPECT_EQ(AForm.height(), metrics.height() * 7 + 50);
    }
    QCoreApplication::processEvents();  // the text laid out before the picture
    widget_test::SaveScreenshot(AForm, "file_list_statistics");
    AForm.reject();
  });
  view.ShowListProperties();
  // Shown counts the dialogs handled, so exactly one window must have opened.
  EXPECT_EQ(answers.Shown, 1);
}

}  // namespace
