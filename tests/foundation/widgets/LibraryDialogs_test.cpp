/*
 * Drives each library dialog modally and checks it from inside. A test first hands answers a
 * callback, then calls the dialog function. The callback receives the shown QDialog, compares
 * child geometry with values computed from the dialog's own font, and closes it with a click or
 * Escape. The test then checks the result, and answers.Shown counts the dialogs that appeared.
 * Small-screen cases are DISABLED_ tests, run only through small_screen::ExpectChildPasses from a
 * plain test.
 */
#include "foundation/widgets/LibraryDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <functional>
#include <memory>

#include "common/SmallScreen.h"
#include "common/WidgetTestApp.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"

using widget_test::ClickButton;

namespace {

// Fixture: every test gets an application first. Its helpers find children by object name and
// measure text in the dialog's own font, so the expected layouts hold under any font.
class LibraryDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { widget_test::EnsureApp(); }

  // The callback is handed over before the call that shows the dialog, because that call only
  // returns once the dialog has closed.
  void Answer(std::function<void(QDialog&)> AAnswer) { answers.Answer(std::move(AAnswer)); }

  // Returns null when no child has that name. Tests use this to check that a button or check box
  // was left out.
  static QWidget* Child(QDialog& d, const char* name) {
    return d.findChild<QWidget*>(QString::fromLatin1(name));
  }
  // A missing child records a failure naming it and gives an empty rect. The comparison that
  // follows then fails too, instead of dereferencing null.
  static QRect Geom(QDialog& d, const char* name) {
    QWidget* w = Child(d, name);
    EXPECT_NE(w, nullptr) << name;
    return w ? w->geometry() : QRect();
  }
  // Pixel width of s in the dialog's font. Expected button widths and form widths are built from
  // this value.
  static int Tw(QDialog& d, const std::string& s) {
    return QFontMetrics(d.font()).horizontalAdvance(ToQString(s));
  }
  static int Lh(QDialog& d) { return QFontMetrics(d.font()).height(); }
  // The whole frame on the screen's free area, and every button inside the box.
  static void ExpectOnScreenWithButtonsInside(
      QDialog& d, const QRect& screen = QGuiApplication::primaryScreen()->availableGeometry()) {
    // frameGeometry includes the title bar and border, so the whole window must fit the screen's
    // area minus its panels, not just the client area.
    const QRect frame = d.frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.width() << "x" << frame.height();
    // Each button's rect, mapped to dialog coordinates, must lie inside the dialog's client rect.
    // This catches buttons pushed past the bottom by a tall text.
    for (const QAbstractButton* b : d.findChildren<QAbstractButton*>())
      EXPECT_TRUE(d.rect().contains(QRect(b->mapTo(&d, QPoint(0, 0)), b->size())))
          << FromQString(b->objectName());
  }

  // Shown counts every dialog that appeared, so a final count shows that no expected dialog was
  // skipped.
  widget_test::TDialogAnswers answers;
};

const std::string kLongLine =
    "The quick brown fox jumps over the lazy dog, and then once more again";

TEST_F(LibraryDialogsTest, MessageDialogPlacesLabelAndButtonFromTheFontMetrics) {
  Answer([](QDialog& d) {
    const int lh = Lh(d);
    // Client width is the widest line plus 50, and at least 330. For example, if kLongLine
    // measures 420 px, then cw = 470.
    const int cw = std::max(330, std::max(Tw(d, "Short"), Tw(d, kLongLine)) + 50);
    EXPECT_GT(cw, 330);
    // The label stands at the 14-px margin on both sides and is two rows tall, one row per line of
    // the message.
    EXPECT_EQ(Geom(d, "lb_text"), QRect(14, 14, cw - 28, 2 * lh));
    // Button width is the caption width plus 40. The button is right-aligned at the margin and is
    // 27 px tall.
    const int w = Tw(d, "Close") + 40;
    // The button row starts below the label after a gap of 8. With lh = 17: top = 14 + 8 + 34 =
    // 56, and the height is 56 + 27 + 14 = 97.
    const int top = 14 + 8 + 2 * lh;
    EXPECT_EQ(Geom(d, "bt_ok"), QRect(cw - 14 - w, top, w, 27));
    EXPECT_EQ(d.size(), QSize(cw, top + 27 + 14));
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
    // The frame shows no close button, so the box closes only through its own button.
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    widget_test::SaveScreenshot(d, "message_dialog");
    ClickButton(d, "bt_ok");
    EXPECT_FALSE(d.isVisible());
  });
  ShowMessageDialog("Note", "Short\n" + kLongLine, "Close");
  EXPECT_EQ(answers.Shown, 1);
}

