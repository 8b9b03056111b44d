// The 3,000 benchmark fonts: renamed copies of the DejaVu and Liberation fonts
// in a private fontconfig set-up, made once and kept between runs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

constexpr int kFontCount = 3000;

// Generates the fonts once and points fontconfig at them; the cache is built
// here, outside every timing. QUENDEL_BENCH_FONTCONFIG naming a fontconfig file
// takes its fonts instead, so that the figures can be taken on any set.
inline void PrepareFonts() {
  namespace fs = std::filesystem;
  if (const char* external = std::getenv("QUENDEL_BENCH_FONTCONFIG"); external && *external) {
    setenv("FONTCONFIG_FILE", external, 1);
    std::fprintf(stderr, "Fonts of %s\n", external);
    return;
  }
  const fs::path root = fs::temp_directory_path() / "quendel-bench-fonts-3000-v1";
  const fs::path fonts = root / "fonts";
  const fs::path conf = root / "fonts.conf";
  const fs::path script = fs::path(QUENDEL_SOURCE_DIR) / "bench/fonts/make_bench_fonts.py";
  if (!fs::exists(root / "done")) {
    fs::remove_all(root);
    fs::create_directories(fonts);
    const std::string cmd = "/usr/bin/python3 '" + script.string() + "' '" + fonts.string() + "' " +
                            std::to_string(kFontCount);
    std::fprintf(stderr, "Making %d fonts in %s ...\n", kFontCount, fonts.c_str());
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "making the fonts failed\n");
      std::exit(1);
    }
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                        << "<fontconfig>\n  <dir>" << fonts.string() << "</dir>\n  <cachedir>"
                        << (root / "cache").string() << "</cachedir>\n</fontconfig>\n";
    std::ofstream(root / "done") << "ok\n";
  }
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  const std::string cache =
      "FONTCONFIG_FILE='" + conf.string() + "' fc-cache '" + fonts.string() + "' >/dev/null 2>&1";
  if (std::system(cache.c_str()) != 0) std::fprintf(stderr, "fc-cache failed\n");
}
