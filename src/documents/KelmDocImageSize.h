// The pixel size of a picture read from its header, for documents that place
// pictures: PNG, JPEG, GIF and BMP. Reads at most the first 512 KiB of a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// False, with 0 x 0, when the bytes start no picture of these kinds or its
// size lies beyond them.
bool ReadImageHeaderSize(std::string_view ABytes, int32_t& AWidth, int32_t& AHeight);
bool ReadImageFileSize(const std::string& AFileName, int32_t& AWidth, int32_t& AHeight);
