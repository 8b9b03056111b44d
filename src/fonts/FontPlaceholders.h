// Header and footer templates of the font list and of every output: one
// expansion, so that screen and output agree.
#pragma once

#include <cstdint>
#include <string>

// Replaces, in this order and each on the result of the previous step:
// "%name%", "%num%", "%0num%"..., "%abs0num%", "%abs%", "%filename%",
// "%filepath%", "%dateiname%", "%dateipfad%", "%format%", "%type%", "%ext%",
// "%style%". AIndex is the entry's 0-based position, ACount the number of
// entries; AStyleVariant 0 to 3 is regular, bold, italic, bold italic. The
// style words come from the interface texts loaded at the time of the call.
std::string ExpandPlaceholders(const std::string& ATemplate, const std::string& AFontName,
                               const std::string& ATypeWord, const std::string& AFilePath,
                               int32_t AStyleVariant, int32_t AIndex, int32_t ACount);
