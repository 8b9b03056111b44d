// Start-up of the program over 3,000 installed fonts, up to the first paint of
// the font list: each run is a fresh process that builds the windows as main
// does and reports the time from its first line to the end of that paint.
// Beside it, fontconfig's own listing of the same fonts (fc-list).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../fonts/BenchFonts.h"
#include "app/ProgramTexts.h"
#include "app/widgets/FontFilesWindow.h"
#include "app/widgets/FontTester.h"
#include "app/widgets/MainWindow.h"
#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLangTexts.h"

namespace {

const char* const kChild = "--start-up-child";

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

// The child: main's steps, timed to the end of the list's first paint.
int RunChild(int argc, char** argv) {
  QElapsedTimer timer;
  timer.start();
  QApplication app(argc, argv);
  SetCommandLine(1, argv);
  const QLocale locale = QLocale::system();
  SetNumberSeparators(FromQString(locale.decimalPoint()), FromQString(locale.groupSeparator()));
  LanguageTextsHook = LoadProgramStrings;
  Tprog prog;
  TPendingFontFilesWindow fontFiles;
  auto* tester = new Tdialog_fonttester(&prog);
  tester->ApplyLanguage(prog.CurrentLanguage());
  prog.SetFontFilesWindow(&fontFiles);
  prog.SetFontTester(tester);
  TFirstPaint firstPaint;
  prog.FontListBox->viewport()->installEventFilter(&firstPaint);
  prog.show();
  app.exec();
  std::printf("%lld %d\n", static_cast<long long>(timer.nsecsElapsed()),
              prog.FontManager().FontCountAll());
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

}  // namespace

BENCHMARK(BM_StartUpToFirstPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerFcListFamilies)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == kChild) return RunChild(argc, argv);
  PrepareFonts();
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
