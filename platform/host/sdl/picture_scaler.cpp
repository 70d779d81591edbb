#include "picture_scaler.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrova::sdl {

namespace {

// A source row widened to XRGB, one pixel after another: a straight loop the compiler turns into
// vector code, where fetching each output pixel's source through the column table would not be.
void widenRow(const uint8_t* in, PixelFormat format, uint32_t* out, int32_t width) {
  switch (format) {
    case PixelFormat::Rgb565: {
      int32_t x = 0;
#if defined(__SSE2__)
      // Eight pixels at a time: the channels widened in 16-bit lanes, then interleaved into
      // 32-bit pixels.
      const __m128i five = _mm_set1_epi16(0x1F), six = _mm_set1_epi16(0x3F);
      for (; x + 8 <= width; x += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * x));
        __m128i r = _mm_and_si128(_mm_srli_epi16(v, 11), five);
        __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), six);
        __m128i b = _mm_and_si128(v, five);
        r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        g = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
        b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        __m128i gb = _mm_or_si128(b, _mm_slli_epi16(g, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(gb, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(gb, r));
      }
#endif
      for (; x < width; ++x) {
        uint16_t v;
        std::memcpy(&v, in + 2 * x, 2);
        out[x] = widen565(v);
      }
      return;
    }
    case PixelFormat::Rgb888:
      for (int32_t x = 0; x < width; ++x)
        out[x] = (uint32_t(in[3 * x + 2]) << 16) | (uint32_t(in[3 * x + 1]) << 8) | in[3 * x];
      return;
    case PixelFormat::Palette8:
      for (int32_t x = 0; x < width; ++x) out[x] = uint32_t(in[x]) * 0x010101u;
      return;
    default:
      // XRGB already: the unused top byte is left as it is, since nothing that shows the
      // window reads it.
      std::memcpy(out, in, size_t(width) * 4);
      return;
  }
}

}  // namespace

void PictureScaler::scale(const PixelBuffer& source, const IntRect& visible, uint32_t* out,
                          int32_t outPitch, int32_t outWidth, int32_t outHeight) {
  int32_t sw = visible.width(), sh = visible.height();
  if (source.empty() || sw <= 0 || sh <= 0 || outWidth <= 0 || outHeight <= 0) return;
  if (sw != sourceWidth_ || outWidth != outWidth_) {
    columns_.resize(size_t(outWidth));
    for (int32_t x = 0; x < outWidth; ++x)
      columns_[size_t(x)] = int32_t((int64_t(x) * 2 + 1) * sw / (int64_t(outWidth) * 2));
    widened_.resize(size_t(sw));
    sourceWidth_ = sw;
    outWidth_ = outWidth;
  }
  const int bpp = bytesPerPixel(source.format);
  const int32_t* columns = columns_.data();
  uint32_t* widened = widened_.data();
  const bool sameWidth = sw == outWidth;
  int32_t lastSource = -1;
  uint32_t* lastRow = nullptr;
  for (int32_t y = 0; y < outHeight; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + intptr_t(y) * outPitch);
    int32_t sy = visible.top + int32_t((int64_t(y) * 2 + 1) * sh / (int64_t(outHeight) * 2));
    if (sy == lastSource) {
      // A row shown twice or more is made once.
      std::memcpy(row, lastRow, size_t(outWidth) * 4);
      continue;
    }
    const uint8_t* in = source.row(sy) + intptr_t(visible.left) * bpp;
    if (sameWidth) {
      widenRow(in, source.format, row, sw);
    } else {
      widenRow(in, source.format, widened, sw);
      for (int32_t x = 0; x < outWidth; ++x) row[x] = widened[columns[x]];
    }
    lastSource = sy;
    lastRow = row;
  }
}

}  // namespace kestrova::sdl
