#include "filelistview/widgets/KelmFileListView.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "components/KelmSysIcons.h"
#include "filelistview/FileListAdding.h"
#include "filelistview/FileListFormats.h"
#include "filelistview/FileListReaders.h"
#include "foundation/KelmFileExtensions.h"
#include "foundation/QStringConv.h"

// Qt itself is not built with AddressSanitizer: its reads of a freed view go unseen
// unless freed memory is filled, which makes them crash.
extern "C" const char* __asan_default_options() {
  return "max_free_fill_size=65536:free_fill_byte=190";
}

namespace {

class FileListViewWidget : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);
};

// Appends an item as adding will make it, until adding lands.
void AddFixtureItem(TFileListViewState& AState, const std::string& APath, bool AFolder = false) {
  TFileListViewItem item;
  item.FileName = APath;
  item.Name = APath.substr(APath.rfind('/') + 1);
  item.IsFolder = AFolder;
  item.TypeStr = AFolder ? "DIR" : UTF8UpperCase(ExtractFileExtNoDot(APath));
  item.FileType = AFolder ? FileTypeFolder : ExtensionToFileType(item.TypeStr);
  item.IconIndex = AState.IconIndexOf(APath, AFolder);
  AState.Items.push_back(std::move(item));
}

std::vector<std::string> HeaderCaptions(const TFileListView& AView) {
  std::vector<std::string> captions;
  for (int c = 0; c < AView.model()->columnCount(); ++c)
    captions.push_back(FromQString(AView.model()->headerData(c, Qt::Horizontal).toString()));
  return captions;
}

std::vector<int32_t> SectionWidths(const TFileListView& AView) {
  std::vector<int32_t> widths;
  for (int c = 0; c < AView.header()->count(); ++c)
    widths.push_back(AView.header()->sectionSize(c));
  return widths;
}

// A view of its own, for a test that destroys it, with the text reader on (over no
// items reading ends at once).
TFileListView* NewReadingView() {
  auto* view = new TFileListView;
  view->ReadFuncs.Text = [](const std::string&, TFileListViewTextInfo& AInfo,
                            const std::atomic<bool>&) { AInfo.Lines = 1; };
  view->SetReadOutTextInfo(true);
  return view;
}

// Runs the events, deferred deletions too, until ADone holds and every reader thread
// has gone.
void RunEventsUntil(const std::function<bool()>& ADone, const char* AFailure) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (!ADone() || TFileListReaderThread::LiveCount() > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << AFailure;
  }
}

TEST_F(FileListViewWidget, AViewDestroyedWhenItsReadingEndsLeavesTheDeliveryClean) {
  TTempFolder dir;
  TFileListView* view = NewReadingView();
  bool destroyed = false;
  view->OnReadingOutDone = [&](TFileListView*) {
    destroyed = true;
    delete view;
  };
  for (const char* name : {"a.txt", "b.txt"}) WriteBytes(dir / name, "text");
  view->AddFileList({dir / "a.txt", dir / "b.txt"}, true);
  RunEventsUntil([&] { return destroyed; }, "reading never ended");
}

// ==== A view destroyed from inside its own events

// One event a host destroys the view in: Raise sets the handler that calls ADestroy
// and runs the operation that raises the event. With Deferred Qt's event delivery
// raises it, and the host destroys the view there with deleteLater.
struct TDestroyingEvent {
  const char* Name;
  bool Deferred;
  std::function<void(TFileListView& AView, const TTempFolder& ADir,
                     const std::function<void()>& ADestroy)>
      Raise;
};

// Names the row in the test's output.
void PrintTo(const TDestroyingEvent& AEvent, std::ostream* AOut) {
  *AOut << AEvent.Name;
}

std::vector<std::string> ThreeFiles(const TTempFolder& ADir) {
  std::vector<std::string> paths;
  for (const char* name : {"c.txt", "a.txt", "b.txt"}) {
    WriteBytes(ADir / name, "text");
    paths.push_back(ADir / name);
  }
  return paths;
}

void AddThreeFiles(TFileListView& AView, const TTempFolder& ADir) {
  for (const std::string& path : ThreeFiles(ADir)) AView.AddFile(path, false);
  AView.FinishAdding();
}

// An editable text column at position 4 in which every item holds its own name.
void AddNoteColumn(TFileListView& AView) {
  for (TFileListViewItem& item : AView.Items) item.CustomStrColumns = {item.Name};
  AView.AddColumnEx(flvColCustomStr, 0, "Note", 80, 0, taLeftJustify, flvEditText, flvFormatDefault,
                    {}, true, true);
  AView.UpdateItemCount();
}

// Three items with their own name in an editable text column at position 4.
void AddEditableNotes(TFileListView& AView) {
  for (const char* name : {"b", "c", "a"}) AddFixtureItem(AView, std::string("/f/") + name);
  AddNoteColumn(AView);
}

// Opens the first row's note and types AText into it as a user does; the editor, or
// nullptr when none opened.
QLineEdit* TypeIntoFirstNote(TFileListView& AView, const char* AText) {
  AView.StartCellEdit(AView.CellOfRow(0, 4));
  auto* editor = qobject_cast<QLineEdit*>(AView.CellEditorWidget());
  if (editor) editor->setText(AText);
  return editor;
}

// Text reading (a line a file) that starts only once AStart is set, or the view goes:
// the readers' events then come inside the loop that sets it.
void ReadTextOnceStarted(TFileListView& AView,
                         const std::shared_ptr<const std::atomic<bool>>& AStart) {
  AView.ReadFuncs.Text = [AStart](const std::string&, TFileListViewTextInfo& AInfo,
                                  const std::atomic<bool>& AAbort) {
    while (!*AStart && !AAbort) std::this_thread::yield();
    AInfo.Lines = 1;
  };
}

// The loop of a step of the view: runs the events until every reader thread has ended.
void RunReadersToTheEnd() {
  RunEventsUntil([] { return true; }, "the reader never ended");
}

// A progress window whose refresh runs ARefresh: by default the readers to the end, so
// that their hand-overs are delivered inside the folder search.
class TProgressRunningOnRefresh : public TFileListSearchProgress {
 public:
  explicit TProgressRunningOnRefresh(std::function<void()> ARefresh = RunReadersToTheEnd)
      : FRefresh(std::move(ARefresh)) {}
  void SetTexts(const std::string&, const std::string&, const std::string&, const std::string&,
                const std::string&, const std::string&, const std::string&,
                const std::string&) override {}
  void SetAutoRefresh(bool) override {}
  void Show() override {}
  void SetCurrentFile(const std::string&) override {}
  void SetCurrentFolder(const std::string&) override {}
  void SetSearchedFiles(int32_t) override {}
  void SetSearchedFolders(int32_t) override {}
  // Touches nothing of its own after the call: the view, and this window with it, may be gone.
  void RefreshGUI() override {
    const std::function<void()> refresh = FRefresh;
    refresh();
  }
  bool Canceled() const override { return false; }

 private:
  std::function<void()> FRefresh;
};

void DestroyInReadingOutStatus(TFileListView& AView, const std::function<void()>& ADestroy) {
  AView.OnReadingOutStatus = [ADestroy](TFileListView*, int32_t, int32_t,
                                        const TFileListViewReadingOutStatusInfoArray&) {
    ADestroy();
  };
}

QPoint RowPoint(const TFileListView& AView, int ARow, int AX) {
  return {AX, AView.visualRect(AView.model()->index(ARow, 0)).center().y()};
}

void ClickFirstHeader(TFileListView& AView) {
  AView.show();
  QHeaderView* header = AView.header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(0) + 10, 5));
}

// Presses the first row and moves past the drag distance as a mouse does, ALoop being
// the loop of the drag Qt starts; then lets go of the button if the view is still there.
void DragFirstRow(TFileListView& AView, const std::function<void()>& ALoop) {
  int drags = 0;
  const TScopedFileListDragRunner runner([&](QDrag&, Qt::DropActions) {
    ++drags;
    ALoop();
  });
  AView.show();
  const QPointer<QWidget> viewport = AView.viewport();
  const QPoint from = RowPoint(AView, 0, 30);
  const QPoint to = from + QPoint(QApplication::startDragDistance() + 5, 0);
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  // QTest's move carries no button offscreen: the events of a mouse moved with one held.
  // The first move enters Qt's dragging state, a later one starts the drag.
  for (int moves = 0; moves < 2 && viewport; ++moves) {
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  if (viewport) QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
  EXPECT_EQ(drags, 1) << "no drag was started";
}

// A dialog of the view AShow opens, ALoop running inside it before its buttons AButtons
// are clicked in turn.
void ShowDialogWith(TFileListView& AView, void (TFileListView::*AShow)(),
                    const std::function<void()>& ALoop, const std::vector<const char*>& AButtons) {
  widget_test::TDialogAnswers answers;
  answers.Answer([&](QDialog& d) {
    ALoop();
    for (const char* button : AButtons) widget_test::ClickButton(d, button);
  });
  (AView.*AShow)();
  EXPECT_EQ(answers.Shown, 1);
}

// The filter dialog, ALoop running inside it before OK.
void ShowFilterDialogWith(TFileListView& AView, const std::function<void()>& ALoop) {
  ShowDialogWith(AView, &TFileListView::ShowFilterOptionsDialog, ALoop, {"OkButton"});
}

// The list properties window, ALoop being its loop.
void ShowListPropertiesWith(TFileListView& AView, const std::function<void()>& ALoop) {
  widget_test::TDialogAnswers answers;
  answers.Answer([&](QDialog&) { ALoop(); });
  AView.ShowListProperties();
  EXPECT_EQ(answers.Shown, 1);
}

// A host's message box in an event of the view, whose loop runs the readers' events, the
// status destroying the view. AAsk sets the handler, which shows the box it is given, and
// raises the event as a user does.
void AskInAHostsBox(
    TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy,
    const std::function<void(TFileListView& AView, const std::function<void()>& ABox)>& AAsk) {
  DestroyInReadingOutStatus(AView, ADestroy);
  const auto asking = std::make_shared<std::atomic<bool>>(false);
  ReadTextOnceStarted(AView, asking);
  AddThreeFiles(AView, ADir);
  AView.show();
  AView.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&AView));
  AAsk(AView, [asking] {
    *asking = true;
    RunReadersToTheEnd();
  });
  EXPECT_TRUE(*asking) << "the event was not raised";
  *asking = true;  // the readers may end either way
}

// The host's box in OnCellChange; ACommit ends the edit as a user does.
void AskInCellChange(TFileListView& AView, const TTempFolder& ADir,
                     const std::function<void()>& ADestroy,
                     void (*ACommit)(TFileListView& AView, QLineEdit& AEditor)) {
  AskInAHostsBox(
      AView, ADir, ADestroy, [ACommit](TFileListView& AList, const std::function<void()>& ABox) {
        AddNoteColumn(AList);
        AList.OnCellChange = [ABox](TFileListView*, const TFileListViewCellInfo&, int32_t, int32_t,
                                    const std::string&, const std::string&, bool&) { ABox(); };
        if (QLineEdit* editor = TypeIntoFirstNote(AList, "typed")) ACommit(AList, *editor);
      });
}

// The host's box in OnSelectFileListItem of a mouse press on the second row; the button
// is let go of if the view is still there.
void AskInSelectionOfAPress(TFileListView& AView, const std::function<void()>& ABox) {
  AView.OnSelectFileListItem = [ABox](TFileListView*, int32_t, bool, int32_t, int32_t,
                                      const std::string&) { ABox(); };
  AView.show();
  const QPointer<QWidget> viewport = AView.viewport();
  const QPoint row = RowPoint(AView, 1, 30);
  QTest::mousePress(viewport, Qt::LeftButton, {}, row);
  if (viewport) QTest::mouseRelease(viewport, Qt::LeftButton, {}, row);
}

// A host's message box: a loop of its own, in which a timer of the host's runs AStep.
void RunAHostsBox(const std::function<void()>& AStep) {
  QEventLoop box;
  QTimer::singleShot(0, &box, [&] {
    AStep();
    // Queued behind what AStep posted (a deferred deletion): Qt has dealt with that inside
    // the box by the time it closes.
    QMetaObject::invokeMethod(&box, &QEventLoop::quit, Qt::QueuedConnection);
  });
  box.exec();
}