TEST_F(LibraryDialogsTest, MessageDialogSymbolStandsLeftOfTheTextAndWidensTheForm) {
  for (TMessageDialogIcon icon : {mdiInformation, mdiWarning, mdiError}) {
    Answer([icon](QDialog& d) {
      const int lh = Lh(d);
      // The text moves right by the symbol's size plus a gap of 8, and the form widens by the same
      // amount.
      const int shift = kMessageIconSize + 8;
      const int cw = std::max(330, Tw(d, "One line") + 50) + shift;
      auto* symbol = d.findChild<QLabel*>("im_icon");
      ASSERT_NE(symbol, nullptr) << icon;
      EXPECT_FALSE(symbol->pixmap().isNull()) << icon;
      EXPECT_EQ(symbol->geometry(), QRect(14, 14, 32, 32));
      EXPECT_EQ(Geom(d, "lb_text"), QRect(14 + shift, 14, cw - shift - 28, lh));
      // A one-line text is lower than the symbol: the button goes below the symbol.
      const int top = 14 + 8 + std::max(lh, 32);
      EXPECT_EQ(Geom(d, "bt_ok").top(), top);
      EXPECT_EQ(d.size(), QSize(cw, top + 27 + 14));
      ClickButton(d, "bt_ok");
    });
    ShowMessageDialog("Note", "One line", "OK", icon);
  }
  // Different symbols for the three kinds.
  QImage images[3];
  // The callback captures images and i by reference. i advances once per dialog, so each symbol
  // lands in its own slot.
  int i = 0;
  for (TMessageDialogIcon icon : {mdiInformation, mdiWarning, mdiError}) {
    Answer([&images, &i](QDialog& d) {
      images[i++] = d.findChild<QLabel*>("im_icon")->pixmap().toImage();
      ClickButton(d, "bt_ok");
    });
    ShowMessageDialog("Note", "x", "OK", icon);
  }
  EXPECT_NE(images[0], images[1]);
  EXPECT_NE(images[1], images[2]);
  // Without an icon argument the box has no im_icon child at all. That makes 3 + 3 + 1 = 7 dialogs
  // shown in this test.
  Answer([](QDialog& d) {
    EXPECT_EQ(d.findChild<QLabel*>("im_icon"), nullptr);
    ClickButton(d, "bt_ok");
  });
  ShowMessageDialog("Note", "x", "OK");
  EXPECT_EQ(answers.Shown, 7);
}

TEST_F(LibraryDialogsTest, TextDialogQuotesShortTextsAndShowsLongOnesInAMemo) {
  // 399 and 400 characters straddle the limit of 400. The shorter text goes into a quoted label,
  // the longer into a memo.
  const std::string t399(399, 'x');
  const std::string t400(400, 'x');
  std::string label, memo;
  QWidget* cancel = nullptr;
  Answer([&](QDialog& d) {
    auto* l = d.findChild<QLabel*>("lb_text");
    label = l ? FromQString(l->text()) : "";
    auto* m = d.findChild<QPlainTextEdit*>("me_input");
    memo = m ? FromQString(m->toPlainText()) : "";
    cancel = Child(d, "bt_cancel");
    if (auto* ok = d.findChild<QPushButton*>("bt_ok")) {
      // The OK caption is empty exactly when the memo is shown.
      EXPECT_EQ(ok->text().isEmpty(), !!m);
    }
    ClickButton(d, "bt_ok");
  });
  ShowTextDialog("T", t399, 400);
  // Wider than the screen, the text is broken into rows.
  label.erase(std::remove(label.begin(), label.end(), '\n'), label.end());
  EXPECT_EQ(label, "\"" + t399 + "\"");
  EXPECT_EQ(memo, "");
  // The captured values now come from the second dialog. It shows the whole 400 characters in the
  // memo and has no Cancel button.
  ShowString(t400);
  EXPECT_EQ(memo, t400);
  EXPECT_EQ(cancel, nullptr);
}

// One row of a question test. press is a button's object name or "escape". tick clicks the check
// box first. withCancel passes a Cancel caption. expected is the dialog's return value.
struct QuestionCase {
  const char* press;  // a button name, or "escape"
  bool tick;
  bool withCancel;
  int32_t expected;
};

TEST_F(LibraryDialogsTest, CustomQuestionResultsWithAndWithoutTheCheckBox) {
  // With the box ticked, Yes gives 10 and No gives 9 instead of mrYes and mrNo, while Cancel stays
  // mrCancel. Escape gives mrCancel when a Cancel button exists, and otherwise acts as No.
  const QuestionCase cases[] = {
      {"bt_yes", false, true, mrYes},
      {"bt_no", false, true, mrNo},
      {"bt_cancel", false, true, mrCancel},
      {"bt_yes", true, true, 10},
      {"bt_no", true, true, 9},
      {"bt_cancel", true, true, mrCancel},
      {"escape", true, true, mrCancel},
      {"escape", false, false, mrNo},
      {"escape", true, false, 9},
  };
  for (const QuestionCase& c : cases) {
    Answer([&](QDialog& d) {
      auto* box = d.findChild<QCheckBox*>("cb_check");
      ASSERT_NE(box, nullptr);
      // Clicks 4 px in from the left at half height, where the box's indicator is.
      if (c.tick) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
      // Confirms the click actually toggled the box, so the expected result rests on a real tick.
      EXPECT_EQ(box->isChecked(), c.tick);
      if (std::string(c.press) == "escape")
        QTest::keyClick(&d, Qt::Key_Escape);
      else
        ClickButton(d, c.press);
    });
    // NoValueMarker as the Cancel caption leaves the Cancel button out. Escape then falls back to
    // No.
    EXPECT_EQ(CustomQuestionDialog("Q", "Really?", "Yes", "No",
                                   c.withCancel ? "Cancel" : NoValueMarker, "For all files"),
              c.expected)
        << c.press << " tick " << c.tick << " cancel " << c.withCancel;
  }
}

