#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/DesktopOpen.h"
#include "foundation/KelmBasic.h"
#include "foundation/widgets/DesktopSeam.h"
#include "foundation/widgets/ModalSeam.h"
#include "foundation/QStringConv.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

// The view with the filter switched by hand (the filter rules are another unit's).
class TTestView : public TFileListView {
 public:
  void ShowOnly(const TIntArray& AItems) {
    FilteredIndices = AItems;
    FFilterOn = true;
    UpdateItemCount();
  }
};

// Items "i0" .. named by number, IDs from 101, with one custom text and two
// custom numbers each.
void AddItems(TFileListView& AView, int ACount) {
  for (int i = 0; i < ACount; ++i) {
    TFileListViewItem item;
    item.Name = "i" + std::to_string(i);
    item.FileName = "/f/" + item.Name;
    item.ID = 101 + i;
    item.CustomStrColumns = {"s" + std::to_string(i)};
    item.CustomIntColumns = {i, 0};
    AView.Items.push_back(std::move(item));
  }
  AView.UpdateItemCount();
}

// Items "b", "c" and "a", each with its own name in an editable text column at
// position 4.
void AddEditableNotes(TFileListView& AView) {
  for (const char* name : {"b", "c", "a"}) {
    TFileListViewItem item;
    item.Name = name;
    item.FileName = std::string("/f/") + name;
    item.CustomStrColumns = {name};
    AView.Items.push_back(item);
  }
  AView.AddColumnEx(flvColCustomStr, 0, "Note", 80, 0, taLeftJustify, flvEditText,
                    flvFormatDefault, {}, true, true);
  AView.UpdateItemCount();
}

std::vector<std::string> Names(const TFileListView& AView) {
  std::vector<std::string> names;
  for (const TFileListViewItem& item : AView.Items) names.push_back(item.Name);
  return names;
}

QPoint RowPoint(const TFileListView& AView, int ARow, int AX) {
  return QPoint(AX, AView.visualRect(AView.model()->index(ARow, 0)).center().y());
}

QPoint CellCenter(const TFileListView& AView, int ARow, int AColumn) {
  return AView.visualRect(AView.model()->index(ARow, AColumn)).center();
}

class FileListViewHooks : public ::testing::Test {
 protected:
  FileListViewHooks() {
    window.setCentralWidget(view);
    window.resize(700, 300);
  }
  void Show() {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  bool appReady = (widget_test::EnsureApp(), true);
  QMainWindow window;
  TTestView* view = new TTestView;
};

// ==== Options and hooks

TEST_F(FileListViewHooks, CheckBoxZoneIsMeasuredFromTheEdgeItIsDrawnAt) {
  AddItems(*view, 3);
  view->SetCheckboxes(true);
  std::vector<std::string> log;
  view->OnCheckItem = [&](TFileListView*, int32_t AItem, bool AChecked, int32_t AIndex, int32_t AID,
                          const std::string& AFileName) {
    log.push_back(std::to_string(AItem) + (AChecked ? " on " : " off ") + std::to_string(AIndex) +
                  " " + std::to_string(AID) + " " + AFileName);
  };
  Show();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(*view, 1, 17));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(*view, 1, 18));
  EXPECT_EQ(log, (std::vector<std::string>{"1 on 1 102 /f/i1"}));
  EXPECT_TRUE(view->Items[1].Checked);

  // Right to left the box sits at the right edge: the left corner toggles nothing.
  view->setLayoutDirection(Qt::RightToLeft);
  const int right = view->viewport()->width() - 1;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(*view, 1, right - 17));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(*view, 1, right - 18));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(*view, 1, 5));
  EXPECT_EQ(log.size(), 2u);
  EXPECT_FALSE(view->Items[1].Checked);

  // Under a filter the row's item is the one toggled and reported.
  view->setLayoutDirection(Qt::LeftToRight);
  view->ShowOnly({2, 0});
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(*view, 0, 3));
  EXPECT_TRUE(view->Items[2].Checked);
  EXPECT_EQ(log.back(), "0 on 2 103 /f/i2");
}

TEST_F(FileListViewHooks, CtrlOrMetaAloneWithASelectsAll) {
  AddItems(*view, 4);
  view->SetMultiSelect(true);
  Show();
  const struct {
    Qt::KeyboardModifiers Modifiers;
    bool All;
  } cases[] = {{Qt::ControlModifier, true},
               {Qt::MetaModifier, true},
               {Qt::ControlModifier | Qt::ShiftModifier, false},
               {Qt::NoModifier, false}};
  for (const auto& c : cases) {
    view->clearSelection();
    QTest::keyClick(view, Qt::Key_A, c.Modifiers);
    EXPECT_EQ(view->selectionModel()->selectedRows().size() == 4, c.All) << c.Modifiers;
  }
}

// Every selection report of a view as "row index ID path", the selections and the
// deselections apart.
struct TSelectionLog {
  explicit TSelectionLog(TFileListView& AView) {
    AView.OnSelectFileListItem = [this](TFileListView*, int32_t AItem, bool ASelected,
                                        int32_t AIndex, int32_t AID, const std::string& AFileName) {
      (ASelected ? Selected : Deselected)
          .push_back(std::to_string(AItem) + " " + std::to_string(AIndex) + " " +
                     std::to_string(AID) + " " + AFileName);
      if (OnDeselect && !ASelected) OnDeselect();
    };
  }
  void Clear() {
    Selected.clear();
    Deselected.clear();
  }
  // Each file reported selected is reported deselected once, as it was while selected,
  // and no other file is.
  void ExpectEveryFileDeselectedOnce() const {
    std::vector<std::string> selected = Selected, deselected = Deselected;
    std::sort(selected.begin(), selected.end());
    std::sort(deselected.begin(), deselected.end());
    EXPECT_FALSE(selected.empty());
    EXPECT_EQ(deselected, selected);
  }
  std::vector<std::string> Selected, Deselected;
  std::function<void()> OnDeselect;  // host code run in a deselection's handler
};

