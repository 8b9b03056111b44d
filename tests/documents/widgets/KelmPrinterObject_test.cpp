#include "documents/widgets/KelmPrinterObject.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainterPath>
#include <QPrinter>
#include <tuple>
#include <vector>

#include "common/TempFolder.h"
#include "documents/OfficeJudge.h"
#include "fonts/FontTestEnv.h"

namespace {

class PrinterObjectTest : public TempFolderTest {
 protected:
  void SetUp() override { EnsureFontTestApp<QApplication>(); }

  // A PDF printer of 10 x 20 inches at ADPI without paper margins: 1000 x 2000
  // dots at 100 dpi.
  std::unique_ptr<QPrinter> Pdf(const std::string& AName, int ADPI = 100) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(P(AName)));
    printer->setResolution(ADPI);
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(QPageSize(QSizeF(10, 20), QPageSize::Inch),
                                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return printer;
  }
  std::string Text(const std::string& AName) {
    return CommandOutput("pdftotext -layout '" + P(AName) + "' -");
  }
  int Pages(const std::string& AName) {
    const std::string info = office_judge::PdfInfo(P(AName));
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }
};

TEST_F(PrinterObjectTest, MarginsFollowThePageAndConvertBetweenCentimetresAndDots) {
  auto printer = Pdf("m.pdf", 300);
  TPrinterObject po(*printer, "Title");
  EXPECT_EQ(po.Width(), 3000);
  EXPECT_EQ(po.Height(), 6000);
  EXPECT_EQ(po.MarginTopDots(), 420);
  EXPECT_EQ(po.MarginBottomDots(), 420);
  EXPECT_EQ(po.MarginLeftDots(), 150);
  EXPECT_EQ(po.MarginRightDots(), 150);
  EXPECT_FLOAT_EQ(po.MarginLeftCM(), 1.27f);
  po.SetMarginTopCM(2.54f);
  EXPECT_EQ(po.MarginTopDots(), 300);
  po.SetMarginRightDots(600);
  EXPECT_FLOAT_EQ(po.MarginRightCM(), 5.08f);
  EXPECT_EQ(printer->docName(), "Title");
}

TEST_F(PrinterObjectTest, MarginsCountFromThePapersEdge) {
  // A printer as the print dialog leaves it: Qt's own page margins, which
  // must not add to ours.
  for (const float cm : {0.0f, 1.0f, 2.0f}) {
    SCOPED_TRACE(cm);
    const std::string name = "edge" + std::to_string(static_cast<int>(cm)) + ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(P(name)));
    printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_GT(printer.pageLayout().margins().left(), 0);
    TPrinterObject po(printer, "edge");
    po.SetMarginTopCM(cm);
    po.SetMarginLeftCM(cm);
    po.BeginDoc();
    po.SetFontName("DejaVu Sans");
    po.SetFontSize(12);
    EXPECT_NEAR(po.Width(), printer.resolution() * 210 / 25.4, 5);  // the whole paper
    po.WriteLine("Margin", 0);
    po.EndDoc();
    // The word's box starts at the margin; its top is the line's top, where
    // the font's ascent puts it (poppler measures the same ascent).
    const auto [left, top] = office_judge::PdfFirstWordCorner(P(name));
    EXPECT_NEAR(left, cm / 2.54 * 72, 0.5);
    EXPECT_NEAR(top, cm / 2.54 * 72, 0.5);
  }
}

TEST_F(PrinterObjectTest, APrintersUnprintableBorderIsTheLeastMargin) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(P("border.pdf")));
  printer.setResolution(254);
  // 10 x 20 cm with 5 mm it cannot print at each side.
  printer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 200), QPageSize::Millimeter),
                                    QPageLayout::Portrait, QMarginsF(8, 8, 8, 8),
                                    QPageLayout::Millimeter, QMarginsF(5, 5, 5, 5)));
  TPrinterObject po(printer, "border");
  po.SetMarginLeftCM(0.2f);
  po.SetMarginTopCM(1.0f);
  po.BeginDoc();
  EXPECT_NEAR(po.PositionXDots, 50, 1);  // the border, not the 2 mm asked for
  EXPECT_EQ(po.PositionYDots, 100);
  po.SetFontName("DejaVu Sans");
  po.SetFontSize(12);
  po.WriteLine("Border", 0);
  po.EndDoc();
  const auto [left, top] = office_judge::PdfFirstWordCorner(P("border.pdf"));
  EXPECT_NEAR(left, 0.5 / 2.54 * 72, 0.5);
  EXPECT_NEAR(top, 1.0 / 2.54 * 72, 0.5);
}