TEST_F(LibraryDialogsTest, CustomQuestionLayout) {
  Answer([](QDialog& d) {
    const int lh = Lh(d);
    // A short text keeps the form at a width of 350.
    const int cw = 350;
    EXPECT_EQ(Geom(d, "lb_text"), QRect(14, 14, cw - 28, lh));
    const QRect box = Geom(d, "cb_check");
    EXPECT_EQ(box.topLeft(), QPoint(14, 14 + 8 + lh));
    // The button row starts below the check box after two gaps of 8.
    const int top = box.top() + box.height() + 8 + 8;
    // All three buttons share one width: the widest caption plus 40.
    const int w = std::max({Tw(d, "Yes"), Tw(d, "No"), Tw(d, "Cancel")}) + 40;
    // The buttons stand right-aligned with 10 px between them. With w = 80 and cw = 350: Cancel at
    // 256, No at 166, Yes at 76.
    EXPECT_EQ(Geom(d, "bt_yes"), QRect(cw - 14 - 3 * w - 20, top, w, 27));
    EXPECT_EQ(Geom(d, "bt_no"), QRect(cw - 14 - 2 * w - 10, top, w, 27));
    EXPECT_EQ(Geom(d, "bt_cancel"), QRect(cw - 14 - w, top, w, 27));
    EXPECT_EQ(d.size(), QSize(cw, top + 27 + 14));
    // The Yes button carries an icon.
    EXPECT_FALSE(d.findChild<QPushButton*>("bt_yes")->icon().isNull());
    widget_test::SaveScreenshot(d, "custom_question");
  });
  CustomQuestionDialog("Q", "Replace the file?", "Yes", "No", "Cancel", "For all files");

  // Left out: Cancel and the check box; long lines wrap at 80 characters.
  Answer([](QDialog& d) {
    EXPECT_EQ(Child(d, "bt_cancel"), nullptr);
    EXPECT_EQ(Child(d, "cb_check"), nullptr);
    const QString text = d.findChild<QLabel*>("lb_text")->text();
    const QStringList lines = text.split('\n');
    // The three copies of kLongLine are 69 characters each, joined by spaces into 209 characters.
    // They wrap into 3 lines of at most 80 characters each.
    EXPECT_EQ(lines.size(), 3);
    for (const QString& line : lines) EXPECT_LE(line.size(), 80);
    const int lh = Lh(d);
    const int w = std::max(Tw(d, "Yes"), Tw(d, "No")) + 40;
    const int cw = d.width();
    // Only Yes and No remain, so Yes starts at cw - 14 - 2w - 10. Its row starts 8 below the
    // three-row label, where the check box would otherwise have been.
    EXPECT_EQ(Geom(d, "bt_yes"), QRect(cw - 14 - 2 * w - 10, 14 + 8 + 3 * lh + 8, w, 27));
    EXPECT_EQ(Geom(d, "lb_text").height(), 3 * lh);
  });
  CustomQuestionDialog("Q", kLongLine + " " + kLongLine + " " + kLongLine, "Yes", "No");
}

TEST_F(LibraryDialogsTest, StandardQuestionMapsTheToolkitButtons) {
  // The toolkit box maps its buttons to the same results. Escape gives mrCancel with a Cancel
  // button and mrNo without one.
  const QuestionCase cases[] = {
      {"bt_yes", false, true, mrYes},       {"bt_no", false, true, mrNo},
      {"bt_cancel", false, true, mrCancel}, {"escape", false, true, mrCancel},
      {"escape", false, false, mrNo},
  };
  for (const QuestionCase& c : cases) {
    Answer([&](QDialog& d) {
      // Checks that the standard question really is the toolkit's QMessageBox and not the
      // library's own form.
      ASSERT_NE(qobject_cast<QMessageBox*>(&d), nullptr);
      if (c.withCancel) widget_test::SaveScreenshot(d, "standard_question");
      // The toolkit's buttons carry the same object names, so bt_cancel exists exactly when a
      // Cancel caption was given.
      EXPECT_EQ(Child(d, "bt_cancel") != nullptr, c.withCancel);
      if (std::string(c.press) == "escape")
        QTest::keyClick(&d, Qt::Key_Escape);
      else
        ClickButton(d, c.press);
    });
    EXPECT_EQ(
        StandardQuestionDialog("Q", "Go?", "Go", "Stay", c.withCancel ? "Back" : NoValueMarker),
        c.expected)
        << c.press;
  }
}

// The error for a file that cannot be made, with a path of 4,000 characters: one folder
// name of 255 letters has no place to break between words.
std::string LongPathMessage() {
  std::string path = "/home/quendel/" + std::string(255, 'x');
  // Adds numbered folders until the path reaches 4,000 characters, then cuts it to exactly 4,000,
  // possibly inside a name.
  for (int i = 0; path.size() < 4000; ++i) path += "/folder-" + std::to_string(i);
  path.resize(4000);
  return "The file cannot be created:\n\n" + path + "\n\nPlease check the folder and the name.";
}

// A box under test: a trace name, the button that closes it, and a call that shows a given text in
// it.
struct TLongTextBox {
  const char* Name;
  const char* Button;  // the button that closes it
  std::function<void(const std::string&)> Show;
};

// Every box keeps its whole frame, buttons included, on the screen's free area, with the
// path or with a long paragraph that breaks between words only.
TEST_F(LibraryDialogsTest, EveryBoxWithALongPathFitsTheScreen) {
  std::string paragraph;
  while (paragraph.size() < 1500) paragraph += "The quick brown fox jumps over the lazy dog. ";
  const std::string texts[] = {LongPathMessage(), paragraph};
  // Four boxes times two texts make the 8 dialogs counted at the end.
  const TLongTextBox boxes[] = {
      {"message", "bt_ok", [](const std::string& t) { ShowMessageDialog("Error", t, "OK"); }},
      {"message with symbol", "bt_ok",
       [](const std::string& t) { ShowMessageDialog("Error", t, "OK", mdiError); }},
      {"own question", "bt_yes",
       [](const std::string& t) { CustomQuestionDialog("Q", t, "Yes", "No", "Cancel", "All"); }},
      {"toolkit question", "bt_yes",
       [](const std::string& t) { StandardQuestionDialog("Q", t, "Yes", "No", "Cancel"); }},
  };
  for (const TLongTextBox& box : boxes)
    for (const std::string& text : texts) {
      // The trace names the box and the text's first 20 characters, enough to tell the path from
      // the paragraph.
      SCOPED_TRACE(std::string(box.Name) + ": " + text.substr(0, 20));
      Answer([&](QDialog& d) {
        ExpectOnScreenWithButtonsInside(d);
        ClickButton(d, box.Button);
      });
      box.Show(text);
    }
  EXPECT_EQ(answers.Shown, 8);
}

