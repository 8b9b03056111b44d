// Centring a window on its owner or on a screen: one rule for every window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top-left corner that centres a window of ASize in AArea (an owner's
// frame or a screen's area): the room left over split in two, the odd pixel
// after the window.
QPoint CentredIn(const QRect& AArea, const QSize& ASize);
// Moves AWindow to the middle of AArea.
void CentreWindowOn(QWidget& AWindow, const QRect& AArea);
// The top-left corner that puts the middle of a window of ASize on a point
// its caller names: half the size, rounded down, above and left of it.
QPoint CentredOn(const QPoint& ACentre, const QSize& ASize);
// The primary screen's area free of panels; 1024 x 768 without a screen.
QRect ScreenArea();
