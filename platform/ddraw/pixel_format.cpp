/*
 * Translates between DDPIXELFORMAT descriptions and the machine's PixelFormat, in both directions.
 * describeFormat is the one source of the colour masks: both parsing functions compare a request
 * with what it returns, so changing a mask there changes what is accepted as well as what is
 * reported. One parser covers display and depth formats, the other the texture list. Nothing here
 * keeps state between calls.
 */
#include "pixel_format.h"

#include <cstring>

namespace kestrova::ddraw {

std::optional<PixelFormat> displayFormat(uint32_t bpp) {
  switch (bpp) {
    case 8:
      return PixelFormat::Palette8;
    case 16:
      return PixelFormat::Rgb565;
    case 24:
      return PixelFormat::Rgb888;
    case 32:
      return PixelFormat::Xrgb8888;
    default:
      return std::nullopt;
  }
}

std::optional<PixelFormat> depthFormat(uint32_t bits) {
  switch (bits) {
    case 16:
      return PixelFormat::Depth16;
    case 24:
      return PixelFormat::Depth24;
    case 32:
      return PixelFormat::Depth32;
    default:
      return std::nullopt;
  }
}

// Keep in step with depthFormat: a depth format added there but not here would be reported as a
// colour one.
bool isDepthFormat(PixelFormat format) {
  return format == PixelFormat::Depth16 || format == PixelFormat::Depth24 ||
         format == PixelFormat::Depth32;
}

DDPIXELFORMAT describeFormat(PixelFormat format) {
  DDPIXELFORMAT pf;
  // Masks that do not apply to a format, such as alpha for Rgb565, therefore read as zero.
  std::memset(&pf, 0, sizeof pf);
  pf.dwSize = sizeof pf;
  switch (format) {
    case PixelFormat::Palette8:
      pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
      pf.dwRGBBitCount = 8;
      break;
    case PixelFormat::Rgb565:
      pf.dwFlags = DDPF_RGB;
      pf.dwRGBBitCount = 16;
      pf.dwRBitMask = 0xF800;
      pf.dwGBitMask = 0x07E0;
      pf.dwBBitMask = 0x001F;
      break;
    // The two share their masks, so the bit count alone tells them apart.
    case PixelFormat::Rgb888:
    case PixelFormat::Xrgb8888:
      pf.dwFlags = DDPF_RGB;
      pf.dwRGBBitCount = format == PixelFormat::Rgb888 ? 24 : 32;
      pf.dwRBitMask = 0xFF0000;
      pf.dwGBitMask = 0x00FF00;
      pf.dwBBitMask = 0x0000FF;
      break;
    // The colour masks cover the low 15 bits. The remaining bit, 0x8000, is described as alpha for
    // Argb1555 and left out for Xrgb1555.
    case PixelFormat::Xrgb1555:
    case PixelFormat::Argb1555:
      pf.dwFlags = DDPF_RGB;
      pf.dwRGBBitCount = 16;
      pf.dwRBitMask = 0x7C00;
      pf.dwGBitMask = 0x03E0;
      pf.dwBBitMask = 0x001F;
      if (format == PixelFormat::Argb1555) {
        pf.dwFlags |= DDPF_ALPHAPIXELS;
        pf.dwRGBAlphaBitMask = 0x8000;
      }
      break;
    case PixelFormat::Argb4444:
      pf.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
      pf.dwRGBBitCount = 16;
      pf.dwRBitMask = 0x0F00;
      pf.dwGBitMask = 0x00F0;
      pf.dwBBitMask = 0x000F;
      pf.dwRGBAlphaBitMask = 0xF000;
      break;
    case PixelFormat::Argb8888:
      pf.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
      pf.dwRGBBitCount = 32;
      pf.dwRBitMask = 0xFF0000;
      pf.dwGBitMask = 0x00FF00;
      pf.dwBBitMask = 0x0000FF;
      pf.dwRGBAlphaBitMask = 0xFF000000;
      break;
    case PixelFormat::Depth16:
      pf.dwFlags = DDPF_ZBUFFER;
      pf.dwZBufferBitDepth = 16;
      pf.dwZBitMask = 0xFFFF;
      break;
    case PixelFormat::Depth24:
      pf.dwFlags = DDPF_ZBUFFER;
      pf.dwZBufferBitDepth = 24;
      pf.dwZBitMask = 0xFFFFFF;
      break;
    case PixelFormat::Depth32:
      pf.dwFlags = DDPF_ZBUFFER;
      pf.dwZBufferBitDepth = 32;
      pf.dwZBitMask = 0xFFFFFFFF;
      break;
  }
  return pf;
}

std::optional<PixelFormat> formatFromDescription(const DDPIXELFORMAT& pf) {
  // The flag and the bit depth decide alone; the z mask is not compared.
  if (pf.dwFlags & DDPF_ZBUFFER) return depthFormat(pf.dwZBufferBitDepth);
  if (!(pf.dwFlags & DDPF_RGB)) return std::nullopt;
  if (pf.dwFlags & DDPF_PALETTEINDEXED8) {
    if (pf.dwRGBBitCount != 8) return std::nullopt;
    return PixelFormat::Palette8;
  }
  if (pf.dwFlags & (DDPF_ALPHAPIXELS | DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2 |
                    DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXEDTO8))
    return std::nullopt;
  auto format = displayFormat(pf.dwRGBBitCount);
  // Eight bits reach this point only without the palette flag, so the palettised format was not
  // asked for.
  if (!format || *format == PixelFormat::Palette8) return std::nullopt;
  DDPIXELFORMAT expected = describeFormat(*format);
  // Masks left at zero mean "the usual one for this depth".
  bool masksGiven = pf.dwRBitMask || pf.dwGBitMask || pf.dwBBitMask;
  // One nonzero mask makes all three count: 16 bits with only red set to 0xF800 fails, because
  // green is 0 and not 0x07E0.
  if (masksGiven && (pf.dwRBitMask != expected.dwRBitMask || pf.dwGBitMask != expected.dwGBitMask ||
                     pf.dwBBitMask != expected.dwBBitMask))
    return std::nullopt;
  return format;
}

const PixelFormat kTextureFormats[kTextureFormatCount] = {
    PixelFormat::Rgb565,   PixelFormat::Xrgb1555, PixelFormat::Argb1555,
    PixelFormat::Argb4444, PixelFormat::Xrgb8888, PixelFormat::Argb8888,
};

std::optional<PixelFormat> textureFormatFromDescription(const DDPIXELFORMAT& pf) {
  if ((pf.dwFlags & ~(DDPF_RGB | DDPF_ALPHAPIXELS)) || !(pf.dwFlags & DDPF_RGB))
    return std::nullopt;
  const bool alpha = pf.dwFlags & DDPF_ALPHAPIXELS;
  // Several formats share a bit count, so the masks decide. For 16 bits without alpha and masks
  // 0x7C00, 0x03E0 and 0x001F, Rgb565 is passed over and Xrgb1555 returned. The alpha mask is
  // compared only when the alpha flag is set.
  for (PixelFormat f : kTextureFormats) {
    const DDPIXELFORMAT d = describeFormat(f);
    if (d.dwRGBBitCount != pf.dwRGBBitCount || bool(d.dwFlags & DDPF_ALPHAPIXELS) != alpha)
      continue;
    if (d.dwRBitMask == pf.dwRBitMask && d.dwGBitMask == pf.dwGBitMask &&
        d.dwBBitMask == pf.dwBBitMask && (!alpha || d.dwRGBAlphaBitMask == pf.dwRGBAlphaBitMask))
      return f;
  }
  // Masks left at zero mean the usual format of the depth: 565 or XRGB without alpha, 8888 with.
  if (!pf.dwRBitMask && !pf.dwGBitMask && !pf.dwBBitMask && !pf.dwRGBAlphaBitMask) {
    // With alpha there is no 16-bit default, as Argb1555 and Argb4444 would both fit; that request
    // ends in nullopt.
    if (pf.dwRGBBitCount == 16 && !alpha) return PixelFormat::Rgb565;
    if (pf.dwRGBBitCount == 32) return alpha ? PixelFormat::Argb8888 : PixelFormat::Xrgb8888;
  }
  return std::nullopt;
}

int32_t pitchFor(PixelFormat format, int32_t width) {
  // Multiplied in 64 bits so that a wide row does not overflow before rounding. Adding 3 and
  // clearing the low two bits rounds up: 3 pixels of Rgb565 take 6 bytes and give 8, while 4
  // pixels take 8 and stay at 8.
  int64_t bytes = int64_t(width) * bytesPerPixel(format);
  return static_cast<int32_t>((bytes + 3) & ~int64_t(3));
}

}  // namespace kestrova::ddraw
