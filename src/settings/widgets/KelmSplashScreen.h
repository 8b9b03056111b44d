// The splash screen: a borderless window that shows one picture for a short
// time while the program starts. It closes by itself after the duration, or
// at once when the picture is clicked, and never blocks the start-up.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;
class QTimer;

class TSplashScreen : public QWidget {
  Q_OBJECT

 public:
  TSplashScreen();

  QTimer* Timer() const { return FTimer; }
  QLabel* PictureControl() const { return FPicture; }
  int32_t TickCount() const { return FTickCount; }
  // One timer event: the fifth closes the window.
  void Tick();
  // What a click on the picture does.
  void PictureClick();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  QTimer* FTimer = nullptr;
  QLabel* FPicture = nullptr;
  int32_t FTickCount = 0;
};

// The window on screen, or none.
TSplashScreen* SplashScreenWindow();

// Shows the picture of the resource AResName (a path below ":/"), or APicture
// when AResName is empty, for about ADuration milliseconds, centred on
// (ACenterX, ACenterY) or on the screen when both are 0. A call while the
// window is up only shows it again, with its running timer.
void ShowSplashScreen(int32_t ADuration, const std::string& AResName, const QImage& APicture,
                      int32_t ACenterY, int32_t ACenterX);
void ShowSplashScreen(const QImage& APicture, int32_t ADuration, int32_t ACenterY,
                      int32_t ACenterX);

// The top-left corner that centres a picture of AWidth x AHeight on the point.
QPoint SplashTopLeft(int32_t ACenterY, int32_t ACenterX, int32_t AWidth, int32_t AHeight);
