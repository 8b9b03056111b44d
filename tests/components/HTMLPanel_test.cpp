/*
 * Tests the Qt panel that shows this markup in its own font: its measured height, picture lookup
 * in the resources, link clicks, right-to-left placement, hint tooltips and painting. Measure lays
 * the text out and fills LinkAreas and HintAreas, and the tests click or hover over the middles of
 * those rectangles. Targets of the form link:<number> reach OnLinkClick, and other addresses go to
 * the URL runner, which a TScopedURLRunner replaces for the length of a test.
 */
#include "components/HTMLPanel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

#include "common/WidgetTestApp.h"
#include "foundation/widgets/DesktopSeam.h"

namespace {

class HTMLPanelTest : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);
};

// The integer centre of an area, used as the point to click or hover.
QPoint Middle(const THTMLArea& A) {
  return QPoint((A.Left + A.Right) / 2, (A.Top + A.Bottom) / 2);
}

TEST_F(HTMLPanelTest, MeasuresWithItsFontAndAPictureFromTheResources) {
  THTMLPanel panel;
  panel.resize(300, 50);
  const int lh = QFontMetrics(panel.font()).height();
  panel.Padding = 2;
  // Empty text still measures one line of the font between the top and bottom padding.
  EXPECT_EQ(panel.Measure(), 2 + lh + 2);
  panel.SetHTML("a<img=test/block40.png>b<br>c");
  // The 40-pixel picture moves y by 40 - lh: the next line starts below it.
  EXPECT_EQ(panel.Measure(), 2 + 40 + lh + 2);
  panel.SetHTML("a<img=test/none.png>b<br>c");
  // An image name missing from the resources is skipped, which leaves two plain lines.
  EXPECT_EQ(panel.Measure(), 2 + 2 * lh + 2);
  panel.SetAutoSize(true);
  // Auto-size sets the widget's height to the measured one.
  EXPECT_EQ(panel.height(), 2 + 2 * lh + 2);
  // Names map under the ":/" resource prefix, an absolute path included.
  EXPECT_EQ(HTMLPictureResource("x.png"), ":/x.png");
  EXPECT_TRUE(HTMLPictureResource("/etc/passwd").startsWith(":/"));  // never the file system
}

TEST_F(HTMLPanelTest, ClicksOnLinks) {
  std::vector<std::string> opened;
  TScopedURLRunner runner([&](const std::string& AURL) {
    opened.push_back(AURL);
    return true;
  });
  THTMLPanel panel;
  panel.resize(400, 100);
  // The appendix goes only onto addresses that contain URLAppendixForURLPart.
  panel.URLAppendix = "?from=quendel";
  panel.URLAppendixForURLPart = "orvello";
  std::vector<int32_t> ids;
  panel.OnLinkClick = [&](THTMLPanel* s, int32_t id) {
    EXPECT_EQ(s, &panel);
    ids.push_back(id);
  };
  panel.SetHTML(
      "<a=link:7>seven</a> <a=link:x>bad</a> <a=orvello.example/help>help</a> "
      "<a=https://x.org>x</a>");
  panel.show();
  // The link areas are read after Measure has laid this text out at the panel's width.
  panel.Measure();
  ASSERT_EQ(panel.LinkAreas().size(), 4u);
  for (const THTMLArea& a : panel.LinkAreas())
    QTest::mouseClick(&panel, Qt::LeftButton, {}, Middle(a));
  // link:x carries no number and raises nothing; only link:7 reaches OnLinkClick, with 7.
  EXPECT_EQ(ids, std::vector<int32_t>({7}));
  EXPECT_EQ(opened, std::vector<std::string>(
                        {"http://www.orvello.example/help?from=quendel", "https://x.org"}));
  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(399, 99));  // no link there
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(HTMLPanelTest, RightToLeftTheLinesStartAtTheRightEdgeAndBreakAsBefore) {
  THTMLPanel panel;
  panel.resize(400, 100);
  panel.Padding = 3;
  const std::string link = "<a=orvello.example/translate>orvello.example/translate</a>";
  const std::string words = "a long text that wraps over more than one line of this panel and on ";
  for (const std::string& html : {link, "Help and more information on " + link, words + link}) {
    SCOPED_TRACE(html);
    panel.setLayoutDirection(Qt::LeftToRight);
    panel.SetHTML(html);
    const int32_t height = panel.Measure();
    const std::vector<THTMLArea> before = panel.LinkAreas();
    panel.setLayoutDirection(Qt::RightToLeft);
    // Right-to-left changes where the lines start but not where they break, so the height stays
    // the same.
    EXPECT_EQ(panel.Measure(), height);
    const std::vector<THTMLArea> after = panel.LinkAreas();
    // The same lines, moved right as one block as far as the longest allows.
    ASSERT_EQ(after.size(), before.size());
    // Every area has to move by the shift of the first one.
    const int32_t shift = after[0].Left - before[0].Left;
    EXPECT_GE(shift, 0);
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].Top, before[i].Top);
      EXPECT_EQ(after[i].Left, before[i].Left + shift);
      EXPECT_EQ(after[i].Right, before[i].Right + shift);
    }
    // A single line ends on the last pixel inside the right padding: 400 - 3 - 1 = 396.
    if (height < 30) EXPECT_EQ(after.back().Right, 400 - 3 - 1);  // one line
  }
}

