// Each output of the main window over 3,000 entries: a catalogue that cycles
// through the installed families, the save dialog and the print dialog
// answered in code, opening after creation and the several-files hint off.
// Print goes to a PDF file.
//
// print_pdf_3000_fonts prints 3,000 distinct families, the generated set of
// /work/shared/peers/make-fonts.sh: run it with
// FONTCONFIG_FILE=/tmp/peerfonts/large.conf (families "PF0001 ..." to
// "PF3000 ..."). Samples as the settings default them (shapes fixed on our
// side); the job's size in MB_written, its last PDF kept as last.pdf in the
// work folder for pdffonts and pdftoppm. With QUENDEL_BENCH_PRINTER set to a
// queue's name, print goes to that queue instead (the job's size is then the
// queue's to tell).
//
// bmp_3000_fonts, jpeg_3000_fonts and png_3000_fonts save the same 3,000
// families as pictures (75 files of 40 entries), the files of their last run
// kept in last_bmp, last_jpg and last_png of the work folder for looking at.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramTexts.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/OutputCommands.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"
#include "texts/KelmLangTexts.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

constexpr int kEntries = 3000;

// The generated set when it is installed, else every installed family.
QStringList Families(bool AGeneratedSet) {
  const QStringList all = QFontDatabase::families();
  return AGeneratedSet ? all.filter(QRegularExpression(QStringLiteral("^PF\\d{4} "))) : all;
}

std::unique_ptr<TFontManager> Catalogue(const QStringList& families) {
  auto fm = std::make_unique<TFontManager>([](const std::string&) {
    TFontMetricsRec m;
    m.FontClass = 1;
    m.FontWidth = 1;
    return m;
  });
  TStrArray names;
  for (int i = 0; i < kEntries; ++i) names.push_back(FromQString(families.at(i % families.size())));
  fm->LoadFontNames(names);
  return fm;
}

std::filesystem::path Work() {
  static const std::filesystem::path work = [] {
    const auto dir = std::filesystem::temp_directory_path() / "quendel-bench-exports";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "config/Orvello/Quendel");
    std::filesystem::create_directories(dir / "out");
    std::ofstream(dir / "config/Orvello/Quendel/start.qns")
        << "[export_image]\nhint_multiplefiles=0\n";
    return dir;
  }();
  return work;
}

void BM_Export(benchmark::State& state, int32_t ACode, const char* AExt,
               bool AGeneratedSet = false) {
  setenv("XDG_CONFIG_HOME", (Work() / "config").c_str(), 1);
  const QStringList families = Families(AGeneratedSet);
  if (AGeneratedSet && families.size() < kEntries) {
    state.SkipWithError("the generated set of 3,000 families is not installed");
    return;
  }
  Tprog prog(Catalogue(families));
  prog.cb_openfileaftercreation->setChecked(false);
  int run = 0;
  std::string target;
  TScopedSaveDialogRunner save([&](const TSaveDialogRequest&) { return target; });
  TScopedModalRunner dialogs([&](QDialog& d) {
    if (auto* print = qobject_cast<QPrintDialog*>(&d)) {
      if (const char* queue = std::getenv("QUENDEL_BENCH_PRINTER")) {
        print->printer()->setOutputFormat(QPrinter::NativeFormat);
        print->printer()->setPrinterName(QString::fromLocal8Bit(queue));
      } else {
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(ToQString(target));
      }
      print->printer()->setPageSize(QPageSize(QPageSize::A4));
      d.done(QDialog::Accepted);
      return;
    }
    d.reject();  // a message would be a failure
    state.SkipWithError("a message was shown");
  });
  for (auto _ : state) {
    target = (Work() / "out" / ("run" + std::to_string(run++) + AExt)).string();
    prog.RunOutput(ACode);
  }
  state.counters["entries"] = prog.FontManager().StyleFontCountVisible();
  std::uintmax_t bytes = 0;
  for (const auto& e : std::filesystem::directory_iterator(Work() / "out")) bytes += e.file_size();
  state.counters["MB_written"] = static_cast<double>(bytes) / 1e6;
  if (AGeneratedSet && std::string(AExt) == ".pdf" && std::filesystem::exists(target))
    std::filesystem::rename(target, Work() / "last.pdf");
  if (AGeneratedSet && std::string(AExt) != ".pdf") {
    // The files of the last run, named after its target.
    const std::filesystem::path last = Work() / ("last_" + std::string(AExt + 1));
    std::filesystem::remove_all(last);
    std::filesystem::create_directories(last);
    const std::string stem = std::filesystem::path(target).stem().string();
    for (const auto& e : std::filesystem::directory_iterator(Work() / "out"))
      if (e.path().filename().string().rfind(stem, 0) == 0)
        std::filesystem::rename(e.path(), last / e.path().filename());
  }
  std::filesystem::remove_all(Work() / "out");
  std::filesystem::create_directories(Work() / "out");
}

}  // namespace

BENCHMARK_CAPTURE(BM_Export, print_pdf, 1, ".pdf")->Iterations(1)->Unit(benchmark::kMillisecond);
// Three runs of the generated set, with their min, median and max.
void ThreeRuns(benchmark::internal::Benchmark* ABench) {
  ABench->Iterations(1)
      ->Repetitions(3)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics(
          "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Export, print_pdf_3000_fonts, 1, ".pdf", true)->Apply(ThreeRuns);
BENCHMARK_CAPTURE(BM_Export, bmp_3000_fonts, 10, ".bmp", true)->Apply(ThreeRuns);
BENCHMARK_CAPTURE(BM_Export, jpeg_3000_fonts, 11, ".jpg", true)->Apply(ThreeRuns);
BENCHMARK_CAPTURE(BM_Export, png_3000_fonts, 12, ".png", true)->Apply(ThreeRuns);
BENCHMARK_CAPTURE(BM_Export, bmp, 10, ".bmp")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, jpeg, 11, ".jpg")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, png, 12, ".png")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, docx, 22, ".docx")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, odt, 21, ".odt")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, rtf, 20, ".rtf")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, html, 23, ".html")->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  LanguageTextsHook = LoadProgramStrings;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
