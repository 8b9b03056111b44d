/*
 * Shows the folders below a root as a QTreeWidget whose single top-level node stands for the root
 * itself. Each expansion, reported by itemExpanded, throws away the node's children and reads its
 * sub-folders from disk again through AddSubFolders. Nodes keep their folder names as raw bytes;
 * GetNodePath joins them onto GetRootPath, and SetPath walks the same names down from the top
 * node. Folder icons come from the owned image list.
 */
#include "components/DirTreeView.h"

#include <QHeaderView>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/KelmFileAndDirFuncs.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/QStringConv.h"

namespace fs = std::filesystem;

namespace {

// A node keeps its folder name's own bytes: a name that is not UTF-8 shows
// with replacement characters, and a path built from the text would not exist.
constexpr int kNameRole = Qt::UserRole;

// A node without a parent goes into ATree as a top-level item; otherwise it goes into AParent and
// ATree is not used.
QTreeWidgetItem* NewNode(QTreeWidgetItem* AParent, QTreeWidget* ATree, const std::string& AName) {
  auto* node = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(ATree);
  node->setText(0, ToQString(AName));
  node->setData(0, kNameRole, QByteArray(AName.data(), static_cast<qsizetype>(AName.size())));
  return node;
}

std::string NodeName(const QTreeWidgetItem* ANode) {
  const QByteArray name = ANode->data(0, kNameRole).toByteArray();
  return std::string(name.constData(), static_cast<size_t>(name.size()));
}

}  // namespace

std::string ExpandFileName(const std::string& APath) {
  if (APath.empty()) return {};
  std::error_code ec;
  const fs::path absolute = fs::absolute(APath, ec);
  // If making the path absolute fails, the path as given is normalized instead; otherwise "a/../b"
  // becomes the working folder followed by "/b".
  return (ec ? fs::path(APath) : absolute).lexically_normal().string();
}

TDirTreeView::TDirTreeView(QWidget* AParent)
    : QTreeWidget(AParent), FIcons(std::make_unique<TSysIconsImageList>()) {
  setHeaderHidden(true);
  setColumnCount(1);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(FIcons->IconSize(), FIcons->IconSize()));
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* AItem) { Expanded(AItem); });
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (OnSelectionChanged) OnSelectionChanged(this);
  });
}

TDirTreeView::~TDirTreeView() = default;

void TDirTreeView::SetShowFileIcons(bool AValue) {
  FShowFileIcons = AValue;
}

void TDirTreeView::SetMultiSelect(bool AValue) {
  setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection
                          : QAbstractItemView::SingleSelection);
}

std::string TDirTreeView::GetRootPath() const {
  const std::string root = FRoot.empty() ? "/" : FRoot;
  // Example: "/home/u" becomes "/home/u/"; "/" stays "/".
  return root.back() == '/' ? root : root + "/";
}

QTreeWidgetItem* TDirTreeView::AddTopNode(const std::string& AText) {
  QTreeWidgetItem* node = NewNode(nullptr, this, AText);
  // The indicator shows before any child exists, so the node can be expanded and its folders read.
  node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  if (FShowFileIcons) {
    const int32_t icon = FIcons->GetFolderIconIndex(GetRootPath());
    if (icon >= 0) node->setIcon(0, QIcon(FIcons->Pixmap(icon)));
  }
  return node;
}

void TDirTreeView::ReloadTree() {
  clear();
  // The top node stands for the root, whichever it is.
  QTreeWidgetItem* top = AddTopNode(FRoot.empty() ? "/" : FRoot);
  expandItem(top);
}

void TDirTreeView::SetRoot(const std::string& AValue) {
  if (AValue == FRoot) return;
  clear();
  // FRoot holds the expanded path, so the early return above matches only a value equal to that
  // expanded form.
  FRoot = ExpandFileName(AValue.empty() ? "/" : AValue);
  // Expanding the new top node emits itemExpanded, which reads its sub-folders through Expanded.
  expandItem(AddTopNode(AValue));
}

