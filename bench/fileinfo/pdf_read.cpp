// The PDF reader warm: a 10-page Ghostscript PDF with and without its metadata
// steps (the difference is what the metadata costs beyond the page scan), the
// same file with object streams (qpdf), and the page scan of a 100 MB PDF of
// 100 pages with 1 MB picture streams. Peer figures, printed before the table:
// pdfinfo per file (one process per file, as it is used) and pypdf's
// PdfReader + len(pages) + metadata in one process, on the same files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "../../tests/fileinfo/PdfFixtures.h"
#include "fileinfo/KelmDocumentInfoPDF.h"

namespace {

// gFolder holds the PostScript source and all three PDFs, and main deletes it as a whole.
std::filesystem::path gFolder;
std::string gTen, gTenObjStm, gLarge;

// 100 pages, each drawing its own 1 MB picture of random (compressed-looking) bytes.
std::string LargePdf() {
  // Objects 1 to 3 are the catalog, the page tree and the info dictionary. Page i is object 4 + 2i
  // and its picture is 5 + 2i, so page 0 uses 4 and 5, page 99 uses 202 and 203, and /Size is 204.
  pdf_fixture::TPdfBuilder b;
  // The fixed seed gives the same 100 MB on every run; each value is cut down to its low byte.
  std::mt19937 random(7);
  const int pages = 100;
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  b.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
  b.Object(2, "<</Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "]>>");
  b.Object(3, "<</Title (Large) /Producer (Quendel bench)>>");
  // One 1 MiB buffer is refilled for each page, so every picture has different bytes.
  std::string data(1u << 20, '\0');
  for (int i = 0; i < pages; ++i) {
    for (char& c : data) c = static_cast<char>(random());
    b.Object(4 + 2 * i, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources "
                        "<</XObject <</Im0 " + std::to_string(5 + 2 * i) + " 0 R>>>>>>");
    b.Stream(5 + 2 * i,
             "/Type /XObject /Subtype /Image /Width 512 /Height 512 /BitsPerComponent 8"
             " /ColorSpace /DeviceRGB /Filter /DCTDecode",
             data);
  }
  return b.Finish(b.Table(0, 3 + 2 * pages, "/Size " + std::to_string(4 + 2 * pages) +
                                                " /Root 1 0 R /Info 3 0 R"));
}

// APath is a pointer because BENCHMARK_CAPTURE binds its arguments when the benchmark is
// registered, before main fills the paths; reading through the pointer at run time sees the final
// string. AMeta is handed to the reader's constructor.
void Read(benchmark::State& state, const std::string* APath, bool AMeta) {
  for (auto _ : state) {
    TDocumentInfoPDF pdf(AMeta);
    if (!pdf.ReadFromFile(*APath)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(pdf.PageCount);
  }
  // Throughput is the file size per read, so the large file reports the MB/s of its page scan.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(*APath)));
}

// For each file the script first runs pdfinfo once and builds one pypdf reader, both untimed. It
// then times five of each and prints the average in milliseconds. Each pdfinfo run is a new
// process.
void PrintPeerFigures() {
  const std::string cmd =
      "/usr/bin/python3 -c \"import subprocess,sys,time\n"
      "import pypdf\n"
      "for f in sys.argv[1:]:\n"
      "  n=5\n"
      "  subprocess.run(['pdfinfo',f],capture_output=True)\n"
      "  t=time.perf_counter()\n"
      "  for i in range(n): subprocess.run(['pdfinfo',f],capture_output=True,check=True)\n"
      "  pi=(time.perf_counter()-t)*1000/n\n"
      "  r=pypdf.PdfReader(f); len(r.pages); r.metadata\n"
      "  t=time.perf_counter()\n"
      "  for i in range(n): r=pypdf.PdfReader(f); len(r.pages); r.metadata\n"
      "  py=(time.perf_counter()-t)*1000/n\n"
      "  print('%s: pdfinfo %.3f ms per file, pypdf %.3f ms per file' % (f.split('/')[-1],pi,py))\n"
      "\" '" +
      gTen + "' '" + gTenObjStm + "' '" + gLarge + "'";
  // Flushing first keeps this program's buffered output ahead of the child's. A nonzero exit, as
  // when pypdf cannot be imported, prints a note, and the benchmarks still run.
  std::fflush(stdout);
  if (std::system(cmd.c_str()) != 0) std::printf("pdfinfo or pypdf: not available\n");
  std::fflush(stdout);
}

}  // namespace

// Each capture becomes a benchmark named Read/<label>; the large file is timed in milliseconds and
// the ten-page files in microseconds.
BENCHMARK_CAPTURE(Read, ten_pages_full, &gTen, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Read, ten_pages_scan_only, &gTen, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Read, ten_pages_objstm_full, &gTenObjStm, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Read, ten_pages_objstm_scan_only, &gTenObjStm, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Read, large_100mb_full, &gLarge, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, large_100mb_scan_only, &gLarge, false)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  gFolder = std::filesystem::temp_directory_path() /
            ("quendel_pdf_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(gFolder);
  gTen = (gFolder / "ten.pdf").string();
  gTenObjStm = (gFolder / "ten-objstm.pdf").string();
  gLarge = (gFolder / "large.pdf").string();
  {
    // The stream closes at the end of this block, so gs reads a complete file.
    std::ofstream ps(gFolder / "ten.ps");
    // The pdfmark gives the PDF a title and an author for the metadata steps to read.
    ps << "%!PS\n[ /Title (Ten pages) /Author (Bench) /DOCINFO pdfmark\n"
          "/Helvetica findfont 12 scalefont setfont\n";
    // Ten pages of 40 lines each, running from y = 740 down in steps of 16 to 740 − 16 × 39 = 116.
    for (int i = 1; i <= 10; ++i) {
      for (int line = 0; line < 40; ++line)
        ps << "72 " << 740 - 16 * line << " moveto (Page " << i << ", line " << line
           << ": the quick brown fox jumps over the lazy dog) show\n";
      ps << "showpage\n";
    }
  }
  // qpdf rewrites the Ghostscript output with object streams, which gives the second ten-page
  // file.
  const std::string make = "cd '" + gFolder.string() +
                           "' && gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile=ten.pdf "
                           "ten.ps && qpdf --object-streams=generate ten.pdf ten-objstm.pdf";
  // If either tool fails, the ten-page files cannot be relied on, so main stops with exit code 1.
  if (std::system(make.c_str()) != 0) {
    std::printf("gs or qpdf failed\n");
    return 1;
  }
  std::ofstream(gLarge, std::ios::binary) << LargePdf();
  // The peer figures are printed before the table, once every file exists.
  PrintPeerFigures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(gFolder);
  return 0;
}