// The interface font has no Japanese glyphs: those rows come from a fallback font, and are
// taller than the interface font's own rows.
const std::string kJapaneseMessage =
    "このファイルを作成できませんでした。\n/home/quendel/Documents/fonts.html\n"
    "プログラムにフォルダへの書き込み権限がない可能性があります";

// Sixty path lines make far more rows than a screen holds, so these boxes must leave rows out.
std::string LongJapaneseMessage() {
  std::string text = "次のファイルを作成できませんでした。";
  for (int i = 0; i < 60; ++i) text += "\n/home/quendel/フォント一覧" + std::to_string(i) + ".html";
  return text + "\nプログラムにフォルダへの書き込み権限がない可能性があります";
}

// A Japanese box under test. Label is looked up by name, because the toolkit's box uses its own
// label name.
struct TJapaneseBox {
  const char* Name;
  const char* Label;   // the label that shows the text
  const char* Button;  // the button that closes the box
  std::string Text;
  bool Cut;  // rows left out for the screen
  std::function<void(const std::string&)> Show;
};

// Every row is shown whole, the controls stand below the text, and the box on the screen.
TEST_F(LibraryDialogsTest, JapaneseBoxesShowTheirLastRowWhole) {
  const auto message = [](const std::string& t) { ShowMessageDialog("エラー", t, "OK"); };
  const auto question = [](const std::string& t) {
    CustomQuestionDialog("確認", t, "はい", "いいえ", "キャンセル", "すべてのファイル");
  };
  const TJapaneseBox boxes[] = {
      {"message", "lb_text", "bt_ok", kJapaneseMessage, false, message},
      {"message, cut", "lb_text", "bt_ok", LongJapaneseMessage(), true, message},
      {"own question", "lb_text", "bt_yes", kJapaneseMessage, false, question},
      {"own question, cut", "lb_text", "bt_yes", LongJapaneseMessage(), true, question},
      {"toolkit question, cut", "qt_msgbox_label", "bt_yes", LongJapaneseMessage(), true,
       [](const std::string& t) { StandardQuestionDialog("確認", t, "はい", "いいえ"); }},
      {"input", "lb_prompt", "bt_cancel", kJapaneseMessage, false,
       [](const std::string& t) {
         std::string result;
         InputTextDialog(result, "名前", t, "OK", "キャンセル", "");
       }},
  };
  for (const TJapaneseBox& box : boxes) {
    SCOPED_TRACE(box.Name);
    Answer([&](QDialog& d) {
      auto* label = d.findChild<QLabel*>(QString::fromLatin1(box.Label));
      ASSERT_NE(label, nullptr);
      // An ellipsis (U+2026) marks the rows left out, and it must appear exactly when Cut is set.
      EXPECT_EQ(label->text().contains(u'\u2026'), box.Cut);
      // Else the fallback font is missing, and the rows are no taller than the font's own.
      const int rows = static_cast<int>(label->text().count(u'\n')) + 1;
      // The label needs more height than rows times the interface font's line height, because the
      // fallback rows are taller. It must still get no more height than it has, so its last row is
      // not clipped.
      EXPECT_GT(label->heightForWidth(label->width()), rows * Lh(d));
      EXPECT_LE(label->heightForWidth(label->width()), label->height());
      // The text's bottom edge in dialog coordinates. Every visible button and line edit must
      // start at or below it.
      const int textBottom = label->mapTo(&d, QPoint(0, label->height())).y();
      QList<QWidget*> controls;
      for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) controls << b;
      for (QLineEdit* e : d.findChildren<QLineEdit*>()) controls << e;
      for (const QWidget* c : controls)
        if (c->isVisibleTo(&d))
          EXPECT_GE(c->mapTo(&d, QPoint(0, 0)).y(), textBottom) << FromQString(c->objectName());
      ExpectOnScreenWithButtonsInside(d);
      ClickButton(d, box.Button);
    });
    box.Show(box.Text);
  }
  // Six boxes, each shown once.
  EXPECT_EQ(answers.Shown, 6);
}

using LibraryDialogsOnASmallScreenTest = small_screen::TOnSmallScreen<LibraryDialogsTest>;

