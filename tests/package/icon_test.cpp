// The installed icon files against their one source, the icon resource the window class loads:
// the 32-pixel file is that picture exactly, and every other size is it scaled as pixel art,
// each pixel one of the colours under its own footprint in the source (no mixed colours, no
// shift, no blur).
#include <gtest/gtest.h>
#include <png.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appbase/resource_ids.h"
#include "platform/win32/resources.h"

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
};

// Reads a PNG as 8-bit RGB; an empty picture (and a test failure) when it cannot.
Picture readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << path << ": " << image.message;
    return p;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << image.message;
    png_image_free(&image);
    return p;
  }
  p.width = int(image.width);
  p.height = int(image.height);
  for (size_t i = 0; i + 2 < bytes.size(); i += 3)
    p.rgb.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
  return p;
}

const resources::Icon& iconResource() {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IconMain));
  const resources::Icon* found = kestrova::win32::findIconResource(icon);
  static const resources::Icon none{};
  return found ? *found : none;
}

std::string iconFile(int size) {
  std::string s = std::to_string(size);
  return std::string(KESTROVA_BINARY_DIR) + "/share/icons/hicolor/" + s + "x" + s +
         "/apps/kestrova.png";
}

TEST(IconFile, ThirtyTwoPixelFileIsTheResourcePicture) {
  const resources::Icon& icon = iconResource();
  ASSERT_EQ(icon.size, 32) << "icon resource " << IconMain << " has no 32 x 32 picture";
  Picture p = readPng(iconFile(32));
  ASSERT_EQ(p.width, 32);
  ASSERT_EQ(p.height, 32);
  for (int i = 0; i < 32 * 32; ++i)
    ASSERT_EQ(p.rgb[i], icon.argb[i] & 0xFFFFFF) << "pixel " << i % 32 << "," << i / 32;
}

class IconFileSize : public testing::TestWithParam<int> {};

TEST_P(IconFileSize, IsThePictureScaledAsPixelArt) {
  const int n = GetParam();
  const resources::Icon& icon = iconResource();
  ASSERT_GT(icon.size, 0);
  const int s = icon.size;
  Picture p = readPng(iconFile(n));
  ASSERT_EQ(p.width, n);
  ASSERT_EQ(p.height, n);
  size_t cubePixels = 0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // The source pixels that the output pixel's square [x, x+1) x [y, y+1) covers.
      int x0 = x * s / n, x1 = ((x + 1) * s - 1) / n;
      int y0 = y * s / n, y1 = ((y + 1) * s - 1) / n;
      uint32_t got = p.rgb[size_t(y) * n + x];
      bool fromFootprint = false;
      for (int sy = y0; sy <= y1; ++sy)
        for (int sx = x0; sx <= x1; ++sx)
          if ((icon.argb[size_t(sy) * s + sx] & 0xFFFFFF) == got) fromFootprint = true;
      ASSERT_TRUE(fromFootprint) << n << " px: pixel " << x << "," << y << " is " << std::hex << got
                                 << ", a colour the source has not under it";
      if (got != (icon.argb[0] & 0xFFFFFF)) ++cubePixels;
    }
  }
  // The cube keeps its share of the picture (about 55% of the source's pixels).
  size_t sourceCube = 0;
  for (uint32_t c : icon.argb) sourceCube += (c & 0xFFFFFF) != (icon.argb[0] & 0xFFFFFF);
  double share = double(cubePixels) / (n * n), sourceShare = double(sourceCube) / (s * s);
  EXPECT_NEAR(share, sourceShare, 0.04) << n << " px";
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconFileSize, testing::Values(16, 48, 128, 256),
                         [](const testing::TestParamInfo<int>& info) {
                           return "px" + std::to_string(info.param);
                         });

}  // namespace
