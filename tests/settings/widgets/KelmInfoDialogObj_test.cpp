/*
 * Tests TInfoDialogObj, which builds the HTML for six info tabs numbered 5000 to 5005 and shows
 * them in a TInfoDialogWindow. It also tests the free function InfoDialogFitSize, which shrinks a
 * wanted window extent to fit a screen. Before the dialog object exists, the fixture hooks in the
 * program's string loader and loads English, and its constructor fills the identity fields that
 * the tab texts quote. The tests cover the tab HTML in several languages and the window's size,
 * title and captions. They also cover the header picture supplied through a fetch callback, reuse
 * of an open window and a fresh build after closing.
 */
#include "settings/widgets/KelmInfoDialogObj.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <regex>
#include <set>

#include "app/ProgramTexts.h"
#include "common/SmallScreen.h"
#include "common/WidgetTestApp.h"
#include "components/HTMLPanel.h"
#include "components/StretchImage.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

namespace {

TEST(InfoDialogRules, TheWindowFitsSmallScreens) {
  // Size is the wanted extent at 96 dpi, Screen the screen extent in pixels, Dpi the screen's dpi
  // and Fit the expected result.
  struct TCase {
    int32_t Size, Screen, Dpi, Fit;
  };
  // The expected values trace one rule. The size and a margin of 134.4 are both scaled by Dpi /
  // 96; if their sum reaches the screen, the result is the screen divided by Dpi / 96 minus the
  // scaled margin, rounded to nearest. Otherwise the size itself is returned.
  const TCase cases[] = {
      {600, 1080, 96, 600},   // fits
      {600, 734, 96, 600},    // 600 + 134.4 < 734
      {600, 734, 120, 419},   // 750 + 168 >= 734: 734 / 1.25 - 168 = 419.2
      {600, 720, 96, 586},    // 720 - 134.4 = 585.6
      {730, 1024, 144, 481},  // 1095 + 201.6 >= 1024: 682.67 - 201.6 = 481.07
      {650, 784, 96, 650},    // 649.6
  };
  for (const TCase& c : cases)
    EXPECT_EQ(InfoDialogFitSize(c.Size, c.Screen, c.Dpi), c.Fit) << c.Size << " " << c.Screen;
}

class InfoDialogTest : public ::testing::Test {
 protected:
  // Runs before D is constructed, since members initialize in declaration order: the application
  // exists, and the program texts are hooked in and loaded in English.
  bool appReady = (widget_test::EnsureApp(), LanguageTextsHook = LoadProgramStrings,
                   LoadLanguageTexts(LangNumEN), true);
  InfoDialogTest() {
    // The tab texts quote these fields, for example the version line and the year span 2007-2023.
    D.Identity.ProgWebsite = "www.orvello.example/quendel";
    D.Identity.ProgVersion = "23.6.13";
    D.Identity.ProgYear = "2007";
    D.Identity.ProgCompilationYear = "2023";
    D.Identity.ProgURLRef = "&rf=qnhlen230613";
  }
  // Unhooks the loader so later tests do not read the program texts.
  ~InfoDialogTest() override { LanguageTextsHook = nullptr; }

  template <typename T = QWidget>
  T* Find(const QString& AName) const {
    // Yields null while no window is open, so lookups before ShowInfoDialog return null.
    return D.Window() ? D.Window()->findChild<T*>(AName) : nullptr;
  }
  QString Current() const { return D.Window()->PageControl->currentWidget()->objectName(); }

