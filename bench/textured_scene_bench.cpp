// A textured scene's frames per second at 800 x 600, ours on one thread beside Mesa's llvmpipe
// with every thread of the machine (LP_NUM_THREADS = the core count), drawing the same geometry
// with the same matrices: a floor of 512 triangles tiled with a 256 x 256 565 texture, and six
// spheres of 1024 triangles each, textured, lit by one directional light, depth-tested against a
// 16-bit depth buffer, bilinear without mipmaps, the texture modulated by the lit colour, into a
// 565 target, cleared every frame. Neither culls. A frame of ours is done when its pixels are in
// memory; llvmpipe's when glFinish returns.
//
// After the benchmarks the program prints both rates and their ratio (the best repetition of
// each). Without a usable EGL display llvmpipe is not measured and no ratio is printed.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/raster/pipeline.h"
#include "platform/raster/span_kernels_avx2.h"
#include "platform/raster/target_fill.h"

namespace {

using namespace kestrova;
using namespace kestrova::raster;

// Both renderers share these sizes. A row of either 16-bit target takes 800 * 2 = 1600 bytes, the
// pitch passed as kWidth * 2.
constexpr int kWidth = 800, kHeight = 600, kTextureSide = 256;
// Packed as 0xAARRGGBB: red 32, green 48, blue 64. Our side passes it whole to fillColor, while
// the GL side splits it into fractions for glClearColor.
constexpr uint32_t kBackground = 0xFF203040u;

// The vertices as both renderers read them: position, normal, one texture coordinate set.
struct Vertex {
  // The mesh builders fill this by position, so reordering the fields changes what their braces
  // mean. Both renderers also read ny and nz straight after nx, and v straight after u.
  float x, y, z, nx, ny, nz, u, v;
};

// The 16-bit indices limit a mesh to 65536 vertices; the floor has 17 * 17 = 289 and a sphere 33 *
// 17 = 561.
struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  // Serves as world and view in one: the eye stays at the origin looking along +z. The floor
  // leaves it at its default.
  Mat4 world;
};

struct Scene {
  std::vector<Mesh> meshes;
  std::vector<uint16_t> texels;  // 565
  Mat4 projection;
  Vec3 toLight;
};

// Vectors are rows here, so the offset belongs in the last row: (x, y, z, 1) times the matrix adds
// m[3]. The other elements keep their defaults, which must be the identity.
Mat4 translation(float x, float y, float z) {
  Mat4 m;
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
  return m;
}