void SelectRows(TFileListView& AView, const std::vector<int>& ARows) {
  for (int row : ARows)
    AView.selectionModel()->select(AView.model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

TEST_F(FileListViewHooks, DeleteKeyRemovesByItsModifiers) {
  view->SetMultiSelect(true);
  TSelectionLog log(*view);
  Show();
  const struct {
    std::vector<int> Selected;
    Qt::KeyboardModifiers Modifiers;
    bool Allowed;
    std::vector<std::string> Left;
  } cases[] = {
      {{1, 2}, Qt::NoModifier, true, {"i0", "i3"}},
      {{1, 2}, Qt::KeypadModifier, true, {"i0", "i3"}},
      {{1, 2}, Qt::ShiftModifier, true, {"i1", "i2"}},
      {{1, 2}, Qt::ControlModifier, true, {}},
      {{1, 2}, Qt::ShiftModifier | Qt::ControlModifier, true, {"i0", "i3"}},
      {{1, 2}, Qt::NoModifier, false, {"i0", "i1", "i2", "i3"}},
      {{0}, Qt::NoModifier, true, {"i1", "i2", "i3"}},
      {{0}, Qt::ShiftModifier, true, {"i0"}},
      {{3}, Qt::NoModifier, true, {"i0", "i1", "i2"}},
      {{0, 3}, Qt::ShiftModifier, true, {"i0", "i3"}},
  };
  for (const auto& c : cases) {
    view->clearSelection();
    view->Items.clear();
    AddItems(*view, 4);
    view->AllowDelKey = c.Allowed;
    log.Clear();
    SelectRows(*view, c.Selected);
    QTest::keyClick(view, Qt::Key_Delete, c.Modifiers);
    EXPECT_EQ(Names(*view), c.Left) << c.Modifiers << " " << c.Allowed;
    EXPECT_EQ(view->model()->rowCount(), static_cast<int>(c.Left.size()));
    // Whether the files went, moved or stayed, each is reported deselected once.
    if (c.Allowed) {
      log.ExpectEveryFileDeselectedOnce();
      EXPECT_FALSE(view->selectionModel()->hasSelection());
    } else {
      EXPECT_TRUE(log.Deselected.empty());
    }
  }
}

// A deselection's handler runs host code: a removal that finds the list changed stops,
// one that finds the view gone uses nothing of it.
TEST_F(FileListViewHooks, ADeselectionsHandlerMayChangeTheListOrDestroyTheView) {
  const struct {
    const char* Name;
    std::function<void(TFileListView& AView)> Host;  // run in the first deselection
    std::vector<std::string> Left;
    // The deselections reported; empty: each file once, as it was while selected.
    std::vector<std::string> Deselected = {};
    bool Destroys = false;
  } cases[] = {
      {"AddsAnItem",
       [](TFileListView& AView) {
         AView.Items.push_back(TFileListViewItem{});
         AView.Items.back().Name = "new";
         AView.UpdateItemCount();
       },
       {"i0", "i1", "i2", "i3", "new"}},
      // i2 has gone before its report: reported with row and index -1, its ID and path kept.
      {"EmptiesTheList",
       [](TFileListView& AView) { AView.RemoveAll(); },
       {},
       {"1 1 102 /f/i1", "-1 -1 103 /f/i2"}},
      // The host's box, whose timer calls deleteLater: the report holds the deletion.
      {"DeletesTheViewInItsBox",
       [](TFileListView& AView) {
         QEventLoop box;
         QTimer::singleShot(0, &box, [&] {
           AView.deleteLater();
           QMetaObject::invokeMethod(&box, &QEventLoop::quit, Qt::QueuedConnection);
         });
         box.exec();
       },
       {},
       {},
       true},
  };
  for (const auto& c : cases) {
    auto* list = new TFileListView;
    const QPointer<TFileListView> standing(list);
    list->SetMultiSelect(true);
    AddItems(*list, 4);
    TSelectionLog log(*list);
    SelectRows(*list, {1, 2});
    bool ran = false;
    log.OnDeselect = [&] {
      if (!std::exchange(ran, true)) c.Host(*list);
    };
    // A host's bound action: no delivery to the view holds its deletion.
    QAction remove;
    list->SetMenuItemRemoveSelected(&remove);
    remove.trigger();
    if (c.Destroys) {
      // The removal stopped at the report, and the view goes once it has returned: with no
      // loop running, by Qt's rule, at an explicit send of deferred deletions.
      for (int k = 0; standing && k < 10; ++k) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      EXPECT_FALSE(standing) << c.Name;
      EXPECT_EQ(log.Deselected, (std::vector<std::string>{"1 1 102 /f/i1"})) << c.Name;
      continue;
    }
    EXPECT_EQ(Names(*list), c.Left) << c.Name;
    if (c.Deselected.empty())
      log.ExpectEveryFileDeselectedOnce();
    else
      EXPECT_EQ(log.Deselected, c.Deselected) << c.Name;
    delete list;
  }
}

TEST_F(FileListViewHooks, DoubleClickOpensOrEditsThenReports) {
  TTempFolder temp;
  std::filesystem::create_directory(temp / "folder");
  WriteBytes(temp / "a file.txt", "x");
  const std::string paths[] = {temp / "a file.txt", temp / "folder", temp / "gone.txt"};
  for (const std::string& path : paths) {
    TFileListViewItem item;
    item.Name = path.substr(path.rfind('/') + 1);
    item.FileName = path;
    item.IsFolder = item.Name == "folder";
    item.CustomStrColumns = {"note"};
    view->Items.push_back(item);
  }
  view->UpdateItemCount();
  TStrArray opened;
  TScopedURLRunner urls([&](const std::string& AURL) {
    opened.push_back(FromQString(QUrl(ToQString(AURL)).toLocalFile()));
    return true;
  });
  TScopedDefaultProgramRunner folders([&](const std::string& APath) {
    opened.push_back("folder " + APath);
    return true;
  });
  std::vector<std::string> reported;
  view->OnDblClickItem = [&](TFileListView*, int32_t AItem, int32_t AIndex, int32_t,
                             const std::string& AFileName) {
    reported.push_back(std::to_string(AItem) + " " + std::to_string(AIndex) + " " + AFileName);
  };
  Show();
  for (int row : {0, 1, 2}) {
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, CellCenter(*view, row, 0));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  }
  EXPECT_EQ(opened, (TStrArray{paths[0], "folder " + paths[1]}));  // a gone file opens nothing
  EXPECT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[0], "0 0 " + paths[0]);

  // An editable cell is edited, not opened; the double click is still reported.
  opened.clear();
  view->AddColumnEx(flvColCustomStr, 0, "Note", 80, 0, taLeftJustify, flvEditText,
                    flvFormatDefault, {}, true, true);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, CellCenter(*view, 0, 4));
  EXPECT_TRUE(view->Editing());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(reported.size(), 4u);
  view->HideCellEditor();
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  view->OpenFileOnDoubleClick = false;
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, CellCenter(*view, 0, 0));
  EXPECT_TRUE(opened.empty());
}

