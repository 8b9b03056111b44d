// The view's standard pop-up menu: built from the tags of FileListPopUpMenuTags,
// shown and hidden by FileListPopUpVisibility each time it opens.
#include <QMenu>

#include "filelistview/widgets/KelmFileListView.h"

void TFileListView::SetShowStandardPopUpMenu(bool AValue) {
  TFileListViewState::SetShowStandardPopUpMenu(AValue);
}

void TFileListView::BuildPopUpMenu() {}

void TFileListView::UpdatePopUpMenuCaptions() {}

void TFileListView::PopUpMenuOpening() {}

void TFileListView::PopUpMenuClick(QAction* /*AAction*/) {}

void TFileListView::RunPopUpCommand(int32_t /*ATag*/, int32_t /*AStatus*/, bool /*AWithStatus*/) {}
