// Parsing a 10 MB web page and a 10 MB office XML part and collecting their "meta"
// elements, beside python3's html.parser and xml.etree on the same files (the peers
// time themselves, without the interpreter's start), and the worst case of end tags
// that match no open element.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "documents/KelmDocDOM.h"

namespace {

// Decimal 10 MB. Each file grows by whole records until it reaches this size, so it ends less than
// one record past it.
constexpr size_t kSize = 10 * 1000 * 1000;

std::string TempPath(const std::string& AName) {
  return (std::filesystem::temp_directory_path() /
          ("quendel_bench_dom_" + std::to_string(getpid()) + "_" + AName))
      .string();
}

// Written once per run and removed at exit.
struct TFiles {
  // Default member initialisers run before the constructor body, so both paths are set when the
  // files are written.
  std::string Html = TempPath("page.html"), Xml = TempPath("part.xml");
  TFiles() {
    std::string html = "<!DOCTYPE html>\n<html><head><title>Fonts</title>\n";
    // Each round adds one meta, so the meta count to expect equals the number of rounds.
    // Everything after <head> stays inside it until the closing </head>, and there is no body
    // element.
    for (int i = 0; html.size() < kSize; ++i)
      html += "<meta name=\"k" + std::to_string(i) + "\" content=\"value " + std::to_string(i) +
              "\">\n<div class=\"row\"><p id=\"p" + std::to_string(i) +
              "\">The quick brown fox &amp; the lazy dog<br>jumps <b>over</b> it.</p></div>\n";
    html += "</head></html>\n";
    // The temporary stream writes and closes at the end of the statement, before the XML is built.
    std::ofstream(Html, std::ios::binary) << html;
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document xmlns:w=\"urn:w\"><w:body>";
    // Each w:p carries one unprefixed meta element, and these are the only meta elements in the
    // part.
    for (int i = 0; xml.size() < kSize; ++i)
      xml += "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>"
             "<w:t xml:space=\"preserve\">Paragraph " +
             std::to_string(i) + " &amp; more text</w:t></w:r><meta n=\"" + std::to_string(i) +
             "\"/></w:p>";
    xml += "</w:body></w:document>\n";
    std::ofstream(Xml, std::ios::binary) << xml;
  }
  ~TFiles() {
    std::filesystem::remove(Html);
    std::filesystem::remove(Xml);
  }
};

// Function-local static: the files are made on the first call, when the first benchmark that needs
// them runs, and removed by the destructor at program exit.
const TFiles& Files() {
  static TFiles files;
  return files;
}

// found holds the count from the last round only. Every round parses the whole file into a new
// DOM.
void ParseAndFindMeta(benchmark::State& state, const std::string& AFile) {
  size_t found = 0;
  for (auto _ : state) {
    TDocDOM dom;
    dom.LoadFromFile(AFile);
    TDOMNodeArray nodes;
    dom.FindAllByTagName(nodes, "meta", false);
    found = nodes.size();
  }
  state.counters["meta"] = static_cast<double>(found);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(AFile));
}

void BM_DOMHtml10MB(benchmark::State& state) {
  ParseAndFindMeta(state, Files().Html);
}
void BM_DOMOfficeXml10MB(benchmark::State& state) {
  ParseAndFindMeta(state, Files().Xml);
}

// The script prints its own seconds for reading and collecting.
void RunPeer(benchmark::State& state, const std::string& ACode, const std::string& AFile) {
  const std::string script = TempPath("peer.py");
  // Timing starts after python3 has started and imported sys and time, so the imports in ACode are
  // counted. ACode must leave its result in count.
  std::ofstream(script) << "import sys, time\nstart = time.perf_counter()\n" << ACode
                        << "print(time.perf_counter() - start, count)\n";
  const std::string command = "/usr/bin/python3 " + script + " " + AFile;
  double count = 0;
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = 0;
    // Fewer than two numbers read means the script failed; seconds then stays 0 for that round.
    if (pipe == nullptr || std::fscanf(pipe, "%lf %lf", &seconds, &count) != 2)
      state.SkipWithError("python3 failed");
    if (pipe != nullptr) pclose(pipe);
    // The script's own seconds replace the wall clock, which leaves out interpreter start-up and
    // the popen.
    state.SetIterationTime(seconds);
  }
  state.counters["meta"] = count;
  std::filesystem::remove(script);
}

void BM_PythonHtmlParser10MB(benchmark::State& state) {
  RunPeer(state,
          "from html.parser import HTMLParser\n"
          "class P(HTMLParser):\n"
          "    n = 0\n"
          "    def handle_starttag(self, tag, attrs):\n"
          "        if tag == 'meta': self.n += 1\n"
          "p = P()\np.feed(open(sys.argv[1], encoding='utf-8').read())\np.close()\n"
          "count = p.n\n",
          Files().Html);
}

// The meta elements have no prefix and the part declares no default namespace, so ElementTree
// names them plain "meta" and iter finds them.
void BM_PythonElementTree10MB(benchmark::State& state) {
  RunPeer(state,
          "import xml.etree.ElementTree as ET\n"
          "count = sum(1 for _ in ET.parse(sys.argv[1]).getroot().iter('meta'))\n",
          Files().Xml);
}

// 100,000 unclosed elements followed by 100,000 end tags of another name: each end tag
// is refused without a walk to the top.
void BM_DOMUnmatchedEndTags100k(benchmark::State& state) {
  // 700,000 bytes (100,000 × 3 + 100,000 × 4), built once outside the timed loop.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "<a>";
  for (int i = 0; i < 100000; ++i) text += "</b>";
  for (auto _ : state) {
    TDocDOM dom;
    dom.LoadFromText(text);
    benchmark::DoNotOptimize(dom.Document());
  }
}

}  // namespace

BENCHMARK(BM_DOMHtml10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonHtmlParser10MB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DOMOfficeXml10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonElementTree10MB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DOMUnmatchedEndTags100k)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
