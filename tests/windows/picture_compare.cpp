// kestrova-picture-compare: a capture of the Windows build's screen against the headless
// runner's picture of the same moment.
//
//   kestrova-picture-compare REFERENCE.png CAPTURE.png SKIP_ROWS
//
// The reference is placed where it fits the capture best: the capture may hold a menu bar or a
// frame above and beside the picture, and may cut off as much at the bottom (every offset up to
// 48 pixels across and down is tried). Its rows from SKIP_ROWS on (below the frame-rate text,
// whose font differs) that the capture holds are compared, all columns. A pixel is the same when
// each channel is within 3 levels. Prints the count and exits 0 when at least 99.9% are the
// same, 1 when not, 2 when a picture cannot be read or the capture is too small.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

bool read(const char* path, Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    std::fprintf(stderr, "%s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  p.width = int(image.width);
  p.height = int(image.height);
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", path, image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

bool same(const unsigned char* a, const unsigned char* b) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(a[c]) - int(b[c])) > 3) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: kestrova-picture-compare REFERENCE.png CAPTURE.png SKIP_ROWS\n", stderr);
    return 2;
  }
  Picture ref, cap;
  if (!read(argv[1], ref) || !read(argv[2], cap)) return 2;
  const int skip = std::atoi(argv[3]);
  constexpr int kMaxOffset = 48;
  if (cap.width < ref.width || cap.height + kMaxOffset < ref.height || skip < 0 ||
      skip >= ref.height - kMaxOffset) {
    std::fprintf(stderr, "the capture (%dx%d) cannot hold the reference (%dx%d) below row %d\n",
                 cap.width, cap.height, ref.width, ref.height, skip);
    return 2;
  }
  long best = -1, total = 1;
  int bestX = 0, bestY = 0;
  for (int oy = 0; oy <= kMaxOffset; ++oy)
    for (int ox = 0; ox <= std::min(kMaxOffset, cap.width - ref.width); ++ox) {
      const int rows = std::min(ref.height, cap.height - oy);
      if (rows - skip < (ref.height - skip) * 9 / 10) continue;  // too little left to compare
      long n = 0, compared = long(ref.width) * (rows - skip);
      for (int y = skip; y < rows; ++y)
        for (int x = 0; x < ref.width; ++x) n += same(ref.at(x, y), cap.at(x + ox, y + oy));
      if (best < 0 || n * total > best * compared)
        best = n, total = compared, bestX = ox, bestY = oy;
    }
  if (best < 0) {
    std::fputs("the capture is too small to compare\n", stderr);
    return 2;
  }
  std::printf("%ld of %ld pixels within 3 levels (%.3f%%), the picture at +%d+%d in the capture\n",
              best, total, 100.0 * double(best) / double(total), bestX, bestY);
  return best * 1000 >= total * 999 ? 0 : 1;
}
