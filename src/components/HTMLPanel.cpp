/*
 * Connects the layout pass to Qt. TQtHTMLCanvas measures with QFontMetrics and draws with a
 * QPainter, or only measures when it has no painter. THTMLPanel runs a pass to paint, to measure
 * its height and to place right-to-left text. Painting and Measure write the panel's FState, and
 * the mouse handlers test its link and hint areas. heightForWidth and Params lay out on copies of
 * that state so they can stay const. With AutoSize on, each change of text, width or direction
 * refits the height.
 */
#include "components/HTMLPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>

#include "foundation/QStringConv.h"
#include "foundation/widgets/ColorTextUtilsQt.h"
#include "foundation/widgets/DesktopSeam.h"

TQtHTMLCanvas::TQtHTMLCanvas(const QFont& AFont, const QColor& ADefaultColor, QPainter* APainter,
                             TColor ATransparentColor)
    : FFont(AFont),
      FDefaultColor(ADefaultColor),
      FPainter(APainter),
      FTransparentColor(ATransparentColor) {}

// The style flags are applied to a copy of the base font, so every run is measured and drawn with
// exactly the font its style names.
QFont TQtHTMLCanvas::StyledFont(const THTMLFontStyle& AStyle) const {
  QFont f = FFont;
  f.setBold(AStyle.Bold);
  f.setItalic(AStyle.Italic);
  f.setUnderline(AStyle.Underline);
  f.setStrikeOut(AStyle.StrikeOut);
  return f;
}

int32_t TQtHTMLCanvas::TextWidth(std::string_view AText, const THTMLFontStyle& AStyle) {
  return QFontMetrics(StyledFont(AStyle)).horizontalAdvance(ToQString(AText));
}

// The text is ignored: every line is as high as the styled font.
int32_t TQtHTMLCanvas::TextHeight(std::string_view, const THTMLFontStyle& AStyle) {
  return QFontMetrics(StyledFont(AStyle)).height();
}

void TQtHTMLCanvas::DrawText(int32_t AX, int32_t AY, std::string_view AText,
                             const THTMLFontStyle& AStyle, TColor AColor) {
  if (!FPainter) return;
  const QFont f = StyledFont(AStyle);
  FPainter->setFont(f);
  FPainter->setPen(AColor == clDefault ? FDefaultColor : ColorToQColor(AColor));
  // The canvas gives the text's top edge, while QPainter places text by its baseline, so the
  // ascent is added.
  FPainter->drawText(QPoint(AX, AY + QFontMetrics(f).ascent()), ToQString(AText));
}

QString HTMLPictureResource(const std::string& AName) {
  const QString name = ToQString(AName);
  // A name already starting with ":/" is kept. Any other name gets ":/" in front, so pictures come
  // from resources only.
  return name.startsWith(":/") ? name : ":/" + name;
}

bool TQtHTMLCanvas::PictureSize(const std::string& AName, int32_t& AWidth, int32_t& AHeight) {
  const QImage image(HTMLPictureResource(AName));
  // The image is loaded on every size query; nothing is cached between passes.
  if (image.isNull()) return false;
  AWidth = image.width();
  AHeight = image.height();
  return true;
}

void TQtHTMLCanvas::DrawPicture(int32_t AX, int32_t AY, const std::string& AName) {
  if (!FPainter) return;
  QImage image(HTMLPictureResource(AName));
  // With a transparent colour set, pixels whose RGB equals it (alpha ignored) become fully
  // transparent. The image is converted to 32-bit ARGB first, so each scan line can be read as
  // QRgb values.
  if (FTransparentColor != clNone) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ColorToQColor(FTransparentColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
  }
  FPainter->drawImage(QPoint(AX, AY), image);
}

THTMLPanel::THTMLPanel(QWidget* AParent) : QWidget(AParent) {
  resize(250, 50);
  // Mouse tracking makes mouseMoveEvent arrive without a pressed button, which the hints and the
  // link cursor depend on.
  setMouseTracking(true);
}

void THTMLPanel::SetHTML(const std::string& AValue) {
  // The automatic markup runs once, here. Switching AutoCreateLinks or AutoCreateLineBreaks later
  // has no effect until the next SetHTML.
  FHTML = (AutoCreateLinks || AutoCreateLineBreaks)
              ? HTMLAutoMarkup(AValue, AutoCreateLinks, AutoCreateLineBreaks)
              : AValue;
  if (FAutoSize) FitHeight();
  update();
}