// The main window on the small screen, near its top-left corner and near its bottom-right
// one: every box with a long text or prompt sizes itself for that screen and lies wholly
// on it, not on the primary screen nor above or below the small one.
TEST_F(LibraryDialogsOnASmallScreenTest, DISABLED_EveryBoxWithALongTextLiesOnTheScreenOfItsWindow) {
  std::string rows;
  // 200 short rows: too tall for the small screen.
  for (int i = 0; i < 200; ++i) rows += "Row " + std::to_string(i) + " of a long list\n";
  const std::string texts[] = {LongPathMessage(), rows};
  const TLongTextBox boxes[] = {
      {"message", "bt_ok", [](const std::string& t) { ShowMessageDialog("Error", t, "OK"); }},
      {"own question", "bt_yes",
       [](const std::string& t) { CustomQuestionDialog("Q", t, "Yes", "No", "Cancel", "All"); }},
      {"toolkit question", "bt_yes",
       [](const std::string& t) { StandardQuestionDialog("Q", t, "Yes", "No", "Cancel"); }},
      {"input", "bt_cancel",
       [](const std::string& t) {
         std::string result;
         InputTextDialog(result, "Name", t, "OK", "Cancel", "");
       }},
  };
  QScreen* small = small_screen::Small();
  QMainWindow window;
  // Two window positions, both asserted below to be on the small screen: one near its top-left
  // corner and one near its bottom-right corner.
  for (const QRect& place : {QRect(1930, 10, 400, 150), QRect(2534, 440, 400, 150)}) {
    window.setGeometry(place);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.screen(), small);
    // Four boxes times two texts at two positions make the 16 dialogs counted at the end.
    for (const TLongTextBox& box : boxes)
      for (const std::string& text : texts) {
        SCOPED_TRACE(std::string(box.Name) + " at " + std::to_string(place.y()) + ": " +
                     text.substr(0, 20));
        Answer([&](QDialog& d) {
          // Each box opens on its window's screen and must fit that screen's free area.
          EXPECT_EQ(d.screen(), small);
          ExpectOnScreenWithButtonsInside(d, small->availableGeometry());
          widget_test::SaveScreenshot(d, "small_screen_box" + std::to_string(answers.Shown));
          ClickButton(d, box.Button);
        });
        box.Show(text);
      }
  }
  EXPECT_EQ(answers.Shown, 2 * 4 * 2);
}

TEST_F(LibraryDialogsTest, EveryBoxLiesOnTheSmallerOfTwoScreensWhereItsWindowIs) {
  // The disabled test above runs only from here: small_screen::ExpectChildPasses is given its
  // filter.
  small_screen::ExpectChildPasses("LibraryDialogsOnASmallScreenTest.DISABLED_*", 1);
}

// About 4,250 characters of Arabic words.
std::string LongArabicText() {
  const QString sentence =
      QStringLiteral("استخدام خطوط متعددة لعرض النصوص العربية بطريقة صحيحة ومقروءة. ");
  QString text;
  while (text.size() < 4250) text += sentence;
  return FromQString(text);
}

// ALines lines of ordinary words, each of about 95 characters: wider than the width the
// toolkit wraps its question's text at, narrower than the small screen.
std::string LongLines(int ALines) {
  const std::string words[] = {"the",    "quick", "brown",  "fox",   "jumps", "over",
                               "a",      "lazy",  "dog",    "while", "seven", "old",
                               "clocks", "ring",  "softly", "near",  "green", "hills"};
  std::string text;
  // word runs on across lines, so each line continues the 18-word cycle from where the previous
  // one stopped.
  for (int i = 0, word = 0; i < ALines; ++i) {
    std::string line = "Line " + std::to_string(i + 1) + ":";
    while (line.size() < 90) line += " " + words[word++ % std::size(words)];
    // Lines are joined with LF, with no break after the last.
    text += (i ? "\n" : "") + line;
  }
  return text;
}

// A first line that ends in CR LF and 20 further lines that end in LF: the label breaks at
// both.
std::string MixedLineEnds() {
  std::string text = "Row 1 of a list\r\n";
  // Rows 2 to 21 each end in LF, including the last row.
  for (int i = 2; i <= 21; ++i) text += "Row " + std::to_string(i) + " of a list\n";
  return text;
}

// A file name of Hangul syllables and no space, wider than the screen in AFont: the
// label's word wrap does not break such a run.
std::string HangulFileName(const QFont& AFont, int AWiderThan) {
  QString name;
  // Starts at U+AC00 and steps 29 code points per syllable. The width is tested before each
  // addition, so the loop stops at the first name wider than AWiderThan.
  for (char16_t syllable = u'\uAC00'; QFontMetrics(AFont).horizontalAdvance(name) <= AWiderThan;
       syllable += 29)
    name += QChar(syllable);
  return FromQString(name + QStringLiteral(".txt"));
}

// A box under test for the small-screen-alone run. AsTheToolkitWraps marks the one case that must
// keep the toolkit's own layout.
struct TFittingBox {
  const char* Name;
  const char* Label;   // the label that shows the text
  const char* Button;  // the button that closes the box
  std::function<void()> Show;
  bool AsTheToolkitWraps = false;  // the toolkit's own width and rows, nothing set by us
};

using LibraryDialogsOnTheSmallScreenAloneTest = small_screen::TOnSmallScreen<LibraryDialogsTest>;

