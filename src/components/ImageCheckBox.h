// A small owner-drawn toggle painting an arrow, a square or a circle, checked
// or not: the open/close arrow of the panels' header bars.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

enum TImageCheckBoxIconType { itArrow, itSquare, itCircle };

class TImageCheckBox : public QWidget {
  Q_OBJECT

 public:
  explicit TImageCheckBox(QWidget* AParent = nullptr);

  std::function<void(TImageCheckBox* Sender)> OnChange;

  bool Checked() const { return FChecked; }
  // Fires OnChange on a real change only.
  void SetChecked(bool AValue);
  int32_t IconSize() const { return FIconSize; }
  void SetIconSize(int32_t AValue);
  TImageCheckBoxIconType IconType() const { return FIconType; }
  void SetIconType(TImageCheckBoxIconType AValue);

  QSize sizeHint() const override;

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  bool FChecked = false;
  int32_t FIconSize = 11;
  TImageCheckBoxIconType FIconType = itArrow;
};
