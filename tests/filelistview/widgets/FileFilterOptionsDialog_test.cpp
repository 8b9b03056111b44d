/*
 * Tests the filter options dialog by building its window or running Execute, with
 * widget_test::TDialogAnswers callbacks acting on the window while it is shown. Each test then
 * checks the captions, sizes, defaults, the value Execute returns, and the fields the dialog
 * object holds afterwards. In these cases OK returns 1, while Cancel, the border's close icon and
 * Escape return 2. The fixture looks up widgets by object name, so every check depends on those
 * names. The small-screen sizing test is disabled and is run by its name pattern from a separate
 * test.
 */
#include "filelistview/widgets/FileFilterOptionsDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <string>
#include <vector>

#include "common/SmallScreen.h"
#include "common/WidgetTestApp.h"
#include "components/OptionsPanel.h"
#include "filelistview/FileFilterOptionsSizing.h"
#include "foundation/QStringConv.h"

namespace {

class FileListDialogsFilterOptions : public ::testing::Test {
 protected:
  // Members are built in declaration order, so this comma expression creates the application
  // before the dialog member below constructs anything.
  bool appReady = (widget_test::EnsureApp(), true);

  template <typename T>
  T* Find(const char* AName) {
    // The failure message carries the object name, so a renamed widget shows up in the output by
    // name.
    T* found = dialog.Window()->findChild<T*>(QString::fromLatin1(AName));
    EXPECT_NE(found, nullptr) << AName;
    return found;
  }
  // Going through QAbstractButton lets one helper read check boxes and radio buttons alike.
  bool Checked(const char* AName) { return Find<QAbstractButton>(AName)->isChecked(); }
  // Gives one entry per option, in panel order, read from each option's own control.
  static std::vector<bool> Ticks(const TOptionsPanel& APanel) {
    std::vector<bool> ticks;
    for (const TOptionsPanelOption& o : APanel.Options()) ticks.push_back(o.Control->isChecked());
    return ticks;
  }

  // Find needs this dialog's window to exist, either through BuildWindow or while Execute runs an
  // answer.
  TFileFilterOptionsDialog dialog;
  widget_test::TDialogAnswers answers;
};

using FileListDialogsFilterOptionsOnASmallScreen =
    small_screen::TOnSmallScreen<FileListDialogsFilterOptions>;

// Sized for the screen of the main window, and in its middle.
TEST_F(FileListDialogsFilterOptionsOnASmallScreen,
       DISABLED_TheWindowOpensOnTheScreenOfTheMainWindow) {
  // This uses the same 400 and 550 inputs as the default test, fitted here to a 1024 by 600 screen
  // instead of the primary screen.
  small_screen::TMainWindowOnSmallScreen main;
  dialog.BuildWindow();
  QDialog& d = *dialog.Window();
  EXPECT_EQ(d.size(),
            QSize(FitFilterOptionsClient(400, 1024, 96), FitFilterOptionsClient(550, 600, 96)));
  small_screen::ExpectInTheMiddleOfTheSmallScreen(d);
}

TEST(FileListDialogsFilterOptionsScreens,
     TheWindowOpensOnTheSmallerOfTwoScreensWhereTheMainWindowIs) {
  // Runs the disabled test above through its name pattern and expects exactly one pass.
  small_screen::ExpectChildPasses("FileListDialogsFilterOptionsOnASmallScreen.DISABLED_*", 1);
}

TEST_F(FileListDialogsFilterOptions, DefaultObjectShowsItsDefaults) {
  // The caption must be set before BuildWindow, because it becomes the window title there.
  dialog.StrCaption = "Filter";
  dialog.BuildWindow();
  QDialog& d = *dialog.Window();
  EXPECT_EQ(d.windowTitle(), "Filter");
  // The offscreen screen (800 x 600 at 96 pixels per inch) leaves room for 466.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(d.size(), QSize(FitFilterOptionsClient(400, screen.width(), 96),
                            FitFilterOptionsClient(550, screen.height(), 96)));
  // The minimum size stays at 250 by 350 whatever the fitted size is; the file type test below
  // raises the minimum height to 500.
  EXPECT_EQ(d.minimumSize(), QSize(250, 350));
  auto* pages = Find<QTabWidget>("Pages");
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0), "Filter");
  EXPECT_EQ(pages->tabText(1), "Settings");
  EXPECT_TRUE(Find<QLineEdit>("NameEdit")->text().isEmpty());
  EXPECT_TRUE(Checked("MatchCase"));
  EXPECT_FALSE(Checked("Regex"));
  // With no general extension list set, a plain text edit is shown and the format panel is absent.
  EXPECT_NE(d.findChild<QLineEdit*>("ExtensionEdit"), nullptr);
  EXPECT_EQ(d.findChild<TOptionsPanel*>("FormatPanel"), nullptr);
  // The file type panel appears only once ShowFilterFileType is set, as in the file types test.
  EXPECT_EQ(d.findChild<TOptionsPanel*>("FileTypePanel"), nullptr);
  EXPECT_TRUE(Checked("SubDirs"));
  EXPECT_FALSE(Checked("Hidden"));
  // The text-only switch exists but stays hidden until ShowOptionOnlyTextFiles is set.
  EXPECT_TRUE(Find<QCheckBox>("OnlyText")->isHidden());
  EXPECT_TRUE(Checked("ApplyFolderSearchOnly"));
  EXPECT_FALSE(Checked("ApplySingleFiles"));
  EXPECT_TRUE(Checked("Ask"));
  EXPECT_FALSE(Checked("Always") || Checked("Never"));
  EXPECT_TRUE(Find<QPushButton>("OkButton")->isDefault());
}