// A choice of a profile with a name of 230 characters, the toolkit's question with a long
// Arabic text, with many lines that the toolkit would wrap into twice as many rows or with a
// Hangul file name wider than the screen, and a message whose lines end in CR LF and in LF,
// in either direction: each box wholly on the screen, its buttons inside it, and every row
// of its text whole. Fewer such lines, whose wrapped rows fit, keep the toolkit's own box.
TEST_F(LibraryDialogsOnTheSmallScreenAloneTest, DISABLED_BoxesFitTheScreenWhateverTheirText) {
  // Without a font that shapes Arabic, the question's rows would not show the fault.
  ASSERT_FALSE(QFontDatabase::families(QFontDatabase::Arabic).isEmpty());
  std::string name = "Profile";
  while (name.size() < 230) name += " of fonts";
  // The name is exactly 230 characters, possibly cut inside a word.
  name.resize(230);
  const TStrArray items = {name, "Standard"};
  // Each lambda captures items by reference. items lives until the end of the test, so every box
  // still sees it.
  const auto choice = [&items](int32_t AKind) {
    return [&items, AKind] {
      std::string result;
      InputDialog(result, "Load profile", "Profile:", "OK", "Cancel", "", AKind, items, false, {});
    };
  };
  const std::string arabic = LongArabicText();
  const std::string lineEnds = MixedLineEnds();
  const QRect area = small_screen::Small()->availableGeometry();
  // Measured in the application font against the small screen's free width, so this name cannot
  // fit on one row.
  const std::string hangul = HangulFileName(QApplication::font(), area.width());
  // Seven boxes in two layout directions make the 14 dialogs counted at the end.
  const TFittingBox boxes[] = {
      {"choice", "lb_prompt", "bt_cancel", choice(idkChoice)},
      {"editable choice", "lb_prompt", "bt_cancel", choice(idkEditableChoice)},
      {"toolkit question", "qt_msgbox_label", "bt_no",
       [&arabic] { StandardQuestionDialog("سؤال", arabic, "نعم", "لا", "إلغاء"); }},
      {"toolkit question, many long lines", "qt_msgbox_label", "bt_no",
       [] { StandardQuestionDialog("Question", LongLines(28), "Yes", "No", "Cancel"); }},
      {"toolkit question, long lines that fit as wrapped", "qt_msgbox_label", "bt_no",
       [] { StandardQuestionDialog("Question", LongLines(12), "Yes", "No", "Cancel"); }, true},
      {"message, lines ending in CR LF and in LF", "lb_text", "bt_ok",
       [&lineEnds] { ShowMessageDialog("Note", lineEnds, "OK"); }},
      {"toolkit question, a Hangul file name", "qt_msgbox_label", "bt_no",
       [&hangul] { StandardQuestionDialog("질문", "바꿀까요?\n" + hangul, "예", "아니요"); }},
  };
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    // The direction is set for the whole application, so it is reset after the loop and later
    // tests start left to right.
    QGuiApplication::setLayoutDirection(direction);
    for (const TFittingBox& box : boxes) {
      SCOPED_TRACE(std::string(box.Name) + (direction == Qt::RightToLeft ? ", right to left" : ""));
      Answer([&](QDialog& d) {
        ExpectOnScreenWithButtonsInside(d, area);
        // The start of the long item shows.
        if (auto* combo = d.findChild<QComboBox*>(); combo && combo->lineEdit())
          EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
        auto* label = d.findChild<QLabel*>(QString::fromLatin1(box.Label));
        ASSERT_NE(label, nullptr);
        // Every wrapped row fits the label's height.
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
        // No row wider than the label, nor the label than the box.
        EXPECT_LE(label->minimumSizeHint().width(), label->width());
        EXPECT_TRUE(d.rect().contains(QRect(label->mapTo(&d, QPoint(0, 0)), label->size())));
        widget_test::SaveScreenshot(d, "fitting_box" + std::to_string(answers.Shown));
        if (box.AsTheToolkitWraps) {
          // Every line wraps, and the box stands at the toolkit's own width limit.
          const int lines = static_cast<int>(label->text().count(u'\n')) + 1;
          // Each of the 12 lines wraps into at least two rows.
          EXPECT_GE(label->heightForWidth(label->width()), 2 * lines * Lh(d));
          EXPECT_EQ(label->minimumWidth(), 0);
          // The box stays at the toolkit's limit: half the screen's width, at most 500. A screen
          // 800 px wide gives 400.
          EXPECT_EQ(d.width(), std::min(area.width() / 2, 500));
        }
        ClickButton(d, box.Button);
      });
      box.Show();
    }
  }
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  EXPECT_EQ(answers.Shown, 14);
}

TEST_F(LibraryDialogsTest, BoxesFitASmallScreenAloneWhateverTheirText) {
  small_screen::ExpectChildPasses("LibraryDialogsOnTheSmallScreenAloneTest.DISABLED_*", 1,
                                  small_screen::TScreens::SmallAlone);
}

