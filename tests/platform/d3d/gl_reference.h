// The reference renderer of the comparison: Mesa's fixed-function OpenGL (llvmpipe, through an
// EGL context without a window), drawing a Scene with Direct3D's conventions set up in GL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reference_scene.h"

namespace kestrova::d3dtest {

class GlReference {
 public:
  // Null, with the reason in *why, when no GL context can be had on this machine.
  static std::unique_ptr<GlReference> create(std::string* why);
  ~GlReference();

  // The scene's pixels, 0xRRGGBB, row by row from the top (kSceneWidth x kSceneHeight).
  std::vector<uint32_t> draw(const Scene& scene);

  struct Context;

 private:
  explicit GlReference(std::unique_ptr<Context> c);
  std::unique_ptr<Context> context_;
};

}  // namespace kestrova::d3dtest
