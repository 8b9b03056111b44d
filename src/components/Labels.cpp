/*
 * Lays out and paints two label widgets using plain text functions that take a text-width
 * function, so the arithmetic runs without a widget. The multi label places up to three captions,
 * at the left edge, the right edge and the centre, and shortens the edge captions by their rules.
 * The column label splits its caption into rows by newline and cells by tab. It places cells at
 * fixed-width or measured column edges, with optional bold and colour codes. TAutoHeightControl
 * gives both widgets a height that follows their content when auto size is on.
 */
#include "components/Labels.h"

#include <QEvent>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"

// ---- multi label ----

std::string MiniMizeName(const std::string& APath, int32_t AMaxWidth, const TTextWidthFunc& AWidth) {
  // Drops folders one by one after the first piece. For "/home/user/docs/file.txt" it tries
  // "/.../user/docs/file.txt", then "/.../docs/file.txt", then "/.../file.txt", and stops at the
  // first that fits. The last candidate is returned even when it is still too wide, and the caller
  // shortens it further.
  if (AWidth(APath) <= AMaxWidth) return APath;
  TStrArray pieces;
  SplitText(pieces, "/", APath);
  // The first piece (empty for an absolute path) and the file name always stay.
  if (pieces.size() < 3) return APath;
  std::string candidate = APath;
  for (size_t drop = 1; drop + 1 < pieces.size(); ++drop) {
    candidate = pieces[0] + "/...";
    for (size_t k = drop + 1; k < pieces.size(); ++k) candidate += "/" + pieces[k];
    if (AWidth(candidate) <= AMaxWidth) break;
  }
  return candidate;
}

// With a centre caption the room is half the width less half the centre text and 10: width 200
// with a centre 40 wide gives 70. Otherwise it is the width less the other caption and 10, so 200
// with a caption 50 wide gives 140.
int32_t MultiLabelRoom(int32_t AWidth, const std::string& ACenter, const std::string& AOther,
                       const TTextWidthFunc& ATextWidth) {
  if (!Trim(ACenter).empty()) return AWidth / 2 - ATextWidth(ACenter) / 2 - 10;
  return AWidth - ATextWidth(AOther) - 10;
}

// A room below 11 leaves only "...". mwtDotsRight cuts the end. Any other rule first drops folders
// from the path and then cuts in the middle if the path is still too wide.
std::string ShortenMultiLabelCaption(const std::string& AText, TMultiLabelWordWrapType ARule,
                                     int32_t ARoom, const TTextWidthFunc& ATextWidth) {
  if (ARoom < 11) return "...";
  if (ARule == mwtDotsRight) {
    if (ATextWidth(AText) > ARoom) return ShortenTextEnd(AText, ARoom, ATextWidth, "...");
    return AText;
  }
  std::string s = MiniMizeName(AText, ARoom, ATextWidth);
  if (ATextWidth(s) > ARoom) s = ShortenTextMiddle(s, ARoom, ATextWidth, "...");
  return s;
}

// In right-to-left mode the captions swap, so a is always drawn at x 0 and b at the right edge.
// With HideOthers, width 200, a 150 wide and b 60 wide, 160 exceeds 140, so b and the centre are
// cleared; a is then cut with the dots-right rule in a room of 190. The centre caption itself is
// never shortened, and the right edge's x is taken after b is shortened.
TMultiLabelLayout LayoutMultiLabel(int32_t AWidth, const std::string& ALeft,
                                   TMultiLabelWordWrapType ALeftRule, const std::string& ACenter,
                                   const std::string& ARight, TMultiLabelWordWrapType ARightRule,
                                   bool ARightToLeft, const TTextWidthFunc& ATextWidth) {
  std::string a = ARightToLeft ? ARight : ALeft;
  std::string b = ARightToLeft ? ALeft : ARight;
  TMultiLabelWordWrapType ruleA = ARightToLeft ? ARightRule : ALeftRule;
  TMultiLabelWordWrapType ruleB = ARightToLeft ? ALeftRule : ARightRule;
  std::string m = ACenter;
  // Only a caption that is there can push the others away: an empty one
  // with this rule would otherwise blank a long caption beside it.
  if (ruleA == mwtDotsRightAndHideOthers && !a.empty()) {
    if (ATextWidth(a) + 10 > AWidth - ATextWidth(b)) {
      b.clear();
      m.clear();
    }
    ruleA = mwtDotsRight;
  }
  if (ruleB == mwtDotsRightAndHideOthers && !b.empty()) {
    if (ATextWidth(b) + 10 > AWidth - ATextWidth(a)) {
      a.clear();
      m.clear();
    }
    ruleB = mwtDotsRight;
  }
  const auto shorten = [&](std::string& s, TMultiLabelWordWrapType rule, const std::string& other) {
    if (rule == mwtDotsRight || rule == mwtMinimizeFileName)
      s = ShortenMultiLabelCaption(s, rule, MultiLabelRoom(AWidth, m, other, ATextWidth),
                                   ATextWidth);
  };
  TMultiLabelLayout out;
  if (!a.empty()) {
    shorten(a, ruleA, b);
    out.LeftEdge = {a, 0};
  }
  if (!b.empty()) {
    shorten(b, ruleB, a);
    out.RightEdge = {b, AWidth - ATextWidth(b)};
  }
  if (!m.empty()) out.Center = {m, (AWidth - ATextWidth(m)) / 2};
  return out;
}

