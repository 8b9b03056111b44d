// Counting the view's active filters, announcing a change of them, and
// finding items the changed filters no longer accept.
#include "filelistview/KelmFileListView.h"

int32_t TFileListViewState::NumberOfFilters() const {
  const TFileExtensionFilterObj& ext = FileExtensionFilter;
  int32_t count = 0;
  if (!FileNameFilter.FilterStr.empty()) ++count;
  if (!ext.AllowAllExtensions() &&
      (!ext.ContainsGeneralAllowedExtensions() || !ext.CurrentMatchesGeneral()))
    ++count;
  if (!ext.AllowAllFileTypes()) ++count;
  if (ShowFilterOptOnlyTextFiles && AddOnlyTextFiles && !AddOnlyTextFilesDefault) ++count;
  return count;
}

bool TFileListViewState::DoFilterChange() {
  return RaiseEvent(OnFilterChange, NumberOfFilters());
}

bool TFileListViewState::HasNonMatchingItems() {
  for (int32_t i = 0; i < ItemCount(); ++i)
    if (!ItemMatchesFilter(i)) return true;
  return false;
}

void TFileListViewState::SetCurrentExtensionsFromForm(const std::string& AText) {
  // Taken as an extension "ALL" it would empty the current list, which then no
  // longer equals the general one and counts as a filter.
  if (AText == "all" && FileExtensionFilter.ContainsGeneralAllowedExtensions())
    FileExtensionFilter.SetCurrentExtensions(FileExtensionFilter.GetGeneralExtensionsText(","));
  else
    FileExtensionFilter.SetCurrentExtensions(AText);
}
