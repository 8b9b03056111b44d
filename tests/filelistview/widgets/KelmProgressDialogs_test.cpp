/*
 * Checks the progress windows and the file-list view's folder search that drives them. The first
 * group tests ProgressRefreshDue directly, then uses an injected TickFunc clock to show that value
 * setters only store values and that RefreshGUI writes them to the labels once per interval. It
 * also checks the window's flags, icon, fixed size, rows, path shortening and cancel handling. The
 * second group runs TFileListView::AddFolder on a temporary tree and acts from zero-delay timers,
 * which fire while the search processes events, as a user would.
 */
#include "filelistview/widgets/KelmProgressDialogs.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ProgramIcon.h"

namespace fs = std::filesystem;

namespace {

class ProgressDialogs : public ::testing::Test {
 protected:
  // The comma expression runs EnsureApp before each test body, since members are initialised
  // before it; the flag itself is never read.
  bool appReady = (widget_test::EnsureApp(), true);
};

std::string Text(QLabel* ALabel) { return ALabel ? FromQString(ALabel->text()) : "<none>"; }

// The clock is unsigned, so elapsed time survives a wrap: from 0xFFFFFF00 to 5 is 0x105, or 261
// ticks, which is at least 200, so the refresh is due and last becomes 5. When the refresh is not
// due, last must stay unchanged.
TEST(ProgressDialogsThrottle, IntervalAndWrappedTick) {
  const struct {
    uint32_t Last, Now;
    int32_t Interval;
    bool Due;
    uint32_t LastAfter;
  } cases[] = {
      {0, 199, 200, false, 0},      {0, 200, 200, true, 200},
      {1000, 1050, 200, false, 1000}, {1000, 1250, 40, true, 1250},
      {0xFFFFFF00u, 5, 200, true, 5},  // the tick counter wrapped
      {0xFFFFFF00u, 0xFFFFFF00u, 0, true, 0xFFFFFF00u},
  };
  for (const auto& c : cases) {
    uint32_t last = c.Last;
    EXPECT_EQ(ProgressRefreshDue(c.Now, last, c.Interval), c.Due) << c.Last << " " << c.Now;
    EXPECT_EQ(last, c.LastAfter);
  }
}

// With AutoRefreshGUIOnValueChange off, the setters never read the clock, which leaves ticks at 0.
// The first RefreshGUI writes every stored value, and one 50 ticks later writes nothing.
TEST_F(ProgressDialogs, ValuesAreWrittenAtMostOncePerInterval) {
  for (int32_t fileCount : {0, 20}) {
    TBaseProgressDialogObj p(nullptr, fileCount);
    uint32_t now = 1000;
    int ticks = 0;
    p.TickFunc = [&] {
      ++ticks;
      return now;
    };
    p.ShowLabelStatus = p.ShowLabelCurrentFile = p.ShowLabelSearchedFiles = true;
    p.AutoRefreshGUIOnValueChange = false;
    p.Show();
    for (int i = 0; i < 5; ++i) p.SetCurrentFile("/f" + std::to_string(i));
    p.SetSearchedFiles(7);
    EXPECT_EQ(ticks, 0);
    p.RefreshGUI();
    // With 20 files the status reads "done / total" and a bar exists; with 0 there is only the
    // count and no bar. Target rows are only built when asked for.
    EXPECT_EQ(Text(p.ValueLabel(prStatus)), fileCount ? "5 / 20" : "5");
    EXPECT_EQ(Text(p.ValueLabel(prCurrentFile)), "/f4");
    EXPECT_EQ(Text(p.ValueLabel(prSearchedFiles)), "7");
    EXPECT_EQ(p.ValueLabel(prTargetFile), nullptr);
    ASSERT_EQ(p.ProgressBar() != nullptr, fileCount > 0);
    if (fileCount) EXPECT_EQ(p.ProgressBar()->value(), 5);
    now += 50;
    p.SetCurrentFile("/later");
    p.RefreshGUI();
    EXPECT_EQ(Text(p.ValueLabel(prStatus)), fileCount ? "5 / 20" : "5");
    EXPECT_EQ(Text(p.ValueLabel(prCurrentFile)), "/f4");
  }
}

// Seven setter calls give four clock reads. Both SetCurrentFile calls count, because each raises
// the file number; the repeated folder, the repeated searched count and the zero folder count add
// none.
TEST_F(ProgressDialogs, UnchangedValuesDoNotRefresh) {
  TFileSearchProgressObj p(nullptr);
  int ticks = 0;
  p.TickFunc = [&] { return static_cast<uint32_t>(++ticks) * 1000u; };
  p.SetCurrentFile("/a");
  p.SetCurrentFile("/a");  // every assignment counts
  p.SetCurrentFolder("/d");
  p.SetCurrentFolder("/d");
  p.SetSearchedFiles(3);
  p.SetSearchedFiles(3);
  p.SetSearchedFolders(0);  // the stored value already
  EXPECT_EQ(p.CurrentFileNumber(), 2);
  EXPECT_EQ(ticks, 4);
  // The setters work on stored values alone; widgets appear only when Show is called.
  EXPECT_EQ(p.Form(), nullptr);  // nothing built before Show
}

TEST_F(ProgressDialogs, WindowLayoutCancelAndCloseRequests) {
  TFileSearchProgressObj p(nullptr);
  p.StrCaption = "Search Folder";
  p.Show();
  QWidget* form = p.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_GE(form->width(), 700);
  // The window is fixed: dialog type only, no minimise, maximise or help button, a close button,
  // and equal minimum and maximum size.
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  // A fixed dialog: no minimise or maximise button, one size; its one button closes
  // (an X11 window manager offers every function to a window that names none).
  EXPECT_EQ(form->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_FALSE(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                      Qt::WindowContextHelpButtonHint));
  EXPECT_TRUE(form->windowFlags() & Qt::CustomizeWindowHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  // The program's icon, on the frame and at 48 x 48 beside the rows.
  EXPECT_FALSE(form->windowIcon().isNull());
  const QList<QLabel*> labels = form->findChildren<QLabel*>();
  const auto icon = std::find_if(labels.begin(), labels.end(),
                                 [](QLabel* ALabel) { return ALabel->size() == QSize(48, 48); });
  ASSERT_NE(icon, labels.end());
  EXPECT_FALSE((*icon)->pixmap().isNull());
  widget_test::SaveScreenshot(*form, "progress_window");
  EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
  // Rows of the search window, with one caption width; no target row.
  for (TProgressRow row :
       {prStatus, prCurrentFile, prSearchedFiles, prCurrentFolder, prSearchedFolders})
    EXPECT_NE(p.ValueLabel(row), nullptr) << row;
  EXPECT_EQ(p.ValueLabel(prTargetFile), nullptr);
  EXPECT_EQ(p.ValueLabel(prCurrentFile)->width(), p.ValueLabel(prCurrentFolder)->width());
  // A long path is shortened in the middle to the label's width.
  p.SetCurrentFile("/start/" + std::string(400, 'x') + "/end.txt");
  // A clock far past the last refresh makes the next RefreshGUI due.
  p.TickFunc = [] { return 100000u; };
  p.RefreshGUI();
  const QString shown = p.ValueLabel(prCurrentFile)->text();
  EXPECT_TRUE(shown.startsWith("/start/") && shown.endsWith("/end.txt")) << FromQString(shown);
  // A size hint no wider than the label shows that the middle-elided text fits.
  EXPECT_LE(p.ValueLabel(prCurrentFile)->sizeHint().width(), p.ValueLabel(prCurrentFile)->width());

  ASSERT_NE(p.CancelButton(), nullptr);
  EXPECT_TRUE(p.CancelButton()->isVisible());
  // Cancel only sets Canceled; the window stays open for the search to notice the flag and finish.
  p.CancelButton()->click();
  EXPECT_TRUE(p.Canceled);
  EXPECT_TRUE(form->isVisible());
  p.Canceled = false;
  // close() returns false because the close event is refused and turned into a cancel.
  EXPECT_FALSE(form->close());  // a close request still arriving
  EXPECT_TRUE(p.Canceled);
  EXPECT_TRUE(form->isVisible());
}

// The test's own application icon replaces the program icon; equal cache keys show that the same
// QIcon is used.
TEST_F(ProgressDialogs, TheWindowShowsTheProgramsOwnIconWhenItHasOne) {
  QPixmap red(32, 32);
  red.fill(Qt::red);
  const QIcon own(red);
  QApplication::setWindowIcon(own);
  TFileSearchProgressObj p(nullptr);
  p.Show();
  EXPECT_EQ(p.Form()->windowIcon().cacheKey(), own.cacheKey());
  // Resets the global icon so that later tests see the default one again.
  QApplication::setWindowIcon(QIcon());
}

// ==== The view's folder search with the real window

class ProgressDialogsSearch : public ProgressDialogs {
 protected:
  TTempFolder dir;
  // Makes AFolders subfolders f0, f1 and so on, each holding AFiles empty .txt files.
  void MakeTree(int AFolders, int AFiles) {
    for (int f = 0; f < AFolders; ++f) {
      const std::string folder = dir / ("f" + std::to_string(f));
      fs::create_directory(folder);
      for (int i = 0; i < AFiles; ++i) WriteBytes(folder + "/n" + std::to_string(i) + ".txt", "");
    }
  }
};

// 20 folders of 1000 files make 20000 entries; fewer items afterwards shows that the search
// stopped early.
TEST_F(ProgressDialogsSearch, CancelButtonStopsASearch) {
  MakeTree(20, 1000);
  TFileListView view;
  bool pressed = false;
  // Runs inside the search's first refresh, as a user's click would.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* cancel = w->findChild<QPushButton*>("CancelButton"); cancel && w->isVisible()) {
        cancel->click();
        pressed = true;
      }
  });
  view.AddFolder(dir.Path());
  EXPECT_TRUE(pressed);
  EXPECT_LT(view.Items.size(), 20000u);
  // After a cancel, the view has dropped its progress window and left searching mode.
  EXPECT_EQ(view.SearchProgress, nullptr);
  EXPECT_FALSE(view.SearchingFolder);
}

