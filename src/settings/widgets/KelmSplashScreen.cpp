/*
 * Shows one splash picture in a frameless, always-on-top window during start-up. ShowSplashScreen
 * creates the window only when none is up, sizes and centres it, and starts a timer ticking five
 * times over the duration. The fifth tick or a left click on the picture closes the window, which
 * then deletes itself. A module-wide QPointer tracks the open window and clears itself on that
 * deletion.
 */
#include "settings/widgets/KelmSplashScreen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "components/HTMLPanel.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/WindowCentring.h"

namespace {

QPointer<TSplashScreen>& Current() {
  // A QPointer so it becomes null when the closed window deletes itself. That lets
  // ShowSplashScreen and SplashScreenWindow tell whether one is up.
  static QPointer<TSplashScreen> window;
  return window;
}

}  // namespace

TSplashScreen::TSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashScreen"));
  // Freed when closed; the unit's reference empties itself with it.
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  resize(300, 200);
  FPicture = new QLabel(this);
  FPicture->setObjectName(QStringLiteral("img"));
  FPicture->setCursor(Qt::PointingHandCursor);
  // The label's events pass through eventFilter, which turns a left-button release into
  // PictureClick.
  FPicture->installEventFilter(this);
  FTimer = new QTimer(this);
  connect(FTimer, &QTimer::timeout, this, &TSplashScreen::Tick);
}

// The interval is a fifth of the duration, so ticks one to four only raise the window and the
// fifth closes it. With 2000 ms, ticks come every 400 ms and the window closes after about 2000
// ms.
void TSplashScreen::Tick() {
  ++FTickCount;
  if (FTickCount < 5) {
    // Stays above windows shown after it, also where no window manager keeps it there.
    raise();
    return;
  }
  FTimer->stop();
  close();
}

void TSplashScreen::PictureClick() {
  FTimer->stop();
  close();
}

bool TSplashScreen::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FPicture && AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    PictureClick();
    return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

TSplashScreen* SplashScreenWindow() {
  return Current();
}

QPoint SplashTopLeft(int32_t ACenterY, int32_t ACenterX, int32_t AWidth, int32_t AHeight) {
  return CentredOn(QPoint(ACenterX, ACenterY), QSize(AWidth, AHeight));
}

void ShowSplashScreen(int32_t ADuration, const std::string& AResName, const QImage& APicture,
                      int32_t ACenterY, int32_t ACenterX) {
  // A call while the window is up skips all setup and only shows it again, keeping the running
  // timer and tick count.
  if (!Current()) {
    auto* w = new TSplashScreen();
    Current() = w;
    QImage picture;
    if (!AResName.empty())
      picture = QImage(HTMLPictureResource(AResName));
    else
      picture = APicture;
    if (!picture.isNull()) {
      w->PictureControl()->setPixmap(QPixmap::fromImage(picture));
      // The window takes the picture's size.
      w->PictureControl()->resize(picture.size());
      w->resize(picture.size());
    }
    // A given centre uses the picture's size. Otherwise the window's own size is centred on the
    // primary screen's full geometry; that is 300 by 200 when there is no picture.
    if (ACenterY != 0 || ACenterX != 0) {
      w->move(SplashTopLeft(ACenterY, ACenterX, picture.width(), picture.height()));
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      w->move(SplashTopLeft(area.center().y(), area.center().x(), w->width(), w->height()));
    }
    // A duration of zero or less gives interval 0, so the timer fires on each event-loop pass and
    // closes the window after five passes.
    w->Timer()->setInterval(ADuration > 0 ? ADuration / 5 : 0);
    w->Timer()->start();
  }
  Current()->show();
}

void ShowSplashScreen(const QImage& APicture, int32_t ADuration, int32_t ACenterY,
                      int32_t ACenterX) {
  ShowSplashScreen(ADuration, std::string(), APicture, ACenterY, ACenterX);
}
