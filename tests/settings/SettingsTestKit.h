// Shared by the settings tests: a temporary program folder, per-user folder
// and working folder, recording doubles of the dialogs, the window and bound
// controls, and a registry holding every row kind.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "foundation/KelmBasic.h"
#include "settings/KelmSettingsObject.h"
#include "texts/KelmLangTexts.h"

// One message that the code under test showed, kept so a test can check its caption, text and
// symbol.
struct TShownMessage {
  std::string Caption, Text;
  TSettingsMessageSymbol Symbol;
};

// Answers every dialog from a queue and records what was shown.
class TRecordingDialogs : public TSettingsDialogs {
 public:
  // The three containers belong to the SettingsFolders fixture; the dialogs only point at them, so
  // they must not outlive the fixture.
  std::vector<TShownMessage>* Messages;
  std::deque<std::string>* Answers;
  std::vector<TStrArray>* ChoiceItems;

  TRecordingDialogs(std::vector<TShownMessage>* AMessages, std::deque<std::string>* AAnswers,
                    std::vector<TStrArray>* AChoiceItems)
      : Messages(AMessages), Answers(AAnswers), ChoiceItems(AChoiceItems) {}

  void ShowMessage(const std::string& ACaption, const std::string& AText,
                   TSettingsMessageSymbol ASymbol) override {
    Messages->push_back({ACaption, AText, ASymbol});
  }
  std::string InputText(const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::string&) override {
    return Next();
  }
  // Records the offered items before answering, so a test can check both the list shown and the
  // answer chosen.
  std::string InputChoice(const std::string&, const std::string&, const std::string&,
                          const std::string&, const std::string&,
                          const TStrArray& AItems) override {
    ChoiceItems->push_back(AItems);
    return Next();
  }
  // The file name is part of the record only for the save dialog, which is why the two record
  // formats differ by one field.
  std::string SaveFileName(const std::string& ATitle, const std::string& AFileName,
                           const std::string& AExt, const std::string& ACaption) override {
    FileDialogs.push_back("save|" + ATitle + "|" + AFileName + "|" + AExt + "|" + ACaption);
    return Next();
  }
  std::string OpenFileName(const std::string& ATitle, const std::string& AExt,
                           const std::string& ACaption) override {
    FileDialogs.push_back("open|" + ATitle + "|" + AExt + "|" + ACaption);
    return Next();
  }
  // What the file dialogs were asked: kind|title|(file name|)extension|caption.
  std::vector<std::string> FileDialogs;

 private:
  // Hands out queued answers in order; once the queue is empty, every further dialog returns
  // NoValueMarker instead of failing.
  std::string Next() {
    if (Answers->empty()) return NoValueMarker;
    std::string a = Answers->front();
    Answers->pop_front();
    return a;
  }
};

// A bound control that holds what a widget would show, and logs the calls
// that have no value to hold.
class TFakeControl : public TSettingsBoundControl {
 public:
  // Log is not owned and most overrides dereference it, so it must come through the constructor
  // before any of them run.
  std::vector<std::string>* Log = nullptr;
  bool On = false;
  std::string Shown;
  int32_t Ratio = 0, Open = 0, Sides = 0;
  TStrArray2D Grid;

