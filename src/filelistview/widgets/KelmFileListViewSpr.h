// The file list view as the programs put it on their forms: every caption,
// column title, category, group name, status text and dialog text comes from
// the shared text table, so the view follows the interface language.
#pragma once

#include <string>

#include "filelistview/widgets/KelmFileListView.h"

class TFileListViewSpr : public TFileListView {
  Q_OBJECT

 public:
  // The view, with ColumnCategoryName as its column category function.
  explicit TFileListViewSpr(QWidget* AParent = nullptr);

  // Applies the texts of the language loaded last (LoadLanguageTexts); loads
  // none. Before the first load it changes nothing. Right to left comes from
  // the host window's direction, which the view inherits.
  void SetLanguage();
};

// The category of a column kind in the loaded language, read at every call
// (empty before the first load).
std::string ColumnCategoryName(TFileListViewColumnType AColumnType);
