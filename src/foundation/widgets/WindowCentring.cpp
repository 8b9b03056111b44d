/*
 * Places windows: corners that centre a window in an area or on a point, a corner moved back
 * inside an area, and the window, screen and free area that placement refers to. Each finder falls
 * back on the one before it, because ScreenArea asks OwnerScreen, which asks OwnerWindow.
 */
#include "foundation/widgets/WindowCentring.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QPoint CentredIn(const QRect& AArea, const QSize& ASize) {
  // E.g. an area at x 0 that is 101 wide, with a window 50 wide: (101 - 50) / 2 = 25, so 25 pixels
  // stay free on the left and 26 on the right.
  return AArea.topLeft() +
         QPoint((AArea.width() - ASize.width()) / 2, (AArea.height() - ASize.height()) / 2);
}

void CentreWindowOn(QWidget& AWindow, const QRect& AArea) {
  AWindow.move(CentredIn(AArea, AWindow.size()));
}

QPoint CentredOn(const QPoint& ACentre, const QSize& ASize) {
  return ACentre - QPoint(ASize.width() / 2, ASize.height() / 2);
}

QPoint KeptIn(const QRect& AArea, const QPoint& ATopLeft, const QSize& ASize) {
  // The far edges first, so that the near ones win where the window is larger.
  const int x =
      std::max(std::min(ATopLeft.x(), AArea.x() + AArea.width() - ASize.width()), AArea.x());
  const int y =
      std::max(std::min(ATopLeft.y(), AArea.y() + AArea.height() - ASize.height()), AArea.y());
  return {x, y};
}

QWidget* OwnerWindow(const QWidget* AFrom) {
  if (AFrom) return AFrom->window();
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
  return nullptr;
}

QScreen* OwnerScreen(const QWidget* AFrom) {
  const QWidget* owner = OwnerWindow(AFrom);
  QScreen* screen = owner ? owner->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

QRect ScreenArea(const QWidget* AFrom) {
  const QScreen* screen = OwnerScreen(AFrom);
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