TEST_F(FileListViewHooks, HeaderClicksSortAlternatelyAndCloseTheEditorFirst) {
  AddEditableNotes(*view);
  Show();
  auto clickHeader = [&](int ASection) {
    QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {},
                      QPoint(view->header()->sectionViewportPosition(ASection) + 10, 5));
    // Far apart in time: no double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  };
  clickHeader(0);
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"a", "b", "c"}));

  // An editor over row 0 ("a") stores into "a" and closes: nothing reaches the
  // item sorting moves to its row.
  view->StartCellEdit(view->CellOfRow(0, 4));
  ASSERT_TRUE(view->Editing());
  qobject_cast<QLineEdit*>(view->CellEditorWidget())->setText("typed");
  clickHeader(3);  // the direction switch is shared by all columns
  EXPECT_FALSE(view->Editing());
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"c", "b", "a"}));
  for (const TFileListViewItem& item : view->Items)
    EXPECT_EQ(item.CustomStrColumns[0], item.Name == "a" ? "typed" : item.Name);
  view->CommitCellEdit();
  EXPECT_EQ(view->Items[0].CustomStrColumns[0], "c");
  clickHeader(0);
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(FileListViewHooks, SortsThatAreNoHeaderClickCloseTheEditorToo) {
  AddEditableNotes(*view);
  // A column the readers fill: the end of reading sorts again.
  view->AutoSortColumn = flvColCustomStr;
  Show();
  struct Route {
    const char* Name;
    std::function<void()> Sort;
    std::vector<std::string> Order;
  } routes[] = {
      {"the end of reading", [&] { view->CheckReadingOutDone(); }, {"a", "b", "c"}},
      {"SortByColumn", [&] { view->SortByColumn(flvColName, 0, true); }, {"c", "b", "a"}},
      {"SortAscending", [&] { view->SortAscending(flvColName, 0); }, {"a", "b", "c"}},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.Name);
    view->StartCellEdit(view->CellOfRow(0, 4));
    ASSERT_TRUE(view->Editing());
    qobject_cast<QLineEdit*>(view->CellEditorWidget())->setText("typed");
    r.Sort();
    EXPECT_FALSE(view->Editing());
    EXPECT_EQ(Names(*view), r.Order);
    view->CommitCellEdit();  // nothing open: nothing stored anywhere
    for (const TFileListViewItem& item : view->Items)
      EXPECT_EQ(item.CustomStrColumns[0], item.Name);
  }
}

TEST_F(FileListViewHooks, FileLimitTellsTheModelAtOnce) {
  QAbstractItemModelTester tester(view->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  AddItems(*view, 5);
  Show();
  view->SetFileLimit(3);
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"i0", "i1", "i2"}));
  EXPECT_EQ(view->model()->rowCount(), 3);
  view->SetFileLimit(0);
  EXPECT_EQ(view->model()->rowCount(), 3);
}

TEST_F(FileListViewHooks, HostControlsRunTheViewsCommands) {
  view->SetMultiSelect(true);
  AddItems(*view, 4);
  int runs = 0;
  view->OnDeletionDone = [&](TFileListView*) { ++runs; };
  QPushButton button;
  int hostClicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++hostClicks; });
  view->SetButtonRemoveAll(&button);
  view->SetButtonRemoveAll(&button);  // the same button again: still one connection
  button.click();
  EXPECT_EQ(hostClicks, 1);  // the host's own connection is not the view's to cut
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(view->Items.empty());
  view->SetButtonRemoveAll(nullptr);  // forgotten, the button still runs the command
  EXPECT_EQ(view->ButtonRemoveAll(), nullptr);
  button.click();
  EXPECT_EQ(runs, 2);

  QAction selected, notSelected;
  view->SetMenuItemRemoveSelected(&selected);
  view->SetMenuItemRemoveNotSelected(&notSelected);
  AddItems(*view, 4);
  view->selectionModel()->select(view->model()->index(1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selected.trigger();
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"i0", "i2", "i3"}));
  view->selectionModel()->select(view->model()->index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  notSelected.trigger();
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"i0"}));
}

TEST_F(FileListViewHooks, BoundControlsKeepQtsOwnConnections) {
  AddItems(*view, 2);
  int runs = 0;
  view->OnDeletionDone = [&](TFileListView*) { ++runs; };
  // A button of a button box still reaches the box.
  QDialogButtonBox box;
  QPushButton* button = box.addButton("Remove", QDialogButtonBox::AcceptRole);
  int accepted = 0;
  QObject::connect(&box, &QDialogButtonBox::accepted, [&] { ++accepted; });
  view->SetButtonRemoveAll(button);
  button->click();
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(runs, 1);
  // Bound again after being let go: the command still runs once a click.
  view->SetButtonRemoveAll(nullptr);
  view->SetButtonRemoveAll(button);
  AddItems(*view, 2);
  button->click();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(accepted, 2);
  // Bound to another command: that one runs in place of the first.
  int dialogs = 0;
  TScopedOpenFilesDialogRunner counted([&](const TSaveDialogRequest&) {
    ++dialogs;
    return TStrArray{};
  });
  view->SetButtonAddFiles(button);
  AddItems(*view, 2);
  button->click();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(view->Items.size(), 2u);
  EXPECT_EQ(accepted, 3);

  // An action of an exclusive group still reaches the group.
  QActionGroup group(nullptr);
  QAction* first = group.addAction("first");
  QAction* second = group.addAction("second");
  first->setCheckable(true);
  second->setCheckable(true);
  second->setChecked(true);
  int groupTriggered = 0;
  QObject::connect(&group, &QActionGroup::triggered, [&] { ++groupTriggered; });
  view->SetMenuItemRemoveAll(first);
  first->trigger();
  EXPECT_EQ(groupTriggered, 1);
  EXPECT_TRUE(first->isChecked());
  EXPECT_FALSE(second->isChecked());
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(view->Items.empty());
}

TEST_F(FileListViewHooks, DialogControlsOpenTheirDialogs) {
  // Every dialog answers Cancel; the test records which ones were asked.
  std::vector<std::string> opened;
  TScopedModalRunner modal([&](QDialog& ADialog) {
    // The filter-options window is the one with the filter page.
    opened.push_back(ADialog.findChild<QWidget*>("FilterPage") ? "filter" : "other");
    ADialog.reject();
  });
  int openFiles = 0, saves = 0;
  TScopedOpenFilesDialogRunner files([&](const TSaveDialogRequest&) {
    ++openFiles;
    return TStrArray{};
  });
  TScopedSaveDialogRunner save([&](const TSaveDialogRequest&) {
    ++saves;
    return std::string();
  });
  ASSERT_FALSE(view->ShowStandardPopUpMenu());
  QPushButton filter, addFiles, searchFolder;
  QAction addFilesItem, searchFolderItem, exportItem, importItem;
  view->SetButtonFilter(&filter);
  view->SetButtonAddFiles(&addFiles);
  view->SetButtonSearchFolder(&searchFolder);
  view->SetMenuItemAddFiles(&addFilesItem);
  view->SetMenuItemSearchFolder(&searchFolderItem);
  view->SetMenuItemExport(&exportItem);
  view->SetMenuItemImport(&importItem);

  filter.click();  // with the pop-up menu off too
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "filter");
  searchFolder.click();
  searchFolderItem.trigger();
  EXPECT_EQ(opened, (std::vector<std::string>{"filter", "other", "other"}));
  addFiles.click();
  addFilesItem.trigger();
  importItem.trigger();
  EXPECT_EQ(openFiles, 3);
  exportItem.trigger();
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(view->Items.empty());
}

