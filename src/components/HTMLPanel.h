// A panel that lays out and paints a short text in its own small tag language
// (styles, colours, breaks, pen positions, columns, links, hints, pictures from
// the program's resources) and knows the height its content needs.
#pragma once

#include <QFont>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "components/HTMLLayout.h"

class QPainter;

// Measures and draws with a font on a painter; without a painter it only measures.
class TQtHTMLCanvas : public THTMLCanvas {
 public:
  TQtHTMLCanvas(const QFont& AFont, const QColor& ADefaultColor, QPainter* APainter,
                TColor ATransparentColor);
  int32_t TextWidth(std::string_view AText, const THTMLFontStyle& AStyle) override;
  int32_t TextHeight(std::string_view AText, const THTMLFontStyle& AStyle) override;
  void DrawText(int32_t AX, int32_t AY, std::string_view AText, const THTMLFontStyle& AStyle,
                TColor AColor) override;
  bool PictureSize(const std::string& AName, int32_t& AWidth, int32_t& AHeight) override;
  void DrawPicture(int32_t AX, int32_t AY, const std::string& AName) override;

 private:
  QFont StyledFont(const THTMLFontStyle& AStyle) const;

  QFont FFont;
  QColor FDefaultColor;
  QPainter* FPainter;
  TColor FTransparentColor;
};

// The Qt resource path of a picture name: pictures come only from ":/".
QString HTMLPictureResource(const std::string& AName);

class THTMLPanel : public QWidget, public THTMLLayoutSettings {
  Q_OBJECT

 public:
  explicit THTMLPanel(QWidget* AParent = nullptr);

  const std::string& HTML() const { return FHTML; }
  // Applies the automatic markup when switched on, stores and repaints; the
  // height follows at the next pass.
  void SetHTML(const std::string& AValue);

  TColor TransparentColorBitmapRes = clNone;
  bool AutoCreateLinks = false;
  bool AutoCreateLineBreaks = false;
  std::string URLAppendix;
  std::string URLAppendixForURLPart;

  std::function<void(THTMLPanel* Sender, int32_t ALinkID)> OnLinkClick;
  std::function<void(THTMLPanel* Sender)> OnClick;

  int32_t ContentHeight() const { return FState.ContentHeight; }
  const std::vector<THTMLArea>& LinkAreas() const { return FState.LinkAreas; }
  const std::vector<THTMLArea>& HintAreas() const { return FState.HintAreas; }

  // With AutoSize the panel takes the height of its content at its width.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);
  // A measuring pass at the current width; returns ContentHeight.
  int32_t Measure();
  // What a click at APos does: the first link area holding it is opened.
  void ClickAt(const QPoint& APos);

  bool hasHeightForWidth() const override { return FAutoSize; }
  int heightForWidth(int AWidth) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  THTMLLayoutParams Params(int32_t AWidth) const;
  void FitHeight();

  std::string FHTML;
  THTMLLayoutState FState;
  bool FAutoSize = false;
};
