// Draws a seeded table of textured scenes through the rasterizer and prints one digest per scene:
// random triangles over a 64 x 64 target (32-bit, or 16-bit with a 16-bit depth buffer), random
// texture contents in every texture format, one or two stages with random operations and
// arguments, every filter, mipmap filter and address mode, perspective, alpha test, fog, blending
// and colour keys; then scenes in the common setup the vector kernels draw (one stage, the texture
// alone or modulated by the diffuse colour, one level wrapped or clamped, point or bilinear). Built
// natively and for node by the web build; the browser tests (tests/web/textured_pixels.test.mjs)
// compare the two lists, which must be the same line for line: the browser build draws textures
// exactly as the native build does.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/raster/rasterizer.h"

using namespace kestrova;
using namespace kestrova::raster;

namespace {

uint32_t seed = 20270103;

uint32_t next() {
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  return seed;
}

uint32_t below(uint32_t n) {
  return next() % n;
}

// A value in lo .. hi in steps of 1/64: exact in float everywhere.
float between(float lo, float hi) {
  return lo + static_cast<float>(below(static_cast<uint32_t>((hi - lo) * 64) + 1)) / 64.0f;
}

uint64_t digest(const std::vector<uint8_t>& bytes, uint64_t h) {
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

constexpr int kSide = 64;
constexpr int kTextureSide = 16;
constexpr int kLevels = 5;  // 16, 8, 4, 2, 1

const PixelFormat kFormats[] = {PixelFormat::Rgb565,   PixelFormat::Xrgb1555,
                                PixelFormat::Argb1555, PixelFormat::Argb4444,
                                PixelFormat::Xrgb8888, PixelFormat::Argb8888};

StageArg randomArg() {
  StageArg a;
  a.source = static_cast<ArgSource>(below(5));
  a.complement = below(4) == 0;
  a.alphaReplicate = below(4) == 0;
  return a;
}

void randomStage(TextureStage& st, std::vector<uint8_t> (&levels)[kLevels]) {
  st.colorOp = static_cast<TextureOp>(below(14));
  st.alphaOp = static_cast<TextureOp>(below(14));
  st.color1 = randomArg();
  st.color2 = randomArg();
  st.alpha1 = randomArg();
  st.alpha2 = randomArg();
  TextureSampler& s = st.sampler;
  s.format = kFormats[below(6)];
  const int bytes = bytesPerPixel(s.format);
  s.levelCount = below(5) == 0 ? 0 : static_cast<int32_t>(1 + below(kLevels));
  for (int l = 0; l < s.levelCount; ++l) {
    const int side = kTextureSide >> l;
    levels[l].resize(static_cast<size_t>(side * side * bytes));
    for (uint8_t& b : levels[l]) b = static_cast<uint8_t>(next());
    s.levels[l] = {levels[l].data(), side, side, side * bytes};
  }
  s.addressU = static_cast<TextureAddress>(below(4));
  s.addressV = static_cast<TextureAddress>(below(4));
  s.border = next();
  s.mag = static_cast<TextureFilter>(below(2));
  s.min = static_cast<TextureFilter>(below(2));
  s.mip = static_cast<MipFilter>(below(3));
  s.firstLevel = s.levelCount > 1 ? static_cast<int32_t>(below(2)) : 0;
  s.lodBias = between(-1, 1);
  s.colorKey = below(4) == 0;
  s.keyLow = next() & 0xFFFF;
  s.keyHigh = s.keyLow + below(0x4000);
  s.keyMask = bytes == 2 ? 0x7FFF : 0xFFFFFF;
}

void randomOps(PixelOps& ops) {
  ops.alphaTest = below(3) == 0;
  ops.alphaFunc = static_cast<CompareFunction>(below(8));
  ops.alphaRef = static_cast<uint8_t>(next());
  ops.fog = static_cast<FogSource>(below(3));
  ops.fogTable = static_cast<FogMode>(1 + below(3));
  ops.fogOnW = below(2) == 0;
  ops.fogStart = between(0, 2);
  ops.fogEnd = between(1, 8);
  ops.fogDensity = between(0, 3);
  ops.fogColor = next() & 0xFFFFFF;
  ops.blend = below(2) == 0;
  ops.srcBlend = static_cast<BlendFactor>(below(11));
  ops.destBlend = static_cast<BlendFactor>(below(11));
}

// A stage in the common setup: its texture alone or times the diffuse colour, one level of a 565
// or 32-bit texture, point or bilinear.
void commonStage(TextureStage& st, std::vector<uint8_t> (&levels)[kLevels]) {
  const TextureOp ops[] = {TextureOp::SelectArg1, TextureOp::Modulate};
  st.colorOp = ops[below(2)];
  st.color1 = {ArgSource::Texture};
  st.color2 = {below(2) ? ArgSource::Diffuse : ArgSource::Current};
  st.alphaOp = static_cast<TextureOp>(below(14));
  TextureSampler& s = st.sampler;
  const PixelFormat formats[] = {PixelFormat::Rgb565, PixelFormat::Xrgb8888, PixelFormat::Argb8888};
  s.format = formats[below(3)];
  const int bytes = bytesPerPixel(s.format);
  // Each way wrapped over a power of two or clamped over any size.
  s.addressU = below(2) ? TextureAddress::Clamp : TextureAddress::Wrap;
  s.addressV = below(2) ? TextureAddress::Clamp : TextureAddress::Wrap;
  auto side = [](TextureAddress mode) {
    return static_cast<int>(mode == TextureAddress::Clamp ? 1 + below(kTextureSide)
                                                          : kTextureSide >> below(kLevels));
  };
  const int width = side(s.addressU), height = side(s.addressV);
  levels[0].resize(static_cast<size_t>(width * height * bytes));
  for (uint8_t& b : levels[0]) b = static_cast<uint8_t>(next());
  s.levels[0] = {levels[0].data(), width, height, width * bytes};
  s.levelCount = 1;
  s.mag = s.min = static_cast<TextureFilter>(below(2));
}

ScreenVertex randomVertex(bool perspective) {
  ScreenVertex v;
  v.x = between(-8, kSide + 8);
  v.y = between(-8, kSide + 8);
  v.z = between(0, 1);
  v.rhw = perspective ? between(0.125f, 2) : 1;
  v.r = between(0, 255), v.g = between(0, 255), v.b = between(0, 255), v.a = between(0, 255);
  v.sr = between(0, 255), v.sg = between(0, 255), v.sb = between(0, 255);
  v.fog = between(0, 255);
  for (int s = 0; s < kTextureStages; ++s) {
    v.tu[s] = between(-3, 3);
    v.tv[s] = between(-3, 3);
  }
  return v;
}

}  // namespace

int main() {
  constexpr int kScenes = 300, kCommonScenes = 200;
  std::vector<uint8_t> levels[kTextureStages][kLevels];
  for (int scene = 0; scene < kScenes + kCommonScenes; ++scene) {
    const bool deep = below(2) == 0;  // 16-bit target with depth, or 32-bit without
    const PixelFormat format = deep ? PixelFormat::Rgb565 : PixelFormat::Xrgb8888;
    const int bpp = bytesPerPixel(format);
    std::vector<uint8_t> color(static_cast<size_t>(kSide * kSide * bpp));
    std::vector<uint8_t> depth(static_cast<size_t>(kSide * kSide * 2));
    for (uint8_t& b : color) b = static_cast<uint8_t>(next());
    for (uint8_t& b : depth) b = static_cast<uint8_t>(next());

    TexturingSetup setup;
    if (scene >= kScenes) {
      setup.stageCount = 1;
      commonStage(setup.stages[0], levels[0]);
    } else {
      setup.stageCount = static_cast<int32_t>(below(3));
      for (int s = 0; s < setup.stageCount; ++s) randomStage(setup.stages[s], levels[s]);
      setup.factor = next();
      randomOps(setup.ops);
    }
    if (!setup.needed()) setup.stageCount = 1;  // every scene goes through the textured kernels

    RasterConfig config;
    config.target = PixelBuffer{color.data(), kSide, kSide, kSide * bpp, format};
    config.scissor = {0, 0, kSide, kSide};
    config.cull = CullWinding::None;
    config.addSpecular = below(2) == 0;
    config.texturing = &setup;
    if (deep) {
      config.depth = PixelBuffer{depth.data(), kSide, kSide, kSide * 2, PixelFormat::Depth16};
      config.depthTest = true;
      config.depthCompare = static_cast<DepthCompare>(below(8));
      config.depthWrite = below(2) == 0;
    }
    Rasterizer r;
    if (!r.configure(config)) {
      std::printf("scene %d: not configured\n", scene);
      return 1;
    }
    const bool perspective = below(2) == 0;
    // One vertex a statement: the order in which a call's arguments are worked out is the
    // compiler's.
    ScreenVertex v[9];
    for (ScreenVertex& each : v) each = randomVertex(perspective);
    r.drawTriangle(v[0], v[1], v[2]);
    r.drawTriangle(v[3], v[4], v[5]);
    r.drawPoint(v[6]);
    r.drawLine(v[7], v[8]);
    std::printf(
        "scene %d %016llx\n", scene,
        static_cast<unsigned long long>(digest(depth, digest(color, 14695981039346656037ull))));
  }
  std::printf("ok: %d scenes\n", kScenes + kCommonScenes);
  return 0;
}
