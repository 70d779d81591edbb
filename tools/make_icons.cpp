// kestrova-make-icons: the program's icon as the PNG files a Linux desktop looks for.
//
//   kestrova-make-icons OUTDIR
//
// writes OUTDIR/<N>x<N>/apps/kestrova.png for N = 16, 32, 48, 128 and 256. The picture is the
// executable's icon resource, the one the window class loads (and the interactive host hands to
// the window manager as the window's icon), so there is one source for it. The other sizes are
// scaled as pixel art: every pixel takes the colour of the source pixel under its centre (nearest
// neighbour), so no colour is ever mixed and the edges stay sharp. 128 and 256 are whole multiples
// of 32, where each source pixel becomes a square block; 16 keeps every other pixel and 48 gives
// source pixels one or two pixels alternately.
//
// Runs at build time; links the demo for its resource table and the platform for LoadIconA.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "appbase/resource_ids.h"
#include "platform/capture/capture.h"
#include "platform/win32/resources.h"

namespace {

constexpr int kSizes[] = {16, 32, 48, 128, 256};

// The n x n nearest-neighbour scaling of a square picture of `size` pixels, as XRGB8888.
std::vector<uint32_t> scaled(const std::vector<uint32_t>& argb, int size, int n) {
  std::vector<uint32_t> out(size_t(n) * size_t(n));
  for (int y = 0; y < n; ++y) {
    int sy = (2 * y + 1) * size / (2 * n);
    for (int x = 0; x < n; ++x) {
      int sx = (2 * x + 1) * size / (2 * n);
      out[size_t(y) * n + x] = argb[size_t(sy) * size + sx] & 0x00FFFFFF;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: kestrova-make-icons OUTDIR\n");
    return 2;
  }
  const std::filesystem::path outDir = argv[1];

  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IconMain));
  const resources::Icon* picture = kestrova::win32::findIconResource(icon);
  if (!picture || picture->size <= 0 ||
      picture->argb.size() != size_t(picture->size) * size_t(picture->size)) {
    std::fprintf(stderr, "kestrova-make-icons: icon resource %d has no picture\n", IconMain);
    return 1;
  }

  for (int n : kSizes) {
    std::filesystem::path dir = outDir / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "kestrova-make-icons: %s: %s\n", dir.c_str(), ec.message().c_str());
      return 1;
    }
    std::vector<uint32_t> pixels = scaled(picture->argb, picture->size, n);
    kestrova::PixelBuffer buffer;
    buffer.bits = reinterpret_cast<uint8_t*>(pixels.data());
    buffer.width = n;
    buffer.height = n;
    buffer.pitch = n * 4;
    buffer.format = kestrova::PixelFormat::Xrgb8888;
    std::string path = (dir / "kestrova.png").string();
    std::string error;
    if (!kestrova::writePng(path, buffer, {0, 0, n, n}, &error)) {
      std::fprintf(stderr, "kestrova-make-icons: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
