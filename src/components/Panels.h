// Bare containers and splitters for layouts built in code: the raw panel and
// the style splitter with its grip styles.
#pragma once

#include <QSplitter>
#include <QSplitterHandle>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "foundation/ColorTextUtils.h"

// A container without border, caption or painting of its own; it reports a
// click when a mouse button is pressed on it, not when it is released.
class TRawPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TRawPanel(QWidget* AParent = nullptr);

  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);

  std::function<void(TRawPanel* Sender, QMouseEvent* AEvent)> OnMouseDown;
  std::function<void(TRawPanel* Sender)> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  TColor FColor = clDefault;
};

enum TStyleSplitterStyle { ssStyleNone, ssStyleDots, ssStyleOrthLine, ssStyleDefault };

class TStyleSplitter;

// The bar between two panes; paints the grip of its splitter's Style.
class TStyleSplitterHandle : public QSplitterHandle {
  Q_OBJECT

 public:
  TStyleSplitterHandle(Qt::Orientation AOrientation, TStyleSplitter* AParent);
  void setVisible(bool AVisible) override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  TStyleSplitter* FSplitter;
};

// A splitter whose bars draw a grip: none, five dots, a short line across, or
// the style's own. Position is the left (or top) edge of the first bar.
class TStyleSplitter : public QSplitter {
  Q_OBJECT

 public:
  explicit TStyleSplitter(QWidget* AParent = nullptr);
  explicit TStyleSplitter(Qt::Orientation AOrientation, QWidget* AParent = nullptr);

  TStyleSplitterStyle Style = ssStyleNone;  // read when painting; no repaint on change
  int32_t Tag = 0;                          // free for the owner (the main window's ratio)
  TColor Color = clDefault;                 // fill behind the dots; clDefault: the palette's

  int32_t Position() const;
  void SetPosition(int32_t AValue);

  // Hidden bars take no room and stay hidden when the splitter lays its
  // panes out again (it shows bars on its own otherwise).
  bool HandlesHidden() const { return FHandlesHidden; }
  void SetHandlesHidden(bool AValue);

  // After the user moved a bar (not after SetPosition).
  std::function<void(TStyleSplitter* Sender)> OnMoved;

 protected:
  QSplitterHandle* createHandle() override;

 private:
  bool FSettingPosition = false;
  bool FHandlesHidden = false;
};