// The grid has 17 x 17 vertices for 16 x 16 squares, two triangles each. It starts at z = 0.6,
// just beyond the near plane at 0.5, so no floor triangle crosses that plane.
Mesh floorMesh() {
  Mesh m;
  constexpr int kTiles = 16;
  for (int j = 0; j <= kTiles; ++j)
    for (int i = 0; i <= kTiles; ++i) {
      // x runs from -20 (i = 0) through 0 (i = 8) to 20 (i = 16). Dividing by 4 for the texture
      // coordinates repeats the texture ten times over the 40 units, so the sampler has to wrap.
      const float x = -20.0f + 40.0f * i / kTiles, z = 0.6f + 40.0f * j / kTiles;
      m.vertices.push_back({x, -1.5f, z, 0, 1, 0, x / 4, z / 4});
    }
  for (int j = 0; j < kTiles; ++j)
    for (int i = 0; i < kTiles; ++i) {
      // a is the square's first corner, b the next in its row, c and d the same two one row on.
      // For j = 1, i = 2 they are 19, 20, 36 and 37, giving triangles (19, 36, 20) and (20, 36,
      // 37), which share the edge from b to c.
      const auto a = static_cast<uint16_t>(j * (kTiles + 1) + i);
      const auto b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + kTiles + 1),
                 d = static_cast<uint16_t>(c + 1);
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

// Builds the sphere around its own origin from rings between the poles; `world` then places it. At
// each pole a whole ring of vertices falls on practically one point, so 64 of the 1024 triangles
// have next to no area.
Mesh sphereMesh(float radius, Mat4 world) {
  Mesh m;
  m.world = world;
  constexpr int kSlices = 32, kStacks = 16;
  constexpr float kPi = 3.14159265f;
  // Both bounds are inclusive: column 32 repeats the positions of column 0 but has u = 2 instead
  // of 0. Sharing one column would squeeze the whole texture backwards into the last slice.
  for (int j = 0; j <= kStacks; ++j)
    for (int i = 0; i <= kSlices; ++i) {
      const float theta = kPi * j / kStacks, phi = 2 * kPi * i / kSlices;
      // A unit vector, used both as the normal and, times the radius, as the position. theta = 0
      // gives ny = 1, so the rings and v run from the top down.
      const float nx = std::sin(theta) * std::cos(phi), ny = std::cos(theta),
                  nz = std::sin(theta) * std::sin(phi);
      m.vertices.push_back({radius * nx, radius * ny, radius * nz, nx, ny, nz, 2.0f * i / kSlices,
                            1.0f * j / kStacks});
    }
  for (int j = 0; j < kStacks; ++j)
    for (int i = 0; i < kSlices; ++i) {
      const auto a = static_cast<uint16_t>(j * (kSlices + 1) + i);
      const auto b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + kSlices + 1),
                 d = static_cast<uint16_t>(c + 1);
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

Scene makeScene() {
  Scene s;
  s.meshes.push_back(floorMesh());
  // Sphere centres. With radius 1.4 the nearest surface is at z = 4.6 and the farthest at 17.4,
  // well between the clip planes, and the lowest point at y = -1.4 stays just above the floor.
  const float places[][3] = {{-3, 0, 6},  {0, 0.5f, 8}, {3, 0, 6},
                             {-5, 1, 12}, {5, 1, 12},   {0, 2, 16}};
  for (const auto& p : places) s.meshes.push_back(sphereMesh(1.4f, translation(p[0], p[1], p[2])));
  s.texels.resize(size_t{kTextureSide} * kTextureSide);
  for (int y = 0; y < kTextureSide; ++y)
    for (int x = 0; x < kTextureSide; ++x) {
      // Bit 5 of x and y differs in alternate 32-texel squares, which makes a checkerboard of 8 x
      // 8 squares.
      const bool check = ((x >> 5) ^ (y >> 5)) & 1;
      // The values must fit 5, 6 and 5 bits, or they would spill into the neighbouring channel
      // when packed: red reaches 28, green 51, blue 31. At x = 33, y = 0 the texel is 28, 50, 1,
      // packed as 0xE641.
      const uint32_t r = check ? 28 : 10 + (x & 15), g = check ? 50 : 20 + (y & 31),
                     b = (x ^ y) & 31;
      s.texels[size_t(y) * kTextureSide + x] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
    }
  // A left-handed perspective projection (depth 0..1), 60 degrees high, near 0.5, far 100.
  const float yScale = 1.0f / std::tan(3.14159265f / 6), xScale = yScale * kHeight / kWidth;
  const float zn = 0.5f, zf = 100.0f;
  Mat4& p = s.projection;
  // m[2][3] = 1 copies the eye-space z into w. Depth is then 0 at z = 0.5 and 1 at z = 100: there
  // z * m[2][2] + m[3][2] is about 100.5 - 0.5 = 100, divided by w = 100.
  p.m[0][0] = xScale, p.m[1][1] = yScale, p.m[2][2] = zf / (zf - zn), p.m[2][3] = 1;
  p.m[3][2] = -zn * zf / (zf - zn), p.m[3][3] = 0;
  // Points from the surface towards the light: up, to the right and back towards the eye.
  s.toLight = normalize({0.3f, 0.8f, -0.5f});
  return s;
}

// Built on the first call and kept until the program exits, so the raw pointers that OurRenderer
// takes into its texels, vertices and indices stay valid.
const Scene& scene() {
  static const Scene s = makeScene();
  return s;
}

// Our renderer: the transform, lighting and clipping pipeline and the rasterizer, as a device
// drives them, one draw per mesh.
class OurRenderer {
 public:
  // Sets up everything that stays the same from frame to frame; drawFrame fills in the matrices
  // and the mesh. The object must stay where it is, because rc_ points at its own setup_ and the
  // two PixelBuffers point into its own vectors.
  OurRenderer()
      : color_(size_t{kWidth} * kHeight),
        depth_(size_t{kWidth} * kHeight),
        target_{reinterpret_cast<uint8_t*>(color_.data()), kWidth, kHeight, kWidth * 2,
                PixelFormat::Rgb565},
        depthBuffer_{reinterpret_cast<uint8_t*>(depth_.data()), kWidth, kHeight, kWidth * 2,
                     PixelFormat::Depth16} {
    const Scene& s = scene();
    setup_.stageCount = 1;
    TextureSampler& ts = setup_.stages[0].sampler;
    ts.format = PixelFormat::Rgb565;
    ts.levels[0] = {reinterpret_cast<const uint8_t*>(s.texels.data()), kTextureSide, kTextureSide,
                    kTextureSide * 2};
    ts.levelCount = 1;
    ts.mag = ts.min = TextureFilter::Linear;

    rc_.target = target_;
    rc_.depth = depthBuffer_;
    rc_.depthTest = true;
    rc_.scissor = {0, 0, kWidth, kHeight};
    // Back faces are drawn too, so the depth test has to settle which half of each sphere shows.
    rc_.cull = CullWinding::None;
    rc_.texturing = &setup_;

    vc_.viewport = {0, 0, kWidth, kHeight, 0, 1};
    vc_.lighting = true;
    // These lighting numbers must match the glLight and glMaterial values in GlContext::open, or
    // the two sides no longer draw the same picture.
    vc_.ambient = {0.25f, 0.25f, 0.25f, 1};
    vc_.materialDiffuse = vc_.materialAmbient = {1, 1, 1, 1};
    vc_.lightCount = 1;
    vc_.lights[0].kind = LightKind::Directional;
    vc_.lights[0].diffuse = {1, 1, 1, 1};
    vc_.lights[0].toLight = s.toLight;

    call_.kind = PrimitiveKind::TriangleList;
    call_.layout.stride = sizeof(Vertex);
    // Offsets in bytes: the normal starts at 12 and the texture coordinates at 24 of the 32 bytes.
    call_.layout.normal = offsetof(Vertex, nx);
    call_.layout.textureSets = 1;
    call_.layout.texCoord[0] = offsetof(Vertex, u);
    call_.layout.texCoordFloats[0] = 2;
    call_.texCoords.set[0] = 0;
  }

  void drawFrame() {
    const Scene& s = scene();
    // Both fills count towards the frame time, as glClear does on the other side. Without the
    // depth fill, the previous frame's depths would reject or tie with the new pixels.
    fillColor(target_, {0, 0, kWidth, kHeight}, kBackground);
    fillDepth(depthBuffer_, {0, 0, kWidth, kHeight}, 1.0f);
    for (const Mesh& m : s.meshes) {
      vc_.worldView = m.world;
      // With row vectors the product reads left to right: world first, then projection.
      vc_.worldViewProjection = m.world * s.projection;
      vc_.normalTransform = normalMatrix(m.world);
      // Configured again for each mesh although rc_ does not change, so the cost of a state setup
      // per draw is part of the measured time.
      if (!rasterizer_.configure(rc_)) std::abort();
      call_.vertices = reinterpret_cast<const uint8_t*>(m.vertices.data());
      call_.vertexCount = static_cast<uint32_t>(m.vertices.size());
      call_.indices = m.indices.data();
      call_.indexCount = static_cast<uint32_t>(m.indices.size());
      pipeline_.draw(call_, vc_, rasterizer_);
    }
  }

  // Rows from the top.
  const std::vector<uint16_t>& pixels() const { return color_; }

 private:
  // Must be declared before target_ and depthBuffer_: members are initialised in declaration
  // order, and those two take the addresses of these vectors' data.
  std::vector<uint16_t> color_, depth_;
  PixelBuffer target_, depthBuffer_;
  TexturingSetup setup_;
  RasterConfig rc_;
  VertexConfig vc_;
  DrawCall call_;
  Rasterizer rasterizer_;
  Pipeline pipeline_;
};

// Per kernel family: scalar, SSE2, AVX2 (where the processor has it).
void OursTexturedScene(benchmark::State& state) {
  const auto family = static_cast<TexturedKernels>(state.range(0));
  if (family == TexturedKernels::Avx2 && !haveAvx2()) {
    state.SkipWithError("no AVX2 on this processor");
    return;
  }
  // The limit applies to the whole process. It has to last through the loop, because drawFrame
  // configures the rasterizer anew for each mesh.
  limitTexturedKernels(family);
  OurRenderer ours;
  for (auto _ : state) {
    ours.drawFrame();
    benchmark::DoNotOptimize(ours.pixels().data());
    benchmark::ClobberMemory();
  }
  // Lifts the limit for the benchmarks that follow and for the picture that main draws. The early
  // return above comes before the limit is set, so it has nothing to undo.
  limitTexturedKernels(TexturedKernels::Avx2);
  // One frame per iteration: the library multiplies by the iterations and divides by the time, so
  // 100 iterations in 0.5 s show as 200.
  state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(OursTexturedScene)
    ->ArgName("family")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// llvmpipe through EGL on Mesa's surfaceless platform, drawing into a framebuffer object.
struct GlContext {
  // These two handles tell the destructor how far open() got, so a context that failed halfway is
  // still torn down.
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  std::string renderer, problem;
  GLuint texture = 0;
  // Two entries per mesh in scene order: mesh i has its vertices at 2 * i and its indices at 2 * i
  // + 1.
  std::vector<GLuint> buffers;  // vertices and indices of each mesh

  // Entry points fetched at run time by open(); they are null until it has succeeded.
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLGENBUFFERSPROC genBuffers = nullptr;
  PFNGLBINDBUFFERPROC bindBuffer = nullptr;
  PFNGLBUFFERDATAPROC bufferData = nullptr;

  // Call once, before drawFrame or pixels. On failure it returns false and leaves the reason in
  // `problem`; on success the context is current on the calling thread.
  bool open();
  // Draws the scene and waits until it is drawn.
  void drawFrame() {
    const Scene& s = scene();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // open() leaves the projection stack selected; without this line the first world matrix would
    // replace the projection.
    glMatrixMode(GL_MODELVIEW);
    for (size_t i = 0; i < s.meshes.size(); ++i) {
      const Mesh& m = s.meshes[i];
      glLoadMatrixf(&m.world.m[0][0]);
      // The buffer has to be bound before the pointer calls: each of them records the buffer bound
      // at that moment and takes its last argument as a byte offset into it.
      bindBuffer(GL_ARRAY_BUFFER, buffers[2 * i]);
      bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2 * i + 1]);
      glVertexPointer(3, GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
      // The normals reach the lighting at unit length because the world matrices only translate. A
      // mesh with a scaled matrix would also need GL_NORMALIZE.
      glNormalPointer(GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, nx)));
      glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m.indices.size()), GL_UNSIGNED_SHORT,
                     nullptr);
    }
    // GL may queue the work and return early; without the wait the loop would time little more
    // than the submission.
    glFinish();
  }
  // Rows from the top, as ours.
  std::vector<uint16_t> pixels() const {
    std::vector<uint16_t> bottomUp(size_t{kWidth} * kHeight), topDown(bottomUp.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, bottomUp.data());
    // GL returns the bottom row first, so row 0 of the result comes from row 599 of what was read.
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&topDown[size_t(y) * kWidth], &bottomUp[size_t(kHeight - 1 - y) * kWidth],
                  kWidth * 2);
    return topDown;
  }
  // The context is released first, since EGL puts off destroying one that is still current. EGL
  // hands out the same display for the same request, so terminating it would also end another
  // GlContext still alive: use one at a time.
  ~GlContext() {
    if (display != EGL_NO_DISPLAY) {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
      eglTerminate(display);
    }
  }
};