// ==== Selection and rearranging

TEST_F(FileListViewHooks, SelectionReportsTheItemBehindTheRow) {
  AddItems(*view, 5);
  std::vector<std::string> log;
  view->OnSelectFileListItem = [&](TFileListView*, int32_t AItem, bool ASelected, int32_t AIndex,
                                   int32_t AID, const std::string& AFileName) {
    log.push_back(std::to_string(AItem) + (ASelected ? " + " : " - ") + std::to_string(AIndex) +
                  " " + std::to_string(AID) + " " + AFileName);
  };
  view->ShowOnly({4, 1});
  Show();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCenter(*view, 1, 0));
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCenter(*view, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"1 + 1 102 /f/i1", "0 + 4 105 /f/i4",
                                           "1 - 1 102 /f/i1"}));
}

TEST_F(FileListViewHooks, DropMovesTheSelectedItems) {
  const struct {
    std::vector<int> Selected;
    int Target;
    std::vector<std::string> Order;
  } cases[] = {
      {{2, 3}, 5, {"i0", "i1", "i4", "i5", "i2", "i3"}},  // dragged down: after the target
      {{4}, 1, {"i0", "i4", "i1", "i2", "i3", "i5"}},     // dragged up: before it
      {{1}, 3, {"i0", "i2", "i3", "i1", "i4", "i5"}},
      {{1, 2}, -1, {"i0", "i3", "i4", "i5", "i1", "i2"}},  // below the last row: appended
      {{}, 2, {"i0", "i1", "i2", "i3", "i4", "i5"}},
      // A selected row before the target and none unselected after it: clamped.
      {{3, 5}, 5, {"i0", "i1", "i2", "i4", "i3", "i5"}},
  };
  view->SetMultiSelect(true);
  TSelectionLog log(*view);
  int done = 0;
  view->OnRearrangingDone = [&](TFileListView*) { ++done; };
  for (const auto& c : cases) {
    view->Items.clear();
    AddItems(*view, 6);
    log.Clear();
    SelectRows(*view, c.Selected);
    const int before = done;
    view->DropSelectedRows(c.Target);
    EXPECT_EQ(Names(*view), c.Order) << c.Target;
    EXPECT_EQ(done, before + 1);
    EXPECT_FALSE(view->selectionModel()->hasSelection());
    // The files that moved are reported deselected as they were before the move.
    if (!c.Selected.empty()) log.ExpectEveryFileDeselectedOnce();
  }
}

// A handler raised inside a removal's loop or a drop that sorts the list leaves it as it
// is: the step removes or moves the files picked, as without the sort.
TEST_F(FileListViewHooks, NoSortInsideARemovalOrADrop) {
  const struct {
    const char* Name;
    bool InDeleteItem;  // the sort in the first OnDeleteItem, else in the first deselection
    bool Removes;
    std::function<void(TFileListView& AView)> Step;
  } cases[] = {
      {"Delete", false, true, [](TFileListView& AView) { AView.RemoveSelected(); }},
      {"Drop", false, false, [](TFileListView& AView) { AView.DropSelectedRows(8); }},
      {"DeleteItem", true, true, [](TFileListView& AView) { AView.RemoveSelected(); }},
  };
  for (const auto& c : cases) {
    std::vector<std::string> orders[2];
    for (const bool sorting : {false, true}) {
      TFileListView list;
      list.SetMultiSelect(true);
      list.CollectFilesRemoved = true;
      AddItems(list, 10);
      SelectRows(list, {0, 1, 2, 4});
      bool tried = false;
      int sorted = 0;
      list.OnSortingDone = [&](TFileListView*) { ++sorted; };
      const auto sort = [&] {
        if (sorting && !std::exchange(tried, true)) list.SortDescending(flvColName, 0);
      };
      list.OnSelectFileListItem = [&](TFileListView*, int32_t, bool, int32_t, int32_t,
                                      const std::string&) {
        if (!c.InDeleteItem) sort();
      };
      list.OnDeleteItem = [&](TFileListView*, int32_t, int32_t, int32_t, bool&) {
        if (c.InDeleteItem) sort();
      };
      std::vector<std::string> removed;
      list.OnDeletionDone = [&](TFileListView* ASender) { removed = ASender->RemovedFiles; };
      c.Step(list);
      EXPECT_EQ(tried, sorting) << c.Name;
      EXPECT_EQ(sorted, 0) << c.Name;
      orders[sorting] = Names(list);
      if (c.Removes)
        EXPECT_EQ(removed, (std::vector<std::string>{"/f/i0", "/f/i1", "/f/i2", "/f/i4"}))
            << c.Name;
    }
    EXPECT_EQ(orders[1], orders[0]) << c.Name;
  }
}

