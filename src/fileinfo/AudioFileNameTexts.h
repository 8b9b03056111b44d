// Artist and title guessed from a file name, shared by the audio facade, the
// WAV reader and the file list view's placeholder texts.
#pragma once

#include <string>
#include <string_view>

#include "foundation/KelmBasic.h"

// The name without folder and extension: split at its first " - " into the
// trimmed artist and title; without one the artist is empty and the title is
// the whole name.
inline void ArtistTitleFromFileName(const std::string& AFileName, std::string& AArtist,
                                    std::string& ATitle) {
  const std::string name = FileNameWithoutExt(AFileName);
  const size_t sep = name.find(" - ");
  if (sep == std::string::npos) {
    AArtist.clear();
    ATitle = name;
  } else {
    AArtist = Trim(std::string_view(name).substr(0, sep));
    ATitle = Trim(std::string_view(name).substr(sep + 3));
  }
}