// ---- column label ----

void SplitColumnLabelCaption(const std::string& ACaption, TStrArray2D& ACells,
                             TBooleanArray2D& ASpanning) {
  // The "#CLS#" prefix marks a spanning cell and is removed from the text. For
  // "A\t#CLS#long\nB\tC" the cells are [[A, long], [B, C]] and only the second cell of the first
  // row spans.
  ACells.clear();
  ASpanning.clear();
  if (ACaption.empty()) return;
  SplitText2D(ACells, ACaption, "\n", "\t");
  for (TStrArray& line : ACells) {
    TBooleanArray& flags = ASpanning.emplace_back();
    for (std::string& cell : line) {
      const bool spanning = cell.rfind("#CLS#", 0) == 0;
      if (spanning) cell.erase(0, 5);
      flags.push_back(spanning);
    }
  }
}

// Each column is as wide as its widest non-spanning cell plus 20, and running sums turn the widths
// into right edges: widths 30 and 50 become widths 50 and 70 and then edges 50 and 120. A column
// whose cells all span keeps width 0.
TIntArray ColumnLabelEdges(const TStrArray2D& ACells, const TBooleanArray2D& ASpanning,
                           const TTextWidthFunc& ATextWidth) {
  size_t columns = 0;
  for (const TStrArray& line : ACells) columns = std::max(columns, line.size());
  TIntArray edges(columns, 0);
  for (size_t i = 0; i < ACells.size(); ++i)
    for (size_t k = 0; k < ACells[i].size(); ++k)
      if (!ASpanning[i][k]) edges[k] = std::max(edges[k], ATextWidth(ACells[i][k]) + 20);
  for (size_t k = 1; k < edges.size(); ++k) edges[k] += edges[k - 1];
  return edges;
}

// Column 0 starts at 0. With a fixed width, column k starts at k times that width; otherwise it
// starts at the previous column's edge. A column past the measured edges starts at the last edge.
int32_t ColumnLabelCellX(int32_t AColumn, int32_t AFixedColumnWidth, const TIntArray& AEdges) {
  if (AColumn <= 0) return 0;
  if (AFixedColumnWidth > 0) return AFixedColumnWidth * AColumn;
  const size_t k = static_cast<size_t>(AColumn - 1);
  return k < AEdges.size() ? AEdges[k] : (AEdges.empty() ? 0 : AEdges.back());
}

// The codes are read only when the cell starts with a backslash and has a blank. In "\b\c123456
// Hello" the codes are "", "b" and "c123456", so the cell is bold, takes its colour from "123456"
// and shows "Hello". A colour code must be "c" plus exactly six characters, and any other cell is
// plain text.
TColumnLabelCell ParseColumnLabelCell(const std::string& ACell) {
  TColumnLabelCell out;
  out.Text = ACell;
  const size_t blank = ACell.find(' ');
  if (ACell.empty() || ACell[0] != '\\' || blank == std::string::npos) return out;
  out.Text = ACell.substr(blank + 1);
  TStrArray codes;
  SplitText(codes, "\\", ACell.substr(0, blank));
  for (const std::string& code : codes) {
    if (code == "b") out.Bold = true;
    if (code.size() == 7 && code[0] == 'c') out.Color = HexToColorDef(code.substr(1), 0);
  }
  return out;
}

// ---- widgets ----

namespace {

TTextWidthFunc WidthIn(const QFont& AFont) {
  return TextWidthFunc(QFontMetrics(AFont));
}

int32_t RowHeight(const QFont& AFont) {
  return QFontMetrics(AFont).height();
}

// The program places text by its top-left corner; Qt's point is the baseline.
void DrawTextTopLeft(QPainter& APainter, int32_t AX, int32_t AY, const std::string& AText) {
  APainter.drawText(QPoint(AX, AY + APainter.fontMetrics().ascent()), ToQString(AText));
}

}  // namespace

// The height policy is Preferred until auto size turns it to Fixed, so that layouts then keep the
// measured height.
TAutoHeightControl::TAutoHeightControl(QWidget* AParent) : QWidget(AParent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TAutoHeightControl::SetAutoSize(bool AValue) {
  if (AValue == FAutoSize) return;
  FAutoSize = AValue;
  setSizePolicy(QSizePolicy::Expanding, AValue ? QSizePolicy::Fixed : QSizePolicy::Preferred);
  Remeasure();
}

// UpdateGeometry lets a parent layout ask for the new height again. Without a layout, the control
// resizes itself.
void TAutoHeightControl::Remeasure() {
  if (!FAutoSize) return;
  updateGeometry();
  if (!parentWidget() || !parentWidget()->layout()) resize(width(), PreferredHeight());
}

void TAutoHeightControl::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) {
    Remeasure();
    update();
  }
}

