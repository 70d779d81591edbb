// Pixel formats as DirectDraw describes them (DDPIXELFORMAT) and as the machine stores them
// (kestrova::PixelFormat): the display formats 8 (palettised), 16 (RGB565), 24 (packed RGB888) and
// 32 (XRGB8888) bits, and the depth formats of 16, 24 (kept in 32 bits) and 32 bits.
//
// Also the byte layout of a surface of a format (its pitch). Colour packing and fills are the
// machine's (machine/pixels.h), shared with GDI and Direct3D. Nothing here knows about surfaces
// or COM.
#pragma once

#include <ddraw.h>

#include <cstdint>
#include <optional>

#include "../machine/pixels.h"

namespace kestrova::ddraw {

// The display format of a bit depth; nullopt for a depth DirectDraw does not display.
std::optional<PixelFormat> displayFormat(uint32_t bpp);
// The depth format of a z-buffer bit depth; nullopt for one that is not offered.
std::optional<PixelFormat> depthFormat(uint32_t bits);

// The documented DDPIXELFORMAT of a machine format (dwSize set).
DDPIXELFORMAT describeFormat(PixelFormat format);
// The machine format a DDPIXELFORMAT asks for; nullopt when it is none of ours.
std::optional<PixelFormat> formatFromDescription(const DDPIXELFORMAT& pf);

bool isDepthFormat(PixelFormat format);

// The formats a texture surface can have, in the order Direct3D enumerates them: 565, X1R5G5B5,
// A1R5G5B5, A4R4G4B4, X8R8G8B8, A8R8G8B8.
inline constexpr int kTextureFormatCount = 6;
extern const PixelFormat kTextureFormats[kTextureFormatCount];
// The texture format a DDPIXELFORMAT asks for (its masks must be those of one of ours, or all
// zero for the usual format of the depth); nullopt otherwise.
std::optional<PixelFormat> textureFormatFromDescription(const DDPIXELFORMAT& pf);

// Bytes from one row to the next: whole pixels, rounded up to 4 bytes.
int32_t pitchFor(PixelFormat format, int32_t width);

}  // namespace kestrova::ddraw