template <typename F>
bool load(F& f, const char* name) {
  f = reinterpret_cast<F>(eglGetProcAddress(name));
  return f != nullptr;
}

bool GlContext::open() {
  // Every thread of the machine for llvmpipe, unless the caller chose.
  const std::string threads = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
  // The final 0 keeps a value already in the environment. Both variables must be set before EGL
  // loads the driver, which reads them.
  setenv("LP_NUM_THREADS", threads.c_str(), 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // The comma stores the message and then returns false; the failures below use the same form.
  if (!getPlatformDisplay) return problem = "no eglGetPlatformDisplayEXT", false;
  display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
    return problem = "no surfaceless EGL display", false;
  // EGL creates OpenGL ES contexts unless told otherwise, and the fixed-function calls below need
  // desktop OpenGL.
  if (!eglBindAPI(EGL_OPENGL_API)) return problem = "no desktop OpenGL", false;
  // Pbuffer support is asked for because EGL looks for window configs by default. No colour or
  // depth sizes are given, as the drawing goes to the renderbuffers made below.
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config;
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
    return problem = "no EGL config", false;
  context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT ||
      !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    return problem = "no OpenGL context", false;
  renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!load(genFramebuffers, "glGenFramebuffers") || !load(bindFramebuffer, "glBindFramebuffer") ||
      !load(genRenderbuffers, "glGenRenderbuffers") ||
      !load(bindRenderbuffer, "glBindRenderbuffer") ||
      !load(renderbufferStorage, "glRenderbufferStorage") ||
      !load(framebufferRenderbuffer, "glFramebufferRenderbuffer") ||
      !load(checkFramebufferStatus, "glCheckFramebufferStatus") ||
      !load(genBuffers, "glGenBuffers") || !load(bindBuffer, "glBindBuffer") ||
      !load(bufferData, "glBufferData"))
    return problem = "OpenGL lacks framebuffer or buffer objects", false;

  // The framebuffer stays bound from here on, so drawing and glReadPixels both use it. Its names
  // are not kept: the objects go when the context is destroyed.
  GLuint framebuffer, rb[2];
  genFramebuffers(1, &framebuffer);
  bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  genRenderbuffers(2, rb);
  bindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  renderbufferStorage(GL_RENDERBUFFER, GL_RGB565, kWidth, kHeight);
  framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  bindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kWidth, kHeight);
  framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  if (checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return problem = "a 565 framebuffer with 16-bit depth is incomplete", false;
  // Needed because the context was made current without a surface whose size could set the
  // viewport.
  glViewport(0, 0, kWidth, kHeight);

  const Scene& s = scene();
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTextureSide, kTextureSide, 0, GL_RGB,
               GL_UNSIGNED_SHORT_5_6_5, s.texels.data());
  // GL's default minifying filter expects mipmaps. With level 0 alone the texture would count as
  // incomplete, and the scene would be drawn untextured.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glShadeModel(GL_SMOOTH);

  // The same lighting: one white directional light, ambient 0.25, white materials.
  glMatrixMode(GL_MODELVIEW);
  // GL transforms a light's position by the modelview matrix in force when it is set. With the
  // identity here the direction stays as given, whatever world matrices drawFrame loads later.
  glLoadIdentity();
  // A fourth component of 0 makes the light directional.
  const GLfloat position[] = {s.toLight.x, s.toLight.y, s.toLight.z, 0};
  const GLfloat white[] = {1, 1, 1, 1}, black[] = {0, 0, 0, 1},
                ambient[] = {0.25f, 0.25f, 0.25f, 1};
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  // The light itself adds no ambient, so the 0.25 below is the whole of it. A vertex gets 0.25
  // plus the cosine of its angle to the light, limited to 1: the floor's 0.25 + 0.81 shows the
  // texture at full brightness.
  glLightfv(GL_LIGHT0, GL_AMBIENT, black);
  glLightfv(GL_LIGHT0, GL_SPECULAR, black);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);

  // Row vectors times a matrix stored by rows are what GL computes with the same sixteen
  // numbers taken by columns: both load the scene's matrices unchanged.
  glMatrixMode(GL_PROJECTION);
  // GL expects depth from -1 to 1 after the division, so this 0 to 1 projection lands in the upper
  // half of the depth range. Nearer still compares as less, so the depth test works unchanged.
  glLoadMatrixf(&s.projection.m[0][0]);

  for (const Mesh& m : s.meshes) {
    GLuint b[2];
    genBuffers(2, b);
    bindBuffer(GL_ARRAY_BUFFER, b[0]);
    bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
               m.vertices.data(), GL_STATIC_DRAW);
    bindBuffer(GL_ELEMENT_ARRAY_BUFFER, b[1]);
    bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 2),
               m.indices.data(), GL_STATIC_DRAW);
    buffers.insert(buffers.end(), {b[0], b[1]});
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glClearColor(((kBackground >> 16) & 0xFF) / 255.0f, ((kBackground >> 8) & 0xFF) / 255.0f,
               (kBackground & 0xFF) / 255.0f, 1);
  glClearDepth(1.0);
  // GL keeps an error until it is read, so this one check covers the setup calls above.
  if (glGetError() != GL_NO_ERROR) return problem = "OpenGL reported an error setting up", false;
  return true;
}

