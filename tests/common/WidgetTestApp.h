// One QApplication per widget test program, gone before main() returns while
// Qt's own globals still live, and helpers for answering dialogs in tests.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "common/TestApp.h"
#include "foundation/widgets/ModalSeam.h"

namespace widget_test {

inline QApplication& EnsureApp() { return test_app::Ensure<QApplication>(); }

// Answers the modal dialogs of a test: each one is shown (not run) and handed
// to the answer installed last.
class TDialogAnswers {
 public:
  void Answer(std::function<void(QDialog&)> AAnswer) {
    FRunner.reset();  // the previous runner goes back first
    FRunner = std::make_unique<TScopedModalRunner>([this, AAnswer](QDialog& d) {
      ++Shown;
      d.show();
      AAnswer(d);
    });
  }
  int Shown = 0;

 private:
  std::unique_ptr<TScopedModalRunner> FRunner;
};

// Clicks the named button of a dialog as a person would.
inline void ClickButton(QDialog& ADialog, const char* AName) {
  auto* button = ADialog.findChild<QAbstractButton*>(QString::fromLatin1(AName));
  ASSERT_NE(button, nullptr) << AName;
  QTest::mouseClick(button, Qt::LeftButton);
}

// A pick from the opened list of a combo box, as a person makes it with the
// mouse; Qt reports it also when the item was shown already.
inline void PickFromList(QComboBox& ABox, int AIndex) {
  ABox.showPopup();
  QAbstractItemView* view = ABox.view();
  const QRect r = view->visualRect(ABox.model()->index(AIndex, ABox.modelColumn()));
  // Near the item's left end: the freshly opened list may be narrower than its items.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 2, r.center().y()));
}

// With QUENDEL_SCREENSHOT_DIR set, saves a picture of the widget there as
// <name>.png for a person to look at.
inline void SaveScreenshot(QWidget& AWidget, const std::string& AName) {
  const char* dir = std::getenv("QUENDEL_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  QDir().mkpath(QString::fromUtf8(dir));
  AWidget.grab().save(QString::fromUtf8(dir) + "/" + QString::fromStdString(AName) + ".png");
}

}  // namespace widget_test
