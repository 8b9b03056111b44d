/*
 * Wraps the caption of a check box or radio button at blanks to the control's width and keeps the
 * size hints in step with the wrap. SetCaption, SetWordWrap, a change of width and a change of
 * font all end in Rewrap. Rewrap measures with the current font, writes line feeds into the shown
 * text and records the line count in FLines. sizeHint then takes its height from FLines, and
 * minimumSizeHint narrows the width to the widest word. The two explicit instantiations at the end
 * provide the code behind the header's extern templates.
 */
#include "components/WrappingButtons.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRegularExpression>
#include <algorithm>

#include "foundation/ColorTextUtils.h"
#include "foundation/QStringConv.h"

std::string WrapCaptionToWidth(const std::string& ACaption, int32_t AAvailable,
                               const std::function<int32_t(const std::string&)>& AWidth,
                               int32_t& ALines) {
  ALines = 1;
  std::string text = ACaption;
  // Only a caption holding a CR or LF is rewritten. A CRLF pair becomes two blanks, which the
  // single ReplaceAll pass then turns into one.
  if (text.find_first_of("\r\n") != std::string::npos) {
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    text = ReplaceAll(text, "  ", " ");
  }
  // Only a strictly narrower caption stays on one line; one exactly as wide as the room still goes
  // to the wrapper.
  if (AWidth(text) < AAvailable) return text;
  TStrArray lines;
  WrapTextToWidth(lines, text, AAvailable, AWidth);
  // If WrapTextToWidth gives no lines, the unwrapped text is returned and ALines stays 1.
  if (lines.empty()) return text;
  ALines = static_cast<int32_t>(lines.size());
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
  return joined;
}

template <typename TBase>
void TWordWrapButton<TBase>::SetCaption(const std::string& AValue) {
  FCaption = AValue;
  Rewrap();
}

template <typename TBase>
void TWordWrapButton<TBase>::SetWordWrap(bool AValue) {
  if (AValue == FWordWrap) return;
  FWordWrap = AValue;
  ApplySizePolicy();
  Rewrap();
}

template <typename TBase>
void TWordWrapButton<TBase>::ApplySizePolicy() {
  QSizePolicy policy = this->sizePolicy();
  policy.setHorizontalPolicy(FWordWrap ? QSizePolicy::Preferred : QSizePolicy::Minimum);
  this->setSizePolicy(policy);
}

template <typename TBase>
void TWordWrapButton<TBase>::Rewrap() {
  FLines = 1;
  std::string shown = FCaption;
  if (FWordWrap && !FCaption.empty()) {
    const QFontMetrics metrics(this->font());
    const auto width = [&](const std::string& s) {
      return static_cast<int32_t>(metrics.horizontalAdvance(ToQString(s)));
    };
    // The room is the control's width less the width of "ww" in its font. A control narrower than
    // that gives a negative room, which is passed on as it is.
    shown = WrapCaptionToWidth(FCaption, this->width() - width("ww"), width, FLines);
  }
  const QString text = ToQString(shown);
  // Setting the same text again is skipped, so a resize that rewraps into the same lines does not
  // ask the layout for new geometry.
  if (text != this->text()) {
    this->setText(text);
    this->updateGeometry();
  }
}

template <typename TBase>
QSize TWordWrapButton<TBase>::sizeHint() const {
  QSize size = TBase::sizeHint();
  if (FWordWrap && FLines > 1) {
    const int h = QFontMetrics(this->font()).height();
    // Each line gets the font height plus 2 pixels: 3 lines at height 16 give 3*16 + 6 = 54.
    size.setHeight(FLines * h + 2 * FLines);
  }
  return size;
}

template <typename TBase>
QSize TWordWrapButton<TBase>::minimumSizeHint() const {
  QSize size = sizeHint();
  if (!FWordWrap || FCaption.empty()) return size;
  const QFontMetrics metrics(this->font());
  int32_t widestLine = 0;
  for (const QString& line : this->text().split(QLatin1Char('\n')))
    widestLine = std::max(widestLine, static_cast<int32_t>(metrics.horizontalAdvance(line)));
  int32_t widestWord = 0;
  for (const QString& word : this->text().split(QRegularExpression(QStringLiteral("\\s+"))))
    widestWord = std::max(widestWord, static_cast<int32_t>(metrics.horizontalAdvance(word)));
  // The box and its spacing: what the base class adds to the text.
  const int32_t box = TBase::sizeHint().width() - widestLine;
  // Example: a base hint of 120 with a widest line of 100 leaves a box of 20; with a widest word
  // of 40 the width becomes min(120, 60) = 60.
  size.setWidth(std::min(size.width(), box + widestWord));
  return size;
}

template <typename TBase>
void TWordWrapButton<TBase>::resizeEvent(QResizeEvent* AEvent) {
  TBase::resizeEvent(AEvent);
  // Only a new width wraps anew; the height that follows must not loop.
  const bool widthChanged = this->width() != FLastWidth;
  FLastWidth = this->width();
  FLastHeight = this->height();
  if (widthChanged) Rewrap();
}

template <typename TBase>
void TWordWrapButton<TBase>::changeEvent(QEvent* AEvent) {
  TBase::changeEvent(AEvent);
  // Another font measures the words anew.
  if (AEvent->type() == QEvent::FontChange) Rewrap();
}

template class TWordWrapButton<QCheckBox>;
template class TWordWrapButton<QRadioButton>;
