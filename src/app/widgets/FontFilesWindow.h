// What the main window asks of the font-files window. Until the file list
// view exists the program runs with the pending window, which is not
// available and does nothing.
#pragma once

#include <cstdint>

class TFontFilesWindow {
 public:
  virtual ~TFontFilesWindow() = default;
  // Whether the window can take font files; the commands that reach it are
  // disabled otherwise.
  virtual bool Available() const = 0;
  virtual void ShowWindow() = 0;
  virtual void ApplyLanguage(int32_t ALanguage) = 0;
  virtual void ShowAddFilesDialog() = 0;
  virtual void ShowSearchFolderDialog() = 0;
  // Back to the list's default search, filter and column settings.
  virtual void ResetSettings() = 0;
};

class TPendingFontFilesWindow final : public TFontFilesWindow {
 public:
  bool Available() const override { return false; }
  void ShowWindow() override {}
  void ApplyLanguage(int32_t) override {}
  void ShowAddFilesDialog() override {}
  void ShowSearchFolderDialog() override {}
  void ResetSettings() override {}
};
