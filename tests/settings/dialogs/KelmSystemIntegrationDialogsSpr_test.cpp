/*
 * Tests the system-integration dialogs with language set 0 loaded, so captions and titles can be
 * compared with LanguageText. They cover the send-to state in the context-menu dialog and the
 * autostart options offered for a given number. They also check the status, buttons and error
 * message of each file-association row. The last case checks that the two Show functions stop
 * after their two questions.
 */
#include "settings/dialogs/KelmSystemIntegrationDialogsSpr.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "common/WidgetTestApp.h"
#include "components/ButtonsAndEdits.h"
#include "components/Labels.h"
#include "texts/KelmLangTexts.h"

namespace {

class SystemIntegrationTest : public ::testing::Test {
 protected:
  // The texts must be loaded before any dialog is built, since the dialogs read their captions
  // from them.
  bool appReady = (widget_test::EnsureApp(), LoadLanguageTexts(0), true);
};

TEST_F(SystemIntegrationTest, TheSendToLinkIsInactiveAndStaysSoAfterAdd) {
  TSystemIntegrationContextMenuDialog dialog("Quendel", "Quendel", "Quendel (old)", "/usr/bin/x");
  EXPECT_EQ(dialog.windowTitle().toStdString(), LanguageText(761));
  EXPECT_EQ(dialog.cl_sendto->Caption(),
            LanguageText(243) + ": \t\\b\\c9B0000 " + LanguageText(361));
  EXPECT_TRUE(dialog.bt_sendto_add->isEnabled());
  EXPECT_FALSE(dialog.bt_sendto_remove->isEnabled());
  // Clicking add leaves add enabled and remove disabled, so the link still counts as absent.
  dialog.bt_sendto_add->click();
  EXPECT_TRUE(dialog.bt_sendto_add->isEnabled());
  EXPECT_FALSE(dialog.bt_sendto_remove->isEnabled());
  dialog.show();
  widget_test::SaveScreenshot(dialog, "system_integration_context_menu");
}

TEST_F(SystemIntegrationTest, AutostartOffersTheAskedOptionsInTheCurrentState) {
  // With 7 the dialog has a tray option; with 3 its tray radio button is null. The dialog starts
  // with autostart off and the current user selected.
  TSystemIntegrationAutostartDialog all("Quen del", "/usr/bin/x", 7, 1);
  ASSERT_NE(all.rb_autostart_tray, nullptr);
  EXPECT_TRUE(all.rb_autostart_off->isChecked());
  EXPECT_TRUE(all.rb_currentuser->isChecked());
  EXPECT_FALSE(all.ForAllUsers());
  all.rb_autostart_tray->setChecked(true);
  all.rb_allusers->setChecked(true);
  EXPECT_EQ(all.SelectedAutoStartOption(), siAutoStartTray);
  EXPECT_TRUE(all.ForAllUsers());
  all.show();
  widget_test::SaveScreenshot(all, "system_integration_autostart");

  TSystemIntegrationAutostartDialog two("Quendel", "/usr/bin/x", 3, 0);
  EXPECT_EQ(two.rb_autostart_tray, nullptr);
  ASSERT_NE(two.rb_autostart_normal, nullptr);
  // AutostartName drops the spaces, so " Quen del " becomes "Quendel".
  EXPECT_EQ(AutostartName(" Quen del "), "Quendel");
  // Every platform step fails here.
  for (int32_t method : {0, 1})
    for (auto option : {siAutoStartOff, siAutoStartNormal, siAutoStartTray})
      EXPECT_FALSE(ApplyAutostartChoice("Quendel", "/usr/bin/x", method, option, false));
}

// Each row's status names the extension in upper case between ":\t" and a line break and carries
// the text LanguageText(751). The associate button is shown and the delete button is hidden.
TEST_F(SystemIntegrationTest, EveryExtensionIsNotAssociatedWithAssociateShown) {
  TKeyValueArrayObj extensions;
  extensions.Add("ttf", "TrueType Font");
  extensions.Add("otf", "OpenType Font");
  TSystemIntegrationFileAssociationsDialog dialog("Quendel", "/usr/bin/x", extensions);
  ASSERT_EQ(dialog.Rows().size(), 2u);
  for (const auto& row : dialog.Rows()) {
    EXPECT_NE(row.Status->Caption().find("\\b\\c9B0000 " + LanguageText(751)), std::string::npos);
    EXPECT_NE(row.Status->Caption().find(":\t" + UTF8UpperCase(row.Extension) + "\n"),
              std::string::npos)
        << row.Status->Caption();
    EXPECT_FALSE(row.AssociateButton->isHidden());
    EXPECT_TRUE(row.DeleteButton->isHidden());
  }
  ASSERT_NE(dialog.bt_close, nullptr);
  // A failed association says so.
  widget_test::TDialogAnswers answers;
  std::string shown;
  answers.Answer([&](QDialog& AMessage) {
    shown = AMessage.windowTitle().toStdString();
    AMessage.done(0);
  });
  dialog.Rows()[0].AssociateButton->click();
  EXPECT_EQ(shown, LanguageText(7));
  EXPECT_EQ(answers.Shown, 1);
  dialog.show();
  widget_test::SaveScreenshot(dialog, "system_integration_file_associations");

  // Without extensions there is no close button, and showing still works.
  TSystemIntegrationFileAssociationsDialog empty("Quendel", "/usr/bin/x", TKeyValueArrayObj());
  EXPECT_EQ(empty.bt_close, nullptr);
  empty.show();
}

// Each Show function asks one question and returns whatever the answer is. So each pass counts
// exactly two dialogs and never a dialog window.
TEST_F(SystemIntegrationTest, AutostartAndAssociationsAskForAdministratorRightsAndStop) {
  for (bool yes : {true, false}) {
    widget_test::TDialogAnswers answers;
    answers.Answer([&](QDialog& ADialog) { ADialog.done(yes ? 6 : 7); });
    ShowSystemIntegrationAutostartDialog("Quendel", "/usr/bin/x", 7, 0);
    TKeyValueArrayObj extensions;
    extensions.Add("ttf", "TrueType Font");
    ShowSystemIntegrationFileAssociationsDialog("Quendel", "/usr/bin/x", extensions);
    EXPECT_EQ(answers.Shown, 2);  // the two questions, no window
  }
}

}  // namespace
