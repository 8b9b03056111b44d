/*
 * Returns the application's window icon, or the style's computer icon when none is set.
 */
#include "foundation/widgets/ProgramIcon.h"

#include <QApplication>
#include <QStyle>

QIcon ProgramIcon() {
  QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
  return icon;
}