TEST_F(LibraryDialogsTest, AskYesNoIsTrueOnlyForYes) {
  // own chooses between the library's form and the toolkit's box. Both must give the same answers.
  for (bool own : {false, true}) {
    Answer([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    // Escape counts as not Yes.
    EXPECT_FALSE(AskYesNo("Q", "Go?", "Yes", "No", own));
    Answer([](QDialog& d) { ClickButton(d, "bt_yes"); });
    EXPECT_TRUE(AskYesNo("Q", "Go?", "Yes", "No", own));
    Answer([](QDialog& d) {
      EXPECT_EQ(Child(d, "cb_check"), nullptr);
      ClickButton(d, "bt_cancel");
    });
    // AskYesNoCancel offers no check box, and Cancel comes back as mrCancel.
    EXPECT_EQ(AskYesNoCancel("Q", "Go?", "Yes", "No", "Cancel", own), mrCancel);
  }
}

TEST_F(LibraryDialogsTest, TextInputLayoutResultsAndCancel) {
  // The leading and trailing spaces and the line break stay in the label as given. The width is
  // measured from the first line without its leading spaces.
  const std::string prompt = "  Name of the new list:\nonly letters  ";
  Answer([&](QDialog& d) {
    const int lh = Lh(d);
    auto* edit = d.findChild<QLineEdit*>("ed_input");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "old");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    const int cw = d.width();
    EXPECT_EQ(cw, std::max(300, Tw(d, "Name of the new list:") + 50));
    EXPECT_EQ(d.findChild<QLabel*>("lb_prompt")->text(), ToQString(prompt));
    EXPECT_EQ(Geom(d, "lb_prompt"), QRect(14, 14, cw - 28, 2 * lh));
    // The edit sits one gap of 8 below the two-row label, at its own size-hint height.
    EXPECT_EQ(edit->geometry(), QRect(14, 14 + 8 + 2 * lh, cw - 28, edit->sizeHint().height()));
    // bottom() is the last pixel row inside the edit, so the buttons start 14 px below the edit.
    const int top = edit->geometry().bottom() + 1 + 14;
    // Both buttons share one width: the wider caption plus 40, and at least 85.
    const int w = std::max(85, std::max(Tw(d, "OK"), Tw(d, "Cancel")) + 40);
    EXPECT_EQ(Geom(d, "bt_ok"), QRect(cw - 14 - w - 10 - w, top, w, 27));
    EXPECT_EQ(Geom(d, "bt_cancel"), QRect(cw - 14 - w, top, w, 27));
    // Below the buttons the form leaves 14 - 2 = 12 px.
    EXPECT_EQ(d.size(), QSize(cw, top + 27 + 14 - 2));
    widget_test::SaveScreenshot(d, "input_text");
    edit->clear();
    QTest::keyClicks(edit, "new name");
    // Return triggers the default button, OK, which returns the typed text.
    QTest::keyClick(edit, Qt::Key_Return);  // the default button
  });
  std::string result;
  InputTextDialog(result, "New", prompt, "OK", "Cancel", "old");
  EXPECT_EQ(result, "new name");

  Answer([](QDialog& d) { ClickButton(d, "bt_cancel"); });
  InputTextDialog(result, "New", "Name", "OK", "Cancel", "old");
  // Cancel sets result to NoValueMarker, replacing the "new name" left by the first call.
  EXPECT_EQ(result, NoValueMarker);

  // No Cancel text: no Cancel button, OK at the right; password shows stars.
  Answer([](QDialog& d) {
    EXPECT_EQ(Child(d, "bt_cancel"), nullptr);
    const int w = std::max(85, Tw(d, "Log in") + 40);
    EXPECT_EQ(Geom(d, "bt_ok").left(), d.width() - 14 - w);
    auto* edit = d.findChild<QLineEdit*>("ed_input");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), '*');
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  // An empty Cancel caption leaves Cancel out. Escape still closes the dialog and gives
  // NoValueMarker.
  InputTextDialog(result, "Key", "Password", "Log in", "", "secret", true);
  EXPECT_EQ(result, NoValueMarker);
}

TEST_F(LibraryDialogsTest, ChoiceInputPreselectsTheFirstItemAndWidensForItems) {
  const TStrArray items = {"alpha", "beta", kLongLine};
  Answer([&](QDialog& d) {
    auto* combo = d.findChild<QComboBox*>("cb_input");
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    // The first item is selected even though "beta" was given as the default, so OK returns
    // "alpha".
    EXPECT_EQ(combo->currentIndex(), 0);
    // The form widens to the widest item plus 80.
    EXPECT_EQ(d.width(), Tw(d, kLongLine) + 80);
    EXPECT_EQ(combo->geometry(),
              QRect(14, 14 + 8 + Lh(d), d.width() - 28, combo->sizeHint().height()));
    EXPECT_EQ(Geom(d, "bt_ok").top(), combo->geometry().bottom() + 1 + 14);
    widget_test::SaveScreenshot(d, "input_choice");
    ClickButton(d, "bt_ok");
  });
  std::string result;
  InputChoiceDialog(result, "Pick", "Which one?", "OK", "Cancel", "beta", items);
  EXPECT_EQ(result, "alpha");

  Answer([](QDialog& d) {
    d.findChild<QComboBox*>("cb_input")->setCurrentIndex(1);
    ClickButton(d, "bt_ok");
  });
  InputChoiceDialog(result, "Pick", "Which one?", "OK", "Cancel", "", items);
  EXPECT_EQ(result, "beta");

  Answer([](QDialog& d) {
    auto* combo = d.findChild<QComboBox*>("cb_input");
    EXPECT_TRUE(combo->isEditable());
    combo->setEditText("typed");
    ClickButton(d, "bt_ok");
  });
  // InputDialog with idkEditableChoice makes the combo editable. OK returns whatever text was
  // typed, even text not in the list.
  InputDialog(result, "Pick", "Which one?", "OK", "Cancel", "", idkEditableChoice, items, false,
              {});
  EXPECT_EQ(result, "typed");
}

TEST_F(LibraryDialogsTest, MemoInputIsSizeableAndReturnsLines) {
  Answer([](QDialog& d) {
    auto* memo = d.findChild<QPlainTextEdit*>("me_input");
    ASSERT_NE(memo, nullptr);
    const int cw = 300;
    // The memo is 140 tall on a form with a fixed client width of 300.
    const QRect m(14, 14 + 8 + Lh(d), cw - 28, 140);
    EXPECT_EQ(memo->geometry(), m);
    // The buttons start 8 + 2 below the memo.
    const int top = m.top() + 140 + 8 + 2;
    EXPECT_EQ(Geom(d, "bt_ok").top(), top);
    EXPECT_EQ(d.size(), QSize(cw, top + 27 + 14 - 2));
    // The minimum height is the button row's top, and the maximum is larger, so the form can be
    // resized.
    EXPECT_EQ(d.minimumSize(), QSize(cw, top));
    EXPECT_LT(d.minimumSize().height(), d.maximumSize().height());
    widget_test::SaveScreenshot(d, "input_memo");
    // Anchors: the memo grows with the form, the buttons keep their corner.
    const QRect cancel = Geom(d, "bt_cancel");
    // Growing the form by 50 by 30 grows the memo by the same amount and moves Cancel by the same
    // amount.
    d.resize(d.width() + 50, d.height() + 30);
    EXPECT_EQ(memo->geometry(), m.adjusted(0, 0, 50, 30));
    EXPECT_EQ(Geom(d, "bt_cancel"), cancel.translated(50, 30));
    memo->appendPlainText("third");
    ClickButton(d, "bt_ok");
  });
  std::string result;
  InputMemoDialog(result, "Edit", "Lines", "OK", "Cancel", "one\ntwo");
  // The memo's lines come back joined with LF.
  EXPECT_EQ(result, "one\ntwo\nthird");
}

TEST_F(LibraryDialogsTest, RadioInputHeadingsDefaultAndResult) {
  // Items are "heading||caption". Captions are trimmed, so " one" and "two " show as "one" and
  // "two". "loose" has no heading. A heading's name carries the index of the item it stands above:
  // lb_group0 and lb_group3.
  const TStrArray items = {"A|| one", "loose", "A||two ", "B||three"};
  Answer([&](QDialog& d) {
    QList<QLabel*> headings;
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->objectName().startsWith("lb_group")) headings << l;
    ASSERT_EQ(headings.size(), 2);
    auto rb = [&](int j) { return d.findChild<QRadioButton*>(QString("rb%1").arg(j)); };
    QLabel* a = d.findChild<QLabel*>("lb_group0");
    QLabel* b = d.findChild<QLabel*>("lb_group3");
    ASSERT_TRUE(a && b && rb(0) && rb(3));
    EXPECT_TRUE(a->font().bold());
    EXPECT_EQ(a->text(), "A");
    EXPECT_EQ(rb(0)->text(), "one");
    EXPECT_EQ(rb(2)->text(), "two");
    EXPECT_EQ(a->pos(), QPoint(14, 14 + 8 + Lh(d)));
    // Spacing: 2 px under a heading, rows touching, 8 px before the next heading, and 8 + 2 px
    // before the buttons.
    EXPECT_EQ(rb(0)->y(), a->y() + a->height() + 2);
    EXPECT_EQ(rb(1)->y(), rb(0)->geometry().bottom() + 1);
    EXPECT_EQ(rb(2)->y(), rb(1)->geometry().bottom() + 1);
    EXPECT_EQ(b->y(), rb(2)->geometry().bottom() + 1 + 8);
    EXPECT_EQ(rb(3)->y(), b->y() + b->height() + 2);
    EXPECT_EQ(Geom(d, "bt_ok").top(), rb(3)->geometry().bottom() + 1 + 8 + 2);
    // The default "A||two " matches item 2 exactly, trailing space included. The result is the
    // whole item string, heading and all.
    EXPECT_TRUE(rb(2)->isChecked());
    EXPECT_FALSE(rb(0)->isChecked() || rb(1)->isChecked() || rb(3)->isChecked());
    widget_test::SaveScreenshot(d, "input_radio");
    QTest::mouseClick(rb(3), Qt::LeftButton, {}, QPoint(4, rb(3)->height() / 2));
    ClickButton(d, "bt_ok");
  });
  std::string result;
  InputRadioDialog(result, "Choose", "Pick one", "OK", "Cancel", "A||two ", items);
  EXPECT_EQ(result, "B||three");

  // A default matching no item ticks none, and OK then gives no value.
  Answer([](QDialog& d) {
    for (QRadioButton* r : d.findChildren<QRadioButton*>()) EXPECT_FALSE(r->isChecked());
    // Without a prompt the rows start at the margin.
    EXPECT_EQ(d.findChild<QLabel*>("lb_group0")->y(), 14);
    ClickButton(d, "bt_ok");
  });
  // "A||two" without the trailing space matches no item, so nothing is ticked.
  InputRadioDialog(result, "Choose", "", "OK", "Cancel", "A||two", items);
  EXPECT_EQ(result, NoValueMarker);
}

