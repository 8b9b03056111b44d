/*
 * Tests the file list view's standard right-click menu: building and freeing it when switched on
 * or off, which entries show for the list's state, the removal entries, the commands that open
 * windows or desktop programs, custom entries and the reading direction. The fixture writes real
 * files a.txt, b.txt … into a temporary folder, adds them with AddFileList and sets their statuses
 * by hand. Open sends a context-menu event to the viewport and reads the visible entries back by
 * the tags stored in each action's data. Click hides the menu, triggers the action and then
 * processes events, because commands are queued and run only after the menu has closed.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/DesktopOpen.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/DesktopSeam.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

class FileListPopUpMenu : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);

  void SetUp() override {
    // With threads off, AddFileList fills Items before it returns, so the size check right after
    // it holds.
    view.UseThreads = false;
    view.SetMultiSelect(true);
    view.StrRes.StrFilter = "Filter";
    // Gives the viewport room for the click point (5, 5).
    view.resize(400, 300);
  }
  // Files a.txt, b.txt … with the given statuses, one item each.
  void AddFiles(const std::vector<int32_t>& AStatuses) {
    TStrArray paths;
    for (size_t i = 0; i < AStatuses.size(); ++i) {
      // Names start with consecutive letters, so Names() can report the remaining items as a short
      // string such as "abd".
      paths.push_back(dir / std::string(1, static_cast<char>('a' + i)) + ".txt");
      WriteBytes(paths.back(), "x");
    }
    view.AddFileList(paths, true);
    ASSERT_EQ(view.Items.size(), AStatuses.size());
    for (size_t i = 0; i < AStatuses.size(); ++i) view.Items[i].Status = AStatuses[i];
  }
  std::string Names() const {
    std::string names;
    for (const TFileListViewItem& item : view.Items) names += item.Name.substr(0, 1);
    return names;
  }
  void Select(std::initializer_list<int> ARows) {
    view.clearSelection();
    for (int r : ARows)
      view.selectionModel()->select(view.model()->index(r, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Null while the standard menu is switched off.
  QMenu* Menu() const { return view.StandardPopUpMenu(); }
  // Opens the menu as a right click does and gives its shown entries: tags by
  // number, a separator as "|".
  std::string Open() {
    const QPoint at(5, 5);
    // The event carries the local point and its global position, as a real right click does.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view.viewport(), &event);
    EXPECT_TRUE(Menu() && Menu()->isVisible());
    std::string shown;
    if (!Menu()) return shown;
    for (QAction* action : Menu()->actions()) {
      if (!action->isVisible()) continue;
      const int tag = action->data().toInt();
      // For example, visible tags 14 and 15, then a separator, then 17 give "14 15 | 17".
      shown += (shown.empty() ? "" : " ") + (tag == flvPopUpSeparator ? "|" : std::to_string(tag));
    }
    return shown;
  }
  QAction* Entry(int32_t ATag) const {
    for (QAction* action : Menu()->actions())
      if (action->data().toInt() == ATag) return action;
    // A missing entry is reported as a failure but returns null instead of ending the test.
    ADD_FAILURE() << "no entry " << ATag;
    return nullptr;
  }
  QMenu* StatusMenu(int32_t ATag) const { return Entry(ATag)->menu(); }
  // Clicks an entry of the open menu; its command runs once the events are processed.
  void Click(QAction* AAction) {
    ASSERT_NE(AAction, nullptr);
    // Hidden first, as a real click would close the menu before its command runs.
    Menu()->hide();
    AAction->trigger();
    // The queued command runs here.
    QCoreApplication::processEvents();
  }
  std::vector<std::string> Captions(QMenu* AMenu) const {
    std::vector<std::string> captions;
    for (QAction* action : AMenu->actions())
      if (!action->isSeparator()) captions.push_back(FromQString(action->text()));
    return captions;
  }

  TTempFolder dir;
  TFileListView view;
};

TEST_F(FileListPopUpMenu, SwitchingBuildsAFreshMenuAndFreesIt) {
  EXPECT_EQ(Menu(), nullptr);
  view.SetShowStandardPopUpMenu(true);
  QPointer<QMenu> first = Menu();
  ASSERT_NE(first, nullptr);
  // Switching on again keeps the existing menu; only switching off destroys it, which the QPointer
  // turning null shows.
  view.SetShowStandardPopUpMenu(true);
  EXPECT_EQ(Menu(), first.data());
  view.SetShowStandardPopUpMenu(false);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(Menu(), nullptr);
  view.SetShowStandardPopUpMenu(false);
  EXPECT_FALSE(view.ShowStandardPopUpMenu());
  EXPECT_EQ(Menu(), nullptr);
  view.SetShowStandardPopUpMenu(true);
  ASSERT_NE(Menu(), nullptr);

  std::vector<int32_t> tags;
  for (QAction* action : Menu()->actions()) tags.push_back(action->data().toInt());
  // With no custom items the top-level entries match FileListPopUpMenuTags({}) in order.
  EXPECT_EQ(tags, FileListPopUpMenuTags({}));
  EXPECT_EQ(FromQString(Entry(flvPopUpOpen)->text()), "Open...");
  EXPECT_EQ(FromQString(Entry(flvPopUpFilter)->text()), "Filter...");
  EXPECT_EQ(FromQString(Entry(flvPopUpRemoveWithStatus)->text()), "Remove Files with Status");
  EXPECT_EQ(Captions(StatusMenu(flvPopUpRemoveWithStatus)), view.StatusTexts);
  EXPECT_EQ(Captions(StatusMenu(flvPopUpRemoveWithNotStatus)), view.StatusTexts);

  // New texts: the captions follow; sub-entries made for other status texts are skipped.
  view.StrRes.StrRemoveAll = "Remove All Files";
  TStrArray oldTexts = view.StatusTexts;
  view.StatusTexts = {"One", "Two"};
  // Only the captions are updated; the status sub-menus keep the entries made for the old texts.
  view.UpdatePopUpMenuCaptions();
  EXPECT_EQ(FromQString(Entry(flvPopUpRemoveAll)->text()), "Remove All Files");
  EXPECT_EQ(Captions(StatusMenu(flvPopUpRemoveWithStatus)), oldTexts);
  // An empty list shows the adding, import and (when allowed) columns entries only.
  EXPECT_EQ(Open(), "14 15 | 17 | 18");
  Menu()->hide();
  view.AllowColumnCustomization = true;
  EXPECT_EQ(Open(), "14 15 | 17 | 18 19");
  Menu()->hide();
  // Rebuilt, the sub-menus have the new texts.
  view.BuildPopUpMenu();
  EXPECT_EQ(Captions(StatusMenu(flvPopUpRemoveWithNotStatus)), (TStrArray{"One", "Two"}));
}

TEST_F(FileListPopUpMenu, OpeningShowsTheEntriesOfTheListsState) {
  AddFiles({0, 2, 2, 12});
  view.SetShowStandardPopUpMenu(true);
  Select({0, 1, 2, 3});
  EXPECT_EQ(Open(), "1 | 14 15 | 9 3 | 17 16 | 10 11 2 | 13 18");
  Menu()->hide();
  view.SetVisibleColumns(flvColName, flvColStatus);
  Select({1});
  EXPECT_EQ(Open(), "1 | 14 15 | 4 5 6 7 9 3 | 17 16 | 10 11 2 | 13 18");
  // Sub-entries for the statuses among the items; 12 is past the tracked ones.
  for (int32_t tag : {flvPopUpRemoveWithStatus, flvPopUpRemoveWithNotStatus}) {
    std::vector<int> shown;
    const QList<QAction*> entries = StatusMenu(tag)->actions();
    // Each status sub-menu has 11 entries whatever the items hold; only the positions of statuses
    // present, 0 and 2, are visible.
    ASSERT_EQ(entries.size(), 11);
    for (int i = 0; i < entries.size(); ++i)
      if (entries[i]->isVisible()) shown.push_back(i);
    EXPECT_EQ(shown, (std::vector<int>{0, 2}));
  }
  Menu()->hide();
}

TEST_F(FileListPopUpMenu, EachRemovalEntryRemovesItsItems) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
    std::function<QAction*()> EntryToClick;
    const char* Left;
  };
  // Both helpers return lookups instead of actions, because each case rebuilds the menu and older
  // action pointers would be gone.
  const auto top = [this](int32_t ATag) { return [this, ATag] { return Entry(ATag); }; };
  const auto sub = [this](int32_t ATag, int AStatus) {
    // QList::value gives null for a position out of range, which the ASSERT below catches.
    return [this, ATag, AStatus] { return StatusMenu(ATag)->actions().value(AStatus); };
  };
  const std::vector<Case> cases = {
      {"selected",
       [this] {
         Select({1, 3});
       },
       top(flvPopUpRemoveSelected), "ac"},
      {"not selected",
       [this] {
         Select({1, 3});
       },
       top(flvPopUpRemoveNotSelected), "bd"},
      {"all", [] {}, top(flvPopUpRemoveAll), ""},
      {"nonexistent", [this] { std::filesystem::remove(view.Items[2].FileName); },
       top(flvPopUpRemoveNonexistentFiles), "abd"},
      {"binary",
       [this] {
         view.ShowPopUpMenuRemoveBinaryFiles = true;
         // Item a is linked to a text info with encoding 5, which this case expects to be removed
         // as binary, leaving "bcd".
         view.TextInfos.resize(1);
         view.TextInfos[0].Encoding = 5;
         view.Items[0].TextInfoIndex = 0;
       },
       top(flvPopUpRemoveBinaryFiles), "bcd"},
      // Statuses 0, 1, 1, 2: the entry's position is the status number.
      {"with status 1", [] {}, sub(flvPopUpRemoveWithStatus, 1), "ad"},
      {"with other status than 1", [] {}, sub(flvPopUpRemoveWithNotStatus, 1), "bc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    view.RemoveAll();
    AddFiles({0, 1, 1, 2});
    view.SetVisibleColumns(flvColName, flvColStatus);
    // Switching off and on gives every case a freshly built menu.
    view.SetShowStandardPopUpMenu(false);
    view.SetShowStandardPopUpMenu(true);
    c.Prepare();
    Open();
    QAction* entry = c.EntryToClick();
    ASSERT_NE(entry, nullptr);
    // The entry must be shown for this state, not just exist.
    EXPECT_TRUE(entry->isVisible());
    Click(entry);
    EXPECT_EQ(Names(), c.Left);
  }
}

TEST_F(FileListPopUpMenu, CommandsRunAfterTheMenuClosedAndReachTheirWindows) {
  AddFiles({0, 0, 0});
  view.AllowColumnCustomization = true;
  view.SetShowStandardPopUpMenu(true);
  std::vector<std::string> seen;
  widget_test::TDialogAnswers answers;
  answers.Answer([&](QDialog& d) {
    seen.push_back("window " + FromQString(d.windowTitle()));
    d.reject();
  });
  TScopedURLRunner urls([&](const std::string& AURL) {
    seen.push_back("url " + AURL);
    return true;
  });
  TScopedDefaultProgramRunner folders([&](const std::string& APath) {
    seen.push_back("folder " + APath);
    return true;
  });
  TScopedOpenFilesDialogRunner openFiles([&](const TSaveDialogRequest&) {
    seen.push_back("open files");
    return TStrArray();
  });
  TScopedSaveDialogRunner save([&](const TSaveDialogRequest&) {
    seen.push_back("save");
    return std::string();
  });

  QClipboard* clipboard = QGuiApplication::clipboard();
  // A known value shows whether the copy has run yet.
  clipboard->setText("before");
  Select({0, 2});
  Open();
  Menu()->hide();
  // Triggered without processing events, to prove the command is queued.
  Entry(flvPopUpCopyFilePaths)->trigger();
  // Queued: nothing has run while the menu's click is being handled.
  EXPECT_EQ(clipboard->text(), "before");
  QCoreApplication::processEvents();
  EXPECT_EQ(FromQString(clipboard->text()), view.Items[0].FileName + "\n" + view.Items[2].FileName);
  clipboard->setText("before");
  Open();
  Click(Entry(flvPopUpCopyFiles));  // no file clipboard on this platform
  EXPECT_EQ(clipboard->text(), "before");

  const struct {
    int32_t Tag;
    std::vector<std::string> Seen;
  } cases[] = {
      {flvPopUpOpen,
       {"url file://" + view.Items[0].FileName, "url file://" + view.Items[2].FileName}},
      {flvPopUpOpenContainingFolder, {"folder " + dir.Path()}},
      {flvPopUpListProperties, {"window List Properties"}},
      {flvPopUpAddFiles, {"open files"}},
      {flvPopUpSearchFolder, {"window Add Files from Folder"}},
      {flvPopUpExportFileList, {"save"}},
      {flvPopUpImportFileList, {"open files"}},
      {flvPopUpFilter, {"window Filter"}},
      {flvPopUpColumns, {"window Columns"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tag);
    seen.clear();
    Open();
    Click(Entry(c.Tag));
    EXPECT_EQ(seen, c.Seen);
  }
  // Every dialog was rejected and every runner returned nothing, so no command changed the list.
  EXPECT_EQ(view.Items.size(), 3u);
}

TEST_F(FileListPopUpMenu, CustomEntriesRaiseOnPopUpClickWithTheSelectedRow) {
  AddFiles({0, 0, 0, 0});
  // Item 3's ID must reach the callback.
  view.Items[3].ID = 77;
  TFileListViewPopUpCustomItemRec tagIt{42, "Tag it", 0, 0, true, false};
  TFileListViewPopUpCustomItemRec always{7, "Always", 0, 1, false, false};
  view.PopUpCustomItems = {tagIt, always};
  view.SetShowStandardPopUpMenu(true);
  // Custom entries take tags flvPopUpCustom plus their position, which Open shows as 100 and 101.
  EXPECT_EQ(FromQString(Entry(flvPopUpCustom)->text()), "Tag it");
  EXPECT_EQ(FromQString(Entry(flvPopUpCustom + 1)->text()), "Always");
  struct TClick {
    int32_t ID, Row, Index, ItemID;
    std::string Path;
    bool operator==(const TClick&) const = default;
  };
  std::vector<TClick> clicks;
  view.OnPopUpClick = [&](TFileListView* Sender, int32_t APopUpItemID, int32_t AItem,
                          int32_t AIndex, int32_t AID, const std::string& AFileName) {
    EXPECT_EQ(Sender, &view);
    clicks.push_back({APopUpItemID, AItem, AIndex, AID, AFileName});
  };
  // Under a filter row 1 shows item 3.
  view.Filters = {{flvColPath, ".*/[cd]\\.txt", 3, false, 0}};
  view.SetFilterOn(true);
  ASSERT_EQ(view.RowCount(), 2);
  Select({1});
  EXPECT_EQ(Open(), "100 1 | 14 15 | 4 5 9 3 | 17 16 | 10 11 2 | 13 18 | 101");
  Click(Entry(flvPopUpCustom));
  Select({});
  // Without a selection the entry that needs one is gone.
  EXPECT_EQ(Open(), "14 15 | 9 3 | 17 16 | 13 18 | 101");
  Click(Entry(flvPopUpCustom + 1));
  EXPECT_EQ(clicks,
            (std::vector<TClick>{{42, 1, 3, 77, view.Items[3].FileName}, {7, -1, -1, 0, ""}}));
}

TEST_F(FileListPopUpMenu, TheMenuTakesTheViewsReadingDirection) {
  AddFiles({0, 1, 2});
  view.SetVisibleColumns(flvColName, flvColStatus);
  view.SetShowStandardPopUpMenu(true);
  // The view is shown so the menu has a visible parent to pop up over.
  view.show();
  Select({1});
  // Both the menu and its status sub-menu must follow each direction the view takes.
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    view.setLayoutDirection(direction);
    Open();
    EXPECT_EQ(Menu()->layoutDirection(), direction);
    EXPECT_EQ(StatusMenu(flvPopUpRemoveWithStatus)->layoutDirection(), direction);
    // Lets the menu lay out before the screenshot.
    QCoreApplication::processEvents();
    widget_test::SaveScreenshot(
        *Menu(), direction == Qt::LeftToRight ? "file_list_popup_ltr" : "file_list_popup_rtl");
    Menu()->hide();
  }
}

}  // namespace