// The starting size is 200 x 25 until auto size measures it.
TMultiLabel::TMultiLabel(QWidget* AParent) : TAutoHeightControl(AParent) {
  resize(200, 25);
  SetAutoSize(true);
}

// An unchanged value is skipped so that no repaint is queued.
void TMultiLabel::SetText(std::string& AField, const std::string& AValue) {
  if (AField == AValue) return;
  AField = AValue;
  update();
}

void TMultiLabel::SetRule(TMultiLabelWordWrapType& AField, TMultiLabelWordWrapType AValue) {
  if (AField == AValue) return;
  AField = AValue;
  update();
}

void TMultiLabel::SetCaptionLeft(const std::string& AValue) { SetText(FCaptionLeft, AValue); }
void TMultiLabel::SetCaptionCenter(const std::string& AValue) { SetText(FCaptionCenter, AValue); }
void TMultiLabel::SetCaptionRight(const std::string& AValue) { SetText(FCaptionRight, AValue); }
void TMultiLabel::SetWordWrapLeft(TMultiLabelWordWrapType AValue) { SetRule(FWordWrapLeft, AValue); }
void TMultiLabel::SetWordWrapCenter(TMultiLabelWordWrapType AValue) {
  SetRule(FWordWrapCenter, AValue);
}
void TMultiLabel::SetWordWrapRight(TMultiLabelWordWrapType AValue) {
  SetRule(FWordWrapRight, AValue);
}

TMultiLabelLayout TMultiLabel::Layout() const {
  return LayoutMultiLabel(width(), FCaptionLeft, FWordWrapLeft, FCaptionCenter, FCaptionRight,
                          FWordWrapRight, layoutDirection() == Qt::RightToLeft, WidthIn(font()));
}

int32_t TMultiLabel::PreferredHeight() const {
  return RowHeight(font());
}

// Every caption is drawn with its top at y 0, at the x that Layout chose.
void TMultiLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const TMultiLabelLayout layout = Layout();
  for (const TMultiLabelText* t : {&layout.LeftEdge, &layout.RightEdge, &layout.Center})
    if (!t->Text.empty()) DrawTextTopLeft(painter, t->X, 0, t->Text);
}

// The direction decides which caption lands at each edge, so a change needs a repaint.
void TMultiLabel::changeEvent(QEvent* AEvent) {
  TAutoHeightControl::changeEvent(AEvent);
  if (AEvent->type() == QEvent::LayoutDirectionChange) update();
}

// SetCaption with an empty text clears the cells, so the height starts at 21.
TColumnLabel::TColumnLabel(QWidget* AParent) : TAutoHeightControl(AParent) {
  SetAutoSize(true);
  SetCaption({});
}

void TColumnLabel::SetCaption(const std::string& AValue) {
  FCaption = AValue;
  SplitColumnLabelCaption(FCaption, FCells, FSpanning);
  Remeasure();
  update();
}

// Negative widths become 0, which means measured columns.
void TColumnLabel::SetFixedColumnWidth(int32_t AValue) {
  AValue = std::max(AValue, 0);
  if (AValue == FFixedColumnWidth) return;
  FFixedColumnWidth = AValue;
  update();
}

void TColumnLabel::SetFormattingEnabled(bool AValue) {
  if (AValue == FFormattingEnabled) return;
  FFormattingEnabled = AValue;
  update();
}

// With no cells the height is 21; otherwise it is rows times the line height, so three rows of a
// 15-pixel font give 45.
int32_t TColumnLabel::PreferredHeight() const {
  if (FCells.empty()) return 21;
  return RowHeight(font()) * static_cast<int32_t>(FCells.size());
}

void TColumnLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Every painting measures with the control's own font, never with the bold
  // or colour the last cell of the previous painting left behind.
  const QFont base = font();
  const int32_t h = RowHeight(base);
  // Edges are measured only when there is no fixed column width. With formatting off, codes are
  // drawn as part of the text.
  const TIntArray edges =
      FFixedColumnWidth == 0 ? ColumnLabelEdges(FCells, FSpanning, WidthIn(base)) : TIntArray();
  const QColor plain = palette().color(QPalette::WindowText);
  for (size_t i = 0; i < FCells.size(); ++i) {
    const int32_t y = static_cast<int32_t>(i) * h;
    for (size_t k = 0; k < FCells[i].size(); ++k) {
      const int32_t x = ColumnLabelCellX(static_cast<int32_t>(k), FFixedColumnWidth, edges);
      QFont f = base;
      QColor color = plain;
      std::string text = FCells[i][k];
      if (FFormattingEnabled) {
        const TColumnLabelCell cell = ParseColumnLabelCell(text);
        text = cell.Text;
        f.setBold(cell.Bold);
        color = ColorToQColor(cell.Color);
      }
      painter.setFont(f);
      painter.setPen(color);
      DrawTextTopLeft(painter, x, y, text);
    }
  }
}
