/*
 * Turns raw vertex bytes into clip-space records with screen colours, fog and texture coordinates,
 * one output per input in the same order. processVertices drives the loop and splits on the
 * layout: pretransformed vertices keep their screen position and get a clip position worked back
 * from it, while the others are multiplied by the combined matrix, then lit or given their stored
 * colours, then fogged. Such a vertex gets its screen position here only when it lies inside the
 * guard band; otherwise its projected flag stays false. Nothing carries over from one vertex to
 * the next, and each result depends only on the configuration, the layout and the vertex bytes.
 */
#include "vertex_processor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrova::raster {

namespace {

// Copies bytes rather than casting the pointer, because a stride or offset need not leave the
// floats aligned.
Vec3 readVec3(const uint8_t* p) {
  float f[3];
  std::memcpy(f, p, sizeof f);
  return {f[0], f[1], f[2]};
}

uint32_t readColor(const uint8_t* p) {
  uint32_t c;
  std::memcpy(&c, p, sizeof c);
  return c;
}

Color4 unpack(uint32_t argb) {
  constexpr float k = 1.0f / 255.0f;
  return {((argb >> 16) & 0xFF) * k, ((argb >> 8) & 0xFF) * k, (argb & 0xFF) * k, (argb >> 24) * k};
}

// Channels stay on the 0..255 scale, the same one light() reaches through to255, so both colour
// paths feed the later stages alike.
void setColors(ScreenVertex& s, uint32_t diffuse, uint32_t specular) {
  s.r = static_cast<float>((diffuse >> 16) & 0xFF);
  s.g = static_cast<float>((diffuse >> 8) & 0xFF);
  s.b = static_cast<float>(diffuse & 0xFF);
  s.a = static_cast<float>(diffuse >> 24);
  s.sr = static_cast<float>((specular >> 16) & 0xFF);
  s.sg = static_cast<float>((specular >> 8) & 0xFF);
  s.sb = static_cast<float>(specular & 0xFF);
}

float to255(float v) {
  return std::clamp(v, 0.0f, 1.0f) * 255.0f;
}

// Returns a reference to one of its arguments, so the caller must keep the unpacked vertex colours
// alive while it uses the result. A source the vertex lacks falls back to the material.
const Color4& pick(ColorSource source, const Color4& material, const Color4& diffuse,
                   const Color4& specular, bool hasDiffuse, bool hasSpecular) {
  if (source == ColorSource::Diffuse && hasDiffuse) return diffuse;
  if (source == ColorSource::Specular && hasSpecular) return specular;
  return material;
}

void light(const VertexConfig& c, const VertexLayout& layout, const uint8_t* v, ScreenVertex& s,
           Vec3 position) {
  // transformDirection leaves out the translation row, so it is added by hand. No w is computed,
  // which takes worldView to be affine.
  const Vec3 p = transformDirection(c.worldView, position) +
                 Vec3{c.worldView.m[3][0], c.worldView.m[3][1], c.worldView.m[3][2]};
  // Without a normal the vertex is lit as if its normal were zero: ambient and emissive only.
  Vec3 n;
  if (layout.normal >= 0) {
    n = transformDirection(c.normalTransform, readVec3(v + layout.normal));
    if (c.normalizeNormals) n = normalize(n);
  }
  const bool hasDiffuse = layout.diffuse >= 0, hasSpecular = layout.specular >= 0;
  const Color4 vd = hasDiffuse ? unpack(readColor(v + layout.diffuse)) : Color4{};
  const Color4 vs = hasSpecular ? unpack(readColor(v + layout.specular)) : Color4{};
  const Color4& md = pick(c.diffuseSource, c.materialDiffuse, vd, vs, hasDiffuse, hasSpecular);
  const Color4& ma = pick(c.ambientSource, c.materialAmbient, vd, vs, hasDiffuse, hasSpecular);
  const Color4& ms = pick(c.specularSource, c.materialSpecular, vd, vs, hasDiffuse, hasSpecular);
  const Color4& me = pick(c.emissiveSource, c.materialEmissive, vd, vs, hasDiffuse, hasSpecular);

  Vec3 ambient{c.ambient.r, c.ambient.g, c.ambient.b};
  Vec3 diffuse, specular;
  // Only specular highlights look towards the viewer.
  const bool highlights = c.specularLighting && c.materialPower > 0;
  // The camera is the origin of camera space, so the negated position points to the viewer.
  const Vec3 toViewer = highlights && c.localViewer ? normalize(p * -1.0f) : Vec3{0, 0, -1};
  for (uint32_t i = 0; i < c.lightCount; ++i) {
    const LightSetup& l = c.lights[i];
    Vec3 toLight = l.toLight;
    float scale = 1;
    if (l.kind != LightKind::Directional) {
      const Vec3 d = l.position - p;
      const float dist = length(d);
      // Past its range a light adds nothing, not even its ambient part.
      if (dist > l.range) continue;
      // A vertex exactly at the light gets a zero direction, which avoids dividing by zero; N.L is
      // then 0 and only ambient can be added.
      toLight = dist > 0 ? d * (1.0f / dist) : Vec3{};
      const float den = l.attenuation0 + l.attenuation1 * dist + l.attenuation2 * dist * dist;
      // With attenuations 1, 0, 0.01 and a distance of 10, den is 2 and the scale 0.5. A den of
      // zero or less leaves the light at full strength.
      scale = den > 0 ? 1.0f / den : 1.0f;
      if (l.kind == LightKind::Spot) {
        // Cosine of the angle between the spot's axis and the ray from the light to the vertex; a
        // larger value is nearer the axis.
        const float rho = -dot(toLight, l.direction);
        if (rho <= l.cosHalfPhi) {
          scale = 0;
        } else if (rho <= l.cosHalfTheta) {
          const float range = l.cosHalfTheta - l.cosHalfPhi;
          // Fades from 0 at the outer cone to 1 at the inner. With cosines 0.5 and 0.9, a rho of
          // 0.7 gives t = 0.5, and a falloff of 2 makes that 0.25.
          const float t = range > 0 ? (rho - l.cosHalfPhi) / range : 1.0f;
          scale *= l.falloff == 1.0f ? t : std::pow(t, l.falloff);
        }
      }
      if (scale == 0) continue;
    }
    // Added before the N.L test, so surfaces facing away from the light still receive its ambient.
    ambient = ambient + Vec3{l.ambient.r, l.ambient.g, l.ambient.b} * scale;
    const float nl = dot(n, toLight);
    // Also ends the work for a zero normal, and keeps highlights off faces turned away from the
    // light.
    if (nl <= 0) continue;
    diffuse = diffuse + Vec3{l.diffuse.r, l.diffuse.g, l.diffuse.b} * (nl * scale);
    if (highlights) {
      const float nh = dot(n, normalize(toLight + toViewer));
      if (nh > 0) {
        const float k = std::pow(nh, c.materialPower) * scale;
        specular = specular + Vec3{l.specular.r, l.specular.g, l.specular.b} * k;
      }
    }
  }
  s.r = to255(me.r + ma.r * ambient.x + md.r * diffuse.x);
  s.g = to255(me.g + ma.g * ambient.y + md.g * diffuse.y);
  s.b = to255(me.b + ma.b * ambient.z + md.b * diffuse.z);
  // Alpha comes from the chosen diffuse colour alone; lights do not change it.
  s.a = to255(md.a);
  s.sr = to255(ms.r * specular.x);
  s.sg = to255(ms.g * specular.y);
  s.sb = to255(ms.b * specular.z);
}

}  // namespace

