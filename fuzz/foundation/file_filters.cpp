// Extension lists, file-type lists and name patterns come from settings files:
// arbitrary texts must parse without crash or hang, and the filters keep the
// invariants their callers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/KelmFileFilterObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Up to four texts separated by NUL bytes: current, general, blacklist, then
  // a name pattern tried on the other three as file names.
  std::string parts[4];
  size_t part = 0;
  for (size_t i = 0; i < size && part < 4; ++i) {
    if (data[i] == 0)
      ++part;
    else
      parts[part] += static_cast<char>(data[i]);
  }

  TFileExtensionFilterObj filter(parts[0], parts[1], parts[2]);
  for (const std::string& ext : filter.CurrentExtensions())
    if (ext.empty() || ext.find('.') != std::string::npos) abort();
  filter.SetFilterFileType(parts[3]);
  filter.AddCurrentExtensions(parts[2], ",", false);
  for (const std::string& probe : {parts[0], parts[1], parts[3], std::string("TXT")}) {
    const bool allowed = filter.ExtensionAllowed(probe, false);
    // The answer does not change when asked again (the file-type cache).
    if (filter.ExtensionAllowed(probe, false) != allowed) abort();
    filter.ExtensionAllowed(probe, true);
  }
  if (filter.AllowAllExtensions() && filter.GetDialogFilter().find("|*.*") == std::string::npos)
    abort();
  filter.GetCurrentExtensionsText(";");
  TFileExtensionFilterObj copy("", "", "");
  copy.Assign(filter);
  if (copy.GeneralExtensions() != filter.GeneralExtensions()) abort();

  for (bool matchCase : {false, true}) {
    TFileNameFilterObj names(parts[3], false, matchCase);
    for (int i = 0; i < 3; ++i) names.NameMatches(parts[i]);
    if (parts[3].empty() && !names.NameMatches(parts[0])) abort();
  }
  return 0;
}
