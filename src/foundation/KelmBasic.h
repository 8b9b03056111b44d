// Shared array types and the basic text, number, date and path helpers that
// every other unit calls. Texts are UTF-8 byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using TStrArray = std::vector<std::string>;
using TStrArray2D = std::vector<TStrArray>;
using TIntArray = std::vector<int32_t>;
using TIntArray2D = std::vector<TIntArray>;
using TBooleanArray = std::vector<bool>;
using TBooleanArray2D = std::vector<TBooleanArray>;
using TIntStrArray = std::vector<std::pair<int32_t, std::string>>;
using TIntIntArray = std::vector<std::pair<int32_t, int32_t>>;
using TStrStrArray = std::vector<std::pair<std::string, std::string>>;
using TInt64Array = std::vector<int64_t>;

// An omitted optional text argument: one NUL character. The empty text is a real value.
inline const std::string NoValueMarker(1, '\0');

// ==== Arrays, splitting, enumerations, search and sort, text utilities, numbers ====

// ==== end of arrays, texts and numbers ====

// ==== Dates and durations ====

// ==== end of dates and durations ====

// ==== File names, paths and the command line ====

// ==== end of file names and paths ====