  TInfoDialogObj D;
};

TEST_F(InfoDialogTest, IntroductionListsHelpTextsThenScriptControlThenConcerns) {
  // Without help texts, the first tab starts directly with the concerns heading.
  const std::string bare = D.GetTabHTML(5000);
  const std::string concerns = "<b>" + LanguageText(843) + "</b><p2>";
  EXPECT_TRUE(bare.starts_with(concerns)) << bare;  // no help texts: no heading

  // Help texts come first under their own heading. Then comes the script control paragraph, whose
  // <X> placeholder becomes a link built from the website plus -batch, and then the text seen
  // without help texts.
  D.HelpTexts = {13, 14};
  D.Identity.HasBatchVersion = true;
  const std::string link =
      "<a=www.orvello.example/quendel-batch>www.orvello.example/quendel-batch</a>";
  EXPECT_EQ(D.GetTabHTML(5000), "<b>" + LanguageText(783) + "</b><p2>" + LanguageText(13) +
                                    "<p>" + LanguageText(14) + "<p><b>" + LanguageText(841) +
                                    "</b><p2>" + ReplaceAll(LanguageText(842), "<X>", link) +
                                    "<p>" + bare);

  // The table leaves the maker's own words to us; they end with the contact links.
  const std::string bugs = D.GetTabHTML(5001);
  EXPECT_TRUE(bugs.starts_with("<b>" + LanguageText(846) + "</b><p2>"));
  EXPECT_NE(bugs.find("<p>" + LanguageText(848) + "<p>"), std::string::npos);
  // Both tabs end with a contact link whose address changes under language 1, and switching back
  // to 0 restores the English one.
  for (int32_t tab : {5000, 5001}) {
    const std::string html = D.GetTabHTML(tab);
    EXPECT_TRUE(html.ends_with("</a>")) << html;
    EXPECT_NE(html.find("<a=www.orvello.example/contact>"), std::string::npos) << html;
    D.SetLanguage(1);
    EXPECT_NE(D.GetTabHTML(tab).find("<a=de.orvello.example/kontakt>"), std::string::npos);
    D.SetLanguage(0);
  }
  // A number outside the tab range gives empty HTML.
  EXPECT_EQ(D.GetTabHTML(4999), "");
}

TEST_F(InfoDialogTest, LastTabEndsWithTheVersionOrTheThanksInTheLanguage) {
  // Without thanks, the last tab ends with the version line and contains the year span built from
  // ProgYear and ProgCompilationYear.
  const std::string plain = D.GetTabHTML(5005);
  EXPECT_TRUE(plain.starts_with("<b>" + LanguageText(819) + "</b><p2>"));
  EXPECT_TRUE(plain.ends_with("<p>Version 23.6.13<p>")) << plain;
  EXPECT_NE(plain.find("2007-2023"), std::string::npos);

  D.InfoThanks = {"Anna", "Ben"};
  // Language 9 has no heading of its own and falls back to English.
  const std::pair<int32_t, const char*> heads[] = {{0, "<b>Thanks</b><p2>"},
                                                   {1, "<b>Danke</b><p2>"},
                                                   {4, "<b>Agradecimientos</b><p2>"},
                                                   {6, "<b>Remerciements</b><p2>"},
                                                   {9, "<b>Thanks</b><p2>"}};
  for (const auto& [lang, head] : heads) {
    D.SetLanguage(lang);
    // Only the Spanish text spells the version word differently.
    const std::string version = lang == 4 ? "<p>Versión 23.6.13<p>" : "<p>Version 23.6.13<p>";
    // The thanks heading follows a line break, and each name is followed by <br>.
    EXPECT_TRUE(D.GetTabHTML(5005).ends_with(version + "<br>" + head + "Anna<br>Ben<br>")) << lang;
  }
}

TEST_F(InfoDialogTest, MakerTextsAreWrittenInFourLanguagesAndLinkOnlyToTheMakersDomain) {
  // Captures the target of each link tag.
  const std::regex link("<a=([^>]*)>");
  // Tabs 5002 to 5005 differ in each of the four languages, and each must hold exactly one link,
  // to the domain checked inside the loop.
  for (int32_t tab = 5002; tab <= 5005; ++tab) {
    std::set<std::string> texts;
    for (int32_t lang : {0, 1, 4, 6}) {
      D.SetLanguage(lang);
      const std::string html = D.GetTabHTML(tab);
      texts.insert(html);
      int links = 0;
      for (auto it = std::sregex_iterator(html.begin(), html.end(), link);
           it != std::sregex_iterator(); ++it, ++links)
        EXPECT_NE((*it)[1].str().find("orvello.example/"), std::string::npos) << (*it)[1];
      EXPECT_EQ(links, 1) << tab << " " << lang;
    }
    EXPECT_EQ(texts.size(), 4u) << tab;  // each language its own text
    D.SetLanguage(9);                    // any other language reads English
    EXPECT_EQ(D.GetTabHTML(tab), (D.SetLanguage(0), D.GetTabHTML(tab)));
  }
  // Tab 5004 carries a picture tag.
  EXPECT_NE(D.GetTabHTML(5004).find("<img=pictures/donate.png>"), std::string::npos);
}

using InfoDialogOnASmallScreenTest = small_screen::TOnSmallScreen<InfoDialogTest>;

// Sized for the screen of the main window, and in its middle.
TEST_F(InfoDialogOnASmallScreenTest, DISABLED_TheWindowOpensOnTheScreenOfTheMainWindow) {
  // Keeps the main window on the small screen for the length of the test.
  small_screen::TMainWindowOnSmallScreen main;
  D.HelpTexts = {13};
  D.ShowInfoDialog(5003);
  ASSERT_NE(D.Window(), nullptr);
  // Both extents are fitted to the small screen and then raised to at least the 660 x 500 minimum.
  EXPECT_EQ(D.Window()->size(), QSize(std::max(660, InfoDialogFitSize(730, 1024, 96)),
                                      std::max(500, InfoDialogFitSize(600, 600, 96))));
  small_screen::ExpectInTheMiddleOfTheSmallScreen(*D.Window());
}

TEST(InfoDialogScreens, TheWindowOpensOnTheSmallerOfTwoScreensWhereTheMainWindowIs) {
  // Runs the disabled tests matching the pattern as a child run and expects exactly one of them to
  // pass.
  small_screen::ExpectChildPasses("InfoDialogOnASmallScreenTest.DISABLED_*", 1);
}

TEST_F(InfoDialogTest, OpensOnTheAskedTabAndSwitchesWhileOpen) {
  D.HelpTexts = {13};
  int fetched = 0;
  // The callback is asked for a header picture per language. Only German, number 1, gets one, so
  // English leaves the image null.
  D.SetFetchHeaderImage([&](int32_t ALanguage, QImage& AImage) {
    ++fetched;
    if (ALanguage == 1) AImage = QImage(600, 40, QImage::Format_RGB32);
  });
  D.ShowInfoDialog(5003);
  TInfoDialogWindow* w = D.Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  // The window is modeless, so the caller goes on while it stays open.
  EXPECT_FALSE(w->isModal());
  // It does not keep the program running once the main window is closed.
  EXPECT_FALSE(w->testAttribute(Qt::WA_QuitOnClose));
  EXPECT_EQ(Current(), "tab5003");
  const QSize screen = QGuiApplication::primaryScreen()->size();
  // 730 x 600 is fitted to the primary screen at 96 dpi but never goes below the minimum size
  // checked next.
  EXPECT_EQ(w->size(), QSize(std::max(660, InfoDialogFitSize(730, screen.width(), 96)),
                             std::max(500, InfoDialogFitSize(600, screen.height(), 96))));
  EXPECT_EQ(w->minimumSize(), QSize(660, 500));
  EXPECT_EQ(FromQString(w->windowTitle()), LanguageText(811));
  // Caption text numbers of the six tabs in order. Each tab n from 5000 has a page tab<n>, a
  // scroll box sb<n> and an HTML panel hp<n>.
  const int32_t captions[] = {783, 813, 784, 816, 817, 819};
  for (int i = 0; i < 6; ++i) {
    const QString n = QString::number(5000 + i);
    EXPECT_EQ(w->PageControl->widget(i)->objectName(), "tab" + n);
    EXPECT_EQ(FromQString(w->PageControl->tabText(i)), LanguageText(captions[i]));
    ASSERT_NE(Find(QStringLiteral("sb") + n), nullptr);
    auto* panel = Find<THTMLPanel>("hp" + n);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->HTML(), D.GetTabHTML(5000 + i));
    // Every panel carries the ProgURLRef appendix, the same URL part and the same link colour.
    EXPECT_EQ(panel->URLAppendix, "&rf=qnhlen230613");
    EXPECT_EQ(panel->URLAppendixForURLPart, "orvello");
    EXPECT_EQ(panel->LinkColor, TColor(0xB57254));
  }
  // No header picture for English: the control is hidden.
  EXPECT_EQ(fetched, 1);
  EXPECT_TRUE(w->HeaderImage->isHidden());

