// The main window in a test: a private font set, English, and the settings
// files in a temporary per-user and program folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/ProgramTexts.h"
#include "app/widgets/FontTester.h"
#include "app/widgets/MainWindow.h"
#include "common/TempFolder.h"
#include "fonts/FontTestEnv.h"
#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLangTexts.h"

// Fonts of the private test set, classified by their names.
inline std::unique_ptr<TFontManager> TestCatalogue(const TStrArray& ANames) {
  // Classifies each font from its name alone: a name containing 'Serif' gets class 0 and any other
  // name class 1, 'Mono' marks fixed pitch, and every width is 1.
  auto fm = std::make_unique<TFontManager>([](const std::string& AName) {
    TFontMetricsRec m;
    m.FontClass = AName.find("Serif") != std::string::npos ? 0 : 1;
    m.FixedPitch = AName.find("Mono") != std::string::npos;
    m.FontWidth = 1;
    return m;
  });
  fm->LoadFontNames(ANames);
  return fm;
}

// Only DejaVu Serif is serif, and the two Mono fonts are fixed pitch; the filter tests count on
// this.
inline const TStrArray kFive = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                                "Liberation Mono", "Liberation Sans"};

class MainWindowEnvTest : public ::testing::Test {
 protected:
  // Sets up the process-wide state that the main window reads and that TearDown must restore.
  void SetUp() override {
    EnsureFontTestApp<QApplication>();
    // Both variables are saved before they are overwritten so TearDown can put them back.
    Keep("XDG_CONFIG_HOME");
    Keep("LC_ALL");
    // Start files then go into the temporary folder instead of the real user configuration.
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    setenv("LC_ALL", "C", 1);  // English, whatever the machine's language
    SetProgramFolderOverride(folder_ / "program/");
    std::filesystem::create_directories(folder_ / "program");
    SetCommandLineParams({});
    LanguageTextsHook = LoadProgramStrings;
  }
  void TearDown() override {
    // The windows are destroyed before the language texts and the program folder override are
    // cleared.
    tester.reset();
    prog.reset();
    LanguageTextsHook = nullptr;
    LanguageTexts.clear();
    SetProgramFolderOverride("");
    for (const auto& [name, value] : kept_) {
      // A variable that was unset before the test is unset again, not set to an empty string.
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  std::string StartFile() const { return folder_ / "config/Orvello/Quendel/start.qns"; }
  void WriteStartFile(const std::string& AText) const {
    std::filesystem::create_directories(std::filesystem::path(StartFile()).parent_path());
    WriteBytes(StartFile(), AText);
  }

  // The font names of the list's entries, as the list draws them.
  TStrArray Entries() {
    // grab() paints the list first, so Items() holds the entries as they were drawn.
    prog->FontListBox->grab();
    TStrArray names;
    for (const TFontListBoxItemInfoRec& item : prog->FontListBox->Items())
      names.push_back(item.FontName);
    return names;
  }
  std::string Header() const { return FromQString(prog->la_fontlistheader->text()); }

  TTempFolder folder_;
  std::unique_ptr<Tprog> prog;
  std::unique_ptr<Tdialog_fonttester> tester;

 private:
  void Keep(const char* AName) {
    const char* value = std::getenv(AName);
    kept_.emplace_back(AName, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};
