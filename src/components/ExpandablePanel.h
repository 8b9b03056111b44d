// A container whose height the user drags by a strip along its bottom edge,
// with an optional plus button in its bottom-right corner.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class TExpandablePanel : public QWidget {
  Q_OBJECT

 public:
  explicit TExpandablePanel(QWidget* AParent = nullptr);

  // Height of the drag strip; 0 or less switches dragging off.
  int32_t ResizeAreaBottom = 10;
  // Read when painting and on mouse events; changing it repaints nothing.
  bool ShowButtonPlus = false;
  // Shown while the mouse is over the plus button, when not empty.
  std::string HintButtonPlus;
  std::function<void(TExpandablePanel* Sender)> OnButtonPlusClick;

  // The height the panel asks for, also inside a vertical layout; kept
  // within the minimum and maximum height.
  int32_t PanelHeight() const { return FHeight; }
  void SetPanelHeight(int32_t AValue);

  bool Dragging() const { return FDragging; }
  bool IsOnButtonPlus(const QPoint& APos) const;
  bool IsInResizeArea(const QPoint& APos) const;

  QSize sizeHint() const override;

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  bool FDragging = false;
  int32_t FDragStartY = 0;
  int32_t FDragStartHeight = 150;
  int32_t FHeight = 150;
};