// A handler of a removal that switches the filter on or applies it anew: the removal still
// takes the files picked, and the rows then show the remaining items the filter passes.
TEST_F(FileListViewHooks, AFilterSwitchedOrAppliedInsideARemoval) {
  const struct {
    const char* Name;
    bool FilteredBefore;  // a filter that passes every item is on from the start
    int InDeleteItem;     // the filter changes in this OnDeleteItem (from 1), else 0: in
                          // the first deselection
  } cases[] = {
      {"SwitchedOnInADeselection", false, 0},
      {"SwitchedOnInTheFirstDeleteItem", false, 1},
      {"AppliedInADeselection", true, 0},
      {"AppliedInTheLastDeleteItem", true, 4},
  };
  for (const auto& c : cases) {
    TTestView list;
    list.SetMultiSelect(true);
    list.CollectFilesRemoved = true;
    AddItems(list, 10);
    if (c.FilteredBefore) {
      list.Filters = {{flvColPath, ".*", 3, false, 0}};
      list.SetFilterOn(true);
    }
    SelectRows(list, {0, 1, 2, 4});
    int deleteItems = 0;
    bool changed = false;
    const auto filter = [&] {
      if (std::exchange(changed, true)) return;
      list.Filters = {{flvColPath, ".*/i[0-5]", 3, false, 0}};
      if (list.FilterOn())
        list.ApplyFilter();
      else
        list.SetFilterOn(true);
    };
    list.OnSelectFileListItem = [&](TFileListView*, int32_t, bool, int32_t, int32_t,
                                    const std::string&) {
      if (c.InDeleteItem == 0) filter();
    };
    list.OnDeleteItem = [&](TFileListView*, int32_t, int32_t, int32_t, bool&) {
      if (++deleteItems == c.InDeleteItem) filter();
    };
    std::vector<std::string> removed;
    list.OnDeletionDone = [&](TFileListView* ASender) { removed = ASender->RemovedFiles; };
    list.RemoveSelected();
    EXPECT_TRUE(changed) << c.Name;
    EXPECT_EQ(removed, (std::vector<std::string>{"/f/i0", "/f/i1", "/f/i2", "/f/i4"})) << c.Name;
    std::vector<std::string> rows;
    for (int32_t row = 0; row < list.RowCount(); ++row)
      rows.push_back(list.ItemOfRow(row) < 0 ? "" : list.Items[list.ItemOfRow(row)].Name);
    EXPECT_EQ(rows, (std::vector<std::string>{"i3", "i5"})) << c.Name;
    EXPECT_EQ(list.model()->rowCount(), list.RowCount()) << c.Name;
  }
}