// The windows of the host's that hold a view (PutIntoAHostsWindow); a test ends them.
std::vector<std::unique_ptr<QWidget>>& HostWindows() {
  static std::vector<std::unique_ptr<QWidget>> windows;
  return windows;
}

// Shows the view in a window of the host's beside a line edit of its own, which is returned.
QLineEdit& PutIntoAHostsWindow(TFileListView& AView) {
  auto window = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(window.get());
  layout->addWidget(&AView);
  auto* edit = new QLineEdit(window.get());
  layout->addWidget(edit);
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  HostWindows().push_back(std::move(window));
  return *edit;
}

// A handler that shows the host's box, whose timer runs ADestroy.
auto BoxThatDestroys(const std::function<void()>& ADestroy) {
  return [ADestroy](TFileListView*, int32_t, bool, int32_t, int32_t, const std::string&) {
    RunAHostsBox(ADestroy);
  };
}

void SelectRow(TFileListView& AView, int ARow) {
  AView.selectionModel()->select(AView.model()->index(ARow, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

const TDestroyingEvent kDestroyingEvents[] = {
    {"AddingDoneAtFinishAdding", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AView.OnAddingDone = [ADestroy](TFileListView*, const TIntArray&) { ADestroy(); };
       AddThreeFiles(AView, ADir);
     }},
    {"AddingDoneInAnAddingBatch", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AView.OnAddingDone = [ADestroy](TFileListView*, const TIntArray&) { ADestroy(); };
       AView.AddPaths(ThreeFiles(ADir), true);
     }},
    {"AddingDoneAtABulkUpdatesEnd", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AView.OnAddingDone = [ADestroy](TFileListView*, const TIntArray&) { ADestroy(); };
       AView.BeginUpdate();
       for (const std::string& path : ThreeFiles(ADir)) AView.AddFile(path, false);
       AView.EndUpdate();
     }},
    // The second folder is searched no more, and the batch is not ended.
    {"AddingDoneInTheFirstOfTwoSearchedFolders", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       for (const char* name : {"one/a.txt", "two/b.txt"}) {
         std::filesystem::create_directories(std::filesystem::path(ADir / name).parent_path());
         WriteBytes(ADir / name, "text");
       }
       AView.OnAddingDone = [ADestroy](TFileListView*, const TIntArray&) { ADestroy(); };
       widget_test::TDialogAnswers answers;
       answers.Answer([&](QDialog& d) {
         d.findChild<QLineEdit*>("PathEdit")
             ->setText(QString::fromStdString(ADir / "one" + "|" + ADir / "two"));
         widget_test::ClickButton(d, "OkButton");
       });
       AView.ShowSearchFolderDialog();
     }},
    {"SortingDoneOfTheSortAfterAdding", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AView.AutoSortColumn = flvColName;
       AView.OnSortingDone = [ADestroy](TFileListView*) { ADestroy(); };
       AddThreeFiles(AView, ADir);
     }},
    // The removal loop stops at the first candidate.
    {"DeleteItem", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AView.OnDeleteItem = [ADestroy](TFileListView*, int32_t, int32_t, int32_t, bool&) {
         ADestroy();
       };
       AView.RemoveItems(false, {0, 2});
     }},
    {"DeletionDone", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AView.CollectFilesRemoved = true;
       AddThreeFiles(AView, ADir);
       AView.OnDeletionDone = [ADestroy](TFileListView*) { ADestroy(); };
       AView.RemoveItems(false, {1});
     }},
    {"FilterChangeFromTheFilterDialog", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AView.UpdateFileListAfterFilterChange = anaOptAlways;
       AView.OnFilterChange = [ADestroy](TFileListView*, int32_t) { ADestroy(); };
       widget_test::TDialogAnswers answers;
       answers.Answer([](QDialog& d) {
         d.findChild<QLineEdit*>("ExtensionEdit")->setText("pdf");
         widget_test::ClickButton(d, "OkButton");
       });
       AView.ShowFilterOptionsDialog();
     }},
    // A missing folder, whose error message would follow.
    {"FilterChangeFromTheSearchDialog", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AView.OnFilterChange = [ADestroy](TFileListView*, int32_t) { ADestroy(); };
       widget_test::TDialogAnswers answers;
       answers.Answer([&](QDialog& d) {
         d.findChild<QLineEdit*>("PathEdit")->setText(QString::fromStdString(ADir / "gone"));
         widget_test::ClickButton(d, "OkButton");
       });
       AView.ShowSearchFolderDialog();
     }},
    {"ReadingOutStatus", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       DestroyInReadingOutStatus(AView, ADestroy);
       AddThreeFiles(AView, ADir);
     }},
    // Qt's header goes on with the click after its signal.
    {"SortingDoneOfAHeaderClick", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AView.OnSortingDone = [ADestroy](TFileListView*) { ADestroy(); };
       ClickFirstHeader(AView);
     }},
    // The click clears the selection before it sorts.
    {"SelectFileListItemOfAHeaderClicksDeselection", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AView.selectionModel()->select(AView.model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
       AView.OnSelectFileListItem = [ADestroy](TFileListView*, int32_t, bool, int32_t, int32_t,
                                               const std::string&) { ADestroy(); };
       ClickFirstHeader(AView);
     }},
    // A selected file the filter hides is reported deselected once the rows have changed.
    {"SelectFileListItemOfAFileAFilterHides", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       SelectRow(AView, 1);
       AView.OnSelectFileListItem = [ADestroy](TFileListView*, int32_t, bool, int32_t, int32_t,
                                               const std::string&) { ADestroy(); };
       AView.Filters = {{flvColPath, ".*/[bc]\\.txt", 3, false, 0}};
       AView.SetFilterOn(true);
     }},
    {"SelectFileListItemOfAFileASortUnderAFilterHides", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AView.Filters = {{flvColPath, ".*\\.txt", 3, false, 0}};
       AView.SetFilterOn(true);
       SelectRow(AView, 1);
       AView.OnSelectFileListItem = [ADestroy](TFileListView*, int32_t, bool, int32_t, int32_t,
                                               const std::string&) { ADestroy(); };
       AView.Filters[0].FilterText = ".*/[bc]\\.txt";
       AView.SortDescending(flvColName, 0);
     }},
    // The drag's loop runs inside Qt's mouse event, which goes on using the view.
    {"ReadingOutStatusInsideARowDrag", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       DestroyInReadingOutStatus(AView, ADestroy);
       AddThreeFiles(AView, ADir);
       DragFirstRow(AView, RunReadersToTheEnd);
     }},
    {"ReadingOutDoneInsideARowDrag", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AView.OnReadingOutDone = [ADestroy](TFileListView*) { ADestroy(); };
       AddThreeFiles(AView, ADir);
       DragFirstRow(AView, RunReadersToTheEnd);
     }},
    // The view is top-level: the window's parent.
    {"ReadingOutStatusInsideListProperties", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       DestroyInReadingOutStatus(AView, ADestroy);
       AddThreeFiles(AView, ADir);
       ShowListPropertiesWith(AView, RunReadersToTheEnd);
     }},
    // The view is top-level, the window's parent: the window goes with it, and its loop
    // returns.
    {"DeletedByTheHostInsideListProperties", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       ShowListPropertiesWith(AView, ADestroy);
     }},
    // The dialog stands on its own and stays open; OK then goes on.
    {"DeletedByTheHostInsideTheFilterDialogThenOk", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       ShowFilterDialogWith(AView, ADestroy);
     }},
    // The search of a folder among the paths finds a list file, whose folder is searched in
    // turn: every search stops, and the paths after them wait.
    {"DeletedByTheHostInsideTheSearchOfAFolderAFoundListNames", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       for (const char* folder : {"outer", "in"})
         std::filesystem::create_directories(ADir / folder);
       for (const char* name : {"in/d.txt", "in/e.txt", "f.txt"}) WriteBytes(ADir / name, "text");
       WriteBytes(ADir / "outer/list.filelist", ADir / "in" + "\n");
       // The first refresh is the outer folder's.
       const auto refreshes = std::make_shared<int>(0);
       AView.SearchProgress = std::make_unique<TProgressRunningOnRefresh>([refreshes, ADestroy] {
         if (++*refreshes == 2) ADestroy();
       });
       AView.AddPaths({ADir / "outer", ADir / "f.txt"}, true);
       EXPECT_EQ(*refreshes, 2);
     }},
    // The dialog stands on its own and stays open; Reset then uses nothing of the view.
    {"DeletedByTheHostInsideTheColumnsDialogThenResetAndCancel", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       ShowDialogWith(AView, &TFileListView::ShowColumnsDialog, ADestroy,
                      {"ResetButton", "CancelButton"});
     }},
    // The reader hands its results over while the dialog is open; OK then goes on.
    {"ReadingOutStatusInsideTheFilterDialog", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       DestroyInReadingOutStatus(AView, ADestroy);
       AddThreeFiles(AView, ADir);
       ShowFilterDialogWith(AView, RunReadersToTheEnd);
     }},
    {"ReadingOutStatusInsideAFolderSearchsRefresh", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       std::filesystem::create_directories(ADir / "in");
       for (const char* name : {"in/d.txt", "in/e.txt"}) WriteBytes(ADir / name, "text");
       DestroyInReadingOutStatus(AView, ADestroy);
       AddThreeFiles(AView, ADir);
       AView.SearchProgress = std::make_unique<TProgressRunningOnRefresh>();
       AView.AddFolder(ADir / "in");
     }},
    {"SelectFileListItemOfASelection", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AView.OnSelectFileListItem = [ADestroy](TFileListView*, int32_t, bool, int32_t, int32_t,
                                               const std::string&) { ADestroy(); };
       AView.selectionModel()->select(AView.model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
     }},
    {"CheckItemOfAClick", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AView.SetCheckboxes(true);
       AddThreeFiles(AView, ADir);
       AView.OnCheckItem = [ADestroy](TFileListView*, int32_t, bool, int32_t, int32_t,
                                      const std::string&) { ADestroy(); };
       AView.show();
       QTest::mouseClick(AView.viewport(), Qt::LeftButton, {}, RowPoint(AView, 1, 5));
     }},
    {"DblClickItemOfADoubleClick", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AView.OpenFileOnDoubleClick = false;
       AddThreeFiles(AView, ADir);
       AView.OnDblClickItem = [ADestroy](TFileListView*, int32_t, int32_t, int32_t,
                                         const std::string&) { ADestroy(); };
       AView.show();
       QTest::mouseDClick(AView.viewport(), Qt::LeftButton, {}, RowPoint(AView, 1, 30));
     }},
    {"PopUpClickOfACustomEntry", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AView.PopUpCustomItems = {{42, "Tag it", 0, 0, false, false}};
       AView.SetShowStandardPopUpMenu(true);
       AView.OnPopUpClick = [ADestroy](TFileListView*, int32_t, int32_t, int32_t, int32_t,
                                       const std::string&) { ADestroy(); };
       for (QAction* action : AView.StandardPopUpMenu()->actions())
         if (action->data().toInt() == flvPopUpCustom) action->trigger();
     }},
    {"RearrangingDoneOfADrop", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AView.OnRearrangingDone = [ADestroy](TFileListView*) { ADestroy(); };
       AView.selectionModel()->select(AView.model()->index(0, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
       AView.DropSelectedRows(2);
     }},
    // The host's timer calls deleteLater while its box is open: Qt's mouse press goes on
    // using the view after the selection.
    {"SelectFileListItemOfAPressWhileTheHostsBoxIsOpen", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AskInSelectionOfAPress(AView, [ADestroy] { RunAHostsBox(ADestroy); });
     }},
    // The same in a drop, which runs inside the drag's loop, inside Qt's mouse move: that
    // goes on using the view after the drag.
    {"RearrangingDoneOfADropWhileTheHostsBoxIsOpen", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AView.OnRearrangingDone = [ADestroy](TFileListView*) { RunAHostsBox(ADestroy); };
       DragFirstRow(AView, [&AView] { AView.DropSelectedRows(2); });
     }},
    {"CellChangeDoneOfAValueTheHostGave", true,
     [](TFileListView& AView, const TTempFolder&, const std::function<void()>& ADestroy) {
       AddEditableNotes(AView);
       AView.OnCellChangeInit = [](TFileListView*, const TFileListViewCellInfo&, int32_t, int32_t,
                                   std::string& AValue, bool&, bool& AShowEditInput) {
         AValue = "given";
         AShowEditInput = false;
       };
       AView.OnCellChangeDone = [ADestroy](TFileListView*) { ADestroy(); };
       AView.StartCellEdit(AView.CellOfRow(0, 4));
     }},
    {"CellChangeDoneOfTheEditorsEnter", true,
     [](TFileListView& AView, const TTempFolder&, const std::function<void()>& ADestroy) {
       AddEditableNotes(AView);
       AView.OnCellChangeDone = [ADestroy](TFileListView*) { ADestroy(); };
       AView.show();
       QLineEdit* editor = TypeIntoFirstNote(AView, "typed");
       ASSERT_NE(editor, nullptr);
       QTest::keyClick(editor, Qt::Key_Return);  // stores, then opens the row below
     }},
    // Enter stores, then opens the row below.
    {"ReadingOutStatusInsideAHostsBoxInCellChangeOfEnter", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AskInCellChange(AView, ADir, ADestroy, [](TFileListView&, QLineEdit& AEditor) {
         QTest::keyClick(&AEditor, Qt::Key_Return);
       });
     }},
    // Qt goes on delivering the focus change to the editor after the commit.
    {"ReadingOutStatusInsideAHostsBoxInCellChangeOfLeavingTheEditor", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AskInCellChange(AView, ADir, ADestroy, [](TFileListView& AList, QLineEdit& AEditor) {
         ASSERT_TRUE(AEditor.hasFocus());
         AList.setFocus(Qt::MouseFocusReason);
       });
     }},
    // Qt's mouse press goes on using the view after the selection.
    {"ReadingOutStatusInsideAHostsBoxInSelectFileListItemOfAPress", false,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AskInAHostsBox(AView, ADir, ADestroy, AskInSelectionOfAPress);
     }},
    // Routes on which the host itself raises the event, or Qt raises it outside a delivery
    // to the view, the host's timer calling deleteLater while its box is open. Qt's focus
    // change goes on delivering to the editor after the commit.
    {"CellChangeDoneOfTheEditorLosingTheFocusToAHostsWidgetWhileTheHostsBoxIsOpen", true,
     [](TFileListView& AView, const TTempFolder&, const std::function<void()>& ADestroy) {
       AddEditableNotes(AView);
       QLineEdit& hostsEdit = PutIntoAHostsWindow(AView);
       AView.OnCellChangeDone = [ADestroy](TFileListView*) { RunAHostsBox(ADestroy); };
       QLineEdit* editor = TypeIntoFirstNote(AView, "typed");
       ASSERT_NE(editor, nullptr);
       ASSERT_TRUE(editor->hasFocus());
       QTest::mouseClick(&hostsEdit, Qt::LeftButton);
     }},
    // The removal goes on (the selection, the row count) after the deselection.
    {"SelectFileListItemOfABoundRemoveActionWhileTheHostsBoxIsOpen", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       SelectRow(AView, 0);
       QAction remove;
       AView.SetMenuItemRemoveSelected(&remove);
       AView.OnSelectFileListItem = BoxThatDestroys(ADestroy);
       remove.trigger();
     }},
    {"SelectFileListItemOfAHostsDropSelectedRowsWhileTheHostsBoxIsOpen", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       SelectRow(AView, 0);
       AView.OnSelectFileListItem = BoxThatDestroys(ADestroy);
       AView.DropSelectedRows(2);
     }},
    // Qt's selection model goes on with the current row after the selection.
    {"SelectFileListItemOfAHostsSetCurrentIndexWhileTheHostsBoxIsOpen", true,
     [](TFileListView& AView, const TTempFolder& ADir, const std::function<void()>& ADestroy) {
       AddThreeFiles(AView, ADir);
       AView.OnSelectFileListItem = BoxThatDestroys(ADestroy);
       AView.setCurrentIndex(AView.model()->index(1, 0));
     }},
    // The key goes to the editor, not to the view: the handler reads its view after its box.
    {"CellChangeDoneOfTheEditorsEnterReadingTheViewAfterTheHostsBox", true,
     [](TFileListView& AView, const TTempFolder&, const std::function<void()>& ADestroy) {
       AddEditableNotes(AView);
       AView.OnCellChangeDone = [ADestroy](TFileListView* ASender) {
         RunAHostsBox(ADestroy);
         EXPECT_EQ(ASender->ItemCount(), 3);
       };
       AView.show();
       QLineEdit* editor = TypeIntoFirstNote(AView, "typed");
       ASSERT_NE(editor, nullptr);
       QTest::keyClick(editor, Qt::Key_Return);
     }},
    // A host that commits the edit itself, outside Qt's delivery, may delete the view at once.
    {"CellChangeDoneOfACommitCalledDirectly", false,
     [](TFileListView& AView, const TTempFolder&, const std::function<void()>& ADestroy) {
       AddEditableNotes(AView);
       AView.OnCellChangeDone = [ADestroy](TFileListView*) { ADestroy(); };
       AView.StartCellEdit(AView.CellOfRow(0, 4));
       ASSERT_TRUE(AView.Editing());
       EXPECT_FALSE(AView.CommitCellEdit());
     }},
};

