// The folder hierarchy as a tree read lazily: a node's sub-folders are read
// from disk every time it is expanded. Reports the selected folders as paths
// and selects a folder given as a path, expanding the levels on the way.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>

#include "components/KelmSysIcons.h"
#include "foundation/KelmBasic.h"

// APath made absolute and normal, without resolving links; "" for "".
std::string ExpandFileName(const std::string& APath);

class TDirTreeView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TDirTreeView(QWidget* AParent = nullptr);
  ~TDirTreeView() override;

  // The root folder; empty means "/". Setting one builds the tree anew with
  // one top node showing the value as given.
  const std::string& Root() const { return FRoot; }
  void SetRoot(const std::string& AValue);
  // Root (or "/") with a trailing "/".
  std::string GetRootPath() const;
  // Builds the tree of the root afresh: its top node expanded.
  void ReloadTree();

  bool ShowFileIcons() const { return FShowFileIcons; }
  // Applies to nodes added afterwards.
  void SetShowFileIcons(bool AValue);
  bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
  void SetMultiSelect(bool AValue);

  // The folder of the current selected node; "" when none is selected.
  std::string Path() const;
  // Selects a folder below the root, expanding the levels on the way; a folder
  // that does not exist or lies outside the root changes nothing.
  void SetPath(const std::string& AValue);
  // The folders of all selected nodes in tree order.
  TStrArray Paths() const;
  std::string GetNodePath(const QTreeWidgetItem* ANode) const;

  // Adds a child node per sub-folder of AFolder; true when there was one.
  bool AddSubFolders(QTreeWidgetItem* AParent, const std::string& AFolder);

  TSysIconsImageList& Icons() { return *FIcons; }

  std::function<void(TDirTreeView* Sender)> OnSelectionChanged;

 private:
  // The node is expanded: its sub-folders are read again.
  void Expanded(QTreeWidgetItem* ANode);
  QTreeWidgetItem* AddTopNode(const std::string& AText);

  std::string FRoot;
  bool FShowFileIcons = true;
  std::unique_ptr<TSysIconsImageList> FIcons;
};
