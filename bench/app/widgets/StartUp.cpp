// Start-up of the program over 3,000 installed fonts, up to the first paint of
// the font list: each run is a fresh process that builds the windows as main
// does and reports the time from its first line to the end of that paint.
// Beside it, fontconfig's own listing of the same fonts (fc-list). Then the
// first filter switch right after that paint: how long the call holds the GUI
// thread, the longest time the event loop did not turn until the filter was
// applied with every font measured, and that time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "../../fonts/BenchFonts.h"
#include "app/MainWindowRows.h"
#include "app/ProgramTexts.h"
#include "app/widgets/FontFilesWindow.h"
#include "app/widgets/FontTester.h"
#include "app/widgets/MainWindow.h"
#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLangTexts.h"

namespace {

const char* const kChild = "--start-up-child";
const char* const kSwitchChild = "--first-switch-child";

// Quits once the list has been painted for the first time.
class TFirstPaint : public QObject {
 public:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint && !FSeen) {
      FSeen = true;
      // Queued: runs once the paint has finished.
      QTimer::singleShot(0, qApp, [] { qApp->quit(); });
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  bool FSeen = false;
};

// The child: main's steps, timed to the end of the list's first paint; with
// ASwitch, then unticks "Serif" and waits for the filter to be applied.
int RunChild(int argc, char** argv, bool ASwitch) {
  QElapsedTimer timer;
  timer.start();
  QApplication app(argc, argv);
  SetCommandLine(1, argv);
  const QLocale locale = QLocale::system();
  SetNumberSeparators(FromQString(locale.decimalPoint()), FromQString(locale.groupSeparator()));
  LanguageTextsHook = LoadProgramStrings;
  Tprog prog;
  Tdialog_fontfiles fontFiles(prog);
  auto* tester = new Tdialog_fonttester(&prog);
  tester->ApplyLanguage(prog.CurrentLanguage());
  prog.SetFontFilesWindow(&fontFiles);
  prog.SetFontTester(tester);
  TFirstPaint firstPaint;
  prog.FontListBox->viewport()->installEventFilter(&firstPaint);
  prog.show();
  app.exec();
  const long long paintNanos = timer.nsecsElapsed();
  if (!ASwitch) {
    std::printf("%lld %d\n", paintNanos, prog.FontManager().FontCountAll());
    prog.SetFontFilesWindow(nullptr);
    return 0;
  }
  QElapsedTimer clock;
  clock.start();
  prog.SPSettingsCustomInputChange(main_row::FontClassSerif, "0", 0);
  const double switchMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  qint64 last = clock.elapsed(), longest = last;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&]() {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
    if (!prog.FontManager().Measuring()) qApp->quit();
  });
  probe.start(0);
  app.exec();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%lld %d %.3f %lld %lld %ld\n", paintNanos, prog.FontManager().FontCountVisible(),
              switchMs, static_cast<long long>(longest), static_cast<long long>(clock.elapsed()),
              usage.ru_maxrss);
  prog.SetFontFilesWindow(nullptr);
  return 0;
}

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

void BM_StartUpToFirstPaint(benchmark::State& state) {
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / "quendel-bench-start-up-config";
  std::filesystem::create_directories(config);
  int fonts = 0;
  for (auto _ : state) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));  // no start file
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    QElapsedTimer wall;
    wall.start();
    child.start(QString::fromStdString(SelfPath()), {kChild});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
      state.SkipWithError("the start-up child failed");
      break;
    }
    state.counters["process_ms"] = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    long long nanos = 0;
    std::sscanf(child.readAllStandardOutput().constData(), "%lld %d", &nanos, &fonts);
    state.SetIterationTime(static_cast<double>(nanos) / 1e9);
  }
  state.counters["fonts"] = fonts;
}

// The peer: fontconfig listing the families of the same fonts.
void BM_PeerFcListFamilies(benchmark::State& state) {
  for (auto _ : state) {
    QProcess peer;
    QElapsedTimer wall;
    wall.start();
    peer.start("fc-list", {":", "family"});
    peer.waitForFinished(600000);
    state.SetIterationTime(static_cast<double>(wall.nsecsElapsed()) / 1e9);
    state.counters["lines"] = peer.readAllStandardOutput().count('\n');
  }
}

// The first untick of "Serif" right after the first paint, in a fresh process.
void BM_FirstFilterSwitchAfterStartUp(benchmark::State& state) {
  for (auto _ : state) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(
                                      (std::filesystem::temp_directory_path() /
                                       "quendel-bench-start-up-config")
                                          .string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QString::fromStdString(SelfPath()), {kSwitchChild});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
      state.SkipWithError("the switch child failed");
      break;
    }
    long long paint = 0, longest = 0, applied = 0;
    long rss = 0;
    int visible = 0;
    double switchMs = 0;
    std::sscanf(child.readAllStandardOutput().constData(), "%lld %d %lf %lld %lld %ld", &paint,
                &visible, &switchMs, &longest, &applied, &rss);
    state.SetIterationTime(switchMs / 1e3);
    state.counters["longest_block_ms"] = static_cast<double>(longest);
    state.counters["applied_after_ms"] = static_cast<double>(applied);
    state.counters["visible"] = visible;
    state.counters["peak_rss_mib"] = static_cast<double>(rss) / 1024.0;
  }
}

}  // namespace

BENCHMARK(BM_StartUpToFirstPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
// One process a repetition, each reported: min, median and max of the counters.
BENCHMARK(BM_FirstFilterSwitchAfterStartUp)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerFcListFamilies)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == kChild) return RunChild(argc, argv, false);
  if (argc > 1 && std::string(argv[1]) == kSwitchChild) return RunChild(argc, argv, true);
  // The flags first: --help prints the usage without making the fonts.
  benchmark::Initialize(&argc, argv);
  PrepareFonts();
  QCoreApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
