/*
 * Checks the markup layout engine against a fake canvas with fixed metrics, so every drawn
 * position can be worked out by hand. LayoutHTML walks the markup under a THTMLLayoutParams. It
 * asks the canvas for text and picture sizes, calls it to draw each run, and leaves the content
 * height and the link and hint rectangles in a THTMLLayoutState. The helpers for tag numbers, link
 * addresses and automatic markup are tested as plain functions.
 */
#include "components/HTMLLayout.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Every byte is 8 pixels wide, a line 16 high; pictures come from a table.
class TFakeCanvas : public THTMLCanvas {
 public:
  struct TDraw {
    int32_t X, Y;
    std::string Text;
    THTMLFontStyle Style;
    TColor Color;
  };
  // Records every DrawText call in order, so a test can read back the positions the layout chose.
  std::vector<TDraw> Draws;
  // Maps a picture name to its width and height; a name missing here reports no picture.
  std::map<std::string, std::pair<int32_t, int32_t>> Pictures;
  std::vector<std::pair<int32_t, int32_t>> PicturesDrawn;

  int32_t TextWidth(std::string_view AText, const THTMLFontStyle&) override {
    return int32_t(AText.size()) * 8;
  }
  int32_t TextHeight(std::string_view, const THTMLFontStyle&) override { return 16; }
  void DrawText(int32_t AX, int32_t AY, std::string_view AText, const THTMLFontStyle& AStyle,
                TColor AColor) override {
    Draws.push_back({AX, AY, std::string(AText), AStyle, AColor});
  }
  bool PictureSize(const std::string& AName, int32_t& AW, int32_t& AH) override {
    auto it = Pictures.find(AName);
    if (it == Pictures.end()) return false;
    AW = it->second.first;
    AH = it->second.second;
    return true;
  }
  void DrawPicture(int32_t AX, int32_t AY, const std::string&) override {
    PicturesDrawn.emplace_back(AX, AY);
  }
};

// Lays the markup out once on construction; Texts() then writes each drawn run as [text@x,y].
struct TRun {
  TFakeCanvas Canvas;
  THTMLLayoutState State;
  explicit TRun(const std::string& AHTML, THTMLLayoutParams AParams = {}) {
    LayoutHTML(AHTML, AParams, Canvas, State);
  }
  std::string Texts() const {
    std::string s;
    for (const auto& d : Canvas.Draws)
      s += "[" + d.Text + "@" + std::to_string(d.X) + "," + std::to_string(d.Y) + "]";
    return s;
  }
};

TEST(HTMLLayout, ContentHeightOfTheEmptyTextFollowsTheInsets) {
  THTMLLayoutParams p;
  p.Padding = 3;
  p.PaddingTop = 5;
  p.PaddingBottom = 7;
  p.StartY = 11;
  p.LineHeight = 2;
  // 3 + 5 + 11 + (16 + 2) + 3 + 7 = 47. Even empty text takes one 16-pixel line plus LineHeight,
  // placed between both paddings, the top and bottom insets, and StartY.
  EXPECT_EQ(TRun("", p).State.ContentHeight, 3 + 5 + 11 + (16 + 2) + 3 + 7);
}

TEST(HTMLLayout, TagsStylesAndLiteralText) {
  struct TCase {
    std::string HTML;
    std::string Drawn;
  };
  const TCase cases[] = {
      // a blank alone between two tags vanishes
      {"<b>bold</b> <i>it</i>", "[bold@0,0][it@32,0]"},
      {"</a>", "[</a>@0,0]"},
      {"<col=FF00>x", "[<col=FF00>@0,0][x@80,0]"},
      {"<a=x>y", "[<a=x>@0,0][y@40,0]"},  // a target needs two characters
      {"<setx=>z", "[<setx=>@0,0][z@56,0]"},
      {"a<unknown", "[a<unknown@0,0]"},  // an unclosed "<" is text
      {"<br>a<p>b<p2>c", "[a@0,16][b@0,42][c@0,68]"},
      {"<setx=$10>a<sety=-4>b<movex=+2>c<movey=3>d", "[a@16,0][b@24,-4][c@34,-4][d@42,-1]"},
      {"<setx=x1>a", "[a@0,0]"},  // an invalid number does nothing
      {"a<remx><remy><br><br>b<setremx><setremy>c", "[a@0,0][b@0,32][c@8,0]"},
  };
  for (const auto& c : cases) EXPECT_EQ(TRun(c.HTML).Texts(), c.Drawn) << c.HTML;
}

