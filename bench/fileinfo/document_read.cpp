// The document reader warm, per file: a DOCX written by python-docx and the ODT,
// EPUB and RTF LibreOffice makes of it, an HTML page of 100 KB, and a 200 MB RTF
// whose information group stands before 200 MB of picture data. Peer figures,
// printed before the table, come from python3 in one process on the same files:
// zipfile + xml.etree on the parts the reader takes, html.parser over the page,
// and the RTF read whole and searched for its information group.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "fileinfo/KelmDocumentInfo.h"
#include "foundation/DesktopOpen.h"
#include "foundation/KelmZIPObjects.h"

namespace {

std::filesystem::path gFolder;
std::string gDocx, gOdt, gEpub, gRtf, gHtml, gLargeRtf;

std::string Path(const std::string& AName) { return (gFolder / AName).string(); }

std::string Slurp(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Read(benchmark::State& state, const std::string* APath) {
  for (auto _ : state) {
    TDocumentInfo info;
    if (!info.ReadFromFile(*APath)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(info.PageCount);
  }
}

// What opening the archive once per entry costs: one entry of the DOCX read alone.
void OneZipEntry(benchmark::State& state) {
  for (auto _ : state) {
    TZipFileExtractor zip(gDocx);
    benchmark::DoNotOptimize(zip.ExtractFileAsString("docProps/app.xml").size());
  }
}

void PrintPeerFigures() {
  // Run in the folder, by the files' names.
  const std::string cmd = R"PY(cd "$QUENDEL_BENCH_FOLDER" || exit 1
/usr/bin/python3 - src.docx src.odt src.epub page.html src.rtf large.rtf <<'EOF'
import html.parser, sys, time, zipfile
import xml.etree.ElementTree as ET
def docx(p):
    z = zipfile.ZipFile(p)
    ET.fromstring(z.read('docProps/core.xml')); ET.fromstring(z.read('docProps/app.xml'))
def odt(p):
    ET.fromstring(zipfile.ZipFile(p).read('meta.xml'))
def epub(p):
    z = zipfile.ZipFile(p)
    root = ET.fromstring(z.read('META-INF/container.xml'))
    path = root.findall('.//{urn:oasis:names:tc:opendocument:xmlns:container}rootfile')[-1]
    ET.fromstring(z.read(path.get('full-path')))
def page(p):
    html.parser.HTMLParser().feed(open(p, encoding='utf-8').read())
def rtf(p):
    t = open(p, 'rb').read(); i = t.find(b'{\\info'); t[i:t.find(b'}}', i) + 2]
for f, p in zip((docx, odt, epub, page, rtf, rtf), sys.argv[1:]):
    n = 3 if p.endswith('large.rtf') else 200
    f(p)
    t = time.perf_counter()
    for i in range(n): f(p)
    print('python3 %s: %.3f ms per file' % (p.split('/')[-1], (time.perf_counter() - t) * 1000 / n))
EOF)PY";
  std::fflush(stdout);
  if (std::system(cmd.c_str()) != 0) std::printf("python3: not available\n");
  std::fflush(stdout);
}

// Makes the files in gFolder, prints the peer figures and runs the benchmarks; 1 when the
// files cannot be made.
int MakeFilesAndRun() {
  // The scripts run in the folder, which they reach through a variable: its path may hold a
  // quote or a blank. Whatever python3 or LibreOffice leaves in their temporary folder goes
  // with it, and a relative TMPDIR (or TMP, TEMP) of the caller's cannot reach them.
  // LibreOffice's profile goes as the percent-encoded address it takes (a raw path holding a
  // blank or a bracket makes it abort), which holds no character the shell reads.
  setenv("QUENDEL_BENCH_FOLDER", gFolder.c_str(), 1);
  setenv("TMPDIR", gFolder.c_str(), 1);
  const std::string make = R"SH(cd "$QUENDEL_BENCH_FOLDER" || exit 1
/usr/bin/python3 - <<'EOF'
import datetime, docx
d = docx.Document()
for i in range(30): d.add_paragraph('Paragraph %d of a benchmark document with some words in it.' % i)
p = d.core_properties
p.title, p.author, p.subject, p.keywords, p.comments = 'Bench', 'Ann', 'Speed', 'a, b', 'Note'
d.save('src.docx')
EOF
for f in odt epub rtf; do soffice -env:UserInstallation=)SH" +
                           FileURLOfPath((gFolder / "profile").string()) + R"SH( --headless --norestore --convert-to $f src.docx >/dev/null 2>&1; done
test -s src.odt && test -s src.epub && test -s src.rtf)SH";
  if (std::system(make.c_str()) != 0) {
    std::printf("python3-docx or LibreOffice failed\n");
    return 1;
  }
  gDocx = Path("src.docx");
  gOdt = Path("src.odt");
  gEpub = Path("src.epub");
  gRtf = Path("src.rtf");
  gHtml = Path("page.html");
  gLargeRtf = Path("large.rtf");
  {
    std::ofstream html(gHtml, std::ios::binary);
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Page</title>"
            "<meta name=\"author\" content=\"Ann\"><meta name=\"keywords\" content=\"a, b\">"
            "<meta name=\"description\" content=\"A page\"></head><body>\n";
    for (int i = 0; i < 1500; ++i)
      html << "<p class=\"c\">Line " << i << " of <b>some</b> page text.</p>\n";
    html << "</body></html>\n";
  }
  {
    // The picture group goes before the document's last "}".
    std::string rtf = Slurp(gRtf);
    const size_t end = rtf.rfind('}');
    std::ofstream out(gLargeRtf, std::ios::binary);
    out << rtf.substr(0, end) << "{\\pict\\pngblip\\picw100\\pich100 ";
    const std::string line = std::string(128, 'a') + "\n";
    for (size_t written = 0; written < (200u << 20); written += line.size()) out << line;
    out << "}" << rtf.substr(end);
  }
  PrintPeerFigures();
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}

}  // namespace

BENCHMARK_CAPTURE(Read, docx, &gDocx)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Read, odt, &gOdt)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Read, epub, &gEpub)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Read, html_100kb, &gHtml)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Read, rtf_small, &gRtf)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Read, rtf_200mb_pictures, &gLargeRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(OneZipEntry)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // Flags first: --help and a wrong flag end the program here, before any file is made.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Absolute: the working folder stays the caller's (--benchmark_out is opened there).
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (!ec)
    gFolder = std::filesystem::absolute(
        temp / ("quendel_document_bench_" + std::to_string(getpid())), ec);
  if (!ec) std::filesystem::create_directories(gFolder, ec);
  if (ec) {
    std::fprintf(stderr, "no temporary folder: %s\n", ec.message().c_str());
    return 1;
  }
  int result = 1;
  try {
    result = MakeFilesAndRun();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  std::filesystem::remove_all(gFolder, ec);
  return result;
}