  explicit TFakeControl(std::vector<std::string>* ALog) : Log(ALog) {}
  // Writes Shown under the key "own", so a later LoadSettings of the same section reads it back.
  // The log line ends with both flags as digits; for example, a section "main", true and false
  // give "save main 10".
  void SaveSettings(TConfigSaver& ADocument, const std::string& ASection, bool ASaveWindowSize,
                    bool ASkipDefaults) override {
    ADocument.WriteString(ASection, "own", Shown);
    Log->push_back("save " + ASection + " " + std::to_string(ASaveWindowSize) +
                   std::to_string(ASkipDefaults));
  }
  void LoadSettings(TConfigSaver& ADocument, const std::string& ASection, bool ADefaultIfNoKey,
                    bool AFirstLoad) override {
    Shown = ADocument.ReadString(ASection, "own", "<none>");
    Log->push_back("load " + ASection + " " + std::to_string(ADefaultIfNoKey) +
                   std::to_string(AFirstLoad));
  }
  void Build() override { Log->push_back("build"); }
  void SetLinkReference(const std::string& AReference, const std::string& AURLPart) override {
    Log->push_back("link " + AReference + " " + AURLPart);
  }
  // Clears only the grid; Shown, On and the three numbers keep their values.
  void ResetSettings() override {
    Grid.clear();
    Log->push_back("reset");
  }
  void SetLanguage(int32_t ALanguage) override {
    Log->push_back("language " + std::to_string(ALanguage));
  }
  bool Checked() const override { return On; }
  void SetChecked(bool AValue) override { On = AValue; }
  std::string Text() const override { return Shown; }
  void SetText(const std::string& AValue) override { Shown = AValue; }
  int32_t GetPositionRatioInt() const override { return Ratio; }
  void SetPositionRatioInt(int32_t AValue) override { Ratio = AValue; }
  int32_t GetOpenAsInteger() const override { return Open; }
  void SetOpenAsInteger(int32_t AValue) override { Open = AValue; }
  int32_t GetOpenSidesCode() const override { return Sides; }
  void SetOpenSidesCode(int32_t AValue) override { Sides = AValue; }
  void ApplyLanguageDirection(int32_t ALanguage) override {
    Log->push_back("direction " + std::to_string(ALanguage));
  }
  // Only the pointed-to log changes, which is why this const method can still record the call.
  TStrArray2D SaveToStrArray2D(bool AWithID, bool AWithCheck) const override {
    Log->push_back("grid out " + std::to_string(AWithID) + std::to_string(AWithCheck));
    return Grid;
  }
  void LoadFromStrArray2D(const TStrArray2D& AGrid, bool AWithID, bool AWithCheck) override {
    Grid = AGrid;
    Log->push_back("grid in " + std::to_string(AWithID) + std::to_string(AWithCheck));
  }
};

// Every test runs in its own working folder with its own program and per-user folders.
class SettingsFolders : public ::testing::Test {
 protected:
  // Points XDG_CONFIG_HOME at the temporary config folder so per-user files land under Root,
  // overrides the program folder and moves into a fresh working folder. It then resets the number
  // separators, the language texts and the command line, which earlier tests may have changed.
  void SetUp() override {
    std::filesystem::create_directories(Root / "config");
    std::filesystem::create_directories(Root / "prog");
    std::filesystem::create_directories(Root / "work");
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) OldXdg = old;
    ::setenv("XDG_CONFIG_HOME", (Root / "config").c_str(), 1);
    SetProgramFolderOverride(Root / "prog");
    // The old working folder is saved before the switch so TearDown can return to it.
    OldCwd = std::filesystem::current_path();
    std::filesystem::current_path(Root / "work");
    SetNumberSeparators(".", ",");
    LoadLanguageTexts(0);
    SetCommandLineParams({});
  }
  // Returns to the old working folder first. XDG_CONFIG_HOME is unset again when it was unset or
  // empty before the test.
  void TearDown() override {
    std::filesystem::current_path(OldCwd);
    SetProgramFolderOverride("");
    if (OldXdg.empty())
      ::unsetenv("XDG_CONFIG_HOME");
    else
      ::setenv("XDG_CONFIG_HOME", OldXdg.c_str(), 1);
  }

  // The per-user folder of the program "Quendel".
  std::string UserFolder() const { return Root / "config/Orvello/Quendel/"; }
  // Keeps the trailing "/", so tests can append file names directly.
  std::string ProgFolder() const { return Root / "prog/"; }

  // A settings object as the program sets it up, with recording dialogs.
  std::unique_ptr<TSettingsObj> NewSettings() {
    // Every test gets the same program name, settings extension and recording dialogs; filling
    // Answers before a call decides what the dialogs return.
    auto so = std::make_unique<TSettingsObj>();
    so->ProgName = "Quendel";
    so->SetProgFileExtSettings("qns");
    so->SetDialogs(std::make_unique<TRecordingDialogs>(&Messages, &Answers, &ChoiceItems));
    return so;
  }

  TTempFolder Root;
  std::string OldXdg;
  std::filesystem::path OldCwd;
  // Filled by the dialogs of every settings object this fixture creates.
  std::vector<TShownMessage> Messages;
  std::deque<std::string> Answers;
  std::vector<TStrArray> ChoiceItems;
};