  // A call while the window is open only switches the tab.
  D.ShowInfoDialog(5001);
  EXPECT_EQ(D.Window(), w);  // not rebuilt
  EXPECT_EQ(Current(), "tab5001");

  // A language change relabels the open window and brings the German header.
  LoadLanguageTexts(LangNumDE);
  // SetLanguage relabels the open window, refills the panels and fetches again; this time a
  // picture comes back, so the header shows.
  D.SetLanguage(LangNumDE);
  EXPECT_EQ(FromQString(w->windowTitle()), LanguageText(811));
  EXPECT_EQ(FromQString(w->PageControl->tabText(0)), LanguageText(783));
  EXPECT_EQ(Find<THTMLPanel>("hp5002")->HTML(), D.GetTabHTML(5002));
  EXPECT_FALSE(w->HeaderImage->isHidden());
  EXPECT_EQ(w->HeaderImage->height(), 41);
  widget_test::SaveScreenshot(*w, "info_dialog_de");
  LoadLanguageTexts(LangNumEN);

  // Closed, it is freed; the next call builds it anew, taller for many help texts.
  w->close();
  // Processes the deferred deletion, after which the object reports no window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(D.Window(), nullptr);
  // Six help texts lengthen the first tab, so the height is fitted from 650 instead of 600.
  D.HelpTexts = {1, 2, 3, 4, 5, 6};
  D.ShowInfoDialog(5000);
  ASSERT_NE(D.Window(), nullptr);
  EXPECT_NE(D.Window(), w);
  EXPECT_EQ(D.Window()->height(), std::max(500, InfoDialogFitSize(650, screen.height(), 96)));
  EXPECT_EQ(Current(), "tab5000");
  // An unknown tab number leaves the current tab unchanged.
  D.ShowInfoDialog(4711);  // no such tab: stays where it was
  EXPECT_EQ(Current(), "tab5000");
}

}  // namespace