void ForgetHandlers(TFileListView& AView) {
  AView.OnCanAdd = nullptr;
  AView.OnAddingDone = nullptr;
  AView.OnFetchCustomColumnContent = nullptr;
  AView.OnFetchDynamicColumnContent = nullptr;
  AView.OnDeleteItem = nullptr;
  AView.OnDeletionDone = nullptr;
  AView.OnReadingOutStatus = nullptr;
  AView.OnReadingOutDone = nullptr;
  AView.OnSelectFileListItem = nullptr;
  AView.OnCheckItem = nullptr;
  AView.OnDblClickItem = nullptr;
  AView.OnPopUpClick = nullptr;
  AView.OnFilterChange = nullptr;
  AView.OnCellChangeInit = nullptr;
  AView.OnCellChange = nullptr;
  AView.OnCellChangeDone = nullptr;
  AView.OnSortingDone = nullptr;
  AView.OnRearrangingDone = nullptr;
}

class FileListViewDestroyedInAnEvent : public ::testing::TestWithParam<TDestroyingEvent> {
 protected:
  // Also after a failed test: no window of a host outlives it.
  void TearDown() override { HostWindows().clear(); }
  bool appReady = (widget_test::EnsureApp(), true);
};

// A handler destroys the view, with the text reader on; under AddressSanitizer an
// operation that went on using the view (or the handler's own function) fails.
// A deferred row's host clears the view's handlers as it calls deleteLater, which
// frees a handler that was not raised through a copy.
TEST_P(FileListViewDestroyedInAnEvent, NothingOfTheViewIsUsedAfterwards) {
  const TDestroyingEvent& event = GetParam();
  TTempFolder dir;
  TFileListView* view = NewReadingView();
  const QPointer<TFileListView> standing(view);
  int destroyed = 0;
  const std::function<void()> destroy = [&] {
    if (event.Deferred) {
      // A host done with the view lets go of its handlers too.
      ForgetHandlers(*view);
      view->deleteLater();
    } else {
      delete view;
    }
    ++destroyed;  // after the delete: a handler that was not copied is gone by now
  };
  event.Raise(*view, dir, destroy);
  RunEventsUntil([&] { return destroyed > 0 && !standing; }, "the view was never destroyed");
  EXPECT_EQ(destroyed, 1);
}

// A host that asked the view to go in its box is asked nothing more: the removal stops
// at that item, leaves the view whole, and the view goes once the removal has returned.
TEST_F(FileListViewWidget, ARemovalStopsOnceItsHostAskedTheViewToGo) {
  TTempFolder dir;
  auto* view = new TFileListView;
  const QPointer<TFileListView> standing(view);
  view->SetMultiSelect(true);
  AddThreeFiles(*view, dir);
  view->selectAll();
  int asked = 0, done = 0;
  view->OnDeleteItem = [&](TFileListView* ASender, int32_t, int32_t, int32_t, bool&) {
    ++asked;
    RunAHostsBox([ASender] { ASender->deleteLater(); });
  };
  view->OnDeletionDone = [&](TFileListView*) { ++done; };
  QAction remove;
  view->SetMenuItemRemoveSelected(&remove);
  remove.trigger();
  ASSERT_TRUE(standing) << "the view went inside the host's box";
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(view->model()->rowCount(), view->ItemCount());
  RunEventsUntil([&] { return !standing; }, "the view was never destroyed");
}