TEST_F(PrinterObjectTest, UnknownPrinterNameIsAnError) {
  auto printer = Pdf("x.pdf");
  EXPECT_THROW(TPrinterObject(*printer, "t", "No Such Printer 4711"), EPrinterError);
}

TEST_F(PrinterObjectTest, LineFeedsSplitLinesAndAutomaticBreaksStartNewPages) {
  auto printer = Pdf("lines.pdf");
  TPrinterObject po(*printer, "lines");
  po.AutoPageBreak = true;
  po.BeginDoc();
  po.SetFontName("DejaVu Sans");
  po.SetFontSize(12);
  const int32_t th = po.TextHeight();
  const int32_t top = po.MarginTopDots();
  po.WriteLine("alpha\nbeta", 0);
  EXPECT_EQ(po.PositionYDots, top + 2 * th);
  po.WriteLine("gamma\rdelta", 0);  // no line feed: one line
  EXPECT_EQ(po.PositionYDots, top + 3 * th);
  // A line whose top is at the last place that still breaks goes to page 2.
  po.PositionYDots = po.Height() - po.MarginBottomDots() - th;
  po.WriteLine("epsilon", 2);
  EXPECT_EQ(po.PositionYDots, top + th);
  po.EndDoc();
  EXPECT_EQ(Pages("lines.pdf"), 2);
  const std::string text = Text("lines.pdf");
  for (const char* word : {"alpha", "beta", "gamma", "delta", "epsilon"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  EXPECT_LT(text.find("beta"), text.find("\f"));
  EXPECT_GT(text.find("epsilon"), text.find("\f"));
}

TEST_F(PrinterObjectTest, PathLinesAreAdvancedAndPagedByTheirOwnHeight) {
  auto printer = Pdf("paths.pdf");
  TPrinterObject po(*printer, "paths");
  po.AutoPageBreak = true;
  po.LineSpacing = 3;
  po.BeginDoc();
  po.SetFontName("DejaVu Sans");
  po.SetFontSize(12);  // the current font's height plays no part
  QPainterPath square;
  square.addRect(0, -40, 40, 40);
  const int32_t top = po.MarginTopDots();
  po.WritePathLine(square, 40, 40, 50, 0);
  EXPECT_EQ(po.PositionYDots, top + 53);
  // Where a 50-dot line would reach the bottom margin, it starts page 2.
  po.PositionYDots = po.Height() - po.MarginBottomDots() - 50;
  po.WritePathLine(square, 40, 40, 50, 1);
  EXPECT_EQ(po.PositionYDots, top + 53);
  po.EndDoc();
  EXPECT_EQ(Pages("paths.pdf"), 2);
  EXPECT_EQ(office_judge::PdfFonts(P("paths.pdf")).find("DejaVu"), std::string::npos);
}

TEST_F(PrinterObjectTest, AnEmptyPageTakesABlockTooHighForItInsteadOfBreakingAgain) {
  auto printer = Pdf("tall.pdf");
  TPrinterObject po(*printer, "tall");
  po.AutoPageBreak = true;
  po.BeginDoc();
  po.CheckPageBreakFor(100000);
  po.WriteLine("first", 0);
  EXPECT_FALSE(po.FitsOnPage(po.Height()));
  EXPECT_TRUE(po.FitsOnPage(po.TextHeight()));
  po.EndDoc();
  EXPECT_EQ(Pages("tall.pdf"), 1);
}

TEST_F(PrinterObjectTest, WrappingBreaksAtBlanksWithoutEmptyLines) {
  auto printer = Pdf("wrap.pdf");
  TPrinterObject po(*printer, "wrap");
  po.BeginDoc();
  po.SetFontName("DejaVu Sans");
  po.SetFontSize(12);
  const int32_t th = po.TextHeight();
  // Room for one word a line.
  po.SetMarginRightDots(po.Width() - po.PositionXDots - po.TextWidth("aaa bb"));
  const int32_t y0 = po.PositionYDots;
  EXPECT_EQ(po.WrappedLines("aaa bbb ccc\nx"), (TStrArray{"aaa", "bbb", "ccc", "x"}));
  po.WriteWrapped("aaa bbb ccc", 0, 0, true, false);
  EXPECT_EQ(po.PositionYDots, y0 + 3 * th);
  // A first word wider than the room starts the first line.
  po.WriteWrapped("wwwwwwwwwwwww x", 0, 0, true, false);
  EXPECT_EQ(po.PositionYDots, y0 + 5 * th);
  // Without advancing, the position stays although lines were printed.
  po.WriteWrapped("ddd eee", 0, 1.5, false, true);
  EXPECT_EQ(po.PositionYDots, y0 + 5 * th);
  po.EndDoc();
  const std::string text = Text("wrap.pdf");
  EXPECT_NE(text.find("aaa\n"), std::string::npos) << text;
  EXPECT_NE(text.find("bbb\n"), std::string::npos) << text;
  EXPECT_NE(text.find("wwwwwwwwwwwww\n"), std::string::npos) << text;
}

// A bitmap font of one size with the glyphs "A" and blank, as BDF text.
std::string BitmapFont() {
  std::string bdf =
      "STARTFONT 2.1\nFONT -quendel-bitmaptest-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
      "SIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -2\nSTARTPROPERTIES 3\n"
      "FAMILY_NAME \"Quendel Bitmap Test\"\nFONT_ASCENT 14\nFONT_DESCENT 2\nENDPROPERTIES\n"
      "CHARS 2\n";
  for (const auto& [name, code, row] : {std::tuple{"space", 32, "00"}, std::tuple{"A", 65, "FF"}}) {
    bdf += std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(code) +
           "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -2\nBITMAP\n";
    for (int i = 0; i < 16; ++i) bdf += std::string(row) + "\n";
    bdf += "ENDCHAR\n";
  }
  return bdf + "ENDFONT\n";
}

TEST_F(PrinterObjectTest, SampleLinesAreShapesWithoutAFontOutlinesWhereTheFontHasThem) {
  const int bitmapFont = QFontDatabase::addApplicationFont(
      QString::fromStdString(Write("bitmap.bdf", BitmapFont())));
  ASSERT_GE(bitmapFont, 0);
  auto printer = Pdf("pic.pdf", 600);
  TPrinterObject po(*printer, "pic");
  po.BeginDoc();
  po.SetFontName("DejaVu Serif");
  po.SetFontSize(30);
  EXPECT_TRUE(po.HasOutlines());
  po.WriteLineAsImage("Outline line", 2);
  // 500 points at 600 dpi: a line far wider than the page.
  po.SetFontSize(500);
  EXPECT_NO_THROW(po.WriteLineAsImage("Much too wide for any page", 0));
  po.SetFontSize(12);
  po.SetFontName("DejaVu Sans");
  po.WriteLine("Text line", 0);
  // A font without outlines is drawn as a picture, cut to the paper.
  po.SetFontName("Quendel Bitmap Test");
  EXPECT_FALSE(po.HasOutlines());
  po.WriteLineAsImage(std::string(2000, 'A'), 0);
  po.EndDoc();
  QFontDatabase::removeApplicationFont(bitmapFont);
  const std::string fonts = office_judge::PdfFonts(P("pic.pdf"));
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("DejaVuSerif"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("Bitmap"), std::string::npos) << fonts;
  const std::string text = Text("pic.pdf");
  EXPECT_NE(text.find("Text line"), std::string::npos);
  EXPECT_EQ(text.find("Outline"), std::string::npos);
  // One picture, the bitmap font's line, no wider than the page.
  TStrArray images;
  SplitLines(images, Trim(CommandOutput("pdfimages -list '" + P("pic.pdf") + "'")));
  ASSERT_EQ(images.size(), 3u) << CommandOutput("pdfimages -list '" + P("pic.pdf") + "'");
  TStrArray columns;
  SplitText(columns, " ", ReplaceAll(images[2], "  ", " "));
  std::vector<std::string> fields;
  for (const std::string& c : columns)
    if (!c.empty()) fields.push_back(c);
  ASSERT_GT(fields.size(), 4u);
  EXPECT_LE(std::stoi(fields[3]), po.Width()) << images[2];
}

}  // namespace
