/*
 * Builds an index from file extension to icon name out of the shared MIME database files in one
 * folder. Glob lines whose pattern is "*.ext" give each upper-case extension a MIME type, and the
 * generic-icons file then maps each type to an icon name. Load fills FRecords and FIndex, which
 * maps an extension to its record's position. GetIconName looks extensions up there, or in a fixed
 * built-in table while FDatabaseMissing is set.
 */
#include "components/KelmMimeTypeFinder.h"

#include <system_error>

#include "foundation/KelmBasic.h"
#include "foundation/KelmTextFiles.h"

namespace {

// The lines of a database file that are not comments; none when it cannot be
// read (no permission, or no regular file), as the database is only a help.
TStrArray DataLines(const std::string& APath) {
  // Only std::system_error is caught. Blank lines are kept, and callers skip them because they
  // have no colon.
  TStrArray lines, used;
  try {
    SplitTextLines(lines, LoadTextFile(APath));
  } catch (const std::system_error&) {
    return used;
  }
  for (std::string& line : lines)
    if (line.rfind('#', 0) != 0) used.push_back(std::move(line));
  return used;
}

struct TBuiltInIcon {
  const char* IconName;
  std::initializer_list<const char*> Extensions;
};

// The extensions are upper case and are matched exactly against the upper-cased key in
// GetIconName.
const TBuiltInIcon kBuiltIn[] = {
    {"image-x-generic", {"XPM", "TIFF", "PNG", "JPG", "JPEG", "ICO", "ICNS", "GIF", "BMP"}},
    {"audio-x-generic", {"WMA", "WAV", "OGG", "MP3", "FLAC"}},
    {"video-x-generic", {"MPEG", "MP4", "AVI"}},
    {"package-x-generic", {"ZIP", "RAR"}},
    {"x-office-document", {"ODT", "DOCX", "DOC"}},
    {"x-office-spreadsheet", {"XLSX", "XLS"}},
    {"x-office-presentation", {"PPTX", "PPT", "ODP"}},
    {"font-x-generic", {"TTF", "OTF"}},
    {"text-x-script", {"SH", "BAT"}},
    {"text-html", {"HTML", "HTM"}},
    {"text-x-generic", {"TXT"}},
};

}  // namespace

// A trailing "/" is added so that file names can be appended directly. An empty folder stays
// empty, so the file names are then relative paths.
TMimeTypeFinder::TMimeTypeFinder(const std::string& AFolder)
    : FFolder(AFolder.empty() || AFolder.back() == '/' ? AFolder : AFolder + "/") {
  Load();
}

// Only patterns that start with "*." are used, and the key is everything after those two
// characters, upper-cased: "*.png" gives "PNG", and "*.tar.gz" gives "TAR.GZ". Because globs2 is
// read before globs, its type wins for an extension that both files list.
void TMimeTypeFinder::AddPattern(const std::string& APattern, const std::string& AMimeType) {
  if (APattern.rfind("*.", 0) != 0) return;
  const std::string ext = UTF8UpperCase(APattern.substr(2));
  if (FIndex.ContainsKey(ext)) return;  // the first pattern of an extension wins
  FIndex.SetValue(ext, static_cast<int32_t>(FRecords.size()));
  FRecords.push_back({ext, AMimeType, {}});
}

// FDatabaseMissing is set first, so an early return leaves no records and the built-in table
// answering.
void TMimeTypeFinder::Load() {
  FDatabaseMissing = true;
  FIndex.Clear();
  FRecords.clear();
  const std::string globs2 = FFolder + "globs2", globs = FFolder + "globs",
                    icons = FFolder + "generic-icons";
  const bool hasGlobs2 = PathIsFile(globs2), hasGlobs = PathIsFile(globs);
  if (!(hasGlobs || hasGlobs2) || !PathIsFile(icons)) return;
  if (hasGlobs2) {
    // weight:type:pattern, with flags after a further ":" on some lines.
    for (const std::string& line : DataLines(globs2)) {
      // Worked example: "50:image/png:*.png" has colons at positions 2 and 12 and no third, so the
      // pattern is "*.png" and the type is "image/png". With a flags field,
      // "50:text/x-foo:*.foo:cs" still gives the pattern "*.foo".
      const size_t first = line.find(':');
      if (first == std::string::npos) continue;
      const size_t second = line.find(':', first + 1);
      if (second == std::string::npos) continue;
      const size_t third = line.find(':', second + 1);
      AddPattern(Trim(line.substr(second + 1, third == std::string::npos ? std::string::npos
                                                                           : third - second - 1)),
                 Trim(line.substr(first + 1, second - first - 1)));
    }
  }
  if (hasGlobs) {
    for (const std::string& line : DataLines(globs)) {
      // The line has the form type:pattern, for example "image/png:*.png".
      const size_t colon = line.find(':');
      if (colon != std::string::npos)
        AddPattern(Trim(line.substr(colon + 1)), Trim(line.substr(0, colon)));
    }
  }
  TStrStrHashTable iconOfType(513);
  for (const std::string& line : DataLines(icons)) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
      iconOfType.SetValue(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  // A type without an icon entry gets its part before "/" plus "-x-generic": "audio/x-foo" gives
  // "audio-x-generic". A type without "/" uses its whole text.
  for (TMimeTypeRec& rec : FRecords)
    if (!iconOfType.TryGetValue(rec.MimeType, rec.IconName))
      rec.IconName = rec.MimeType.substr(0, rec.MimeType.find('/')) + "-x-generic";
  FDatabaseMissing = false;
}

std::string TMimeTypeFinder::GetIconName(const std::string& AExtension) const {
  // The same upper case as the index was built with, so that an extension
  // with letters beyond ASCII is found too.
  const std::string key = UTF8UpperCase(AExtension);
  if (FDatabaseMissing) {
    for (const TBuiltInIcon& entry : kBuiltIn)
      for (const char* ext : entry.Extensions)
        if (key == ext) return entry.IconName;
    return DefaultIconName;
  }
  int32_t index = -1;
  if (!FIndex.TryGetValue(key, index)) return DefaultIconName;
  return FRecords[static_cast<size_t>(index)].IconName;
}
