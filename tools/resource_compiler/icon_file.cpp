/*
 * Loads a whole icon file, scans its directory once to choose an image, then decodes only that
 * image into top-row-first pixels. The scan checks that header, pixels and mask lie inside the
 * file, and the decoding relies on this, reading without bounds checks of its own. Each refusal
 * relies on fail not returning.
 */
#include "icon_file.h"

#include <fstream>
#include <iterator>
#include <string>

namespace rc {

namespace {

uint32_t read16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8;
}
// The top byte is widened before its shift, since 0x80 or more would not fit a signed int.
uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

IconPicture readIconFile(const std::filesystem::path& file, const Place& statement) {
  const std::string quoted = "\"" + file.string() + "\"";
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) fail(statement, "a readable icon file", quoted);
  if (bytes.size() < 6 || read16(bytes, 0) != 0 || read16(bytes, 2) != 1 || read16(bytes, 4) == 0)
    fail(statement, "an icon file (.ico)", quoted + ", which is not one");
  const size_t count = read16(bytes, 4);
  if (bytes.size() < 6 + 16 * count) fail(statement, "an icon file (.ico)", quoted + ", cut short");

  // The largest square 32-bit bitmap.
  size_t bestAt = 0;
  int bestSize = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t e = 6 + 16 * i;
    // A size byte of 0 stands for 256, which a byte cannot hold.
    int width = bytes[e] ? bytes[e] : 256;
    int height = bytes[e + 1] ? bytes[e + 1] : 256;
    size_t length = read32(bytes, e + 8), at = read32(bytes, e + 12);
    // Testing the offset first keeps the subtraction from wrapping; 40 bytes cover every header
    // field read below.
    if (width != height || at > bytes.size() || length > bytes.size() - at || length < 40) continue;
    if (read32(bytes, at) < 40 || read16(bytes, at + 14) != 32 || read32(bytes, at + 16) != 0)
      continue;
    // The bitmap's height counts colour and mask rows together: 64 for a 32-pixel icon.
    if (int(read32(bytes, at + 4)) != width || int(read32(bytes, at + 8)) != 2 * height) continue;
    // Mask rows are padded to 4 bytes: at width 48, 8 bytes a row and 384 in all.
    size_t pixels = size_t(width) * width * 4, mask = size_t((width + 31) / 32 * 4) * width;
    if (length < read32(bytes, at) + pixels + mask) continue;
    // Among equal sizes the first entry wins.
    if (width > bestSize) {
      bestSize = width;
      bestAt = at;
    }
  }
  if (!bestSize)
    fail(statement, "an icon file with a square 32-bit bitmap image",
         quoted + ", which has none (only fewer bits a pixel, PNG images or a damaged one)");

  IconPicture picture;
  picture.size = bestSize;
  picture.argb.resize(size_t(bestSize) * bestSize);
  const size_t pixelsAt = bestAt + read32(bytes, bestAt);
  const size_t maskAt = pixelsAt + size_t(bestSize) * bestSize * 4;
  const size_t maskRow = size_t((bestSize + 31) / 32 * 4);
  bool anyAlpha = false;
  for (int y = 0; y < bestSize; ++y) {
    size_t row = pixelsAt + size_t(bestSize - 1 - y) * bestSize * 4;  // bottom row first
    for (int x = 0; x < bestSize; ++x) {
      uint32_t bgra = read32(bytes, row + size_t(x) * 4);  // B, G, R, A in memory: 0xAARRGGBB
      picture.argb[size_t(y) * bestSize + x] = bgra;
      // One nonzero alpha is enough for the mask to be ignored.
      anyAlpha |= (bgra >> 24) != 0;
    }
  }
  // An icon without alpha values takes its transparency from the mask (a set bit: transparent).
  if (!anyAlpha) {
    for (int y = 0; y < bestSize; ++y) {
      size_t row = maskAt + size_t(bestSize - 1 - y) * maskRow;
      for (int x = 0; x < bestSize; ++x) {
        // The leftmost pixel is the highest bit: x = 10 tests 0x20 of the row's second byte.
        bool transparent = bytes[row + x / 8] & (0x80 >> (x % 8));
        uint32_t& p = picture.argb[size_t(y) * bestSize + x];
        p = transparent ? 0 : (p | 0xFF000000u);
      }
    }
  }
  return picture;
}

}  // namespace rc
