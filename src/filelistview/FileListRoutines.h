// Small routines of the file list view: the file-type group names in the interface
// language, the default column category, the duration text of the list statistics.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "filelistview/FileListFormats.h"
#include "foundation/KelmBasic.h"

// The singular and plural names of the file-type groups 0 to 13, read from the shared
// text table at each call (so they follow the loaded language); 11 and 12 are the same
// English words in every language. The empty text for any other group.
std::string GetFileTypeGroupName(int32_t AGroup);
std::string GetFileTypeGroupNamePlural(int32_t AGroup);

// The text of summed durations: CombinedDurationFormat when the combined column is shown,
// or both or neither of the audio and video columns; AudioDurationFormat or
// VideoDurationFormat when only that one is shown.
std::string FormatTotalDuration(double ASeconds, bool ACombinedShown, bool AAudioShown,
                                bool AVideoShown, const TFileListDisplayOptions& AOptions);

// Appends AValue and returns its index (the former length).
int32_t AddIntToArray(TIntArray& AArr, int32_t AValue);

// Putting files on the clipboard: this platform has no file clipboard, so nothing happens.
void CopyFilesToClipboard(const TStrArray& APaths);

// The text-only test of adding and of the filter check: a file that cannot be read, or
// is no regular file (a FIFO, a device), is no text file either. A missing one is not
// tested (False).
bool IsUnreadableOrBinary(const std::string& APath);

// Runs its function when the scope is left, also by an exception.
template <class F>
class TScopeExit {
 public:
  explicit TScopeExit(F AFunc) : FFunc(std::move(AFunc)) {}
  ~TScopeExit() { FFunc(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F FFunc;
};
