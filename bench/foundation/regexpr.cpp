// Search speed of the expression engines over a generated 10 MB text: every match is
// found with Exec and ExecNext, as a replace-all does. The peer figure is python3's re
// finding the same matches (re.finditer over the same bytes, the pattern spelled in
// Python's dialect), shown as the counters python_ms and python_matches.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "../PeerTiming.h"
#include "foundation/KelmRegExprA.h"
#include "foundation/KelmRegExprW.h"

namespace {

namespace fs = std::filesystem;

// Each entry gives the same search twice: ours in the engines' dialect and python in the dialect
// of Python's re, where \d becomes [0-9] and \w an explicit class; name labels the row and is the
// key into PythonFigures.
struct TPattern {
  const char* name;
  const char* ours;
  const char* python;
};

// The benchmark argument indexes this array, and DenseRange(0, 5) covers exactly its six entries,
// so a new pattern needs a wider range too.
const TPattern kPatterns[] = {
    {"rare_literal", "Quendel", "Quendel"},
    {"date", "\\d{4}-\\d{2}-\\d{2}", "[0-9]{4}-[0-9]{2}-[0-9]{2}"},
    {"word_ing", "\\b[a-z]+ing\\b", "\\b[a-z]+ing\\b"},
    {"email", "\\w+@\\w+\\.com", "[0-9a-zA-Z]+@[0-9a-zA-Z]+\\.com"},
    {"alternation", "(foo|bar|baz)\\d+", "(foo|bar|baz)[0-9]+"},
    {"line_end", "(?m)^#.*?$", "(?m)^#.*?$"},
};

// About 10 MB of lines of words, numbers, dates, e-mail addresses and comment lines.
const std::string& Text() {
  // Built once on first use and then shared by both engines and the Python run.
  static const std::string text = [] {
    const char* words[] = {"the",  "font",    "viewer", "shows",   "reading", "writing",
                           "foo",  "bar",     "baz",    "sample",  "string",  "nothing",
                           "size", "pointer", "glyph",  "kerning", "and",     "of"};
    // The fixed seed gives the same text on every run, so match counts can be compared between
    // runs and with Python.
    std::mt19937 rng(42);
    std::string t;
    t.reserve(10u << 20);
    // 10u << 20 is 10,485,760 bytes; the check comes only between lines, so the text ends slightly
    // past it.
    while (t.size() < (10u << 20)) {
      // About one line in 20 starts with '#', which is what line_end finds.
      if (rng() % 20 == 0) t += "# comment line ";
      const int n = 6 + static_cast<int>(rng() % 10);
      for (int i = 0; i < n; ++i) {
        // Cases 0 to 2 add a number, a date or an e-mail address; the other 9 of 12 add a word.
        switch (rng() % 12) {
          case 0:
            t += std::to_string(rng() % 100000);
            break;
          case 1:
            // A four-digit year, a month 01..09 and a day 10..19, so every such token has the
            // shape the date pattern looks for.
            t += "2024-0" + std::to_string(1 + rng() % 9) + "-1" + std::to_string(rng() % 10);
            break;
          case 2:
            t += "user" + std::to_string(rng() % 100) + "@host.com";
            break;
          default:
            t += words[rng() % (sizeof words / sizeof *words)];
        }
        // The digit goes straight after the token, so "bar" becomes "bar3", the only way
        // alternation can match.
        if (rng() % 25 == 0) t += std::to_string(rng() % 10);
        t += ' ';
      }
      // About one line in 50,000, which keeps rare_literal rare.
      if (rng() % 50000 == 0) t += "Quendel ";
      t += '\n';
    }
    return t;
  }();
  return text;
}

// Python's time in ms and match count for each pattern, measured once.
const std::map<std::string, std::pair<double, long>>& PythonFigures() {
  // Python runs once per process, however many rows ask for its figures.
  static const std::map<std::string, std::pair<double, long>> figures = [] {
    const fs::path dir =
        fs::temp_directory_path() / ("quendel_bench_re_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Binary, so Python reads exactly the bytes the engines scan.
    std::ofstream(dir / "text.bin", std::ios::binary) << Text();
    std::ofstream script(dir / "run.py");
    // Each stdin line is a name and a pattern split at a tab; the best of three finditer passes is
    // printed with the match count.
    script << "import re, sys, time\n"
              "data = open(sys.argv[1], 'rb').read()\n"
              "for line in sys.stdin:\n"
              "    name, pat = line.rstrip('\\n').split('\\t')\n"
              "    rx = re.compile(pat.encode(), re.DOTALL)\n"
              "    best = None\n"
              "    for _ in range(3):\n"
              "        t = time.perf_counter()\n"
              "        n = sum(1 for _ in rx.finditer(data))\n"
              "        dt = (time.perf_counter() - t) * 1000\n"
              "        best = dt if best is None else min(best, dt)\n"
              "    print(name, best, n)\n";
    // Closed so that the script is complete on disk before python3 starts.
    script.close();
    {
      std::ofstream in(dir / "patterns.txt");
      for (const TPattern& p : kPatterns) in << p.name << '\t' << p.python << '\n';
    }
    const auto result =
        RunPeerFigures("/usr/bin/python3 " + (dir / "run.py").string() + " " +
                           (dir / "text.bin").string() + " < " + (dir / "patterns.txt").string(),
                       (dir / "out.txt").string());
    // The whole temporary directory goes once the figures are in memory.
    fs::remove_all(dir);
    return result;
  }();
  return figures;
}

template <typename Engine>
void Scan(benchmark::State& state, const TPattern& pattern, const typename Engine::TText& text) {
  // Fetched before the timed loop, so the first row does not time Python's run.
  const auto python = PythonFigures();
  long matches = 0;
  for (auto _ : state) {
    // The expression is built and compiled inside the loop, so its compile time counts with the
    // scan.
    Engine re;
    typename Engine::TText expression;
    // Each pattern byte becomes one character; unsigned char keeps a byte above 0x7F from turning
    // negative.
    for (const char* p = pattern.ours; *p; ++p)
      expression.push_back(static_cast<unsigned char>(*p));
    re.SetExpression(expression);
    matches = 0;
    // Exec finds the first match and ExecNext the next one from there, until it returns false.
    for (bool ok = re.Exec(text); ok; ok = re.ExecNext()) ++matches;
    if (!re.Valid) state.SkipWithError(re.ErrorText.c_str());
  }
  state.counters["matches"] = static_cast<double>(matches);
  // With no Python figure for this name, the two python counters are left out.
  const auto it = python.find(pattern.name);
  if (it != python.end()) {
    state.counters["python_ms"] = it->second.first;
    state.counters["python_matches"] = static_cast<double>(it->second.second);
  }
  // Counts Text()'s byte size for both engines, so the wide engine's rate is per byte of the
  // narrow text.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}

void BM_RegExprA(benchmark::State& state) {
  Scan<TRegExprA>(state, kPatterns[state.range(0)], Text());
  state.SetLabel(kPatterns[state.range(0)].name);
}

void BM_RegExprW(benchmark::State& state) {
  // The conversion is done once, outside every timed loop.
  static const std::u16string wide = UTF8ToRegExprText(Text());
  Scan<TRegExprW>(state, kPatterns[state.range(0)], wide);
  state.SetLabel(kPatterns[state.range(0)].name);
}

}  // namespace

BENCHMARK(BM_RegExprA)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegExprW)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