TEST_F(FileListDialogsFilterOptions, ResultsAndTheWindowKeptBetweenShowings) {
  // Each call queues one answer, then shows the dialog and returns Execute's result.
  const auto run = [&](auto AAnswer) {
    answers.Answer(AAnswer);
    return dialog.Execute();
  };
  EXPECT_EQ(run([&](QDialog& d) {
              EXPECT_EQ(d.focusWidget(), Find<QPushButton>("OkButton"));
              Find<QLineEdit>("NameEdit")->setText("draft");
              widget_test::ClickButton(d, "CancelButton");
            }),
            2);
  // The window writes back on every close; the caller reads only after OK.
  EXPECT_EQ(dialog.FilterNameStr, "draft");
  // The pointer is kept so the next showing can prove that the same QDialog is reused, with the
  // text typed earlier still in it.
  QDialog* window = dialog.Window();
  EXPECT_EQ(run([&](QDialog& d) {
              EXPECT_EQ(&d, window);
              EXPECT_EQ(Find<QLineEdit>("NameEdit")->text(), "draft");
              d.close();  // the border's close icon
            }),
            2);
  EXPECT_EQ(run([&](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }), 2);
  // Each click flips a default: Regex and Hidden go on, SubDirs goes off. ApplySingleFiles and
  // Never pick the other radio in their groups.
  EXPECT_EQ(run([&](QDialog& d) {
              Find<QAbstractButton>("Regex")->click();
              Find<QAbstractButton>("Hidden")->click();
              Find<QAbstractButton>("SubDirs")->click();
              Find<QAbstractButton>("ApplySingleFiles")->click();
              Find<QAbstractButton>("Never")->click();
              widget_test::ClickButton(d, "OkButton");
            }),
            1);
  EXPECT_TRUE(dialog.FilterNameIsRegEx);
  EXPECT_TRUE(dialog.AddHiddenFiles);
  EXPECT_FALSE(dialog.SearchSubDirs);
  EXPECT_TRUE(dialog.ApplyFilterForSingleFiles);
  EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptNever);
  // The application choice and the update choice are groups of their own.
  EXPECT_TRUE(Checked("ApplySingleFiles"));
  EXPECT_TRUE(Checked("Never"));
}

TEST_F(FileListDialogsFilterOptions, ExtensionChoicesReadBackAsAllOrAList) {
  // Ticked besides the current second one, and what comes back.
  const std::pair<std::vector<int>, std::string> cases[] = {{{0, 2}, "all"}, {{0}, "PDF,DOCX"}};
  for (const auto& [ticks, expected] : cases) {
    // A new dialog per case keeps ticks from the previous case out of this one.
    TFileFilterOptionsDialog fresh;
    fresh.FilterExtensionGeneral = "PDF;DOCX;TXT";
    fresh.FilterExtensionCurrent = "DOCX";
    const std::vector<int>& toTick = ticks;
    answers.Answer([&](QDialog& d) {
      auto* panel = d.findChild<TOptionsPanel*>("FormatPanel");
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(d.findChild<QLineEdit*>("ExtensionEdit"), nullptr);
      EXPECT_EQ(panel->Columns(), 4);
      // Only DOCX, at index 1, starts ticked, because the current list names only DOCX.
      EXPECT_EQ(Ticks(*panel), (std::vector<bool>{false, true, false}));
      for (int i : toTick) panel->Options()[static_cast<size_t>(i)].Control->click();
      widget_test::ClickButton(d, "OkButton");
    });
    EXPECT_EQ(fresh.Execute(), 1);
    EXPECT_EQ(fresh.FilterExtensionCurrent, expected);
  }
}