THTMLLayoutParams THTMLPanel::Params(int32_t AWidth) const {
  THTMLLayoutParams p;
  // Copies the settings half of the panel into the parameters; only Width comes from the argument.
  static_cast<THTMLLayoutSettings&>(p) = *this;
  p.Width = AWidth;
  if (layoutDirection() == Qt::RightToLeft) {
    // Right to left the lines start at the right edge: the whole block moves right by
    // the room its longest line leaves, so every line breaks where it did before.
    TQtHTMLCanvas canvas(font(), palette().color(QPalette::WindowText), nullptr,
                         TransparentColorBitmapRes);
    THTMLLayoutState state = FState;
    LayoutHTML(FHTML, p, canvas, state);
    // The right-most usable column. Example: width 250 and no padding give 249. If the longest
    // line ends at 200, the room is 49 and StartX grows by 49.
    const int64_t lastColumn = int64_t(AWidth) - p.Padding - p.PaddingRight - p.EndX - 1;
    const int64_t room = lastColumn - state.ContentRight;
    // Nothing moves when nothing was drawn or the text already fills the line.
    if (state.ContentRight > 0 && room > 0)
      p.StartX = static_cast<int32_t>(std::min<int64_t>(p.StartX + room, INT32_MAX));
  }
  return p;
}

int32_t THTMLPanel::Measure() {
  TQtHTMLCanvas canvas(font(), palette().color(QPalette::WindowText), nullptr,
                       TransparentColorBitmapRes);
  // Writes FState, replacing its areas and content values.
  LayoutHTML(FHTML, Params(width()), canvas, FState);
  return FState.ContentHeight;
}

int THTMLPanel::heightForWidth(int AWidth) const {
  TQtHTMLCanvas canvas(font(), palette().color(QPalette::WindowText), nullptr,
                       TransparentColorBitmapRes);
  THTMLLayoutState state = FState;  // remembered x and y as the next pass sees them
  LayoutHTML(FHTML, Params(AWidth), canvas, state);
  return state.ContentHeight;
}

QSize THTMLPanel::sizeHint() const {
  // Without AutoSize, the panel gives Qt's default size hint.
  return FAutoSize ? QSize(width(), heightForWidth(width())) : QWidget::sizeHint();
}

void THTMLPanel::SetAutoSize(bool AValue) {
  // Setting the same value again does nothing, which saves a needless layout pass.
  if (FAutoSize == AValue) return;
  FAutoSize = AValue;
  updateGeometry();
  if (FAutoSize) FitHeight();
}

void THTMLPanel::FitHeight() {
  const int32_t h = Measure();
  // A height of zero leaves the size unchanged. updateGeometry runs even without a resize, so
  // parent layouts ask heightForWidth again.
  if (h > 0 && h != height()) resize(width(), h);
  updateGeometry();
}

void THTMLPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TQtHTMLCanvas canvas(font(), palette().color(QPalette::WindowText), &painter,
                       TransparentColorBitmapRes);
  // The drawing pass also rebuilds FState's areas, so the mouse handlers work on what was last
  // painted.
  LayoutHTML(FHTML, Params(width()), canvas, FState);
}

void THTMLPanel::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  // A new width can rewrap the text and change the needed height.
  if (FAutoSize) FitHeight();
}

void THTMLPanel::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  // The direction changes Params' start offset, so the panel refits and repaints.
  if (AEvent->type() != QEvent::LayoutDirectionChange) return;
  if (FAutoSize) FitHeight();
  update();
}

void THTMLPanel::mouseMoveEvent(QMouseEvent* AEvent) {
  QWidget::mouseMoveEvent(AEvent);
  const QPoint p = AEvent->position().toPoint();
  std::string hint;
  // The last hint area holding the point wins. When none holds it, the empty tool tip clears the
  // tool tip.
  for (const THTMLArea& area : FState.HintAreas)
    if (area.Contains(p.x(), p.y())) hint = area.Text;
  setToolTip(ToQString(hint));
  bool overLink = false;
  // Any link area under the point shows the hand cursor; leaving all of them restores the
  // inherited cursor.
  for (const THTMLArea& area : FState.LinkAreas) overLink = overLink || area.Contains(p.x(), p.y());
  if (overLink)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

void THTMLPanel::mouseReleaseEvent(QMouseEvent* AEvent) {
  QWidget::mouseReleaseEvent(AEvent);
  // Only a left release inside the panel counts. OnClick runs before any link is handled.
  if (AEvent->button() != Qt::LeftButton || !rect().contains(AEvent->position().toPoint())) return;
  if (OnClick) OnClick(this);
  ClickAt(AEvent->position().toPoint());
}

void THTMLPanel::ClickAt(const QPoint& APos) {
  for (const THTMLArea& area : FState.LinkAreas) {
    if (!area.Contains(APos.x(), APos.y())) continue;
    const std::string address = HTMLLinkAddress(area.Text);
    // A "link:" target carries a number: the text after the prefix is trimmed and, if it parses,
    // goes to OnLinkClick. A target that does not parse ends the click without effect.
    if (address.rfind("link:", 0) == 0) {
      int32_t id = 0;
      if (TryStrToInt(Trim(address.substr(5)), id) && OnLinkClick) OnLinkClick(this, id);
    } else {
      // Other targets open as web addresses, with the appendix added when the configured part
      // occurs in them.
      OpenURL(HTMLAddressWithAppendix(address, URLAppendix, URLAppendixForURLPart));
    }
    return;
  }
}
