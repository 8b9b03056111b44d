/*
 * Lays out a text in the panel's tag language in one pass and draws it through a canvas as it
 * goes. Run splits the input at each "<...>" pair: the text between tags goes to Run_Text, which
 * wraps it word by word against the current right limit. Each tag goes to Tag, which changes the
 * style, colour, pen position, limits, or open link and hint. The pass writes link and hint areas,
 * the right-most reached column and the content height into the caller's state. HTMLTagInt reads
 * the tags' numbers, and the link helpers turn targets into the addresses a click opens.
 */
#include "components/HTMLLayout.h"

#include <algorithm>
#include <limits>

#include "foundation/KelmBasic.h"
#include "foundation/RegExprUtils.h"

namespace {

// Saturates instead of wrapping: 2^40 becomes INT32_MAX. This keeps every coordinate handed to the
// canvas or stored in an area within 32 bits.
int32_t Clamp32(int64_t AValue) {
  return static_cast<int32_t>(std::clamp<int64_t>(AValue, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Control characters and the space count as blanks. The byte 0 does not, although OnlyBlanks also
// accepts it.
bool IsBlank(unsigned char c) {
  return c >= 1 && c <= 32;
}

std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

bool OnlyBlanks(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return c == 0 || IsBlank(static_cast<unsigned char>(c)); });
}

// substr clamps its length, so a prefix longer than s simply fails to match instead of throwing.
bool StartsWith(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

// Pen, limits and open link or hint of one pass; coordinates in 64 bits so
// that tag values up to 2^31 cannot overflow.
class TPass {
 public:
  TPass(const THTMLLayoutParams& AParams, THTMLCanvas& ACanvas, THTMLLayoutState& AState)
      : P(AParams), C(ACanvas), S(AState) {}

  void Run(const std::string& AHTML);

 private:
  int64_t Width(std::string_view AText) { return C.TextWidth(AText, Style); }
  // Draws at the pen without moving it, so callers advance X themselves. Every drawn run can raise
  // ContentRight.
  void Draw(std::string_view AText) {
    if (AText.empty()) return;
    C.DrawText(Clamp32(X), Clamp32(Y), AText, Style, Color);
    Reached(X + Width(AText));
  }
  void Reached(int64_t ARight) { S.ContentRight = std::max(S.ContentRight, Clamp32(ARight)); }
  void AddArea(std::vector<THTMLArea>& AAreas, const std::string& AText, int64_t ALeft,
               int64_t ATop, int64_t ARight, int64_t ABottom) {
    AAreas.push_back({AText, Clamp32(ALeft), Clamp32(ATop), Clamp32(ARight), Clamp32(ABottom)});
  }
  // The part of an open link or hint on the line being left; it goes on at
  // the start of the next line.
  void AddLinePiece(std::vector<THTMLArea>& AAreas, const std::string& AText, int64_t& AStartX,
                    int64_t& AStartY, int64_t AEnd) {
    // If the piece ends left of where the area started, the line broke before any of it was
    // placed, so the area starts at the line start one line lower. Example: a link opens at x 100,
    // y 0 with LH 16, and its first word wraps and ends at 80. The area then spans LineLeft..80
    // and y 16..32.
    int64_t left = AStartX, top = AStartY;
    if (AEnd < left) {
      left = LineLeft;
      top += LH;
    }
    AddArea(AAreas, AText, left, top, AEnd, Y + LH);
    AStartX = LineLeft;
    AStartY = Y + LH;
  }
  void NewLine() {
    X = LineLeft;
    Y += LH;
  }
  void Run_Text(std::string_view R);
  bool ArgTag(std::string_view ATag, std::string_view AHead, std::string_view& AArg) const;
  void Tag(std::string_view ATag);

  // References to the caller's objects, so a TPass must not outlive the LayoutHTML call that made
  // it.
  const THTMLLayoutParams& P;
  THTMLCanvas& C;
  THTMLLayoutState& S;
  THTMLFontStyle Style;
  TColor Color = clDefault;
  // LH is one line's step and LineLeft the x every new line starts at. Right is the current wrap
  // limit, while RightEdge is the limit without EndX or a column. Lowest is the greatest y any tag
  // has left the pen at.
  int64_t LH = 0, LineLeft = 0, X = 0, Y = 0, Lowest = 0, Right = 0, RightEdge = 0;
  bool LinkOpen = false, HintOpen = false;
  std::string LinkTarget, HintText;
  int64_t LinkX = 0, LinkY = 0, HintX = 0, HintY = 0;
};

void TPass::Run(const std::string& AHTML) {
  // LH is measured once with the plain style, plus the extra LineHeight. Switching to bold or
  // italic later does not change the line step.
  LH = int64_t(C.TextHeight("Wg", Style)) + P.LineHeight;
  LineLeft = int64_t(P.Padding) + P.PaddingLeft + P.StartX;
  X = LineLeft;
  // The first line starts below the top paddings, offset by StartY.
  Y = int64_t(P.Padding) + P.PaddingTop + P.StartY;
  Lowest = Y;
  S.LinkAreas.clear();
  S.HintAreas.clear();
  S.ContentRight = 0;
  RightEdge = int64_t(P.Width) - P.Padding - P.PaddingRight;
  // Example: Width 250, Padding 5, PaddingRight 0 and EndX 10 give RightEdge 245 and Right 235.
  Right = RightEdge - P.EndX;

  const std::string_view src(AHTML);
  size_t p = 0;
  // Ends when no further "<" exists. When a tag closes the text, p equals its size and the last
  // Run_Text call gets an empty view.
  while (p <= src.size()) {
    const size_t lt = src.find('<', p);
    // A ">" is searched for only after the "<", so a ">" with no "<" before it stays plain text.
    const size_t gt = lt == std::string_view::npos ? lt : src.find('>', lt);
    if (lt == std::string_view::npos || gt == std::string_view::npos) {
      // An unclosed "<" is plain text up to the end.
      Run_Text(src.substr(p));
      break;
    }
    Run_Text(src.substr(p, lt - p));
    p = gt + 1;
    // The tag is handed over with both brackets, which is the form Tag compares against.
    Tag(src.substr(lt, gt - lt + 1));
    // Lowest keeps the deepest row, so a tag moving the pen upward cannot shrink the content
    // height.
    Lowest = std::max(Lowest, Y);
  }
  Y = std::max(Y, Lowest);
  S.ContentHeight = Clamp32(Y + LH + P.Padding + P.PaddingBottom);
}

void TPass::Run_Text(std::string_view R) {
  if (R.empty()) return;
  // Away from the line start, the first word is measured: leading blanks are dropped and it runs
  // up to and including its space. If that word would reach Right, the line breaks first and the
  // leading blanks are dropped.
  if (X > LineLeft) {
    std::string_view w = TrimLeft(R);
    const size_t space = w.find(' ');
    if (space != std::string_view::npos) w = w.substr(0, space + 1);
    if (!w.empty() && Width(w) + X >= Right) {
      NewLine();
      R = TrimLeft(R);
    }
  }
  // Blank-only text draws nothing and moves nothing, so spaces at a wrap point vanish.
  if (OnlyBlanks(R)) return;
  // Text that fits is drawn in one run. Reaching Right exactly counts as not fitting.
  if (Width(R) + X < Right) {
    Draw(R);
    X += Width(R);
    return;
  }
  int64_t w = 0;
  do {
    // Nothing left to place: a limit at or left of the line start would
    // otherwise keep this loop going for ever.
    if (R.empty()) break;
    size_t fitted = 0, lastBreak = 0, pos = 0;
    // Grows the longest prefix that stays left of Right. Along the way it records the last break
    // candidate: a space, or a character whose code point is above 10000.
    while (pos < R.size()) {
      char32_t code = 0;
      const size_t len = UTF8CharLength(R, pos);
      if (R[pos] == ' ' || (DecodeUTF8Char(R, pos, code) > 0 && code > 10000)) lastBreak = pos;
      if (Width(R.substr(0, pos + len)) + X >= Right) break;
      pos += len;
      fitted = pos;
    }
    // Cuts at the last break candidate when one lies past the first byte, otherwise after the last
    // fitting character. When not even one character fits, the whole remainder goes on this line,
    // so each round consumes text.
    const size_t cut = lastBreak > 0 ? lastBreak : fitted;
    std::string_view piece;
    if (cut == 0) {
      piece = R;
      R = {};
    } else {
      piece = R.substr(0, cut);
      R = R.substr(cut);
    }
    if (!piece.empty()) {
      const int64_t end = X + Width(piece);
      // Open link and hint areas get their part of this line before the pen moves down, because
      // the pen position is their right end.
      if (LinkOpen) AddLinePiece(S.LinkAreas, LinkTarget, LinkX, LinkY, end);
      if (HintOpen) AddLinePiece(S.HintAreas, HintText, HintX, HintY, end);
      Draw(piece);
      NewLine();
      // The next line starts without the blanks left at the cut.
      R = TrimLeft(R);
    }
    w = Width(R);
    // If the remainder fits on the new line it is drawn and the loop stops. Otherwise the loop
    // cuts again.
    if (w + X < Right && !R.empty()) {
      Draw(R);
      X += w;
      R = {};
    }
  } while (w + X >= Right);
}

// Matches "<name=value>", where AHead includes the "=". The value lies between the head and the
// last character and must be at least one character long, so a tag such as "<setx=>" is not an
// argument tag.
bool TPass::ArgTag(std::string_view ATag, std::string_view AHead, std::string_view& AArg) const {
  if (ATag.size() <= AHead.size() + 1 || !StartsWith(ATag, AHead)) return false;
  AArg = ATag.substr(AHead.size(), ATag.size() - AHead.size() - 1);
  return true;
}

void TPass::Tag(std::string_view T) {
  std::string_view a;
  int32_t n = 0;
  // Style tags only set or clear their flag and do not nest: in "<b><b>x</b>y" the "y" is already
  // plain.
  if (T == "<b>" || T == "</b>") {
    Style.Bold = T[1] != '/';
  } else if (T == "<i>" || T == "</i>") {
    Style.Italic = T[1] != '/';
  } else if (T == "<u>" || T == "</u>") {
    Style.Underline = T[1] != '/';
  } else if (T == "<s>" || T == "</s>") {
    Style.StrikeOut = T[1] != '/';
  } else if (T == "<p>") {
    X = LineLeft;
    Y += LH + P.ParagraphHeight;
  } else if (T == "<p2>") {
    X = LineLeft;
    Y += LH + P.ParagraphHeight2;
  } else if (T == "<br>") {
    NewLine();
  } else if ((T.size() == 12 || T.size() == 9) && StartsWith(T, "<col=")) {
    const std::string_view d = T.substr(5, T.size() - 6);
    std::string hex;
    for (char c : d) {
      if (d.size() == 3) hex += c;
      hex += c;
    }
    if (IsHexColor(hex)) Color = HexToColorDef(hex, Color);
  } else if (T == "</col>") {
    Color = clDefault;
  } else if (T.size() >= 6 && ArgTag(T, "<a=", a)) {
    S.SavedColor = Color;
    Color = P.LinkColor;
    LinkTarget = std::string(a);
    LinkX = X;
    LinkY = Y;
    LinkOpen = true;
  } else if (T == "</a>" && LinkOpen) {
    Color = S.SavedColor;
    // The pen ending left of the start means the link wrapped. AddLinePiece has already stored the
    // earlier lines, so this last piece begins at the line start.
    if (X < LinkX) LinkX = LineLeft;
    AddArea(S.LinkAreas, LinkTarget, LinkX, LinkY, X, Y + LH);
    LinkOpen = false;
  } else if (ArgTag(T, "<hint=", a)) {
    HintText = std::string(a);
    HintX = X;
    HintY = Y;
    HintOpen = true;
  } else if (T == "</hint>" && HintOpen) {
    if (X < HintX) HintX = LineLeft;
    AddArea(S.HintAreas, HintText, HintX, HintY, X, Y + LH);
    HintOpen = false;
    // HintSeen is never reset by a pass; it stays set in the state.
    S.HintSeen = true;
  } else if (ArgTag(T, "<setx=", a)) {
    // setx and sety place the pen at absolute coordinates, not offset by padding, while movex and
    // movey add to it. An unparsable value leaves the pen where it is.
    if (HTMLTagInt(a, n)) X = n;
  } else if (ArgTag(T, "<sety=", a)) {
    if (HTMLTagInt(a, n)) Y = n;
  } else if (ArgTag(T, "<movex=", a)) {
    if (HTMLTagInt(a, n)) X += n;
  } else if (ArgTag(T, "<movey=", a)) {
    if (HTMLTagInt(a, n)) Y += n;
  } else if (ArgTag(T, "<column=", a)) {
    // A column sets the wrap limit n pixels right of the line start and ignores EndX. "</column>"
    // returns to RightEdge, also without EndX.
    if (HTMLTagInt(a, n)) Right = LineLeft + n;
  } else if (T == "</column>") {
    Right = RightEdge;
  } else if (T == "<remx>") {
    // Remembered values live in the state and are stored clamped to 32 bits. "<setremx>" can
    // therefore use a value remembered during an earlier pass.
    S.RememberedX = Clamp32(X);
  } else if (T == "<remy>") {
    S.RememberedY = Clamp32(Y);
  } else if (T == "<setremx>") {
    X = S.RememberedX;
  } else if (T == "<setremy>") {
    Y = S.RememberedY;
  } else if (ArgTag(T, "<setstartx=", a)) {
    // The new line start is padding plus n, replacing StartX. X jumps to the line start even when
    // the value does not parse.
    if (HTMLTagInt(a, n)) LineLeft = int64_t(P.Padding) + P.PaddingLeft + n;
    X = LineLeft;
  } else if (ArgTag(T, "<setendx=", a)) {
    // The limit is measured back from RightEdge and replaces EndX for the rest of the pass.
    if (HTMLTagInt(a, n)) Right = RightEdge - n;
  } else if (ArgTag(T, "<img=", a)) {
    const std::string name(a);
    int32_t pw = 0, ph = 0;
    // A missing picture draws nothing and moves nothing. Otherwise the picture's top sits at the
    // pen, and Y moves so that the next line break lands just below it. Example: LH 16 and a
    // picture 40 high take Y from 0 to 24, and the next line starts at 40.
    if (C.PictureSize(name, pw, ph)) {
      C.DrawPicture(Clamp32(X), Clamp32(Y), name);
      Reached(X + pw);
      Y += ph - LH;
      X += pw;
    }
  } else {
    // Unknown tags are drawn literally, brackets included, and advance the pen like text.
    Draw(T);
    X += Width(T);
  }
  // Keep the pen inside what 32 bits and the tag values can reach.
  X = std::clamp<int64_t>(X, -(int64_t(1) << 40), int64_t(1) << 40);
  Y = std::clamp<int64_t>(Y, -(int64_t(1) << 40), int64_t(1) << 40);
}

}  // namespace

// Examples: "-$1F" gives -31 and "+12" gives 12, while "$" or "-" alone give false. Any character
// whose HexDigitValue is negative or not below the base also gives false. The running value is
// capped at 2^40 after each digit, so long inputs cannot overflow, and Clamp32 then saturates.
bool HTMLTagInt(std::string_view AText, int32_t& AValue) {
  size_t i = 0;
  bool negative = false;
  if (i < AText.size() && (AText[i] == '+' || AText[i] == '-')) negative = AText[i++] == '-';
  int base = 10;
  if (i < AText.size() && AText[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= AText.size()) return false;
  uint64_t value = 0;
  for (; i < AText.size(); ++i) {
    const int32_t d = HexDigitValue(static_cast<unsigned char>(AText[i]));
    if (d < 0 || d >= base) return false;
    value = std::min<uint64_t>(value * base + d, uint64_t(1) << 40);
  }
  AValue = Clamp32(negative ? -int64_t(value) : int64_t(value));
  return true;
}

void LayoutHTML(const std::string& AHTML, const THTMLLayoutParams& AParams, THTMLCanvas& ACanvas,
                THTMLLayoutState& AState) {
  // Each call builds a fresh pass, so style, colour, limits and open links start over. Only what
  // AState carries is shared between calls.
  TPass(AParams, ACanvas, AState).Run(AHTML);
}

std::string HTMLLinkAddress(const std::string& ATarget) {
  const std::string_view t(ATarget);
  // A target with its own scheme opens as written.
  if (StartsWith(t, "link:") || StartsWith(t, "http://") || StartsWith(t, "https://"))
    return ATarget;
  if (StartsWith(t, "es.") || StartsWith(t, "fr.") || StartsWith(t, "www."))
    return "http://" + ATarget;
  return "http://www." + ATarget;
}

std::string HTMLAddressWithAppendix(const std::string& AAddress, const std::string& AAppendix,
                                    const std::string& APart) {
  // An empty APart never adds the appendix. Otherwise the test is a case-insensitive substring
  // match.
  if (!APart.empty() && UTF8UpperCase(AAddress).find(UTF8UpperCase(APart)) != std::string::npos)
    return AAddress + AAppendix;
  return AAddress;
}

std::string HTMLAutoMarkup(const std::string& AHTML, bool ALinks, bool ALineBreaks) {
  std::string s = AHTML;
  // Line feeds become paragraph tags before the link passes run.
  if (ALineBreaks) s = ReplaceAll(s, "\n", "<p>");
  if (ALinks) {
    // An address is lower-case letters, digits, dots and hyphens, then a dot and two to four
    // letters, then a slash and a path of the same characters. Each pattern needs a space before
    // the address, so an address at the very start of the text is not linked.
    static const char* const kAddr = "([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+)";
    const std::string addr = kAddr;
    // The forms followed by a full stop run first, which keeps the stop outside the link.
    s = RegExprReplaceAll(s, " " + addr + "\\. ", " <a=$1>$1</a>\\. ");
    s = RegExprReplaceAll(s, " " + addr + "\\.$", " <a=$1>$1</a>\\.");
    s = RegExprReplaceAll(s, " " + addr + " ", " <a=$1>$1</a> ");
    s = RegExprReplaceAll(s, " " + addr + "$", " <a=$1>$1</a>");
  }
  return s;
}
