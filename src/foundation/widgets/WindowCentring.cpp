#include "foundation/widgets/WindowCentring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint CentredIn(const QRect& AArea, const QSize& ASize) {
  return AArea.topLeft() +
         QPoint((AArea.width() - ASize.width()) / 2, (AArea.height() - ASize.height()) / 2);
}

void CentreWindowOn(QWidget& AWindow, const QRect& AArea) {
  AWindow.move(CentredIn(AArea, AWindow.size()));
}

QPoint CentredOn(const QPoint& ACentre, const QSize& ASize) {
  return ACentre - QPoint(ASize.width() / 2, ASize.height() / 2);
}

QRect ScreenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
