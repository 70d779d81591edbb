// Transform and lighting: vertices in the application's format become ClipVertex records.
//
// Untransformed vertices go through world * view * projection (row vectors) into clip space and,
// with lighting on, are lit per vertex in camera space:
//   colour = Me + Ma * (ambient + sum La) + sum Ld * Md * max(0, N.L)   (each light attenuated),
// clamped to [0, 1], alpha from the diffuse material; specular (when asked) from the half vector.
// Normals go through the inverse transpose of world * view. Vertices whose position is already
// transformed (xyzrhw) keep their screen position and colours; their clip-space position is
// derived from the viewport so that the same clipper can cut them to it.
//
// The configuration is a plain struct the device resolves from its state once per draw; nothing
// here knows about render-state numbers.
#pragma once

#include <cstdint>

#include "clip_vertex.h"
#include "fog.h"
#include "config.h"
#include "vector_math.h"
#include "vertex_layout.h"

namespace kestrova::raster {

struct Color4 {
  float r = 0, g = 0, b = 0, a = 0;
};

struct ViewportMapping {
  float x = 0, y = 0, width = 1, height = 1;
  float minZ = 0, maxZ = 1;
};

enum class LightKind : uint8_t { Directional, Point, Spot };

// A light in camera space.
struct LightSetup {
  LightKind kind = LightKind::Directional;
  Color4 diffuse, specular, ambient;
  Vec3 toLight;    // directional: unit vector towards the light
  Vec3 position;   // point and spot
  Vec3 direction;  // spot: unit vector the light shines along
  float range = 0;
  float attenuation0 = 1, attenuation1 = 0, attenuation2 = 0;
  float cosHalfTheta = 1, cosHalfPhi = 1, falloff = 1;
};

// Where a material colour comes from.
enum class ColorSource : uint8_t { Material, Diffuse, Specular };

struct VertexConfig {
  Mat4 worldViewProjection;
  Mat4 worldView;
  Mat4 normalTransform;  // inverse transpose of world * view
  ViewportMapping viewport;

  bool lighting = true;
  bool normalizeNormals = false;
  bool localViewer = true;
  bool specularLighting = false;
  Color4 ambient;  // D3DRENDERSTATE_AMBIENT, 0..1
  Color4 materialDiffuse, materialAmbient, materialSpecular, materialEmissive;
  float materialPower = 0;
  ColorSource diffuseSource = ColorSource::Material;
  ColorSource ambientSource = ColorSource::Material;
  ColorSource specularSource = ColorSource::Material;
  ColorSource emissiveSource = ColorSource::Material;
  LightSetup lights[kMaxLights];
  uint32_t lightCount = 0;

  // Vertex fog of untransformed vertices, on their camera-space depth (or distance with
  // rangeFog); FogMode::None takes the fog factor from the specular alpha where the vertex has a
  // specular colour and is not lit, and leaves the colour unfogged otherwise.
  FogMode fogMode = FogMode::None;
  float fogStart = 0, fogEnd = 1, fogDensity = 1;
  bool rangeFog = false;
};

// The texture coordinate set each texture stage reads; -1 where no stage samples a texture (the
// coordinates are then left as they are).
struct TexCoordSources {
  int32_t set[kTextureStages] = {-1, -1};
};

// Fills out[0..count) from `count` vertices of `layout` at `data`. A stage whose set the vertices
// do not have reads (0, 0).
void processVertices(const VertexConfig& config, const VertexLayout& layout, const uint8_t* data,
                     uint32_t count, ClipVertex* out, const TexCoordSources& texCoords = {});

// Maps a clip-space vertex through the viewport (sets its screen position and `projected`).
void projectVertex(const ViewportMapping& viewport, ClipVertex& v);

}  // namespace kestrova::raster