TEST(HTMLLayout, StylesAndColours) {
  TRun r("<b>a<i>b</b><u><s>c</s></u></i><col=FF0000>d<col=0F0>e</col>f<a=target>g</a>h");
  ASSERT_EQ(r.Canvas.Draws.size(), 8u);
  const auto& d = r.Canvas.Draws;
  // </b> ends bold even though <i> opened inside it, so c is italic, underlined and struck out but
  // not bold.
  EXPECT_EQ(d[0].Style, (THTMLFontStyle{true, false, false, false}));
  EXPECT_EQ(d[1].Style, (THTMLFontStyle{true, true, false, false}));
  EXPECT_EQ(d[2].Style, (THTMLFontStyle{false, true, true, true}));
  EXPECT_EQ(d[3].Color, 0x0000FFu);  // red in the low byte
  // The three-digit form 0F0 gives 0x00FF00.
  EXPECT_EQ(d[4].Color, 0x00FF00u);
  // </col> returns to the default colour.
  EXPECT_EQ(d[5].Color, clDefault);
  EXPECT_EQ(d[6].Color, 0xFF0000u);  // the link colour
  EXPECT_EQ(d[7].Color, clDefault);  // back to the colour before the link
  ASSERT_EQ(r.State.LinkAreas.size(), 1u);
  const THTMLArea& a = r.State.LinkAreas[0];
  EXPECT_EQ(a.Text, "target");
  // Six one-byte letters come before g, so the link area spans 48 to 56 and one 16-pixel line.
  EXPECT_EQ((std::vector<int32_t>{a.Left, a.Top, a.Right, a.Bottom}),
            (std::vector<int32_t>{48, 0, 56, 16}));
}

TEST(HTMLLayout, WordsWrapAndALinkOverTwoLinesGivesTwoAreas) {
  THTMLLayoutParams p;
  p.Width = 100;  // 12 characters fit before the limit
  TRun r("go <a=example.org/x>aaaa bbbb cccc</a> end", p);
  // "go " takes 24 pixels and "aaaa bbbb" 72 more, 96 in all. cccc would pass 100, so it starts
  // the next line, and the rest of the link there makes a second area.
  EXPECT_EQ(r.Texts(), "[go @0,0][aaaa bbbb@24,0][cccc@0,16][ end@32,16]");
  ASSERT_EQ(r.State.LinkAreas.size(), 2u);
  EXPECT_EQ(r.State.LinkAreas[0].Text, "example.org/x");
  EXPECT_EQ(r.State.LinkAreas[0].Left, 24);
  EXPECT_EQ(r.State.LinkAreas[0].Bottom, 16);
  EXPECT_EQ(r.State.LinkAreas[1].Left, 0);
  EXPECT_EQ(r.State.LinkAreas[1].Top, 16);
  EXPECT_EQ(r.State.LinkAreas[1].Right, 32);
  // Two lines of 16, with no padding.
  EXPECT_EQ(r.State.ContentHeight, 32);

  // A word after a tag that does not fit moves to the next line whole.
  EXPECT_EQ(TRun("aaaaaaaaaa<b>bbbb", p).Texts(), "[aaaaaaaaaa@0,0][bbbb@0,16]");
  // Characters above code point 10000 may break anywhere.
  const std::string cjk = "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80";
  // Each character here is three bytes, so it takes 24 pixels on this canvas. Four make 96 and a
  // fifth would end at 120, so the line breaks inside the run though it has no blank.
  EXPECT_EQ(TRun(cjk, p).Texts(),
            "[\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80@0,0][\xE4\xB8\x80@0,16]");
}

TEST(HTMLLayout, PassesEndWhenNothingFits) {
  // Limits at or left of the line start: a pass must still end.
  THTMLLayoutParams narrow;
  narrow.Width = 4;
  narrow.Padding = 4;
  for (const std::string& html :
       {std::string("some words here"), std::string("<column=0>a b c"),
        std::string("<setendx=2147483647>a b"), std::string("<setstartx=$7FFFFFFF>a b c"),
        std::string("<column=-2147483648>x y")}) {
    // Only the plain text gets the narrow params. The tagged cases set extreme limits through
    // their tags under default params. A positive height shows that the layout returned.
    TRun r(html, html[0] == '<' ? THTMLLayoutParams{} : narrow);
    EXPECT_GT(r.State.ContentHeight, 0) << html;
  }
}