// The caller must ensure clip.w is not zero. Clip y points up and screen y down, hence the minus
// sign: y = w lands on the viewport's top edge.
void projectVertex(const ViewportMapping& vp, ClipVertex& v) {
  const float rhw = 1.0f / v.clip.w;
  v.screen.x = vp.x + (1.0f + v.clip.x * rhw) * vp.width * 0.5f;
  v.screen.y = vp.y + (1.0f - v.clip.y * rhw) * vp.height * 0.5f;
  v.screen.z = vp.minZ + v.clip.z * rhw * (vp.maxZ - vp.minZ);
  v.screen.rhw = rhw;
  v.projected = true;
}

// The coordinates each stage reads, from the set it names.
static void readTexCoords(const VertexLayout& layout, const TexCoordSources& sources,
                          const uint8_t* v, ScreenVertex& s) {
  for (int k = 0; k < kTextureStages; ++k) {
    const int32_t set = sources.set[k];
    if (set < 0) continue;
    float uv[2] = {0, 0};
    // A one-float set fills only u and leaves v at 0; larger sets give their first two floats.
    if (layout.texCoord[set] >= 0)
      std::memcpy(uv, v + layout.texCoord[set], layout.texCoordFloats[set] >= 2 ? 8 : 4);
    s.tu[k] = uv[0];
    s.tv[k] = uv[1];
  }
}

