#include "foundation/widgets/ModalSeam.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

#include "common/WidgetTestApp.h"

// A host may delete the window a dialog stands over, and the dialog with it, while the
// dialog runs (a window closed from a timer, the desktop logging out).
TEST(ModalSeam, ADialogDeletedWhileItRunsGivesCancel) {
  widget_test::EnsureApp();
  auto* window = new QWidget;
  auto* dialog = new QDialog(window);
  const TScopedModalRunner runner([window](QDialog& ADialog) {
    ADialog.done(mrOk);  // only the deletion may make it Cancel
    delete window;
  });
  EXPECT_EQ(RunModal(*dialog), mrCancel);
}