TEST(HTMLLayout, PicturesMoveThePenAndColumnsNarrowTheLine) {
  // This first run knows no pictures. The picture is registered afterwards and the same text is
  // laid out again into the same canvas, so Draws holds both runs and the checks read its last
  // entries.
  TRun r("a<img=pic>b<img=none>c<br>d", {});
  r.Canvas.Pictures["pic"] = {30, 40};
  LayoutHTML("a<img=pic>b<img=none>c<br>d", {}, r.Canvas, r.State);
  ASSERT_EQ(r.Canvas.PicturesDrawn.size(), 1u);
  // The picture is drawn after a, at x 8.
  EXPECT_EQ(r.Canvas.PicturesDrawn[0], std::make_pair(8, 0));
  // y moves by 40 - 16: the following text ends at the picture's bottom.
  const auto& d = r.Canvas.Draws;
  // Three from the end is b of the second run: x is 8 + 30, and y has moved by 40 - 16.
  EXPECT_EQ(d[d.size() - 3].Y, 24);
  EXPECT_EQ(d[d.size() - 3].X, 38);
  // d follows the <br> after c: 24 + 16 = 40.
  EXPECT_EQ(d.back().Y, 40);

  THTMLLayoutParams p;
  p.Width = 200;
  // A 40-pixel column cannot hold "aaa bbb" (56 pixels), so bbb wraps. After </column>, " ccc"
  // continues on bbb's line at 24.
  EXPECT_EQ(TRun("<column=40>aaa bbb</column> ccc", p).Texts(), "[aaa@0,0][bbb@0,16][ ccc@24,16]");
  p.EndX = 160;
  // With EndX at 160 and only a closing column tag, the same lines come out.
  EXPECT_EQ(TRun("aaa bbb</column> ccc dd", p).Texts(), "[aaa@0,0][bbb@0,16][ ccc dd@24,16]");
}

TEST(HTMLLayout, HintAreas) {
  // Only the closed hint makes an area, over "word" from 8 to 40; the unclosed <hint=z> adds none.
  TRun r("x<hint=Tip>word</hint> <hint=z>");
  ASSERT_EQ(r.State.HintAreas.size(), 1u);
  EXPECT_EQ(r.State.HintAreas[0].Text, "Tip");
  EXPECT_EQ(r.State.HintAreas[0].Left, 8);
  EXPECT_EQ(r.State.HintAreas[0].Right, 40);
  EXPECT_TRUE(r.State.HintSeen);
}

TEST(HTMLLayout, TagNumbers) {
  struct TCase {
    const char* Text;
    bool Ok;
    int32_t Value;
  };
  // "$" marks hex, after an optional sign, and overflow is cut to the int32 limits. Empty text, a
  // bare "$", trailing letters and a leading blank all fail.
  const TCase cases[] = {{"12", true, 12},
                         {"-7", true, -7},
                         {"+3", true, 3},
                         {"$1F", true, 31},
                         {"-$10", true, -16},
                         {"", false, 0},
                         {"$", false, 0},
                         {"1a", false, 0},
                         {" 1", false, 0},
                         {"99999999999", true, 2147483647},
                         {"-99999999999999999999999", true, -2147483647 - 1}};
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(HTMLTagInt(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) EXPECT_EQ(v, c.Value) << c.Text;
  }
}

TEST(HTMLLayout, LinkAddresses) {
  const std::pair<const char*, const char*> cases[] = {
      {"example.org/page", "http://www.example.org/page"},
      {"www.example.org", "http://www.example.org"},
      {"es.example.org", "http://es.example.org"},
      {"fr.example.org", "http://fr.example.org"},
      {"http://www.example.org", "http://www.example.org"},
      {"https://www.example.org", "https://www.example.org"},
      // a target with its own scheme is never prefixed again
      {"https://x.org", "https://x.org"},
      {"http://x.org/a", "http://x.org/a"},
      {"link:7", "link:7"},
  };
  for (const auto& [target, address] : cases) EXPECT_EQ(HTMLLinkAddress(target), address);
  // The appendix is added only when the address contains the given part, compared without case; an
  // empty part adds nothing.
  EXPECT_EQ(HTMLAddressWithAppendix("http://www.orvello.example/x", "?q=1", "ORVELLO"),
            "http://www.orvello.example/x?q=1");
  EXPECT_EQ(HTMLAddressWithAppendix("http://www.other.example/x", "?q=1", "orvello"),
            "http://www.other.example/x");
  EXPECT_EQ(HTMLAddressWithAppendix("http://www.orvello.example/x", "?q=1", ""),
            "http://www.orvello.example/x");
}

TEST(HTMLLayout, AutomaticMarkup) {
  // A link is made only where the address starts with a lower-case letter after a blank and has a
  // path. A trailing period stays outside the link.
  const std::pair<const char*, const char*> cases[] = {
      {"See example.org/page. Then", "See <a=example.org/page>example.org/page</a>. Then"},
      {"See example.org/page.", "See <a=example.org/page>example.org/page</a>."},
      {"See example.org/page more", "See <a=example.org/page>example.org/page</a> more"},
      {"See example.org/page", "See <a=example.org/page>example.org/page</a>"},
      {"See Example.org/page.", "See Example.org/page."},  // capital letter
      {"See example.org.", "See example.org."},            // no path
      {"example.org/page", "example.org/page"},            // no blank before
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(HTMLAutoMarkup(in, true, false), out) << in;
  // With the second flag off and the third on, each "\n" becomes "<p>", and a "\r" before it
  // stays; with both flags off, the text is unchanged.
  EXPECT_EQ(HTMLAutoMarkup("a\nb\r\n", false, true), "a<p>b\r<p>");
  EXPECT_EQ(HTMLAutoMarkup("a\nb", false, false), "a\nb");
}

}  // namespace