bool TDirTreeView::AddSubFolders(QTreeWidgetItem* AParent, const std::string& AFolder) {
  TDirInfoRecArr folders;
  GetSubFolders(folders, AFolder);
  // The folder's own order is the disk's; a person looks for names in order.
  std::stable_sort(folders.begin(), folders.end(), [](const TDirInfoRec& A, const TDirInfoRec& B) {
    // Names compare upper-cased, so letter case does not order them; the sort is stable, so names
    // that differ only in case keep the disk's order.
    return UTF8UpperCase(A.Name) < UTF8UpperCase(B.Name);
  });
  QIcon icon;
  if (FShowFileIcons) {
    // One icon, looked up for AFolder itself, is set on every child.
    const int32_t index = FIcons->GetFolderIconIndex(AFolder);
    if (index >= 0) icon = QIcon(FIcons->Pixmap(index));
  }
  for (const TDirInfoRec& folder : folders) {
    QTreeWidgetItem* node = NewNode(AParent, nullptr, folder.Name);
    // Folders without sub-folders get no expand arrow.
    node->setChildIndicatorPolicy(folder.HasSubFolders ? QTreeWidgetItem::ShowIndicator
                                                       : QTreeWidgetItem::DontShowIndicator);
    if (!icon.isNull()) node->setIcon(0, icon);
  }
  return !folders.empty();
}

void TDirTreeView::Expanded(QTreeWidgetItem* ANode) {
  // Read afresh at every expansion, so that a folder made meanwhile shows.
  const QList<QTreeWidgetItem*> old = ANode->takeChildren();
  qDeleteAll(old);
  // Nothing found: the arrow is removed and the node folded again.
  if (!AddSubFolders(ANode, GetNodePath(ANode))) {
    ANode->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    collapseItem(ANode);
  }
}

std::string TDirTreeView::GetNodePath(const QTreeWidgetItem* ANode) const {
  if (!ANode) return {};
  if (!ANode->parent()) return GetRootPath();
  std::string tail = NodeName(ANode);
  // The loop stops below the top node, whose name is not part of the path. Example: root "/home",
  // nodes top, "u", "docs": "docs" becomes "u/docs", giving "/home/u/docs"; the top node alone
  // gives "/home/".
  for (const QTreeWidgetItem* p = ANode->parent(); p->parent(); p = p->parent())
    tail = NodeName(p) + "/" + tail;
  return GetRootPath() + tail;
}

std::string TDirTreeView::Path() const {
  const QTreeWidgetItem* current = currentItem();
  // The current node counts only when it is selected; otherwise the first entry of selectedItems
  // is used.
  if (current && current->isSelected()) return GetNodePath(current);
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? std::string() : GetNodePath(selected.first());
}

TStrArray TDirTreeView::Paths() const {
  TStrArray paths;
  // The iterator takes a non-const tree; here it only reads.
  for (QTreeWidgetItemIterator it(const_cast<TDirTreeView*>(this), QTreeWidgetItemIterator::Selected);
       *it; ++it)
    paths.push_back(GetNodePath(*it));
  return paths;
}

void TDirTreeView::SetPath(const std::string& AValue) {
  std::string base = GetRootPath();
  // The base has no trailing "/" unless it is "/" itself.
  if (base.size() > 1) base.pop_back();
  std::string target = AValue;
  if (!target.empty() && target[0] != '/')
    target = PathIsFolder(GetRootPath() + target) ? GetRootPath() + target : ExpandFileName(target);
  if (!PathIsFolder(target)) return;
  const fs::path relative = fs::path(target).lexically_normal().lexically_relative(base);
  const std::string rel = relative.string();
  // Example: root "/home" and "/home/u/docs" give "u/docs"; "/etc" gives "../etc" and is refused;
  // the root itself gives ".".
  if (rel.empty() || rel.rfind("..", 0) == 0) return;
  QTreeWidgetItem* node = topLevelItem(0);
  if (!node) return;
  // Painting is held back while each level is expanded and re-read.
  setUpdatesEnabled(false);
  expandItem(node);
  if (rel != ".") {
    // The top node stands for the root: the pieces walk down from its children.
    TStrArray pieces;
    SplitText(pieces, "/", rel);
    // A trailing "/" leaves an empty last piece.
    if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    for (size_t i = 0; i < pieces.size(); ++i) {
      QTreeWidgetItem* found = nullptr;
      for (int k = 0; k < node->childCount() && !found; ++k)
        if (NodeName(node->child(k)) == pieces[i]) found = node->child(k);
      if (!found) {
        // A piece with no node selects nothing; the levels expanded so far stay expanded.
        node = nullptr;
        break;
      }
      node = found;
      // Children exist only once a node has been expanded, so each found level is expanded before
      // the next piece is looked for.
      expandItem(node);
    }
  }
  if (node) {
    setCurrentItem(node);
    scrollToItem(node);
  }
  setUpdatesEnabled(true);
}
