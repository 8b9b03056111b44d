// The row dialog of a list-view row in a settings container: one input field
// per column. It is shown without blocking; OK hands the fields' values, in
// column order, to whoever opened it, and the window frees itself on closing.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

struct TSettingsContainerVirtualListViewDialogField {
  int32_t Kind = 1;  // 0 multi-line text, 1 one-line text, 2 yes/no
  std::string Caption;
  std::string Value;
};

class TSettingsContainerVirtualListViewForm : public QDialog {
  Q_OBJECT

 public:
  TSettingsContainerVirtualListViewForm(
      const std::vector<TSettingsContainerVirtualListViewDialogField>& AFields,
      const std::string& ACaption, const std::string& ACancel);

  // The values as the fields show them: texts, and "1" or "0" for yes/no.
  TStrArray Values() const;
  std::function<void(const TStrArray& AValues)> OnAccept;
  std::vector<QWidget*> Inputs;
};

class TSettingsContainerVirtualListViewDialog {
 public:
  std::string StrCancel;
  std::string StrCaption;
  std::string StrOk;
  std::string StrSearchSubDirs;
  std::vector<TSettingsContainerVirtualListViewDialogField> Fields;
  std::function<void(const TStrArray& AValues)> OnAccept;

  int32_t AddField(int32_t AKind, const std::string& ACaption, const std::string& AValue);
  // Builds the window on the first call and shows it; later calls show it again.
  bool Execute();
  TSettingsContainerVirtualListViewForm* Form() const { return FForm; }

 private:
  QPointer<TSettingsContainerVirtualListViewForm> FForm;
};
