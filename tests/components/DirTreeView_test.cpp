/*
 * Checks the directory tree against the real file system and temporary folders. It covers the
 * folders under "/" compared with find's output, how SetPath expands the way and ignores missing
 * or outside paths, trees limited by SetRoot, and rereading children on expand. It also checks
 * that names that are not UTF-8 keep their bytes, and covers icons and multi-selection.
 */
#include "components/DirTreeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "foundation/QStringConv.h"

namespace {

class DirTreeViewTest : public ::testing::Test {
 protected:
  // The comma expression creates the application while the fixture is built, before any tree in
  // the test body.
  bool appReady = (widget_test::EnsureApp(), true);
};

// Child captions in tree order, unsorted, so tests also see the order.
TStrArray ChildTexts(const QTreeWidgetItem* ANode) {
  TStrArray texts;
  for (int i = 0; i < ANode->childCount(); ++i) texts.push_back(FromQString(ANode->child(i)->text(0)));
  return texts;
}

TEST_F(DirTreeViewTest, TopLevelFoldersMatchFind) {
  TDirTreeView tree;
  EXPECT_EQ(tree.topLevelItemCount(), 0);  // nothing until built
  tree.ReloadTree();
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* top = tree.topLevelItem(0);
  EXPECT_EQ(top->text(0), "/");
  EXPECT_TRUE(top->isExpanded());
  TStrArray expected;
  SplitText(expected, "\n",
            CommandOutput("find / -mindepth 1 -maxdepth 1 -type d ! -name '.*' -printf '%f\\n'"));
  // The trailing newline leaves an empty last element, which would never match a node.
  if (!expected.empty() && expected.back().empty()) expected.pop_back();
  TStrArray got = ChildTexts(top);
  // Both lists are sorted, since the tree's order need not match find's.
  std::sort(expected.begin(), expected.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);

  tree.SetPath("/usr/share");
  EXPECT_EQ(tree.Path(), "/usr/share");
  // Selecting a path expands the nodes on the way to it.
  EXPECT_TRUE(tree.currentItem()->parent()->isExpanded());  // "usr" on the way
  tree.SetPath("/no/such/folder/here");
  // A path that does not exist leaves the selection where it was.
  EXPECT_EQ(tree.Path(), "/usr/share");
  tree.SetPath("/");
  EXPECT_EQ(tree.Path(), "/");
}

TEST_F(DirTreeViewTest, RereadsOnExpandAndWalksAnOwnRoot) {
  TTempFolder temp;
  std::filesystem::create_directories(temp / "a/b");
  std::filesystem::create_directories(temp / "c");
  std::filesystem::create_directories(temp / ".hidden");
  TDirTreeView tree;
  tree.SetRoot(temp.Path());
  QTreeWidgetItem* top = tree.topLevelItem(0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(FromQString(top->text(0)), temp.Path());
  // The hidden folder is left out and the others appear sorted by name.
  EXPECT_EQ(ChildTexts(top), (TStrArray{"a", "c"}));
  // "c" has no sub-folders: no expand button.
  EXPECT_EQ(top->child(1)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
  EXPECT_EQ(top->child(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

  // A path below an own root is walked from the top node.
  tree.SetPath(temp / "a/b");
  EXPECT_EQ(tree.Path(), temp / "a/b");
  // A relative path is taken from the root.
  tree.SetPath("a");  // relative to the root
  EXPECT_EQ(tree.Path(), temp / "a");
  tree.SetPath(temp.Path());
  // The root itself reads back with a trailing slash.
  EXPECT_EQ(tree.Path(), temp.Path() + "/");
  tree.SetPath("/usr");  // outside the root: nothing
  EXPECT_EQ(tree.Path(), temp.Path() + "/");

  // A folder made meanwhile appears after collapsing and expanding.
  std::filesystem::create_directories(temp / "d");
  tree.collapseItem(top);
  tree.expandItem(top);
  // Collapsing and expanding rereads the folder, so the new "d" appears.
  EXPECT_EQ(ChildTexts(top), (TStrArray{"a", "c", "d"}));

  // The rebuilt tree is the root's, not the file system's.
  tree.ReloadTree();
  EXPECT_EQ(ChildTexts(tree.topLevelItem(0)), (TStrArray{"a", "c", "d"}));
}

TEST_F(DirTreeViewTest, NamesThatAreNotUTF8KeepTheirBytes) {
  TTempFolder temp;
  const std::string cafe = "caf\xE9";  // Latin-1, not UTF-8
  std::filesystem::create_directories(temp / (cafe + "/sub"));
  std::filesystem::create_directories(temp / "caf\xC3\xA9");  // the same name in UTF-8
  TDirTreeView tree;
  tree.SetRoot(temp.Path());
  QTreeWidgetItem* top = tree.topLevelItem(0);
  // Both names are listed: the Latin-1 bytes and the UTF-8 spelling are different folders.
  ASSERT_EQ(top->childCount(), 2);
  QTreeWidgetItem* raw = nullptr;
  for (int i = 0; i < top->childCount(); ++i)
    if (tree.GetNodePath(top->child(i)) == temp / cafe) raw = top->child(i);
  ASSERT_NE(raw, nullptr);
  // The invalid byte is shown as a replacement character, while GetNodePath keeps the real bytes.
  EXPECT_EQ(raw->text(0), QString::fromUtf8("caf\xEF\xBF\xBD"));  // shown with a replacement
  tree.expandItem(raw);
  EXPECT_EQ(ChildTexts(raw), TStrArray{"sub"});
  EXPECT_EQ(tree.GetNodePath(raw->child(0)), temp / (cafe + "/sub"));

  tree.SetPath(temp / (cafe + "/sub"));
  // A path through the non-UTF-8 folder still finds its node.
  EXPECT_EQ(tree.Path(), temp / (cafe + "/sub"));
  tree.SetPath(temp / "caf\xC3\xA9");
  EXPECT_EQ(tree.Path(), temp / "caf\xC3\xA9");
  EXPECT_EQ(FromQString(tree.currentItem()->text(0)), "caf\xC3\xA9");
}

TEST_F(DirTreeViewTest, IconsAndMultiSelection) {
  TTempFolder temp;
  for (const char* name : {"x", "y", "z"}) std::filesystem::create_directories(temp / name);
  TDirTreeView tree;
  tree.SetRoot(temp.Path());
  QTreeWidgetItem* top = tree.topLevelItem(0);
  // The icon is checked only when a folder icon is available.
  if (tree.Icons().FolderIconIndex() >= 0) EXPECT_FALSE(top->child(0)->icon(0).isNull());
  tree.SetShowFileIcons(false);
  tree.collapseItem(top);
  tree.expandItem(top);
  // Turning icons off affects only nodes added afterwards, so the folder is collapsed and expanded
  // to rebuild them.
  EXPECT_TRUE(top->child(0)->icon(0).isNull());  // nodes added afterwards

  tree.SetMultiSelect(true);
  top->child(2)->setSelected(true);
  top->child(0)->setSelected(true);
  // NoUpdate makes "z" current without changing the selection, so Paths lists both selected
  // folders in tree order while Path gives the current one.
  tree.setCurrentItem(top->child(2), 0, QItemSelectionModel::NoUpdate);
  EXPECT_EQ(tree.Paths(), (TStrArray{temp / "x", temp / "z"}));
  EXPECT_EQ(tree.Path(), temp / "z");
}

}  // namespace
