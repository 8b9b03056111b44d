// Centring a window on its owner or on a screen: one rule for every window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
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
// ATopLeft moved in as far as a window of ASize there would cross an edge of
// AArea; a window larger than the area keeps its left and top edges inside.
QPoint KeptIn(const QRect& AArea, const QPoint& ATopLeft, const QSize& ASize);

// The window that a box or window opened from AFrom belongs to: AFrom's own
// window, else the active window, else the visible main window; null where
// there is none.
QWidget* OwnerWindow(const QWidget* AFrom = nullptr);
// The screen of OwnerWindow(AFrom), else the primary screen: the one screen a
// box or window sizes itself for and stands on.
QScreen* OwnerScreen(const QWidget* AFrom = nullptr);
// The area of OwnerScreen(AFrom) free of panels; 1024 x 768 without a screen.
QRect ScreenArea(const QWidget* AFrom = nullptr);
