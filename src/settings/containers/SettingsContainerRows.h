// What the row builders of a settings container share: the row being built
// and the way a control names its row. Only the container's sources use it.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>

#include "settings/containers/SettingsContainerValues.h"

class QLabel;
class QVBoxLayout;

namespace settings_rows {

// The property of a control that holds the index of its row.
inline constexpr const char* kRowProperty = "Tag";

// -1 for a control that belongs to no row.
inline int32_t RowOf(const QObject* AControl) {
  const QVariant tag = AControl ? AControl->property(kRowProperty) : QVariant();
  return tag.isValid() ? tag.toInt() : -1;
}

}  // namespace settings_rows

// One row on its way into the stack of its tab.
struct TSettingsContainerRowBuild {
  int32_t Index;
  TSettingsContainerControl& Row;
  QWidget* Parent;
  QVBoxLayout* Stack;
  int32_t Indent;
  int32_t Separated;          // the gap above the row: wider after a separator
  QString Name;               // the object name of the row's control
  int32_t Top;                // the gap above the control: narrow below a caption
  QLabel* Caption = nullptr;  // the caption placed above the control, if any
};