void processVertices(const VertexConfig& c, const VertexLayout& layout, const uint8_t* data,
                     uint32_t count, ClipVertex* out, const TexCoordSources& texCoords) {
  const ViewportMapping& vp = c.viewport;
  const bool textured = texCoords.set[0] >= 0 || texCoords.set[1] >= 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Widened before multiplying, so the offset is not limited to 32 bits where size_t is larger.
    // The position is read from offset 0 of the vertex.
    const uint8_t* v = data + static_cast<size_t>(i) * layout.stride;
    ClipVertex& o = out[i];
    if (textured) readTexCoords(layout, texCoords, v, o.screen);
    // A missing diffuse colour counts as opaque white.
    const uint32_t diffuse = layout.diffuse >= 0 ? readColor(v + layout.diffuse) : 0xFFFFFFFFu;
    const uint32_t specular = layout.specular >= 0 ? readColor(v + layout.specular) : 0u;
    if (layout.pretransformed) {
      float p[4];
      std::memcpy(p, v, sizeof p);
      o.screen.x = p[0];
      o.screen.y = p[1];
      o.screen.z = p[2];
      o.screen.rhw = p[3];
      setColors(o.screen, diffuse, specular);
      o.screen.fog = layout.specular >= 0 ? static_cast<float>(specular >> 24) : 255.0f;
      // Back to clip space through the viewport, only so that the clipper can cut the vertex to
      // the viewport; the given screen position is what gets drawn when nothing is cut.
      const float w = (std::isfinite(p[3]) && p[3] > 0) ? 1.0f / p[3] : 1.0f;
      const float depthRange = vp.maxZ - vp.minZ;
      // Inverse of projectVertex. In a viewport at x 0 and 640 wide, x = 480 with w = 2 gives (480
      // / 320 - 1) * 2 = 1, which projects back to 480.
      o.clip.x = ((p[0] - vp.x) / (vp.width * 0.5f) - 1.0f) * w;
      o.clip.y = (1.0f - (p[1] - vp.y) / (vp.height * 0.5f)) * w;
      // An empty depth range cannot be inverted, so z is then used as it stands.
      o.clip.z = (depthRange != 0 ? (p[2] - vp.minZ) / depthRange : p[2]) * w;
      o.clip.w = w;
      o.outcode = outcodeOf(o.clip);
      o.projected = true;
      continue;
    }
    const Vec3 position = readVec3(v);
    o.clip = transformPoint(c.worldViewProjection, position);
    o.outcode = outcodeOf(o.clip);
    if (c.lighting)
      light(c, layout, v, o.screen, position);
    else
      setColors(o.screen, diffuse, specular);
    if (c.fogMode != FogMode::None) {
      const Vec3 eye = transformDirection(c.worldView, position) +
                       Vec3{c.worldView.m[3][0], c.worldView.m[3][1], c.worldView.m[3][2]};
      const float distance = c.rangeFog ? length(eye) : eye.z;
      o.screen.fog = 255.0f * fogFactor(c.fogMode, distance, c.fogStart, c.fogEnd, c.fogDensity);
    } else {
      o.screen.fog =
          !c.lighting && layout.specular >= 0 ? static_cast<float>(specular >> 24) : 255.0f;
    }
    // Written for each vertex, since the record may hold an old value. When the vertex is outside
    // the guard band, its screen position is not set here and must not be read until it is
    // projected.
    o.projected = false;
    if (insideGuardBand(o.clip)) projectVertex(vp, o);
  }
}

}  // namespace kestrova::raster
