// Writing each document format shaped like the font program's export with
// 3,000 entries: one paragraph style per entry, a name, a sample and a footer
// paragraph each, and a "Page X of Y" footer. Peer: python-docx writing the
// same paragraphs (without the per-entry styles), timed by the wall clock.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "documents/KelmDocDOCX.h"
#include "documents/KelmDocHTML.h"
#include "documents/KelmDocODT.h"
#include "documents/KelmDocRTF.h"

namespace {

// Entries per export: FillExport adds one style and three paragraphs for each, and the python
// peer's script uses it both as its loop count and as the total in "#n of 3000".
constexpr int kEntries = 3000;

// Names a file in the system temporary folder with the process id in it, so two benchmark
// processes running at once do not write over each other's files.
std::string TempPath(const std::string& AName) {
  return (std::filesystem::temp_directory_path() /
          ("quendel_bench_" + std::to_string(::getpid()) + "_" + AName))
      .string();
}

// Builds the same document whatever the writer: a page wider than it is high, two columns, one
// shared "Text" style, a style of each entry's own for its name and sample lines, and a footer of
// two page fields between text.
void FillExport(TBaseDocument& ADoc) {
  ADoc.SetPageWidth(29.7);
  ADoc.SetPageHeight(21);
  ADoc.PageColumnCount = 2;
  // Added once before the loop, so all 3,000 numbered lines refer to a single style index.
  const int32_t text = ADoc.Styles().AddStyle();
  ADoc.Styles().GetStyle(text).StyleName = "Text";
  for (int i = 0; i < kEntries; ++i) {
    const std::string font = "Font Family " + std::to_string(i);
    const int32_t style = ADoc.Styles().AddStyle();
    TDocParagraphStyle& s = ADoc.Styles().GetStyle(style);
    s.StyleName = font;
    s.SetFontName(font);
    s.FontSize = 14;
    ADoc.Page().AddParagraph(font + " - regular", style);
    ADoc.Page().AddParagraph("The quick brown fox jumps over the lazy dog & 0123456789", style);
    // For i = 0 this gives "#1 of 3000". These lines take the shared style, not the entry's.
    ADoc.Page().AddParagraph("#" + std::to_string(i + 1) + " of " + std::to_string(kEntries),
                             text);
  }
  ADoc.Footer().AddText("Page ");
  ADoc.Footer().AddPageField(0);
  ADoc.Footer().AddText(" of ");
  ADoc.Footer().AddPageField(1);
}

// Fills and saves a fresh writer of the given class each round.
template <typename TWriter>
void Export3000(benchmark::State& state, const char* AExt) {
  // One path serves every round: each save replaces the last, and the size of the final one is
  // reported before the file is removed.
  const std::string file = TempPath(std::string("export.") + AExt);
  for (auto _ : state) {
    // A new writer each round, so filling is timed together with saving and nothing carries over
    // from the previous save.
    TWriter doc;
    FillExport(doc);
    if (!doc.SaveToFile(file)) state.SkipWithError("save failed");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}

void BM_DocxExport3000(benchmark::State& state) { Export3000<TDocDOCX>(state, "docx"); }
void BM_OdtExport3000(benchmark::State& state) { Export3000<TDocODT>(state, "odt"); }
void BM_RtfExport3000(benchmark::State& state) { Export3000<TDocRTF>(state, "rtf"); }
void BM_HtmlExport3000(benchmark::State& state) { Export3000<TDocHTML>(state, "html"); }

// Fills once, before the loop, so only the building of the package parts in memory is timed,
// without filling or writing a file.
void BM_DocxPartsOnly3000(benchmark::State& state) {
  TDocDOCX doc;
  FillExport(doc);
  for (auto _ : state) benchmark::DoNotOptimize(doc.GetPackageParts());
}

void BM_PythonDocx3000(benchmark::State& state) {
  const std::string script = TempPath("peer.py");
  const std::string file = TempPath("peer.docx");
  {
    FILE* f = std::fopen(script.c_str(), "w");
    // Each %% reaches python as a single %, leaving that %d to python's own formatting. The two
    // remaining %d take kEntries, as the range count and as the total.
    std::fprintf(f,
                 "import sys, docx\n"
                 "d = docx.Document()\n"
                 "for i in range(%d):\n"
                 "    d.add_paragraph('Font Family %%d - regular' %% i)\n"
                 "    d.add_paragraph('The quick brown fox jumps over the lazy dog & 0123456789')\n"
                 "    d.add_paragraph('#%%d of %d' %% (i + 1))\n"
                 "d.save(sys.argv[1])\n",
                 kEntries, kEntries);
    std::fclose(f);
  }
  const std::string command = "/usr/bin/python3 " + script + " " + file;
  for (auto _ : state) {
    // The clock runs around the whole system() call, so the figure includes starting python3 and
    // importing docx.
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("python-docx failed");
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::filesystem::remove(script);
  std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(BM_DocxExport3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdtExport3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfExport3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlExport3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxPartsOnly3000)->Unit(benchmark::kMillisecond);
// UseManualTime reports the time given to SetIterationTime; three rounds, as each one is a
// separate python3 process.
BENCHMARK(BM_PythonDocx3000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
