/*
 * Clips a rectangle to the pixel buffer and encodes it through libpng one row at a time, so only
 * one converted row is held in memory. An empty area is refused before the file is opened, which
 * leaves an existing file untouched. A libpng error or a failed close removes the partial file.
 */
#include "capture.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kestrova {

bool writePng(const std::string& path, const PixelBuffer& buffer, IntRect area,
              std::string* error) {
  // On a 640 pixel wide buffer, left -5 and right 700 become 0 and 640.
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  area.right = std::min(area.right, buffer.width);
  area.bottom = std::min(area.bottom, buffer.height);
  if (buffer.empty() || area.width() <= 0 || area.height() <= 0) {
    if (error) *error = "nothing to capture";
    return false;
  }
  auto reason = [](int e) { return std::string(" (") + std::strerror(e ? e : EIO) + ")"; };
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    if (error) *error = path + ": cannot be written" + reason(errno);
    return false;
  }
  // Built before setjmp: an error jumps back there, and the vector is still freed on return.
  std::vector<png_byte> row(static_cast<size_t>(area.width()) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Cleared so that the error branch can tell a system failure from one of libpng's own.
  errno = 0;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    // libpng gives up on a failed write of the file as on a failure of its own.
    int e = errno;
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    std::remove(path.c_str());
    if (error) *error = path + (e ? ": cannot be written" + reason(e) : ": cannot be encoded");
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, static_cast<png_uint_32>(area.width()),
               static_cast<png_uint_32>(area.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    png_byte* out = row.data();
    for (int32_t x = area.left; x < area.right; ++x) {
      uint32_t rgb = readRgb(buffer, x, y);
      *out++ = static_cast<png_byte>(rgb >> 16);
      *out++ = static_cast<png_byte>(rgb >> 8);
      *out++ = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show only here.
  bool ok = std::fclose(file) == 0;
  if (!ok) {
    if (error) *error = path + ": cannot be written" + reason(errno);
    std::remove(path.c_str());
  }
  return ok;
}

}  // namespace kestrova