TEST_F(HTMLPanelTest, WrappedLinkOpensFromEitherLineAndHintsBecomeTooltips) {
  std::vector<std::string> opened;
  TScopedURLRunner runner([&](const std::string& AURL) {
    opened.push_back(AURL);
    return true;
  });
  THTMLPanel panel;
  const QFontMetrics fm(panel.font());
  // The width holds "word word" and a little more, so the three-word link wraps into two areas,
  // and both open the same address.
  panel.resize(fm.horizontalAdvance("word word") + 4, 100);
  panel.SetHTML("<a=www.example.org>word word word</a> <hint=Tip>tip</hint>");
  panel.show();
  panel.Measure();
  ASSERT_EQ(panel.LinkAreas().size(), 2u);
  for (const THTMLArea& a : panel.LinkAreas())
    QTest::mouseClick(&panel, Qt::LeftButton, {}, Middle(a));
  EXPECT_EQ(opened, std::vector<std::string>(2, "http://www.example.org"));
  ASSERT_EQ(panel.HintAreas().size(), 1u);
  QTest::mouseMove(&panel, Middle(panel.HintAreas()[0]));
  EXPECT_EQ(panel.toolTip(), "Tip");
  // Over a link the hint is cleared and the cursor becomes a hand.
  QTest::mouseMove(&panel, Middle(panel.LinkAreas()[0]));
  EXPECT_EQ(panel.toolTip(), "");
  EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(HTMLPanelTest, PaintsStylesColoursLinksAndPictures) {
  THTMLPanel panel;
  panel.resize(320, 120);
  panel.setAutoFillBackground(true);
  QPalette pal = panel.palette();
  pal.setColor(QPalette::Window, Qt::white);
  panel.setPalette(pal);
  panel.SetHTML(
      "<b>Bold</b> and <i>italic</i>, <col=F00>red</col> text and a "
      "<a=example.org/x>link</a>.<p><img=test/block40.png>after the picture");
  const QImage image = panel.grab().toImage();
  widget_test::SaveScreenshot(panel, "html_panel");
  bool red = false, blue = false, green = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Red and blue are checked as ranges because text edges are blended; the blue comes from the
      // link colour.
      red = red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
      blue = blue || (c.blue() > 200 && c.red() < 60 && c.green() < 60);
      // Green must match exactly, not fall within a range.
      green = green || c == QColor(0, 160, 0);
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  EXPECT_TRUE(green);
}

}  // namespace