void LlvmpipeTexturedScene(benchmark::State& state) {
  GlContext gl;
  if (!gl.open()) {
    state.SkipWithError(("llvmpipe not measured: " + gl.problem).c_str());
    return;
  }
  // A GALLIUM_DRIVER already set by the user is respected, so another driver may have answered;
  // its rate must not be reported as llvmpipe's.
  if (gl.renderer.find("llvmpipe") == std::string::npos) {
    state.SkipWithError(("the OpenGL renderer is not llvmpipe: " + gl.renderer).c_str());
    return;
  }
  state.SetLabel(gl.renderer);
  // Opening the context and uploading the meshes stay outside the timed loop.
  for (auto _ : state) gl.drawFrame();
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL reported an error drawing");
  state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
// Wall time matters here: llvmpipe draws on its own threads, whose work the calling thread's CPU
// time would leave out.
BENCHMARK(LlvmpipeTexturedScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 565 picture as a binary PPM, for a look at what both drew (KESTROVA_SCENE_PICTURES).
void writePicture(const std::string& path, const std::vector<uint16_t>& pixels) {
  // A file that cannot be opened is skipped silently, and the folder is not created.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
  for (uint16_t p : pixels) {
    const uint32_t rgb = widen565(p);
    const unsigned char c[3] = {static_cast<unsigned char>(rgb >> 16),
                                static_cast<unsigned char>(rgb >> 8),
                                static_cast<unsigned char>(rgb)};
    std::fwrite(c, 1, 3, f);
  }
  std::fclose(f);
}

// The console output, keeping the best frame rate each side reached over its repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // In colour on a terminal only.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  // 0 means that side was not measured; main leaves out its line and the ratio.
  double ours = 0, llvmpipe = 0;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Failed runs and aggregates such as the mean over repetitions are passed over; a zero time
      // would break the division.
      if (r.error_occurred || r.run_type != Run::RT_Iteration || r.real_accumulated_time <= 0)
        continue;
      const double fps = static_cast<double>(r.iterations) / r.real_accumulated_time;
      // The bare function name, without the argument and real_time suffixes. The three kernel
      // families therefore share one figure, and the fastest counts.
      const std::string name = r.run_name.function_name;
      if (name == "OursTexturedScene") ours = std::max(ours, fps);
      if (name == "LlvmpipeTexturedScene") llvmpipe = std::max(llvmpipe, fps);
    }
    // The base class still prints the usual table.
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  if (reporter.llvmpipe > 0) {
    // That both drew the same scene: the share of pixels whose channels lie within 6% of each
    // other (the two filter, light and round differently, and GL does not put texel centres and
    // depth where Direct3D does, so some edges differ).
    OurRenderer ours;
    // Runs after the benchmarks have lifted the kernel limit, so this picture does not depend on
    // which family was measured last.
    ours.drawFrame();
    GlContext gl;
    if (gl.open()) {
      gl.drawFrame();
      const std::vector<uint16_t> theirs = gl.pixels();
      size_t close = 0;
      for (size_t i = 0; i < theirs.size(); ++i) {
        const uint32_t a = widen565(ours.pixels()[i]), b = widen565(theirs[i]);
        bool near = true;
        // 16 of 255 is about 6%. A 5-bit channel moves in steps of about 8, so a rounding
        // difference of one step still passes.
        for (int shift : {0, 8, 16})
          near = near && std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) <= 16;
        // Adds 1 for a pixel that agrees in all three channels, 0 otherwise.
        close += near;
      }
      std::printf("the pictures agree on %.1f%% of the pixels\n", 100.0 * close / theirs.size());
      if (const char* folder = std::getenv("KESTROVA_SCENE_PICTURES")) {
        writePicture(std::string(folder) + "/ours.ppm", ours.pixels());
        writePicture(std::string(folder) + "/llvmpipe.ppm", theirs);
      }
    }
  }
  if (reporter.ours > 0)
    std::printf("textured scene, ours (1 thread): %.1f frames/s\n", reporter.ours);
  if (reporter.llvmpipe > 0)
    std::printf("textured scene, llvmpipe (LP_NUM_THREADS=%s, %u cores): %.1f frames/s\n",
                std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "?", threads,
                reporter.llvmpipe);
  if (reporter.ours > 0 && reporter.llvmpipe > 0)
    std::printf("ratio ours / llvmpipe: %.2f (target: at least 5)\n",
                reporter.ours / reporter.llvmpipe);
  return 0;
}
