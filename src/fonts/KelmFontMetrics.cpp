#include "fonts/KelmFontMetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/QStringConv.h"

namespace {

// 96 dpi, so that point sizes and thus the thresholds do not depend on the screen.
constexpr int kDotsPerMeter96 = 3780;

QImage MakeImage(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.setDotsPerMeterX(kDotsPerMeter96);
  img.setDotsPerMeterY(kDotsPerMeter96);
  return img;
}

// Below this many fonts a copy of the process costs more than it saves.
constexpr size_t kFontsPerWorker = 32;
constexpr int32_t kMaxWorkers = 8;
// A copy that sends nothing for this long is taken to be stuck.
constexpr auto kStallLimit = std::chrono::seconds(5);

// One measured font as a copy sends it: its place in the batch and the values.
struct TWireRec {
  int32_t Index, FixedPitch, FontClass, FontWidth, StrokePixels;
};

struct TWorker {
  pid_t Pid = -1;
  int Fd = -1;
  size_t Begin = 0, End = 0;
  std::string Pending;  // bytes of a record not complete yet
  std::chrono::steady_clock::time_point LastHeard;
};

// In a forked copy: measures its part, sends every record, and leaves without
// running exit handlers that belong to the parent.
[[noreturn]] void RunWorker(const TStrArray& ANames, size_t ABegin, size_t AEnd, int AFd) {
  int code = 0;
  try {
    for (size_t i = ABegin; i < AEnd && code == 0; ++i) {
      const TFontMetricsRec r = MeasureFontMetrics(ANames[i]);
      const TWireRec w{static_cast<int32_t>(i), r.FixedPitch ? 1 : 0, r.FontClass, r.FontWidth,
                       r.StrokePixels};
      const char* p = reinterpret_cast<const char*>(&w);
      size_t left = sizeof w;
      while (left > 0) {
        const ssize_t k = write(AFd, p, left);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) {
          code = 1;
          break;
        }
        p += k;
        left -= static_cast<size_t>(k);
      }
    }
  } catch (...) {
    code = 1;
  }
  _exit(code);
}

void Receive(TWorker& AWorker, std::vector<TFontMetricsRec>& AOut, std::vector<bool>& AHave) {
  while (AWorker.Pending.size() >= sizeof(TWireRec)) {
    TWireRec w;
    std::copy_n(AWorker.Pending.data(), sizeof w, reinterpret_cast<char*>(&w));
    AWorker.Pending.erase(0, sizeof w);
    const size_t i = static_cast<size_t>(w.Index);
    if (w.Index < 0 || i < AWorker.Begin || i >= AWorker.End) continue;
    AOut[i] = {w.FixedPitch != 0, w.FontClass, w.FontWidth, w.StrokePixels};
    AHave[i] = true;
  }
}