// With auto-sort off, an unchanged first item shows that the sort call did nothing. Afterwards all
// 3 x 50 items are both in Items and in the model.
TEST_F(ProgressDialogsSearch, RemovalAndSortFromATimerDoNothingDuringASearch) {
  MakeTree(3, 50);
  TFileListView view;
  view.AutoSortColumn = flvColNone;
  int fired = 0;
  QTimer::singleShot(0, [&] {
    ++fired;
    EXPECT_TRUE(view.SearchingFolder);
    const size_t before = view.Items.size();
    const std::string first = before ? view.Items[0].FileName : "";
    view.ClearItemsAndColumns();
    view.SortByColumn(flvColName, 0, true);
    EXPECT_EQ(view.Items.size(), before);
    if (before) EXPECT_EQ(view.Items[0].FileName, first);
  });
  view.AddFolder(dir.Path());
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(view.Items.size(), 150u);
  EXPECT_EQ(view.Model()->rowCount(), 150);
}

// AddFileList with two folders runs one search per folder. OnCanAdd fires once per file, so
// painted counts files added while the viewport could paint; 0 shows painting stayed off between
// the two searches.
TEST_F(ProgressDialogsSearch, PaintingWaitsForTheOutermostBracket) {
  MakeTree(2, 3);
  TFileListView view;
  int painted = 0;
  view.OnCanAdd = [&](TFileListView*, const std::string&, int32_t, bool, bool&) {
    if (view.viewport()->updatesEnabled()) ++painted;
  };
  view.AddFileList({dir / "f0", dir / "f1"}, true);
  EXPECT_EQ(view.Items.size(), 6u);
  EXPECT_EQ(painted, 0);  // the first search's end did not open the second one's
  EXPECT_TRUE(view.viewport()->updatesEnabled());
}

}  // namespace