// The pop-up's search runs as a queued call to the view, inside Qt's delivery: a host
// that calls deleteLater while it runs stops it at its next check.
TEST_F(FileListViewWidget, AFolderSearchStopsOnceItsHostAskedTheViewToGo) {
  TTempFolder dir;
  for (int i = 0; i < 40; ++i) WriteBytes(dir / ("f" + std::to_string(i) + ".txt"), "text");
  auto* view = new TFileListView;
  const QPointer<TFileListView> standing(view);
  int refreshes = 0;
  view->SearchProgress = std::make_unique<TProgressRunningOnRefresh>([&refreshes, view] {
    if (++refreshes != 3) return;
    view->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
  const std::string folder = dir / "";
  QMetaObject::invokeMethod(
      view, [view, folder] { view->AddFolder(folder); }, Qt::QueuedConnection);
  RunEventsUntil([&] { return !standing; }, "the view was never destroyed");
  EXPECT_EQ(refreshes, 3) << "the search went on after the host asked the view to go";
}

// A view of its own for a test that destroys it: five files, several selectable at once.
TFileListView* NewFiveFileView() {
  auto* view = new TFileListView;
  view->SetMultiSelect(true);
  for (int i = 0; i < 5; ++i) AddFixtureItem(*view, "/f/" + std::to_string(i) + ".txt");
  view->UpdateItemCount();
  return view;
}

// A host that calls deleteLater in a handler, with no loop running to deliver it, is
// called no more: the rest of the selection change is not reported, a Delete goes no
// further, and the view goes once the event has returned.
TEST_F(FileListViewWidget, AViewAskedToGoInAHandlerRaisesNoFurtherEvent) {
  const struct {
    const char* Name;
    bool Selected;  // all five rows selected before the step
    std::function<void(TFileListView& AView)> Step;
  } cases[] = {
      {"HostsSelectAll", false, [](TFileListView& AView) { AView.selectAll(); }},
      {"CtrlA", false,
       [](TFileListView& AView) { QTest::keyClick(&AView, Qt::Key_A, Qt::ControlModifier); }},
      {"DownKey", true,
       [](TFileListView& AView) {
         AView.selectionModel()->setCurrentIndex(AView.model()->index(4, 0),
                                                 QItemSelectionModel::NoUpdate);
         QTest::keyClick(&AView, Qt::Key_Up);
       }},
      {"Delete", true, [](TFileListView& AView) { AView.RemoveSelected(); }},
      {"DeleteKey", true, [](TFileListView& AView) { QTest::keyClick(&AView, Qt::Key_Delete); }},
  };
  for (const auto& c : cases) {
    TFileListView* view = NewFiveFileView();
    const QPointer<TFileListView> standing(view);
    if (c.Selected) view->selectAll();
    view->show();
    int reports = 0, later = 0, done = 0;
    view->OnSelectFileListItem = [&](TFileListView* ASender, int32_t, bool, int32_t, int32_t,
                                     const std::string&) {
      if (reports++ == 0) ASender->deleteLater();
    };
    view->OnDeleteItem = [&](TFileListView*, int32_t, int32_t, int32_t, bool&) {
      if (reports > 0) ++later;
    };
    view->OnDeletionDone = [&](TFileListView*) { ++done; };
    c.Step(*view);
    EXPECT_EQ(reports, 1) << c.Name;
    EXPECT_EQ(later, 0) << c.Name;
    EXPECT_EQ(done, 0) << c.Name;
    if (standing) EXPECT_EQ(view->ItemCount(), 5) << c.Name << ": the view is left whole";
    RunEventsUntil([&] { return !standing; }, c.Name);
  }
}

// Qt runs no zero-time timer once the application quits, but sends the deferred
// deletions: a deletion held in a host's box is carried out then.
TEST_F(FileListViewWidget, ADeletionHeldInAHostsBoxIsCarriedOutAtQuit) {
  TTempFolder dir;
  auto* view = new TFileListView;
  const QPointer<TFileListView> standing(view);
  AddThreeFiles(*view, dir);
  bool held = false;
  QTimer::singleShot(0, view, [&] {
    AskInSelectionOfAPress(*view, [&] {
      QEventLoop box;
      QTimer::singleShot(0, &box, [&] {
        view->deleteLater();
        // Queued behind the deferred deletion, which the box's loop has dealt with by then.
        QMetaObject::invokeMethod(
            &box,
            [&] {
              held = !standing.isNull();
              QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
      });
      box.exec();
    });
  });
  QApplication::exec();
  EXPECT_TRUE(held) << "the deletion was not held while the box was open";
  EXPECT_TRUE(standing.isNull()) << "the held deletion was lost at quit";
  delete standing.data();
}

// Steps on a view of five files whose handler calls deleteLater, and the files they leave.
struct THandlerAskingToGo {
  const char* Name;
  std::function<void(TFileListView& AView)> Step;  // whose handler calls deleteLater
  std::vector<std::string> Left;                   // the files the view keeps
};
const THandlerAskingToGo kHandlersAskingToGo[] = {
    {"DeleteItemOfRemoveSelected",
     [](TFileListView& AView) {
       AView.selectAll();
       AView.OnDeleteItem = [](TFileListView* ASender, int32_t, int32_t, int32_t, bool&) {
         ASender->deleteLater();
       };
       AView.RemoveSelected();
     },
     {"/f/0.txt", "/f/1.txt", "/f/2.txt", "/f/3.txt", "/f/4.txt"}},
    {"SelectFileListItemOfSelectAll",
     [](TFileListView& AView) {
       AView.OnSelectFileListItem = [](TFileListView* ASender, int32_t, bool, int32_t, int32_t,
                                       const std::string&) { ASender->deleteLater(); };
       AView.selectAll();
     },
     {"/f/0.txt", "/f/1.txt", "/f/2.txt", "/f/3.txt", "/f/4.txt"}},
    {"DeletionDoneOfRemoveSelected",
     [](TFileListView& AView) {
       SelectRow(AView, 1);
       AView.OnDeletionDone = [](TFileListView* ASender) { ASender->deleteLater(); };
       AView.RemoveSelected();
     },
     {"/f/0.txt", "/f/2.txt", "/f/3.txt", "/f/4.txt"}},
};

// A host's slot, run by the application's loop, whose handler calls deleteLater: as Qt
// keeps it, the view stands through a box and a processEvents the slot runs afterwards
// (Qt's own timers reach the view inside the box: an event posted to it stands in for them),
// also when the host asks a second time inside the box, and goes once the slot has
// returned to the application's loop.
TEST_F(FileListViewWidget, ADeletionAskedInAHandlerWaitsForTheLoopItWasAskedIn) {
  // The host's second ask, from the box's timer, while nothing else is posted to the view:
  // Qt drops a further deferred deletion of an object that has other events posted.
  const struct {
    const char* Name;
    void (*Ask)(TFileListView* AView);
  } secondAsks[] = {
      {"BoxAlone", [](TFileListView*) {}},
      {"SecondAskFromTheHostsTimer", [](TFileListView* AView) { AView->deleteLater(); }},
      {"SecondAskQueuedFromAThread",
       [](TFileListView* AView) {
         std::thread([AView] {
           QMetaObject::invokeMethod(AView, "deleteLater", Qt::QueuedConnection);
         }).join();
       }},
  };
  for (const auto& h : kHandlersAskingToGo) {
    for (const auto& a : secondAsks) {
      const std::string name = std::string(h.Name) + "/" + a.Name;
      TFileListView* view = NewFiveFileView();
      const QPointer<TFileListView> standing(view);
      std::vector<std::string> afterBox, afterProcessEvents;
      const auto readItems = [&](std::vector<std::string>& AFiles) {
        if (!standing) return;
        for (const TFileListViewItem& item : view->Items) AFiles.push_back(item.FileName);
      };
      bool goneAfterSlot = false;
      QTimer::singleShot(0, QCoreApplication::instance(), [&] {
        h.Step(*view);
        QEventLoop box;
        QTimer::singleShot(0, &box, [&] {
          if (standing) {
            // The layout Qt's view delayed, and its scroll bars' call to the view, are done
            // before the second ask: nothing else is posted to the view when it comes.
            view->doItemsLayout();
            QCoreApplication::sendPostedEvents(view, 0);
            a.Ask(view);
          }
          // Queued behind a second ask queued to the view, which is delivered first.
          QMetaObject::invokeMethod(
              &box,
              [&] {
                if (standing) QCoreApplication::postEvent(view, new QEvent(QEvent::User));
                QMetaObject::invokeMethod(&box, &QEventLoop::quit, Qt::QueuedConnection);
              },
              Qt::QueuedConnection);
        });
        box.exec();
        readItems(afterBox);
        if (standing) QCoreApplication::postEvent(view, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        readItems(afterProcessEvents);
        // Posted behind the deferred deletion, which the application's loop delivers first.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
              goneAfterSlot = standing.isNull();
              QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
      });
      QApplication::exec();
      EXPECT_EQ(afterBox, h.Left) << name << ": the view went inside the host's box";
      EXPECT_EQ(afterProcessEvents, h.Left) << name << ": the view went inside processEvents";
      EXPECT_TRUE(goneAfterSlot) << name << ": the view outlived the slot";
      delete standing.data();
    }
  }
}

// A host that cancels every deferred deletion once the step that raised the handler has
// returned (at once, or from a timer in its box) and asks again in its box, with nothing
// else posted to the view, has the view go in that box, as a plain QTreeView does.
TEST_F(FileListViewWidget, AnAskAfterTheHostCancelledTheDeferredDeletionsIsCarriedOut) {
  const struct {
    const char* Name;
    bool FromTheHostsTimer;
  } cancels[] = {{"CancelAtOnce", false}, {"CancelFromTheHostsTimer", true}};
  const auto cancel = [] { QCoreApplication::removePostedEvents(nullptr, QEvent::DeferredDelete); };
  for (const auto& h : kHandlersAskingToGo) {
    for (const auto& c : cancels) {
      const std::string name = std::string(h.Name) + "/" + c.Name;
      TFileListView* view = NewFiveFileView();
      const QPointer<TFileListView> standing(view);
      bool standingAtAsk = false, goneInBox = false;
      QTimer::singleShot(0, QCoreApplication::instance(), [&] {
        h.Step(*view);
        if (!c.FromTheHostsTimer) cancel();
        QEventLoop box;
        QTimer::singleShot(0, &box, [&] {
          if (c.FromTheHostsTimer) cancel();
          QTimer::singleShot(0, &box, [&] {
            standingAtAsk = !standing.isNull();
            if (standing) {
              // Nothing else is posted to the view when the ask comes: Qt would drop it.
              view->doItemsLayout();
              QCoreApplication::sendPostedEvents(view, 0);
              view->deleteLater();
            }
            // Two hops: the second is queued behind what the deletion posts in turn.
            QMetaObject::invokeMethod(
                &box,
                [&] { QMetaObject::invokeMethod(&box, &QEventLoop::quit, Qt::QueuedConnection); },
                Qt::QueuedConnection);
          });
        });
        box.exec();
        goneInBox = standing.isNull();
        QCoreApplication::exit(0);
      });
      QApplication::exec();
      EXPECT_TRUE(standingAtAsk) << name << ": the view went before the host asked again";
      EXPECT_TRUE(goneInBox) << name << ": the view outlived the box it was asked to go in";
      delete standing.data();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Events, FileListViewDestroyedInAnEvent,
                         ::testing::ValuesIn(kDestroyingEvents),
                         [](const ::testing::TestParamInfo<TDestroyingEvent>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

// ==== The readers' events around a loop of the view's own, or a host's box in its events

// A loop of the view entered as a user enters it, or a host's message box in an event
// the user raises, ALoop running inside it.
struct TViewLoop {
  const char* Name;
  void (*Enter)(TFileListView& AView, const std::function<void()>& ALoop);
};

void PrintTo(const TViewLoop& ALoop, std::ostream* AOut) {
  *AOut << ALoop.Name;
}

const TViewLoop kViewLoops[] = {
    {"RowDrag", DragFirstRow},
    {"ListProperties", ShowListPropertiesWith},
    {"HostsBoxInSelectFileListItem", AskInSelectionOfAPress},
    {"HostsBoxInCheckItem",
     [](TFileListView& AView, const std::function<void()>& ABox) {
       AView.SetCheckboxes(true);
       AView.OnCheckItem = [ABox](TFileListView*, int32_t, bool, int32_t, int32_t,
                                  const std::string&) { ABox(); };
       AView.show();
       QTest::mouseClick(AView.viewport(), Qt::LeftButton, {}, RowPoint(AView, 1, 5));
     }},
    {"HostsBoxInDblClickItem",
     [](TFileListView& AView, const std::function<void()>& ABox) {
       AView.OpenFileOnDoubleClick = false;
       AView.OnDblClickItem = [ABox](TFileListView*, int32_t, int32_t, int32_t,
                                     const std::string&) { ABox(); };
       AView.show();
       QTest::mouseDClick(AView.viewport(), Qt::LeftButton, {}, RowPoint(AView, 1, 30));
     }},
    // The entry's command runs once the menu has closed.
    {"HostsBoxInPopUpClick",
     [](TFileListView& AView, const std::function<void()>& ABox) {
       AView.PopUpCustomItems = {{42, "Tag it", 0, 0, false, false}};
       AView.SetShowStandardPopUpMenu(true);
       AView.OnPopUpClick = [ABox](TFileListView*, int32_t, int32_t, int32_t, int32_t,
                                   const std::string&) { ABox(); };
       for (QAction* action : AView.StandardPopUpMenu()->actions())
         if (action->data().toInt() == flvPopUpCustom) action->trigger();
       QCoreApplication::processEvents();
     }},
    {"HostsBoxInRearrangingDone",
     [](TFileListView& AView, const std::function<void()>& ABox) {
       AView.OnRearrangingDone = [ABox](TFileListView*) { ABox(); };
       AView.selectionModel()->select(AView.model()->index(0, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
       AView.DropSelectedRows(2);
     }},
    {"HostsBoxInCellChangeDoneOfEnter",
     [](TFileListView& AView, const std::function<void()>& ABox) {
       AddNoteColumn(AView);
       AView.OnCellChangeDone = [ABox](TFileListView*) { ABox(); };
       AView.show();
       if (QLineEdit* editor = TypeIntoFirstNote(AView, "typed"))
         QTest::keyClick(editor, Qt::Key_Return);
     }},
};

class FileListViewOwnLoop : public ::testing::TestWithParam<TViewLoop> {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);
};

// The text reader reads only once the loop runs. Nothing of the readers is raised inside
// it; after it come the done call and one status over every file read.
TEST_P(FileListViewOwnLoop, TheReadersEventsFollowItsEnd) {
  TTempFolder dir;
  TFileListView view;
  const auto looping = std::make_shared<std::atomic<bool>>(false);
  ReadTextOnceStarted(view, looping);
  view.SetReadOutTextInfo(true);
  std::vector<std::pair<int32_t, int32_t>> statuses;
  int done = 0;
  view.OnReadingOutStatus = [&](TFileListView*, int32_t ACurrent, int32_t ACount,
                                const TFileListViewReadingOutStatusInfoArray&) {
    statuses.emplace_back(ACurrent, ACount);
  };
  view.OnReadingOutDone = [&](TFileListView*) { ++done; };
  AddThreeFiles(view, dir);
  size_t raisedInside = SIZE_MAX;
  GetParam().Enter(view, [&] {
    *looping = true;
    RunReadersToTheEnd();
    raisedInside = statuses.size() + static_cast<size_t>(done);
  });
  ASSERT_NE(raisedInside, SIZE_MAX) << "the loop never ran";
  RunEventsUntil([&] { return done > 0; }, "reading never ended");
  EXPECT_EQ(raisedInside, 0u);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(statuses, (std::vector<std::pair<int32_t, int32_t>>{{3, 3}}));
  ASSERT_EQ(view.TextInfos.size(), 3u);
  for (const TFileListViewTextInfo& info : view.TextInfos) EXPECT_TRUE(info.Read);
}

INSTANTIATE_TEST_SUITE_P(Loops, FileListViewOwnLoop, ::testing::ValuesIn(kViewLoops),
                         [](const ::testing::TestParamInfo<TViewLoop>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

// ==== The selection follows its files

// "f001.txt" .. : the file of number AFile.
std::string FileNamed(int AFile) {
  char name[16];
  std::snprintf(name, sizeof name, "f%03d.txt", AFile);
  return name;
}

// The files of the rows, in row order.
std::vector<std::string> ShownFiles(const TFileListView& AView) {
  std::vector<std::string> files;
  for (int32_t row = 0; row < AView.RowCount(); ++row) {
    const int32_t i = AView.ItemOfRow(row);
    files.push_back(i < 0 ? "" : AView.Items[static_cast<size_t>(i)].Name);
  }
  return files;
}

int RowOfFile(const TFileListView& AView, const std::string& AName) {
  const std::vector<std::string> files = ShownFiles(AView);
  const auto at = std::find(files.begin(), files.end(), AName);
  return at == files.end() ? -1 : static_cast<int>(at - files.begin());
}

// The file of the current row; empty for none.
std::string CurrentFile(const TFileListView& AView) {
  const QModelIndex current = AView.selectionModel()->currentIndex();
  return current.isValid() ? ShownFiles(AView)[static_cast<size_t>(current.row())] : "";
}

// Files f001 to f<ACount> in ADir, added to the view in that order.
void AddNumberedFiles(TFileListView& AView, const TTempFolder& ADir, int ACount) {
  for (int file = 1; file <= ACount; ++file) {
    WriteBytes(ADir / FileNamed(file), "text");
    AView.AddFile(ADir / FileNamed(file), false);
  }
  AView.FinishAdding();
}

// The selected files, as whole rows of the model and as the view's removals read them.
std::set<std::string> SelectedFiles(const TFileListView& AView) {
  std::set<std::string> files;
  for (const std::string& path : AView.SelectedPaths())
    files.insert(path.substr(path.rfind('/') + 1));
  EXPECT_EQ(AView.selectionModel()->selectedRows().size(), static_cast<qsizetype>(files.size()))
      << "rows not wholly selected";
  return files;
}

// Shows only the files whose names match AExpression (the path's last part).
auto ShowOnly(std::string AExpression) {
  return [AExpression = std::move(AExpression)](TFileListView& AView, const TTempFolder&) {
    AView.Filters = {{flvColPath, ".*/" + AExpression, 3, false, 0}};
    if (AView.FilterOn())
      AView.ApplyFilter();
    else
      AView.SetFilterOn(true);
  };
}

void FilterOff(TFileListView& AView, const TTempFolder&) {
  AView.SetFilterOn(false);
}

// A click of the user's on the row of file File (0: the Down key), with the keys held.
struct TUserAction {
  int File;
  Qt::KeyboardModifiers Modifiers;
};

void Act(TFileListView& AView, const TUserAction& AAction) {
  if (AAction.File == 0)
    QTest::keyClick(&AView, Qt::Key_Down, AAction.Modifiers);
  else
    QTest::mouseClick(AView.viewport(), Qt::LeftButton, AAction.Modifiers,
                      RowPoint(AView, RowOfFile(AView, FileNamed(AAction.File)), 30));
}

struct TRowsRoute {
  const char* Name;
  int Files;
  using TStep = std::function<void(TFileListView& AView, const TTempFolder& ADir)>;
  std::function<void(TFileListView& AView)> BeforeAdding;
  TStep BeforeSelecting;     // once the files are added
  std::vector<int> Picked;   // the files selected; none: all rows shown (select-all)
  std::vector<TStep> Steps;  // each changes the rows as a host or the view does
  // The user's clicks that pick the files Picked; none: they are selected by code.
  std::vector<TUserAction> Clicks = {};
  // Once the rows have changed, the user's actions (a Shift action adds the range from the
  // anchor's file), and the files selected after them.
  std::vector<TUserAction> Then = {};
  std::vector<int> Extended = {};
  // What the steps leave where it is not what a filter leaves: the picked files still
  // shown selected, each one hidden reported deselected once, the current row on its file.
  // A removal or a drop empties the selection first, reporting every picked file deselected.
  bool Empties = false;
  int Current = 0;  // the file of the current row; 0: the one it was on
  QAbstractItemView::SelectionMode Mode = QAbstractItemView::ExtendedSelection;
  std::optional<std::vector<int>> SelectedAfter = {};
  // The reports, "+f010.txt" for a file selected and "-f009.txt" for one deselected.
  std::optional<std::vector<std::string>> Reports = {};
};

// Shows every one of the 37 files but AFiles.
TRowsRoute::TStep HideFiles(const std::vector<int>& AFiles) {
  std::string shown;
  for (int file = 1; file <= 37; ++file)
    if (std::find(AFiles.begin(), AFiles.end(), file) == AFiles.end())
      shown += (shown.empty() ? "(" : "|") + FileNamed(file).substr(0, 4);
  return ShowOnly(shown + ")\\.txt");
}

// The user's clicks on f002, Shift on f006 and Ctrl on f009: f009 is current and the anchor.
const std::vector<TUserAction> kPickingClicks = {
    {2, Qt::NoModifier}, {6, Qt::ShiftModifier}, {9, Qt::ControlModifier}};

// Over 37 files the user clicks f002, Shift+clicks f006 and Ctrl+clicks f009 (the Shift
// anchor), under the host's filter ABefore if there is one (it hides f003); then come the
// host's ASteps and the Shift action AExtend, a click on a file past f009 or Shift+Down to
// f010: the range starts at f009 and the earlier picks stay.
TRowsRoute PickedByClicks(const char* AName, TRowsRoute::TStep ABefore,
                          std::vector<TRowsRoute::TStep> ASteps, TUserAction AExtend) {
  std::vector<int> picked = {2, 4, 5, 6, 9}, extended = {2, 4, 5, 6, 9, 10};
  if (!ABefore) picked.push_back(3);
  if (AExtend.File != 0)
    for (int file = 11; file <= AExtend.File; ++file) extended.push_back(file);
  return {AName,
          37,
          nullptr,
          std::move(ABefore),
          std::move(picked),
          std::move(ASteps),
          kPickingClicks,
          {AExtend},
          std::move(extended)};
}

void PrintTo(const TRowsRoute& ARoute, std::ostream* AOut) {
  *AOut << ARoute.Name;
}

const TRowsRoute kRowsRoutes[] = {
    {"ReSortWhenTheReadersFinish",
     10,
     [](TFileListView& AView) {
       // Character counts that put the files in another order.
       AView.ReadFuncs.Text = [](const std::string& APath, TFileListViewTextInfo& AInfo,
                                 const std::atomic<bool>&) {
         AInfo.Chars = std::stoi(APath.substr(APath.size() - 7, 3)) * 7 % 10;
       };
       AView.SetReadOutTextInfo(true);
       AView.AutoSortColumn = flvColTextCharCount;
       AView.AutoSortOrder = soDescending;
     },
     nullptr,
     {1, 2, 3, 5},
     {[](TFileListView& AView, const TTempFolder&) {
       RunEventsUntil([&] { return AView.IsReadingOutDone(); }, "reading never ended");
     }}},
    {"ReSortAfterAdding",
     10,
     [](TFileListView& AView) {
       AView.AutoSortColumn = flvColName;
       AView.AutoSortOrder = soDescending;
     },
     nullptr,
     {1, 2, 3, 5},
     {[](TFileListView& AView, const TTempFolder& ADir) {
       for (const int file : {11, 12}) {
         WriteBytes(ADir / FileNamed(file), "text");
         AView.AddFile(ADir / FileNamed(file), false);
       }
       AView.FinishAdding();
     }}},
    {"HostsSort",
     10,
     nullptr,
     nullptr,
     {1, 2, 3, 5},
     {[](TFileListView& AView, const TTempFolder&) { AView.SortDescending(flvColName, 0); }}},
    {"FilterOnThenOff",
     10,
     nullptr,
     nullptr,
     {1, 2, 3, 5},
     {ShowOnly("f0(0[124-9]|10)\\.txt"), FilterOff}},
    // The current file, f009, is hidden by the second filter: the current row goes to f008.
    {.Name = "FilterAppliedAgainThenSortedUnderIt",
     .Files = 10,
     .Picked = {1, 2, 3, 5, 9},
     .Steps = {ShowOnly("f00.\\.txt"), ShowOnly("f0(0[124-8]|10)\\.txt"),
               [](TFileListView& AView, const TTempFolder&) {
                 AView.SortDescending(flvColName, 0);
               },
               FilterOff},
     .Current = 8},
    // Qt keeps a select-all of more than 1,000 cells as one range.
    {"SelectAllThenFilterOnThenOff",
     300,
     nullptr,
     nullptr,
     {},
     {ShowOnly(".*[0-6]\\.txt"), FilterOff}},
    {"FilterOnSelectAllThenOff", 300, nullptr, ShowOnly(".*[0-6]\\.txt"), {}, {FilterOff}},
    PickedByClicks("ClicksFilterOnThenShiftClick", nullptr, {HideFiles({3, 8})},
                   {14, Qt::ShiftModifier}),
    PickedByClicks("ClicksFilterOnThenShiftDown", nullptr, {HideFiles({3, 8})},
                   {0, Qt::ShiftModifier}),
    PickedByClicks("FilterOnClicksAppliedAgainThenShiftClick", HideFiles({3}), {HideFiles({3, 8})},
                   {14, Qt::ShiftModifier}),
    PickedByClicks("FilterOnClicksAppliedAgainThenShiftDown", HideFiles({3}), {HideFiles({3, 8})},
                   {0, Qt::ShiftModifier}),
    PickedByClicks("FilterOnClicksThenOffThenShiftClick", HideFiles({3, 8}), {FilterOff},
                   {14, Qt::ShiftModifier}),
    PickedByClicks("FilterOnClicksThenOffThenShiftDown", HideFiles({3, 8}), {FilterOff},
                   {0, Qt::ShiftModifier}),
    // Where the current row's file goes, the current row goes where a plain QTreeView over a
    // QSortFilterProxyModel puts it, the nearest row above that stays; where the anchor's
    // file goes, a Shift action extends from the current row.
    {.Name = "FilterHidesTheCurrentFileThenShiftClick",
     .Files = 37,
     .Picked = {2, 3, 4, 5, 6, 9},
     .Steps = {HideFiles({9})},
     .Clicks = kPickingClicks,
     .Then = {{14, Qt::ShiftModifier}},
     .Extended = {2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14},
     .Current = 8},
    {.Name = "ShiftClickTheFilterHidesItsFileThenShiftDown",
     .Files = 37,
     .Picked = {2, 3, 4, 5, 6, 9, 10, 11, 12},
     .Steps = {HideFiles({12})},
     .Clicks = {{2, Qt::NoModifier},
                {6, Qt::ShiftModifier},
                {9, Qt::ControlModifier},
                {12, Qt::ShiftModifier}},
     .Then = {{0, Qt::ShiftModifier}},
     .Extended = {2, 3, 4, 5, 6, 9, 10, 11, 13},
     .Current = 11},
    {.Name = "FilterHidesTheCurrentFileThenDownShiftDown",
     .Files = 37,
     .Picked = {2, 3, 4, 5, 6, 9},
     .Steps = {HideFiles({9})},
     .Clicks = kPickingClicks,
     .Then = {{0, Qt::NoModifier}, {0, Qt::ShiftModifier}},
     .Extended = {10, 11},
     .Current = 8},
    {.Name = "FilterHidesEveryPickThenShiftClick",
     .Files = 37,
     .Picked = {2, 3, 4, 5, 6, 9},
     .Steps = {HideFiles({2, 3, 4, 5, 6, 9})},
     .Clicks = kPickingClicks,
     .Then = {{14, Qt::ShiftModifier}},
     .Extended = {8, 10, 11, 12, 13, 14},
     .Current = 8},
    {.Name = "DeleteThenShiftClick",
     .Files = 37,
     .Picked = {2, 3, 4, 5, 6, 9},
     .Steps = {[](TFileListView& AView, const TTempFolder&) {
       QTest::keyClick(&AView, Qt::Key_Delete);
     }},
     .Clicks = kPickingClicks,
     .Then = {{14, Qt::ShiftModifier}},
     .Extended = {8, 10, 11, 12, 13, 14},
     .Empties = true,
     .Current = 8},
    {.Name = "FilesGoneAboveThenShiftDown",
     .Files = 37,
     .Picked = {2, 3, 4, 5, 6, 9},
     .Steps = {[](TFileListView& AView, const TTempFolder& ADir) {
       std::filesystem::remove(ADir / FileNamed(1));
       AView.RemoveNonexistentFiles();
     }},
     .Clicks = kPickingClicks,
     .Then = {{0, Qt::ShiftModifier}},
     .Extended = {9, 10},
     .Empties = true},
    // f009 goes to row 20, f014 to row 7: the range runs from f009's new row.
    {.Name = "DropThenShiftClick",
     .Files = 37,
     .Picked = {2, 3, 4, 5, 6, 9},
     .Steps = {[](TFileListView& AView, const TTempFolder&) { AView.DropSelectedRows(20); }},
     .Clicks = kPickingClicks,
     .Then = {{14, Qt::ShiftModifier}},
     .Extended = {2, 3, 4, 5, 6, 9, 14, 15, 16, 17, 18, 19, 20, 21},
     .Empties = true},
    // A single-selection view selects the row below, as a click on it would.
    {.Name = "SingleSelectionFilterHidesTheSelectedFile",
     .Files = 37,
     .Picked = {9},
     .Steps = {HideFiles({9})},
     .Clicks = {{9, Qt::NoModifier}},
     .Then = {{0, Qt::NoModifier}},
     .Extended = {11},
     .Current = 10,
     .Mode = QAbstractItemView::SingleSelection,
     .SelectedAfter = std::vector<int>{10},
     .Reports = std::vector<std::string>{"+f010.txt", "-f009.txt"}},
    // Every other mode keeps the picks that stay, the current row going to the row above.
    {.Name = "MultiSelectionFilterHidesTheCurrentFile",
     .Files = 37,
     .Picked = {2, 6, 9},
     .Steps = {HideFiles({9})},
     .Clicks = {{2, Qt::NoModifier}, {6, Qt::NoModifier}, {9, Qt::NoModifier}},
     .Current = 8,
     .Mode = QAbstractItemView::MultiSelection},
    {.Name = "MultiSelectionDelete",
     .Files = 37,
     .Picked = {2, 6, 9},
     .Steps = {[](TFileListView& AView, const TTempFolder&) {
       QTest::keyClick(&AView, Qt::Key_Delete);
     }},
     .Clicks = {{2, Qt::NoModifier}, {6, Qt::NoModifier}, {9, Qt::NoModifier}},
     .Empties = true,
     .Current = 8,
     .Mode = QAbstractItemView::MultiSelection},
    {.Name = "ContiguousSelectionFilterHidesTheCurrentFile",
     .Files = 37,
     .Picked = {2, 3, 4, 5, 6},
     .Steps = {HideFiles({6})},
     .Clicks = {{2, Qt::NoModifier}, {6, Qt::ShiftModifier}},
     .Current = 5,
     .Mode = QAbstractItemView::ContiguousSelection},
};

class FileListViewRowsChange : public ::testing::TestWithParam<TRowsRoute> {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);
};

// Whatever moves the rows, the selection and the current row stay on the files picked:
// a file hidden meanwhile is reported deselected once and stays deselected, a current row
// whose file goes moves to a neighbour that stays, the user's Shift action afterwards adds
// the range from the anchor's file, and a removal of the selection removes exactly the files
// still selected.
TEST_P(FileListViewRowsChange, TheSelectionStaysOnTheFilesPicked) {
  const TRowsRoute& route = GetParam();
  TTempFolder dir;
  TFileListView view;
  QAbstractItemModelTester tester(view.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  view.setSelectionMode(route.Mode);
  if (route.BeforeAdding) route.BeforeAdding(view);
  AddNumberedFiles(view, dir, route.Files);
  if (route.BeforeSelecting) route.BeforeSelecting(view, dir);
  if (!route.Clicks.empty()) {
    view.resize(600, 500);
    view.show();
  }
  std::set<std::string> picked;
  if (route.Picked.empty()) {
    view.selectAll();
    const std::vector<std::string> shown = ShownFiles(view);
    picked.insert(shown.begin(), shown.end());
  } else {
    for (const int file : route.Picked) {
      picked.insert(FileNamed(file));
      if (route.Clicks.empty()) SelectRow(view, RowOfFile(view, FileNamed(file)));
    }
    for (const TUserAction& click : route.Clicks) Act(view, click);
  }
  ASSERT_EQ(SelectedFiles(view), picked);
  // The user's last click leaves the current row on its file; else it is put on the last pick.
  if (route.Clicks.empty())
    view.selectionModel()->setCurrentIndex(
        view.model()->index(RowOfFile(view, *picked.rbegin()), 1), QItemSelectionModel::NoUpdate);
  const QModelIndex was = view.selectionModel()->currentIndex();
  ASSERT_TRUE(was.isValid());
  const std::string current = route.Current ? FileNamed(route.Current)
                                            : ShownFiles(view)[static_cast<size_t>(was.row())];
  std::map<std::string, int> reported;
  view.OnSelectFileListItem = [&](TFileListView* ASender, int32_t ARow, bool ASelected,
                                  int32_t AIndex, int32_t, const std::string& AFileName) {
    const std::string name = AFileName.substr(AFileName.rfind('/') + 1);
    ++reported[(ASelected ? "+" : "-") + name];
    // A file the filter hides is reported with the row and index it had while shown, no
    // longer its own; others with their own.
    EXPECT_EQ(ASender->ItemOfRow(ARow) == AIndex, ASelected || route.Empties) << name;
  };

  std::set<std::string> kept = picked;
  for (const auto& step : route.Steps) {
    step(view, dir);
    ASSERT_EQ(view.model()->rowCount(), view.RowCount());
    const std::vector<std::string> shown = ShownFiles(view);
    std::erase_if(kept, [&](const std::string& AName) {
      return std::find(shown.begin(), shown.end(), AName) == shown.end();
    });
  }
  std::map<std::string, int> reports;
  for (const std::string& name : picked)
    if (route.Empties || !kept.count(name)) reports["-" + name] = 1;
  if (route.Empties) kept.clear();
  if (route.SelectedAfter) {
    kept.clear();
    for (const int file : *route.SelectedAfter) kept.insert(FileNamed(file));
  }
  if (route.Reports) {
    reports.clear();
    for (const std::string& report : *route.Reports) ++reports[report];
  }
  EXPECT_EQ(SelectedFiles(view), kept);
  EXPECT_EQ(reported, reports);
  EXPECT_EQ(CurrentFile(view), current);
  EXPECT_EQ(view.selectionModel()->currentIndex().column(), was.column());

  view.OnSelectFileListItem = nullptr;
  if (!route.Extended.empty()) {
    // As after the user's own clicks: the range from the anchor's file joins the picks.
    for (const TUserAction& action : route.Then) Act(view, action);
    kept.clear();
    for (const int file : route.Extended) kept.insert(FileNamed(file));
    EXPECT_EQ(SelectedFiles(view), kept);
  }
  std::set<std::string> before;
  for (const TFileListViewItem& item : view.Items) before.insert(item.Name);
  view.RemoveSelected();
  for (const TFileListViewItem& item : view.Items) before.erase(item.Name);
  EXPECT_EQ(before, kept) << "the removal took other files";
}

INSTANTIATE_TEST_SUITE_P(Routes, FileListViewRowsChange, ::testing::ValuesIn(kRowsRoutes),
                         [](const ::testing::TestParamInfo<TRowsRoute>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

// The ways a removal is asked for: of the selected files, or of the files deleted from the
// disk (the tests select and delete the same files).
const struct TRemoval {
  const char* Name;
  void (*Remove)(TFileListView& AView, const TTempFolder& ADir);
} kRemovals[] = {
    {"DeleteKey",
     [](TFileListView& AView, const TTempFolder&) { QTest::keyClick(&AView, Qt::Key_Delete); }},
    {"MenuItemRemoveSelected",
     [](TFileListView& AView, const TTempFolder&) {
       QAction action;
       AView.SetMenuItemRemoveSelected(&action);
       action.trigger();
     }},
    {"RemoveNonexistentFiles",
     [](TFileListView& AView, const TTempFolder&) { AView.RemoveNonexistentFiles(); }},
};

// The names of the files in RemovedFiles, in their order.
std::vector<std::string> RemovedFileNames(const TFileListView& AView) {
  std::vector<std::string> names;
  for (const std::string& path : AView.RemovedFiles)
    names.push_back(path.substr(path.rfind('/') + 1));
  return names;
}

// A single-selection view selects the row its current row moved to once the removal's
// OnDeletionDone has run: a host that removes the file reported selected there runs a
// removal of its own, and each removal lists exactly the files it took.
TEST_F(FileListViewWidget, EachRemovalListsTheFilesItTookInASingleSelectionView) {
  for (const TRemoval& removal : kRemovals) {
    TTempFolder dir;
    TFileListView view;
    view.CollectFilesRemoved = true;
    AddNumberedFiles(view, dir, 12);
    view.resize(600, 500);
    view.show();
    Act(view, {9, Qt::NoModifier});
    std::filesystem::remove(dir / FileNamed(9));
    std::vector<std::vector<std::string>> removed;
    std::vector<std::string> reports;
    view.OnDeletionDone = [&](TFileListView* ASender) {
      removed.push_back(RemovedFileNames(*ASender));
    };
    view.OnSelectFileListItem = [&](TFileListView* ASender, int32_t, bool ASelected, int32_t,
                                    int32_t, const std::string& AFileName) {
      reports.push_back((ASelected ? "+" : "-") + AFileName.substr(AFileName.rfind('/') + 1));
      if (reports.back() == "+f010.txt" &&
          std::count(reports.begin(), reports.end(), "+f010.txt") == 1)
        ASender->RemoveSelected();
    };
    removal.Remove(view, dir);
    EXPECT_EQ(removed, (std::vector<std::vector<std::string>>{{"f009.txt"}, {"f010.txt"}}))
        << removal.Name;
    EXPECT_EQ(reports,
              (std::vector<std::string>{"-f009.txt", "+f010.txt", "-f010.txt", "+f011.txt"}))
        << removal.Name;
    EXPECT_EQ(SelectedFiles(view), std::set<std::string>{"f011.txt"}) << removal.Name;
    EXPECT_EQ(CurrentFile(view), "f011.txt") << removal.Name;
  }
}

// A removal asked while another ends, in the report of a selected file that the other's
// filter hid at its loop's end or in the other's OnDeletionDone, lists only the files it
// took, and the other's list comes back to its handler: no file is listed by two removals.
TEST_F(FileListViewWidget, ARemovalAskedAtAnotherOnesEndListsOnlyItsOwnFiles) {
  using TFiles = std::vector<std::string>;
  const struct {
    const char* Name;
    void (*Remove)(TFileListView& AView);
  } outers[] = {
      {"Call", [](TFileListView& AView) { AView.RemoveSelected(); }},
      {"DeleteKey", [](TFileListView& AView) { QTest::keyClick(&AView, Qt::Key_Delete); }},
  };
  // The inner removal, and the files it takes at the loop's end (f007 deleted from the
  // disk) and in OnDeletionDone (f003 and f010 deleted); RemoveAll takes whatever is left.
  const struct {
    const char* Name;
    void (*Remove)(TFileListView& AView);
    TFiles AtTheLoopsEnd, InDeletionDone;
  } inners[] = {
      {"RemoveSelected", [](TFileListView& AView) { AView.RemoveSelected(); }, {}, {}},
      {"RemoveNonexistentFiles",
       [](TFileListView& AView) { AView.RemoveNonexistentFiles(); },
       {"f007.txt"},
       {"f003.txt", "f010.txt"}},
      {"RemoveAll",
       [](TFileListView& AView) { AView.RemoveAll(); },
       {"f001.txt", "f003.txt", "f004.txt", "f006.txt", "f007.txt", "f008.txt", "f009.txt",
        "f010.txt", "f011.txt", "f012.txt"},
       {"f001.txt", "f003.txt", "f004.txt", "f006.txt", "f007.txt", "f009.txt", "f010.txt",
        "f011.txt", "f012.txt"}},
  };
  for (const bool inDeletionDone : {false, true}) {
    for (const auto& outer : outers) {
      for (const auto& inner : inners) {
        const std::string name =
            std::string(inDeletionDone ? "InDeletionDone/" : "AtTheLoopsEnd/") + outer.Name + "/" +
            inner.Name;
        TTempFolder dir;
        TFileListView view;
        view.CollectFilesRemoved = true;
        view.SetMultiSelect(true);
        AddNumberedFiles(view, dir, 12);
        view.resize(600, 500);
        view.show();
        std::vector<int> picked = {2, 5}, deleted = {7};
        if (inDeletionDone) {
          picked.push_back(8);
          deleted = {3, 10};
        }
        for (const int file : picked) SelectRow(view, RowOfFile(view, FileNamed(file)));
        for (const int file : deleted) std::filesystem::remove(dir / FileNamed(file));
        std::vector<TFiles> lists;  // RemovedFiles at each OnDeletionDone, and after the inner
        bool asked = false;
        int offers = 0;
        view.OnDeleteItem = [&](TFileListView* ASender, int32_t, int32_t, int32_t, bool&) {
          // At the second offer, f008 is selected and a filter hides it: its deselection is
          // reported once the loop has ended, before the removal's OnDeletionDone.
          if (inDeletionDone || ++offers != 2) return;
          SelectRow(*ASender, RowOfFile(*ASender, FileNamed(8)));
          HideFiles({8})(*ASender, dir);
        };
        view.OnSelectFileListItem = [&](TFileListView* ASender, int32_t, bool ASelected, int32_t,
                                        int32_t, const std::string& AFileName) {
          if (inDeletionDone || asked || ASelected ||
              AFileName.substr(AFileName.rfind('/') + 1) != FileNamed(8))
            return;
          asked = true;
          inner.Remove(*ASender);
        };
        view.OnDeletionDone = [&](TFileListView* ASender) {
          lists.push_back(RemovedFileNames(*ASender));
          if (!inDeletionDone || asked) return;
          asked = true;
          inner.Remove(*ASender);
          lists.push_back(RemovedFileNames(*ASender));
        };
        outer.Remove(view);
        const std::vector<TFiles> expected =
            inDeletionDone ? std::vector<TFiles>{{"f002.txt", "f005.txt", "f008.txt"},
                                                 inner.InDeletionDone,
                                                 {"f002.txt", "f005.txt", "f008.txt"}}
                           : std::vector<TFiles>{inner.AtTheLoopsEnd, {"f002.txt", "f005.txt"}};
        EXPECT_TRUE(asked) << name;
        EXPECT_EQ(lists, expected) << name;
        EXPECT_EQ(view.RemovedFileCount(), 0) << name;
      }
    }
  }
  // A handler that asks the view to go leaves no list behind either.
  TFileListView* view = NewFiveFileView();
  const QPointer<TFileListView> standing(view);
  view->CollectFilesRemoved = true;
  SelectRow(*view, 1);
  view->OnDeletionDone = [](TFileListView* ASender) { ASender->deleteLater(); };
  view->RemoveSelected();
  ASSERT_TRUE(standing);
  EXPECT_EQ(view->RemovedFileCount(), 0);
  delete standing.data();
}

// A handler that switches or applies the filter at a removal's second offer, once a file
// has gone, changes the rows at the removal's end, in one step from the rows the loop began
// with: the current row and a host's persistent indexes stay on their files, and an index
// on a file the filter hides goes.
TEST_F(FileListViewWidget, AFilterChangedInsideARemovalShowsAtItsEnd) {
  const struct {
    const char* Name;
    TRowsRoute::TStep Before, AtTheSecondOffer;
    bool Hides8;  // the filter at the end hides f008
  } filters[] = {
      {"SwitchedOn", nullptr, HideFiles({8}), true},
      {"AppliedAnew", HideFiles({17}), HideFiles({8}), true},
      {"SwitchedOff", HideFiles({8}), FilterOff, false},
  };
  for (const auto& f : filters) {
    for (const TRemoval& removal : kRemovals) {
      const std::string name = std::string(f.Name) + "/" + removal.Name;
      TTempFolder dir;
      TFileListView view;
      QAbstractItemModelTester tester(view.model(),
                                      QAbstractItemModelTester::FailureReportingMode::Fatal);
      view.SetMultiSelect(true);
      AddNumberedFiles(view, dir, 20);
      if (f.Before) f.Before(view, dir);
      view.resize(600, 500);
      view.show();
      // f002, f005, f009, f011 and f014 go, the current row on f003.
      const std::vector<int> going = {2, 5, 9, 11, 14};
      for (const int file : going) {
        SelectRow(view, RowOfFile(view, FileNamed(file)));
        std::filesystem::remove(dir / FileNamed(file));
      }
      view.selectionModel()->setCurrentIndex(view.model()->index(RowOfFile(view, "f003.txt"), 0),
                                             QItemSelectionModel::NoUpdate);
      std::map<std::string, QPersistentModelIndex> host;
      for (const std::string& file : ShownFiles(view))
        host[file] = QPersistentModelIndex(view.model()->index(RowOfFile(view, file), 1));
      int offers = 0;
      view.OnDeleteItem = [&](TFileListView* ASender, int32_t, int32_t, int32_t, bool&) {
        if (++offers == 2) f.AtTheSecondOffer(*ASender, dir);
      };
      removal.Remove(view, dir);
      ASSERT_EQ(view.model()->rowCount(), view.RowCount()) << name;
      const std::vector<std::string> shown = ShownFiles(view);
      EXPECT_EQ(std::count(shown.begin(), shown.end(), "f008.txt"), f.Hides8 ? 0 : 1) << name;
      EXPECT_EQ(CurrentFile(view), "f003.txt") << name;
      for (const auto& [file, index] : host) {
        const bool stays = std::find(shown.begin(), shown.end(), file) != shown.end();
        EXPECT_EQ(index.isValid(), stays) << name << ": " << file;
        if (index.isValid()) EXPECT_EQ(shown[static_cast<size_t>(index.row())], file) << name;
      }
    }
  }
}

TEST_F(FileListViewWidget, StartsWithTheFourDefaultColumns) {
  TFileListView view;
  EXPECT_EQ(HeaderCaptions(view), (std::vector<std::string>{"Name", "Date", "Size", "Path"}));
  // The date column at least as wide as its standard, as its dates need in this font.
  const int32_t date = view.ColumnInfos[view.VisibleColumns[1]].DefaultWidth;
  EXPECT_GE(date, 135);
  EXPECT_EQ(SectionWidths(view), (std::vector<int32_t>{150, date, 100, 300}));
  EXPECT_FALSE(view.rootIsDecorated());
  EXPECT_TRUE(view.uniformRowHeights());
  EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(
      view.model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
      Qt::AlignRight | Qt::AlignVCenter);
}

TEST_F(FileListViewWidget, FontFilesColumnsAndTheirProportionalWidths) {
  TFileListView view;
  view.ClearItemsAndColumns();
  EXPECT_EQ(view.header()->count(), 0);
  const std::pair<TFileListViewColumnType, bool> columns[] = {
      {flvColCustomStr, true},        {flvColExt, true},           {flvColName, true},
      {flvColFolder, false},          {flvColType, false},         {flvColSize, true},
      {flvColDateModified, false},    {flvColDateAccessed, false}, {flvColDateAttrChanged, false},
      {flvColAttributeHidden, false}, {flvColPath, true}};
  for (const auto& [kind, shown] : columns) view.AddColumn(kind, shown);
  EXPECT_EQ(view.ColumnOrder.size(), 11u);
  EXPECT_EQ(HeaderCaptions(view), (std::vector<std::string>{"", "Format", "Name", "Size", "Path"}));
  EXPECT_EQ(SectionWidths(view), (std::vector<int32_t>{100, 80, 150, 100, 300}));

  // 730 pixels of columns over 390 - 25: half of each, rounded down.
  view.resize(390, 200);
  view.show();
  view.SetColumnAutoSize(true);
  EXPECT_EQ(SectionWidths(view), (std::vector<int32_t>{50, 40, 75, 50, 150}));
  view.resize(171, 200);  // over 146 pixels: a fifth
  EXPECT_EQ(SectionWidths(view), (std::vector<int32_t>{20, 16, 30, 20, 60}));
  view.resize(20, 200);  // no room: the widths stay
  EXPECT_EQ(SectionWidths(view), (std::vector<int32_t>{20, 16, 30, 20, 60}));
  EXPECT_EQ(view.ColumnInfos[view.VisibleColumns[4]].Width, 300);
  view.SetColumnAutoSize(false);
  EXPECT_EQ(SectionWidths(view), (std::vector<int32_t>{100, 80, 150, 100, 300}));

  view.SetColumnCaption(flvColName, "Font File");
  EXPECT_EQ(HeaderCaptions(view)[2], "Font File");
}

TEST_F(FileListViewWidget, CountChangesKeepTheModelSound) {
  TFileListView view;
  QAbstractItemModelTester tester(view.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  view.SetMultiSelect(true);
  view.BeginUpdate();
  for (int i = 0; i < 600; ++i) AddFixtureItem(view, "/f/file" + std::to_string(i) + ".txt");
  view.EndUpdate();
  ASSERT_EQ(view.model()->rowCount(), 600);
  view.selectionModel()->select(view.model()->index(3, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  for (int i = 600; i < 1000; ++i) AddFixtureItem(view, "/f/file" + std::to_string(i) + ".txt");
  view.UpdateItemCount();
  EXPECT_EQ(view.model()->rowCount(), 1000);
  // More rows keep the selection: the count change is no reset.
  EXPECT_TRUE(view.selectionModel()->isRowSelected(3, {}));

  // Every second item goes.
  TFileListViewItems kept;
  for (size_t i = 0; i < view.Items.size(); i += 2) kept.push_back(view.Items[i]);
  view.Items = kept;
  view.UpdateItemCount();
  EXPECT_EQ(view.model()->rowCount(), 500);
  EXPECT_EQ(view.model()->data(view.model()->index(1, 0)).toString(), "file2.txt");
  EXPECT_EQ(view.model()->data(view.model()->index(1, 3)).toString(), "/f/file2.txt");

  view.SetVisibleColumns(flvColPath, flvColName, flvColExt);
  EXPECT_EQ(view.model()->columnCount(), 3);
  EXPECT_EQ(view.model()->data(view.model()->index(0, 2)).toString(), "TXT");
  view.ClearItemsAndColumns();
  EXPECT_EQ(view.model()->rowCount(), 0);
  EXPECT_EQ(view.model()->columnCount(), 0);
}

TEST_F(FileListViewWidget, RowsShowFileIconsOrCheckMarks) {
  TTempFolder temp;
  std::filesystem::create_directory(temp / "Fonts");
  for (const char* name : {"readme.txt", "picture.png", "Sans.ttf", "song.mp3", "paper.pdf"})
    WriteBytes(temp / name, "x");

  QMainWindow window;
  auto* view = new TFileListView(&window);
  window.setCentralWidget(view);
  window.resize(760, 220);
  AddFixtureItem(*view, temp / "Fonts", true);
  for (const char* name : {"readme.txt", "picture.png", "Sans.ttf", "song.mp3", "paper.pdf"})
    AddFixtureItem(*view, temp / name);
  view->UpdateItemCount();
  window.show();
  widget_test::SaveScreenshot(window, "file_list_view");

  const QModelIndex first = view->model()->index(0, 0);
  EXPECT_EQ(view->model()->data(first).toString(), "Fonts");
  EXPECT_FALSE(view->model()->data(view->model()->index(0, 1), Qt::DecorationRole).isValid());
  if (view->Items[0].IconIndex >= 0)
    EXPECT_EQ(view->model()->data(first, Qt::DecorationRole).value<QPixmap>().width(), 16);
  else
    GTEST_LOG_(INFO) << "no icon theme: rows without icons";

  view->SetShowFileIcons(false);
  EXPECT_FALSE(view->model()->data(first, Qt::DecorationRole).isValid());
  view->Items[1].Checked = true;
  view->SetCheckboxes(true);
  const QPixmap unchecked = view->model()->data(first, Qt::DecorationRole).value<QPixmap>();
  const QPixmap checked =
      view->model()->data(view->model()->index(1, 0), Qt::DecorationRole).value<QPixmap>();
  EXPECT_FALSE(unchecked.isNull());
  EXPECT_NE(unchecked.toImage(), checked.toImage());

  // Both switched on: the check mark with the file icon beside it.
  view->SetShowFileIcons(true);
  if (view->Items[0].IconIndex >= 0) {
    const QPixmap both = view->model()->data(first, Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(both.width(), unchecked.width() + 2 + 16);
    EXPECT_EQ(both.height(), std::max(unchecked.height(), 16));
    EXPECT_EQ(both.copy(0, (both.height() - unchecked.height()) / 2, unchecked.width(),
                        unchecked.height())
                  .toImage(),
              unchecked.toImage().convertToFormat(both.toImage().format()));
    window.update();
    widget_test::SaveScreenshot(window, "file_list_checks_and_icons");
  }
}

// The view with the filter switched by hand (applying filters is another unit's).
class TFilterableView : public TFileListView {
 public:
  void ShowOnly(const TIntArray& AItems) {
    FilteredIndices = AItems;
    FFilterOn = true;
    UpdateItemCount();
  }
  void ShowAll() {
    FFilterOn = false;
    UpdateItemCount();
  }
};

QVariant Data(const TFileListView& AView, int ARow, int AColumn, int ARole = Qt::DisplayRole) {
  return AView.model()->data(AView.model()->index(ARow, AColumn), ARole);
}

TEST_F(FileListViewWidget, ModelShowsCellsThroughTheFilter) {
  TFilterableView view;
  QAbstractItemModelTester tester(view.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  view.SetVisibleColumns(flvColName, flvColSize, flvColNumbering, flvColAudioArtist);
  for (int i = 0; i < 5; ++i) AddFixtureItem(view, "/f/file" + std::to_string(i) + ".txt");
  view.Items[3].Size = 2048;
  view.UpdateItemCount();
  view.resize(600, 160);
  view.show();
  widget_test::SaveScreenshot(view, "file_list_cells");
  EXPECT_EQ(Data(view, 3, 1).toString(), "2.000 KB");
  EXPECT_EQ(Data(view, 3, 3).toString(), " ");  // no audio information
  EXPECT_EQ(Data(view, 3, 1, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(Data(view, 3, 0, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_FALSE(Data(view, 3, 1, Qt::DecorationRole).isValid());
  EXPECT_FALSE(Data(view, 3, 0, Qt::CheckStateRole).isValid());

  view.ShowOnly({3, 1, 9});
  ASSERT_EQ(view.model()->rowCount(), 3);
  EXPECT_EQ(Data(view, 0, 0).toString(), "file3.txt");
  EXPECT_EQ(Data(view, 0, 2).toString(), "4");
  EXPECT_EQ(Data(view, 1, 2).toString(), "2");
  // A mapped item that is gone leaves the whole row empty.
  for (int role : {Qt::DisplayRole, Qt::TextAlignmentRole, Qt::DecorationRole})
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(Data(view, 2, c, role).isValid()) << c;
  view.ShowAll();
  EXPECT_EQ(view.model()->rowCount(), 5);
  EXPECT_EQ(Data(view, 1, 0).toString(), "file1.txt");
}

TEST_F(FileListViewWidget, RightToLeftCellsKeepTheirOwnDirection) {
  // Mirrored, a path keeps its slashes in place and an Arabic name reads right to left.
  TFileListView view;
  view.SetVisibleColumns(flvColName, flvColPath);
  AddFixtureItem(view, "/usr/share/a.ttf");
  AddFixtureItem(view, "/f/\u0645\u0644\u0641.txt");
  view.UpdateItemCount();
  EXPECT_EQ(Data(view, 0, 1).toString(), "/usr/share/a.ttf");
  view.setLayoutDirection(Qt::RightToLeft);
  const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
  EXPECT_EQ(Data(view, 0, 1).toString(), fsi + "/usr/share/a.ttf" + pdi);
  const QString name = Data(view, 1, 0).toString();
  EXPECT_TRUE(name.startsWith(fsi) && name.endsWith(pdi)) << name.toStdString();
}

TEST_F(FileListViewWidget, DatesFollowTheViewsLocale) {
  TFileListView view;
  view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  view.SetVisibleColumns(flvColDate);
  view.DisplayOptions.DateFormat = "mm/dd/yy hh:nn ampm";
  AddFixtureItem(view, "/f/a.txt");
  view.Items[0].Date = 45306.75;  // 2024-01-15 18:00
  view.UpdateItemCount();
  EXPECT_EQ(Data(view, 0, 0).toString(), "01/15/24 06:00 PM");
  view.setLocale(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(Data(view, 0, 0).toString(), "01.15.24 06:00 PM");
}

// Uniform rows take row 0's height: a line feed there must not make every row two lines.
// The rows are as high as those of a name made of the text the view shows, one line: a
// font that has the control pictures may make that line taller than a plain name's.
TEST_F(FileListViewWidget, ANameWithALineFeedKeepsRowsOneLineHigh) {
  const auto rowHeights = [](const std::string& AFirst) {
    TFileListView view;
    view.SetVisibleColumns(flvColName, flvColPath);
    view.resize(600, 300);
    AddFixtureItem(view, AFirst);
    AddFixtureItem(view, "/f/plain.ttf");
    view.UpdateItemCount();
    view.show();
    return std::pair{view.visualRect(view.model()->index(0, 0)).height(),
                     view.visualRect(view.model()->index(1, 0)).height()};
  };
  const struct {
    const char* Name;
    const char* Shown;
  } cases[] = {
      {"/f/a\nb\r\nc.ttf", "/f/a\u240Ab\u240D\u240Ac.ttf"},
      {"/f/d\nir/x.ttf", "/f/d\u240Air/x.ttf"},
      {"/f/line\u2028para\u2029.ttf", "/f/line\u2424para\u2424.ttf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shown);
    EXPECT_EQ(rowHeights(c.Name), rowHeights(c.Shown));
  }

  TFileListView view;
  view.SetVisibleColumns(flvColName, flvColPath);
  AddFixtureItem(view, "/f/a\nb.ttf");
  view.UpdateItemCount();
  EXPECT_EQ(Data(view, 0, 0).toString(), QString::fromUtf8("a\u240Ab.ttf"));
  EXPECT_EQ(Data(view, 0, 1).toString(), QString::fromUtf8("/f/a\u240Ab.ttf"));
  EXPECT_EQ(view.Items[0].FileName, "/f/a\nb.ttf");
}

// The date columns' default width holds the format's widest date in the view's font;
// a width the user or the host chose stays.
class TFitView : public TFileListView {
 public:
  using TFileListView::sizeHintForColumn;
};

TEST_F(FileListViewWidget, DateColumnsFitTheirDatesAtTheViewsFont) {
  TFitView view;
  view.SetVisibleColumns(flvColName, flvColDate, flvColDateModified);
  view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  view.DisplayOptions.DateFormat = "mm/dd/yy hh:nn:ss ampm";
  AddFixtureItem(view, "/f/a.ttf");
  view.Items[0].Date = 43177.0 + (17 * 3600 + 1 * 60 + 27) / 86400.0;  // 2018-03-18 17:01:27
  view.Items[0].AttributeInfoIndex = view.AddAttributeInfo(view.Items[0].FileName, -1);
  view.AttributeInfos[0].DateModified = 43177.0 + (23 * 3600 + 28 * 60 + 58) / 86400.0;
  view.resize(900, 200);
  view.UpdateItemCount();
  ASSERT_EQ(Data(view, 0, 1).toString(), "03/18/18 05:01:27 PM");
  view.show();
  TFileListViewColumnInfo& date = view.ColumnInfos[view.VisibleColumns[1]];
  TFileListViewColumnInfo& modified = view.ColumnInfos[view.VisibleColumns[2]];
  const auto fits = [&](int AColumn) {
    // What the item delegate needs for the row's text, against the header's width.
    return view.header()->sectionSize(AColumn) >= view.sizeHintForColumn(AColumn);
  };
  for (const int pointSize : {0, 20}) {
    SCOPED_TRACE(pointSize);
    if (pointSize) {
      QFont big = view.font();
      big.setPointSize(pointSize);
      view.setFont(big);
    }
    EXPECT_TRUE(fits(1)) << view.header()->sectionSize(1) << " " << view.sizeHintForColumn(1);
    EXPECT_TRUE(fits(2)) << view.header()->sectionSize(2) << " " << view.sizeHintForColumn(2);
    EXPECT_GE(date.DefaultWidth, 135);
    EXPECT_EQ(date.Width, date.DefaultWidth);
    EXPECT_EQ(modified.DefaultWidth, date.DefaultWidth);
    const QFontMetrics metrics(view.font());
    for (const std::string& sample : FileListDateSamples(view.DisplayOptions))
      EXPECT_GE(date.DefaultWidth, metrics.horizontalAdvance(ToQString(sample))) << sample;
  }
  EXPECT_GT(date.DefaultWidth, 135);  // 20 points need more than the standard width

  // A stored width stays as stored, a default the host set stays the host's; both
  // through a font change.
  date.Width = 123;
  view.SetColumnWidth(flvColDateModified, 0, 99);
  const int32_t fitted = date.DefaultWidth;
  QFont small = view.font();
  small.setPointSize(9);
  view.setFont(small);
  EXPECT_EQ(date.Width, 123);
  EXPECT_LT(date.DefaultWidth, fitted);
  EXPECT_EQ(modified.DefaultWidth, 99);
  EXPECT_EQ(modified.Width, 99);
}

}  // namespace

namespace {

// The view as the starters see it.
// A shown view of 1,000 items, scrolled so that row 500 is at the top.
void ShowThousandRowsFrom500(TFileListView& AView) {
  AView.resize(400, 300);
  for (int i = 0; i < 1000; ++i) AddFixtureItem(AView, "/r/f" + std::to_string(i) + ".txt");
  AView.UpdateItemCount();
  AView.show();
  AView.scrollTo(AView.model()->index(500, 0), QAbstractItemView::PositionAtTop);
}

class TRangeView : public TFileListView {
 public:
  using TFileListView::VisibleItemRange;
};

// The starters read the rows in view first: the items of the rows the viewport
// shows after a scroll, and through the filter the span of the items shown.
TEST_F(FileListViewWidget, VisibleItemRangeFollowsTheViewport) {
  TRangeView view;
  ShowThousandRowsFrom500(view);
  int32_t first = -1, last = -1;
  ASSERT_TRUE(view.VisibleItemRange(first, last));
  EXPECT_EQ(first, 500);
  EXPECT_GT(last, 505);
  EXPECT_LT(last, 560);
  // Filtered: rows show every tenth item.
  view.Filters.push_back({flvColPath, "/r/f[0-9]*0\\.txt", 3, false, 0});
  view.SetFilterOn(true);
  ASSERT_EQ(view.RowCount(), 100);
  view.scrollTo(view.model()->index(0, 0), QAbstractItemView::PositionAtTop);
  ASSERT_TRUE(view.VisibleItemRange(first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last % 10, 0);
  EXPECT_GT(last, 50);
}

TEST_F(FileListViewWidget, ARepaintTellsOnlyTheRowsInView) {
  TFileListView view;
  ShowThousandRowsFrom500(view);
  QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
  view.SetShowFileIcons(false);  // repaints
  ASSERT_EQ(changed.count(), 1);
  const QModelIndex top = changed[0][0].toModelIndex(), bottom = changed[0][1].toModelIndex();
  EXPECT_EQ(top.row(), 500);
  EXPECT_GT(bottom.row(), 505);
  EXPECT_LT(bottom.row(), 560);
  EXPECT_EQ(bottom.column(), view.model()->columnCount() - 1);
  // Hidden, every row.
  view.hide();
  changed.clear();
  view.SetShowFileIcons(true);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 999);
}

}  // namespace