// A copy that has sent all it will is killed, in case it cannot leave, and reaped.
void CloseWorker(TWorker& AWorker) {
  if (AWorker.Fd >= 0) close(AWorker.Fd);
  AWorker.Fd = -1;
  if (AWorker.Pid > 0) {
    kill(AWorker.Pid, SIGKILL);
    while (waitpid(AWorker.Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  AWorker.Pid = -1;
}

}  // namespace

TFontMetricsRec MeasureFontMetrics(const std::string& AFontName) {
  QFont font(ToQString(AFontName));
  font.setPointSize(50);
  const QImage dpiRef = MakeImage(1, 1);
  const QFontMetrics fm(font, &dpiRef);
  const int h = fm.height();
  const int w = fm.horizontalAdvance(QStringLiteral("D"));

  QImage img = MakeImage(w + 10, h + 10);
  if (img.isNull()) return ClassifyRenderedD(w, h, [](int32_t, int32_t) { return false; });
  img.fill(0xFF000000u);  // a fresh bitmap is black; the thresholds count on it
  {
    QPainter p(&img);
    p.setFont(font);
    p.fillRect(0, 0, w, h, Qt::white);
    // The opaque text background: the whole text cell is white apart from the glyph.
    p.fillRect(5, 5, w, h, Qt::white);
    p.setPen(Qt::black);
    p.drawText(5, 5 + fm.ascent(), QStringLiteral("D"));
  }
  const int iw = img.width(), ih = img.height();
  TFontMetricsRec r = ClassifyRenderedD(w, h, [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= iw || y >= ih) return false;
    return (img.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
  });
  const int wi = fm.horizontalAdvance(QStringLiteral("i"));
  const int wW = fm.horizontalAdvance(QStringLiteral("W"));
  const int wg = fm.horizontalAdvance(QStringLiteral("g"));
  r.FixedPitch = wW == wi && wW == wg;
  return r;
}

std::string GetFontTypeName(const std::string& ATypeCode) {
  if (ATypeCode == "TTF") return "TrueType";
  if (ATypeCode == "TTC") return "TrueType Collection";
  if (ATypeCode == "PFM/PFB") return "Type 1";
  if (ATypeCode == "OTF") return "OpenType";
  if (ATypeCode == "FON") return "Raster";
  return "?";
}

TStrStrArray GetInstalledFontFiles() {
  return {};
}

std::vector<TFontMetricsRec> MeasureFontMetricsBatch(const TStrArray& AFontNames, int32_t AWorkers,
                                                     int32_t* AFromCopies) {
  const size_t n = AFontNames.size();
  std::vector<TFontMetricsRec> out(n);
  std::vector<bool> have(n, false);
  size_t parts = 0;
  if (AWorkers > 0) {
    parts = static_cast<size_t>(AWorkers);
  } else {
    const size_t cpus = std::max(1u, std::thread::hardware_concurrency());
    parts = std::min({cpus, static_cast<size_t>(kMaxWorkers), n / kFontsPerWorker});
  }
  parts = std::min(parts, n);

  // Part 0 stays here; each further part goes to a forked copy.
  std::vector<TWorker> workers;
  for (size_t k = 1; k < parts; ++k) {
    TWorker w;
    w.Begin = n * k / parts;
    w.End = n * (k + 1) / parts;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      RunWorker(AFontNames, w.Begin, w.End, fds[1]);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      break;
    }
    w.Pid = pid;
    w.Fd = fds[0];
    workers.push_back(std::move(w));
  }
  const size_t ownEnd = parts > 1 ? n / parts : n;
  for (size_t i = 0; i < ownEnd; ++i) {
    out[i] = MeasureFontMetrics(AFontNames[i]);
    have[i] = true;
  }

  for (TWorker& w : workers) w.LastHeard = std::chrono::steady_clock::now();
  for (;;) {
    std::vector<pollfd> polls;
    std::vector<TWorker*> polled;
    for (TWorker& w : workers)
      if (w.Fd >= 0) {
        polls.push_back({w.Fd, POLLIN, 0});
        polled.push_back(&w);
      }
    if (polls.empty()) break;
    const int ready = poll(polls.data(), polls.size(), 200);
    if (ready < 0 && errno != EINTR) break;
    const auto now = std::chrono::steady_clock::now();
    for (size_t k = 0; k < polls.size(); ++k) {
      TWorker& w = *polled[k];
      if (polls[k].revents != 0) {
        char buf[4096];
        const ssize_t got = read(w.Fd, buf, sizeof buf);
        if (got > 0) {
          w.Pending.append(buf, static_cast<size_t>(got));
          w.LastHeard = now;
          Receive(w, out, have);
          continue;
        }
        if (got < 0 && errno == EINTR) continue;
        CloseWorker(w);  // finished, or gone
      } else if (now - w.LastHeard > kStallLimit) {
        CloseWorker(w);
      }
    }
  }
  for (TWorker& w : workers) CloseWorker(w);

  if (AFromCopies)
    *AFromCopies = static_cast<int32_t>(std::count(have.begin(), have.end(), true)) -
                   static_cast<int32_t>(ownEnd);
  // Whatever a copy did not deliver is measured here.
  for (size_t i = 0; i < n; ++i)
    if (!have[i]) out[i] = MeasureFontMetrics(AFontNames[i]);
  return out;
}
