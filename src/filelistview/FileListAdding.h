// What adding files needs besides the view's state: the file-search progress
// as the plain view sees it, and the list-file text in both directions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/KelmBasic.h"

// The progress window of a folder search as the view drives it. The widget
// view hands out a window; the plain state has none.
class TFileListSearchProgress {
 public:
  virtual ~TFileListSearchProgress() = default;
  // Texts are read when the window is built, at the first Show.
  virtual void SetTexts(const std::string& ACaption, const std::string& AStatus,
                        const std::string& ACurrentFile, const std::string& ACurrentFolder,
                        const std::string& ASearchedFiles, const std::string& ASearchedFolders,
                        const std::string& ATargetFile, const std::string& ACancel) = 0;
  virtual void SetAutoRefresh(bool AValue) = 0;
  virtual void Show() = 0;
  virtual void SetCurrentFile(const std::string& AValue) = 0;
  virtual void SetCurrentFolder(const std::string& AValue) = 0;
  virtual void SetSearchedFiles(int32_t AValue) = 0;
  virtual void SetSearchedFolders(int32_t AValue) = 0;
  // Throttled; processes pending events, so Cancel can be pressed.
  virtual void RefreshGUI() = 0;
  virtual bool Canceled() const = 0;
};

// Longest line of a list file taken as a path (bytes); longer ones name nothing.
constexpr size_t FileListMaxPathBytes = 4096;
// A list file above this size is not read at all.
constexpr uint64_t FileListMaxFileBytes = 64ull << 20;

// The candidate paths of a list file's bytes: decoded by its detected
// encoding, split at its own line breaks, each line trimmed; empty lines and
// lines longer than a path can be are left out. Nothing for bytes that are
// binary as IsBinaryFile judges a file (a font file would otherwise give
// lines such as "/" that start a search of the whole disk).
std::optional<TStrArray> FileListLinesFromBytes(std::string_view ABytes);
// Appends one path and its line feed to a list-file text. A path that would
// not read back as itself (a line break or NUL inside, a blank or control
// byte at either end, a control byte that makes the file binary, a leading
// byte-order mark, bytes that are not UTF-8, a first line that looks like the
// signature of another encoding) is left out and the result is False.
bool AppendFileListLine(std::string& AText, std::string_view APath);
