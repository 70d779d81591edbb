// Reads the picture of an icon file (.ico) for the window system's icon table.
//
// An icon file holds one or more images; the largest square one with 32 bits a pixel (an
// uncompressed bitmap with its alpha channel) is taken. Images of fewer bits or stored as PNG
// are not read: the file is refused, at the place of the ICON statement, when it has no image
// this reader takes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "script_error.h"

namespace rc {

struct IconPicture {
  int size = 0;                // width and height in pixels
  std::vector<uint32_t> argb;  // size * size pixels, 0xAARRGGBB, top row first
};

IconPicture readIconFile(const std::filesystem::path& file, const Place& statement);

}  // namespace rc