// A handler that sorts, filters or changes the selection in reports of a change of the
// selection, or that asks for a removal while a removal's loop offers an item: each report
// names a file of its change, on the row that shows it then and on the side it stands then,
// and the removal takes the files it picked. The host's picture of the selection, built
// from the reports in order, is the view's selection at the end.
TEST_F(FileListViewHooks, EachReportNamesAFileOfItsStep) {
  using TAct = std::function<void(TTestView&)>;
  const TAct sort = [](TTestView& AView) { AView.SortDescending(flvColName, 0); };
  const TAct filter = [](TTestView& AView) {
    AView.Filters = {{flvColPath, ".*/i[02468]", 3, false, 0}};
    AView.SetFilterOn(true);
  };
  const TAct unfilter = [](TTestView& AView) { AView.SetFilterOn(false); };
  const TAct clear = [](TTestView& AView) { AView.clearSelection(); };
  const auto selectAll = [](TTestView& AView) {
    QTest::keyClick(&AView, Qt::Key_A, Qt::ControlModifier);
  };
  // A click's change: row 0 selected, the rows selected before deselected.
  const auto pickFirst = [](TTestView& AView) {
    AView.selectionModel()->select(AView.model()->index(0, 0), QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
  };
  const auto removeSelected = [](TTestView& AView) { AView.RemoveSelected(); };
  const TAct selectFifth = [](TTestView& AView) {
    AView.selectionModel()->select(AView.model()->index(5, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  // Items reported on their own rows, unsorted and unfiltered.
  const auto onOwnRows = [](const std::vector<int>& AItems) {
    std::vector<std::string> files;
    for (const int i : AItems)
      files.push_back(std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(101 + i) +
                      " /f/i" + std::to_string(i));
    return files;
  };
  const std::vector<std::string> all = {"i0", "i1", "i2", "i3", "i4",
                                        "i5", "i6", "i7", "i8", "i9"};
  const std::vector<std::string> sorted(all.rbegin(), all.rend());
  const std::vector<std::string> picked = {"2 2 103 /f/i2", "5 5 106 /f/i5", "7 7 108 /f/i7"};
  const std::vector<std::string> kept = {"i0", "i1", "i3", "i4", "i6", "i8", "i9"};
  std::vector<std::string> paths;
  for (const std::string& name : all) paths.push_back("/f/" + name);
  const TAct removeAll = [](TTestView& AView) { AView.RemoveAll(); };
  const struct {
    const char* Name;
    std::vector<int> Before;  // the rows selected before the step
    std::function<void(TTestView&)> Step;
    std::map<int, TAct> Host;  // the host's code in the reports numbered (from 1)
    bool InDeleteItem;         // in the OnDeleteItem calls numbered instead
    std::vector<std::string> Selected, Deselected, Left;
    std::vector<std::vector<std::string>> Removed;  // RemovedFiles at each OnDeletionDone
  } cases[] = {
      {"SortInSelectAll",
       {},
       selectAll,
       {{1, sort}},
       false,
       {"0 0 101 /f/i0", "8 8 102 /f/i1", "7 7 103 /f/i2", "6 6 104 /f/i3", "5 5 105 /f/i4",
        "4 4 106 /f/i5", "3 3 107 /f/i6", "2 2 108 /f/i7", "1 1 109 /f/i8", "0 0 110 /f/i9"},
       {},
       sorted,
       {}},
      // The files hidden are reported deselected by the filter, and not selected again.
      {"FilterInSelectAll",
       {},
       selectAll,
       {{1, filter}},
       false,
       {"0 0 101 /f/i0", "1 2 103 /f/i2", "2 4 105 /f/i4", "3 6 107 /f/i6", "4 8 109 /f/i8"},
       {"1 1 102 /f/i1", "3 3 104 /f/i3", "5 5 106 /f/i5", "7 7 108 /f/i7", "9 9 110 /f/i9"},
       all,
       {}},
      {"SortInAClick",
       {3, 4, 5, 6, 7},
       pickFirst,
       {{1, sort}},
       false,
       {"0 0 101 /f/i0"},
       {"6 6 104 /f/i3", "5 5 105 /f/i4", "4 4 106 /f/i5", "3 3 107 /f/i6", "2 2 108 /f/i7"},
       sorted,
       {}},
      // A file deselected that the filter hides is reported with the row it had while shown.
      {"FilterInAClick",
       {3, 4, 5, 6, 7},
       pickFirst,
       {{1, filter}},
       false,
       {"0 0 101 /f/i0"},
       {"3 3 104 /f/i3", "2 4 105 /f/i4", "5 5 106 /f/i5", "3 6 107 /f/i6", "7 7 108 /f/i7"},
       all,
       {}},
      // The handler's own change is reported, and the rest of the first no more: the files
      // stand deselected.
      {"ClearInSelectAll",
       {1},
       selectAll,
       {{1, clear}},
       false,
       {"0 0 101 /f/i0"},
       onOwnRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
       all,
       {}},
      // The files the filter hid come back deselected: they are reported selected no more.
      {"FilterOnAndOffInSelectAll",
       {},
       selectAll,
       {{1, filter}, {3, unfilter}},
       false,
       onOwnRows({0, 2, 4, 6, 8}),
       onOwnRows({1, 3, 5, 7, 9}),
       all,
       {}},
      // A file selected again inside the click's deselections is not reported deselected.
      {"SelectInAClicksDeselection",
       {3, 4, 5, 6, 7},
       pickFirst,
       {{2, selectFifth}},
       false,
       onOwnRows({0, 5}),
       onOwnRows({3, 4, 6, 7}),
       all,
       {}},
      // A Shift+Delete: the file selected again inside its deselections stays selected, on
      // the row it closes up to, and is not reported deselected.
      {"SelectInADeletesDeselection",
       {2, 5, 7},
       [](TTestView& AView) { QTest::keyClick(&AView, Qt::Key_Delete, Qt::ShiftModifier); },
       {{1, selectFifth}},
       false,
       onOwnRows({5}),
       onOwnRows({2, 7}),
       {"i2", "i5", "i7"},
       {{"/f/i0", "/f/i1", "/f/i3", "/f/i4", "/f/i6", "/f/i8", "/f/i9"}}},
      {"RemoveAllInARemoval",
       {2, 5, 7},
       removeSelected,
       {{2, [](TTestView& AView) { AView.RemoveAll(); }}},
       true,
       {},
       picked,
       kept,
       {{"/f/i2", "/f/i5", "/f/i7"}}},
      {"RemoveNotSelectedInARemoval",
       {2, 5, 7},
       removeSelected,
       {{2, [](TTestView& AView) { AView.RemoveNotSelected(); }}},
       true,
       {},
       picked,
       kept,
       {{"/f/i2", "/f/i5", "/f/i7"}}},
      // A Shift+Delete whose first deselection's handler empties the list: the files still
      // to report are gone, and the Shift+Delete, finding the list changed, removes nothing.
      {"RemoveAllInADeletesDeselection",
       {2, 5, 7},
       [](TTestView& AView) { QTest::keyClick(&AView, Qt::Key_Delete, Qt::ShiftModifier); },
       {{1, removeAll}},
       false,
       {},
       {"2 2 103 /f/i2", "-1 -1 106 /f/i5", "-1 -1 108 /f/i7"},
       {},
       {paths, {}}},
      // A click whose selection's handler empties the list: the removal reports i0
      // deselected, and the files the click deselected are reported gone.
      {"RemoveAllInAClick",
       {3, 4, 5, 6, 7},
       pickFirst,
       {{1, removeAll}},
       false,
       {"0 0 101 /f/i0"},
       {"0 0 101 /f/i0", "-1 -1 104 /f/i3", "-1 -1 105 /f/i4", "-1 -1 106 /f/i5",
        "-1 -1 107 /f/i6", "-1 -1 108 /f/i7"},
       {},
       {paths}},
      // The host's filter hides the selected i3 and i5; the first report's handler shows
      // every file again and selects all: i5 stands selected, and is not reported deselected.
      {"UnfilterAndSelectAllInAFiltersDeselection",
       {3, 5},
       [](TTestView& AView) {
         AView.Filters = {{flvColPath, ".*/i[0124678]", 3, false, 0}};
         AView.SetFilterOn(true);
       },
       {{1,
         [](TTestView& AView) {
           AView.SetFilterOn(false);
           AView.selectAll();
         }}},
       false,
       onOwnRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
       {"3 3 104 /f/i3"},
       all,
       {}},
      // The same filter, whose first report's handler sorts: i5 keeps the row it had while
      // shown, at the index it has now.
      {"SortInAFiltersDeselection",
       {3, 5},
       [](TTestView& AView) {
         AView.Filters = {{flvColPath, ".*/i[0124678]", 3, false, 0}};
         AView.SetFilterOn(true);
       },
       {{1, sort}},
       false,
       {},
       {"3 3 104 /f/i3", "5 4 106 /f/i5"},
       sorted,
       {}},
      // A Shift+Delete whose first deselection's handler filters: the filter shows at the
      // removal's end, so i4 and i8 are reported on the rows that still show them.
      {"FilterInADeletesDeselection",
       {2, 4, 8},
       [](TTestView& AView) { QTest::keyClick(&AView, Qt::Key_Delete, Qt::ShiftModifier); },
       {{1, filter}},
       false,
       {},
       {"2 2 103 /f/i2", "4 4 105 /f/i4", "8 8 109 /f/i8"},
       {"i2", "i4", "i8"},
       {{"/f/i0", "/f/i1", "/f/i3", "/f/i5", "/f/i6", "/f/i7", "/f/i9"}}},
  };
  for (const auto& c : cases) {
    TTestView list;
    list.SetMultiSelect(true);
    list.CollectFilesRemoved = true;
    AddItems(list, 10);
    SelectRows(list, c.Before);
    std::set<std::string> picture;  // the host's: reported selected and not deselected since
    for (const int row : c.Before) picture.insert(list.Items[static_cast<size_t>(row)].FileName);
    size_t ran = 0;
    const auto host = [&](int ACall) {
      if (const auto act = c.Host.find(ACall); act != c.Host.end()) {
        ++ran;
        act->second(list);
      }
    };
    std::vector<std::string> selected, deselected;
    int reports = 0;
    list.OnSelectFileListItem = [&](TFileListView*, int32_t AItem, bool ASelected, int32_t AIndex,
                                    int32_t AID, const std::string& AFileName) {
      (ASelected ? selected : deselected)
          .push_back(std::to_string(AItem) + " " + std::to_string(AIndex) + " " +
                     std::to_string(AID) + " " + AFileName);
      // The report names its file as it stands now: gone (deselected, row and index -1), or
      // at its index on the row that shows it, or, hidden, deselected on the row it had while
      // shown.
      if (AIndex < 0) {
        EXPECT_FALSE(ASelected) << c.Name << " " << AFileName;
        EXPECT_EQ(AItem, -1) << c.Name << " " << AFileName;
      } else if (static_cast<size_t>(AIndex) >= list.Items.size()) {
        ADD_FAILURE() << c.Name << ": index " << AIndex << " past the list for " << AFileName;
      } else {
        const TFileListViewItem& item = list.Items[static_cast<size_t>(AIndex)];
        EXPECT_EQ(item.FileName, AFileName) << c.Name << " index " << AIndex;
        EXPECT_EQ(item.ID, AID) << c.Name << " " << AFileName;
        bool shown = false;
        for (int32_t row = 0; row < list.RowCount(); ++row)
          shown = shown || list.ItemOfRow(row) == AIndex;
        if (shown)
          EXPECT_EQ(list.ItemOfRow(AItem), AIndex) << c.Name << " " << AFileName;
        else
          EXPECT_FALSE(ASelected) << c.Name << " " << AFileName;
      }
      if (ASelected)
        picture.insert(AFileName);
      else
        picture.erase(AFileName);
      ++reports;
      if (!c.InDeleteItem) host(reports);
    };
    int offers = 0;
    list.OnDeleteItem = [&](TFileListView*, int32_t, int32_t, int32_t, bool&) {
      ++offers;
      if (c.InDeleteItem) host(offers);
    };
    std::vector<std::vector<std::string>> removed;
    list.OnDeletionDone = [&](TFileListView* ASender) { removed.push_back(ASender->RemovedFiles); };
    c.Step(list);
    EXPECT_EQ(ran, c.Host.size()) << c.Name;
    std::set<std::string> shown;
    for (const QModelIndex& row : list.selectionModel()->selectedRows())
      if (const int32_t index = list.ItemOfRow(row.row()); index >= 0)
        shown.insert(list.Items[static_cast<size_t>(index)].FileName);
    EXPECT_EQ(picture, shown) << c.Name;
    EXPECT_EQ(selected, c.Selected) << c.Name;
    EXPECT_EQ(deselected, c.Deselected) << c.Name;
    EXPECT_EQ(Names(list), c.Left) << c.Name;
    EXPECT_EQ(removed, c.Removed) << c.Name;
  }
}

TEST_F(FileListViewHooks, ADropWhileAddingReportsTheAddedItemsAtTheirNewPlaces) {
  AddItems(*view, 4);
  view->SetMultiSelect(true);
  // i1 and i3 were added and not yet reported (a folder search still runs).
  view->RecentlyAdded = {1, 3};
  view->selectionModel()->select(view->model()->index(3, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  view->DropSelectedRows(0);
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"i3", "i0", "i1", "i2"}));
  std::vector<std::string> reported;
  for (const int32_t index : view->RecentlyAdded)
    reported.push_back(view->Items[static_cast<size_t>(index)].Name);
  EXPECT_EQ(reported, (std::vector<std::string>{"i1", "i3"}));
}

TEST_F(FileListViewHooks, NoDropUnderAFilterNorFromOutside) {
  AddItems(*view, 4);
  view->SetMultiSelect(true);
  view->ShowOnly({3, 1});
  view->selectionModel()->select(view->model()->index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  view->DropSelectedRows(1);
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"i0", "i1", "i2", "i3"}));

  // Files from elsewhere go on to the window's drop handling.
  Show();
  TTempFolder temp;
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(ToQString(temp / "a.ttf"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

// ==== In-place editing

// Records the three editing events; each answer can be set per test.
struct TEditHost {
  std::vector<std::string> Log;
  std::function<void(std::string&, bool&, bool&)> Init;
  std::function<void(bool&)> Change;

  void Attach(TFileListView& AView) {
    AView.OnCellChangeInit = [this](TFileListView*, const TFileListViewCellInfo& ACell,
                                    int32_t AIndex, int32_t AID, std::string& AValue,
                                    bool& ACanChange, bool& AShowEditInput) {
      Log.push_back("init " + std::to_string(AIndex) + " " + std::to_string(AID) + " " +
                    std::to_string(ACell.ColumnPosition) + " " + AValue);
      if (Init) Init(AValue, ACanChange, AShowEditInput);
    };
    AView.OnCellChange = [this](TFileListView*, const TFileListViewCellInfo&, int32_t AIndex,
                                int32_t, const std::string& AOld, const std::string& ANew,
                                bool& ACanChange) {
      Log.push_back("change " + std::to_string(AIndex) + " " + AOld + ">" + ANew);
      if (Change) Change(ACanChange);
    };
    AView.OnCellChangeDone = [this](TFileListView*) { Log.push_back("done"); };
  }
};

class FileListViewHooksEditing : public FileListViewHooks {
 protected:
  // Columns: 0 name (not editable), 1 note text, 2 number text, 3 level list.
  FileListViewHooksEditing() {
    view->ClearItemsAndColumns();
    AddItems(*view, 3);
    view->AddColumn(flvColName, true);
    view->AddColumnEx(flvColCustomStr, 0, "Note", 80, 0, taLeftJustify, flvEditText,
                      flvFormatDefault, {}, true, true);
    view->AddColumnEx(flvColCustomInt, 0, "Number", 80, 0, taRightJustify, flvEditText,
                      flvFormatDefault, {}, true, true);
    view->AddColumnEx(flvColCustomInt, 1, "Level", 80, 0, taLeftJustify, flvEditDropDownList,
                      flvFormatShowOption, {"low", "mid", "high"}, true, true);
    host.Attach(*view);
  }
  QLineEdit* LineEdit() const { return qobject_cast<QLineEdit*>(view->CellEditorWidget()); }
  void DoubleClick(int ARow, int AColumn) {
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, CellCenter(*view, ARow, AColumn));
  }
  TEditHost host;
};

TEST_F(FileListViewHooksEditing, InitHandlerMayVetoOrStoreAtOnce) {
  Show();
  host.Init = [](std::string& AValue, bool&, bool&) { AValue = NoValueMarker; };
  DoubleClick(0, 1);
  EXPECT_FALSE(view->Editing());
  host.Init = [](std::string&, bool& ACanChange, bool&) { ACanChange = false; };
  DoubleClick(0, 1);
  EXPECT_FALSE(view->Editing());
  EXPECT_EQ(host.Log, (std::vector<std::string>{"init 0 101 1 s0", "init 0 101 1 s0"}));

  // No editor: the handler's value is stored once OnCellChange agrees.
  host.Log.clear();
  host.Init = [](std::string& AValue, bool&, bool& AShow) {
    AValue = "given";
    AShow = false;
  };
  DoubleClick(1, 1);
  EXPECT_FALSE(view->Editing());
  EXPECT_EQ(view->Items[1].CustomStrColumns[0], "given");
  EXPECT_EQ(host.Log,
            (std::vector<std::string>{"init 1 102 1 s1", "change 1 s1>given", "done"}));
  host.Log.clear();
  host.Change = [](bool& ACanChange) { ACanChange = false; };
  host.Init = [](std::string& AValue, bool&, bool& AShow) {
    AValue = "refused";
    AShow = false;
  };
  DoubleClick(1, 1);
  EXPECT_EQ(view->Items[1].CustomStrColumns[0], "given");
  EXPECT_EQ(host.Log, (std::vector<std::string>{"init 1 102 1 given", "change 1 given>refused"}));

  // A column without an editor starts nothing.
  host.Log.clear();
  DoubleClick(0, 0);
  EXPECT_TRUE(host.Log.empty());
}

TEST_F(FileListViewHooksEditing, LeavingTheEditorCommits) {
  QLineEdit elsewhere(&window);
  elsewhere.move(0, 250);
  Show();
  DoubleClick(2, 1);
  ASSERT_TRUE(view->Editing());
  ASSERT_TRUE(LineEdit());
  EXPECT_EQ(LineEdit()->text(), "s2");
  elsewhere.setFocus(Qt::MouseFocusReason);  // the same text: no change, still done
  EXPECT_FALSE(view->Editing() && LineEdit()->hasFocus());
  EXPECT_EQ(host.Log, (std::vector<std::string>{"init 2 103 1 s2", "done"}));
  view->HideCellEditor();

  host.Log.clear();
  DoubleClick(2, 1);
  LineEdit()->setText("new");
  elsewhere.setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(view->Items[2].CustomStrColumns[0], "new");
  EXPECT_EQ(host.Log, (std::vector<std::string>{"init 2 103 1 s2", "change 2 s2>new", "done"}));

  // Escape closes without storing anything.
  host.Log.clear();
  DoubleClick(2, 1);
  LineEdit()->setText("dropped");
  QTest::keyClick(LineEdit(), Qt::Key_Escape);
  EXPECT_FALSE(view->Editing());
  elsewhere.setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(view->Items[2].CustomStrColumns[0], "new");
  EXPECT_EQ(host.Log.size(), 1u);
}

TEST_F(FileListViewHooksEditing, EnterMovesDownAndStopsAtTheLastRow) {
  Show();
  DoubleClick(1, 2);
  LineEdit()->setText(" 42 ");
  QTest::keyClick(LineEdit(), Qt::Key_Return);
  EXPECT_EQ(view->Items[1].CustomIntColumns[0], 42);
  ASSERT_TRUE(view->Editing());
  EXPECT_EQ(view->EditCell().Item, 2);
  EXPECT_EQ(view->EditCell().ColumnPosition, 2);
  LineEdit()->setText("4294967296");  // beyond 32 bits: refused, still done
  QTest::keyClick(LineEdit(), Qt::Key_Enter);
  EXPECT_EQ(view->Items[2].CustomIntColumns[0], 2);
  EXPECT_FALSE(view->Editing());
  EXPECT_EQ(host.Log.back(), "done");
}

TEST_F(FileListViewHooksEditing, TypedNumbersTakeASignAndHexadecimal) {
  Show();
  DoubleClick(0, 2);
  const struct {
    const char* Typed;
    int64_t Stored;
  } typed[] = {{"+42", 42}, {"$2A", 42}, {"2A", 2}};  // the last is refused: no "$"
  for (size_t row = 0; row < std::size(typed); ++row) {
    ASSERT_TRUE(LineEdit()) << row;
    LineEdit()->setText(typed[row].Typed);
    QTest::keyClick(LineEdit(), Qt::Key_Return);
    EXPECT_EQ(view->Items[row].CustomIntColumns[0], typed[row].Stored) << typed[row].Typed;
  }
}

TEST_F(FileListViewHooksEditing, TabWrapsRowsAndStopsAtTheEnds) {
  Show();
  DoubleClick(0, 3);
  ASSERT_TRUE(view->Editing());
  // Tab from the last column goes on past the name column of the next row.
  QTest::keyClick(view->CellEditorWidget(), Qt::Key_Tab);
  EXPECT_EQ(view->EditCell().Item, 1);
  EXPECT_EQ(view->EditCell().ColumnPosition, 1);
  // Shift+Tab arrives as Backtab: back to the end of the previous row.
  QTest::keyClick(view->CellEditorWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(view->EditCell().Item, 0);
  EXPECT_EQ(view->EditCell().ColumnPosition, 3);
  QTest::keyClick(view->CellEditorWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(view->EditCell().ColumnPosition, 2);
  QTest::keyClick(view->CellEditorWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(view->EditCell().ColumnPosition, 1);
  QTest::keyClick(view->CellEditorWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_FALSE(view->Editing());

  DoubleClick(2, 3);
  QTest::keyClick(view->CellEditorWidget(), Qt::Key_Tab);
  EXPECT_FALSE(view->Editing());

  // A view taken apart with its editor open and focused commits nothing.
  host.Log.clear();
  DoubleClick(1, 1);
  ASSERT_TRUE(view->Editing());
  LineEdit()->setText("late");
  delete view;
  view = nullptr;
  EXPECT_EQ(host.Log.size(), 1u);
}

TEST_F(FileListViewHooksEditing, DropDownShowsAndStoresTheOptionNumber) {
  view->Items[1].CustomIntColumns[1] = 2;
  view->Items[0].Checked = true;
  view->SetCheckboxes(true);
  Show();
  DoubleClick(1, 3);
  auto* combo = qobject_cast<QComboBox*>(view->CellEditorWidget());
  ASSERT_TRUE(combo);
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->maxVisibleItems(), 16);
  EXPECT_EQ(combo->currentText(), "high");
  combo->showPopup();
  QTest::qWait(50);
  // The pop-up takes the focus: that is not leaving the editor.
  EXPECT_TRUE(view->Editing());
  widget_test::SaveScreenshot(window, "file_list_drop_down_editor");
  combo->hidePopup();
  combo->setCurrentIndex(0);
  view->CommitCellEdit();
  EXPECT_EQ(view->Items[1].CustomIntColumns[1], 0);
  EXPECT_EQ(host.Log, (std::vector<std::string>{"init 1 102 3 2", "change 1 2>0", "done"}));
}

TEST_F(FileListViewHooksEditing, EditsUnderAFilterLandInTheItemShown) {
  view->ShowOnly({2, 0});
  Show();
  DoubleClick(0, 1);
  ASSERT_TRUE(view->Editing());
  EXPECT_EQ(view->EditCell().Index, 2);
  LineEdit()->setText("shown");
  view->CommitCellEdit();
  EXPECT_EQ(view->Items[2].CustomStrColumns[0], "shown");
  EXPECT_EQ(view->Items[0].CustomStrColumns[0], "s0");
}

TEST_F(FileListViewHooksEditing, ChangeHandlerRemovingRowsStopsTheMove) {
  Show();
  // The handler empties the list but the first item: Enter finds no row below.
  host.Change = [this](bool&) {
    view->Items.resize(1);
    view->UpdateItemCount();
  };
  DoubleClick(0, 1);
  LineEdit()->setText("x");
  QTest::keyClick(LineEdit(), Qt::Key_Return);
  EXPECT_FALSE(view->Editing());
  EXPECT_EQ(view->Items[0].CustomStrColumns[0], "x");
  EXPECT_EQ(view->model()->rowCount(), 1);
}

}  // namespace