TEST_F(FileListDialogsFilterOptions, FileTypesAllWithOtherUntickedGiveTwelve) {
  dialog.ShowFilterFileType = true;
  dialog.ShowOptionOnlyTextFiles = true;
  answers.Answer([&](QDialog& d) {
    // The file type page raises the minimum height from 350 to 500.
    EXPECT_EQ(d.minimumHeight(), 500);
    EXPECT_TRUE(Find<QCheckBox>("OnlyText")->isVisibleTo(&d));
    auto* panel = Find<TOptionsPanel>("FileTypePanel");
    EXPECT_EQ(Ticks(*panel), std::vector<bool>(13, true));
    EXPECT_EQ(panel->Options()[1].Caption, "Text Files");
    EXPECT_EQ(panel->Options()[5].Caption, "Executables");
    EXPECT_EQ(panel->Options()[12].Value, "other");
    // Index 12 is the last of the 13 options. Unticking it leaves the other twelve values, which
    // come back comma-joined in panel order.
    panel->Options()[12].Control->click();
    widget_test::ClickButton(d, "OkButton");
  });
  EXPECT_EQ(dialog.Execute(), 1);
  EXPECT_EQ(dialog.FilterFileType,
            "audio,text,archive,video,document,executable,image,spreadsheet,sourcecode,font,"
            "website,playlist");
}

TEST_F(FileListDialogsFilterOptions, ExtensionTextIsTrimmedTheNameIsNot) {
  answers.Answer([&](QDialog& d) {
    Find<QLineEdit>("NameEdit")->setText("  song  ");
    QLineEdit* extension = Find<QLineEdit>("ExtensionEdit");
    // Focus goes to the edit first, so keyClicks types there as a person would.
    extension->setFocus();
    QTest::keyClicks(extension, "  mp3, -wav \t");
    widget_test::ClickButton(d, "OkButton");
  });
  EXPECT_EQ(dialog.Execute(), 1);
  EXPECT_EQ(dialog.FilterNameStr, "  song  ");
  // Spaces and the tab are cut at both ends of the extension text, but the inner space after the
  // comma stays. The name text is left as typed.
  EXPECT_EQ(dialog.FilterExtensionCurrent, "mp3, -wav");
}

TEST_F(FileListDialogsFilterOptions, RightToLeftMirrorsTheButtonBar) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    TFileFilterOptionsDialog fresh;
    fresh.BidiMode = direction;
    fresh.StrCaption = "Filter";
    fresh.ShowFilterFileType = true;
    fresh.FilterExtensionGeneral = "TTF;OTF;WOFF;WOFF2;PFB";
    fresh.FilterExtensionCurrent = "TTF,OTF";
    fresh.StrApplyFilterOnlyForFolderSearch = "Apply Filter only when searching Folders";
    fresh.StrApplyFilterAlsoForSingleFiles = "Apply Filter also when adding single Files";
    const std::string side = direction == Qt::RightToLeft ? "rtl" : "ltr";
    answers.Answer([&](QDialog& d) {
      // Lets the layout settle before any geometry is read.
      QCoreApplication::processEvents();
      auto* ok = d.findChild<QPushButton*>("OkButton");
      auto* cancel = d.findChild<QPushButton*>("CancelButton");
      if (direction == Qt::RightToLeft) {
        // In right-to-left mode the bar is mirrored: Cancel is 6 pixels from the left edge, with
        // OK to its right but still in the left half.
        EXPECT_EQ(cancel->geometry().left(), 6);
        EXPECT_LT(cancel->geometry().right(), ok->geometry().left());
        EXPECT_LT(ok->geometry().right(), d.width() / 2);
      } else {
        // QRect::right() is left + width - 1, so a 6-pixel margin puts the right edge at width - 1
        // - 6; for a width of 466 that is 459.
        EXPECT_EQ(cancel->geometry().right(), d.width() - 1 - 6);
        EXPECT_LT(ok->geometry().right(), cancel->geometry().left());
        EXPECT_GT(ok->geometry().left(), d.width() / 2);
      }
      auto* pages = d.findChild<QTabWidget*>("Pages");
      widget_test::SaveScreenshot(d, "filter_options_filter_" + side);
      // The settings page is shown only so it can be captured for each direction.
      pages->setCurrentIndex(1);
      QCoreApplication::processEvents();
      widget_test::SaveScreenshot(d, "filter_options_settings_" + side);
      widget_test::ClickButton(d, "CancelButton");
    });
    EXPECT_EQ(fresh.Execute(), 2);
  }
}

}  // namespace