TEST_F(LibraryDialogsTest, RadioDescriptionsStayVisibleUnderTheirHeadings) {
  Answer([](QDialog& d) {
    QLabel* desc = d.findChild<QLabel*>("lb_description0");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->text(), "first line\nsecond line");
    // A description stands 2 px under its heading, and the group's first row comes after it.
    EXPECT_EQ(desc->y(), d.findChild<QLabel*>("lb_group0")->geometry().bottom() + 1 + 2);
    EXPECT_GE(desc->height(), 2 * Lh(d));
    EXPECT_GT(d.findChild<QRadioButton*>("rb0")->y(), desc->geometry().bottom());
    // Descriptions go to groups in order, so the second group, given none, has no label.
    EXPECT_EQ(d.findChild<QLabel*>("lb_description1"), nullptr);  // only one description given
    ClickButton(d, "bt_cancel");
  });
  std::string result;
  InputRadioDialog(result, "Choose", "Pick", "OK", "Cancel", "", {"G||x", "H||y"},
                   {"first line\nsecond line"});
  EXPECT_EQ(result, NoValueMarker);
}

TEST_F(LibraryDialogsTest, ButtonPicturesAreDrawn) {
  for (const char* name : {"icon_ok_small", "icon_cancel_small"}) {
    const QImage image = ResourceIcon(name).pixmap(16, 16).toImage();
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(opaque, 10) << name;
  }
  // An unknown resource name gives a null icon.
  EXPECT_TRUE(ResourceIcon("icon_other").isNull());
}

}  // namespace
