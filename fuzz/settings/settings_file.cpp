// Arbitrary bytes as a settings file, loaded into a registry holding every row
// kind; every getter runs on every row, and what the program then writes must
// read back to the same values, but for those the INI format cannot keep.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../tests/settings/EveryRowKind.h"
#include "texts/KelmLangTexts.h"

namespace {

// The program and per-user folders point into a folder of our own, removed at exit.
struct TFuzzFolder {
  std::string Path;
  TFuzzFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quendel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    Path = pattern + "/";
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    SetProgramFolderOverride(Path);
    LoadLanguageTexts(0);
  }
  ~TFuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
};

const std::string& Folder() {
  static TFuzzFolder folder;
  return folder.Path;
}

void ReadEveryRow(const TSettingsObj& ASettings) {
  for (int32_t id = -1; id <= ASettings.RowCount(); ++id) {
    ASettings.GetValueStr(id, "");
    ASettings.GetValueBool(id, false);
    ASettings.GetValueInt(id, 0);
    ASettings.GetValueFloat(id, 0);
    ASettings.GetValueColor(id, 0);
    ASettings.GetValueAlignment(id, taLeftJustify);
    ASettings.GetValueVerticalAlignment(id, tavTop);
  }
}

// The stored form cannot tell these values apart from others, so they read back changed:
// a backslash right before a CR or an LF, or right before the two characters \r or \n.
bool ReadsBackChanged(const std::string& AValue) {
  for (const char* s : {"\\\r", "\\\n", "\\\\r", "\\\\n"})
    if (AValue.find(s) != std::string::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string input = Folder() + "input.qns", output = Folder() + "output.qns";
  std::ofstream(input, std::ios::binary)
      .write(reinterpret_cast<const char*>(AData), static_cast<std::streamsize>(ASize));
  TSettingsObj so;
  so.ProgName = "Quendel";
  so.SetProgFileExtSettings("qns");
  so.TabCodePage = true;
  DeclareEveryRowKind(so);
  so.LoadFromFile(input, false);
  ReadEveryRow(so);

  so.SaveNoDefaultValues = false;
  if (!so.SaveToFile(kSettingsLocationPath, output, false)) abort();
  TSettingsObj back;
  back.ProgName = "Quendel";
  back.SetProgFileExtSettings("qns");
  back.TabCodePage = true;
  DeclareEveryRowKind(back);
  if (!back.LoadFromFile(output, false)) abort();
  for (int32_t id = 0; id < so.RowCount(); ++id) {
    if (ReadsBackChanged(so.GetValueStr(id, ""))) continue;
    if (so.GetValueStr(id, "") != back.GetValueStr(id, "")) abort();
    if (so.GetValueInt(id, 0) != back.GetValueInt(id, 0)) abort();
  }
  if (so.AutoSaveOnExit() != back.AutoSaveOnExit() || so.CodePage != back.CodePage) abort();
  return 0;
}
