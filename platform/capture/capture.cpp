#include "capture.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../machine/temporary_files.h"

namespace kestrova {

namespace {

// libpng reports its own failures through these instead of printing them: the text becomes part
// of the one message the caller gives.
struct PngErrors {
  std::string text;
};

void pngError(png_structp png, png_const_charp message) {
  static_cast<PngErrors*>(png_get_error_ptr(png))->text = message ? message : "";
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

std::string reason(int e) {
  return std::string(" (") + std::strerror(e ? e : EIO) + ")";
}

}  // namespace

bool writePng(const std::string& path, const PixelBuffer& buffer, IntRect area,
              std::string* error) {
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  area.right = std::min(area.right, buffer.width);
  area.bottom = std::min(area.bottom, buffer.height);
  if (buffer.empty() || area.width() <= 0 || area.height() <= 0) {
    if (error) *error = "nothing to capture";
    return false;
  }
  // Written beside its final name and renamed there when whole: the name never holds half a
  // picture, and a link or another file under it is replaced, never written through.
  std::string temp;
  int fd = createTemporaryFile(path, newFileMode(), &temp);
  if (fd < 0) {
    if (error) *error = path + ": cannot be written" + reason(errno);
    return false;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    int e = errno;
    ::close(fd);
    removeTemporaryFile(temp);
    if (error) *error = path + ": cannot be written" + reason(e);
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(area.width()) * 3);
  PngErrors errors;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  errno = 0;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    // libpng gives up on a failed write of the file as on a failure of its own: the system's
    // reason where there is one, else libpng's.
    int e = errno;
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    removeTemporaryFile(temp);
    if (error)
      *error =
          path + (e ? ": cannot be written" + reason(e)
                    : ": cannot be encoded (" +
                          (errors.text.empty() ? std::string("out of memory") : errors.text) + ")");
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
  errno = 0;
  bool flushed = std::fflush(file) == 0;
  int flushError = errno;
  bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) {
    int e = !flushed ? flushError : errno;
    removeTemporaryFile(temp);
    if (error) *error = path + ": cannot be written" + reason(e);
    return false;
  }
  if (!renameTemporaryFile(temp, path)) {
    if (error) *error = path + ": cannot be put in place" + reason(errno);
    return false;
  }
  return true;
}

}  // namespace kestrova
