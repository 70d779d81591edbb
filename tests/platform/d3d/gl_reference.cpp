// Direct3D's state translated to GL 1.x fixed function with the texture_env_combine stages.
//
// The conventions set up here:
// - Pixel centres: Direct3D puts pixel (i, j)'s centre at (i, j), GL at (i + 0.5, j + 0.5); every
//   vertex moves by half a pixel.
// - The fill rule: a pixel centre on an edge goes to the triangle to its right, and on a
//   horizontal edge to the one below it on the screen. llvmpipe gives such a pixel to the
//   triangle on the side of +y in normalised coordinates: so Direct3D's rows run towards +y
//   there, the window's origin is made its top-left corner (clip control) so that the picture is
//   not turned over by that, and its rows are read back from the last (which is Direct3D's
//   first).
// - Pre-transformed vertices: clip coordinates (x, y, z, 1) / rhw, so that GL divides by the same
//   w and interpolates perspective-correctly on rhw as Direct3D does; depth 0..1 as given.
// - Texel centres: both put texel i of n at (i + 0.5) / n.
// - Texels: the very values the surfaces hold, in the GL type of the same layout; GL widens them.
// - Specular: the secondary colour, added after texturing (colour sum) and before fog.
// - Fog: table fog takes the vertex's z or w (1 / rhw; interpolated with perspective, GL's fog
//   coordinate is w at every pixel) as its distance, vertex fog the specular alpha (a fog
//   coordinate through a linear fog from 1 to 0 is the factor itself).
// - A source colour key has no GL counterpart: keyed texels go in with alpha 0 and the alpha test
//   throws their pixels away (the scenes that use it filter by point and keep the texture alpha).
#include "gl_reference.h"

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstring>

namespace kestrova::d3dtest {

struct GlReference::Context {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint framebuffer = 0, colour = 0, depth = 0;
};

namespace {

// Direct3D's render and stage states, starting at their documented defaults.
struct D3dState {
  DWORD render[256] = {};
  DWORD stage[2][32] = {};
  D3dState() {
    render[D3DRENDERSTATE_ZENABLE] = TRUE;
    render[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
    render[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    render[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
    render[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    render[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    render[D3DRENDERSTATE_FOGEND] = 0x3F800000;      // 1.0f
    render[D3DRENDERSTATE_FOGDENSITY] = 0x3F800000;  // 1.0f
    render[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFF;
    for (DWORD s = 0; s < 2; ++s) {
      DWORD* v = stage[s];
      v[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
      v[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
      v[D3DTSS_COLORARG1] = v[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
      v[D3DTSS_COLORARG2] = v[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
      v[D3DTSS_TEXCOORDINDEX] = s;
      v[D3DTSS_ADDRESSU] = v[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
      v[D3DTSS_MAGFILTER] = D3DTFG_POINT;
      v[D3DTSS_MINFILTER] = D3DTFN_POINT;
      v[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    }
  }
  float renderFloat(D3DRENDERSTATETYPE t) const {
    float f;
    std::memcpy(&f, &render[t], 4);
    return f;
  }
};

GLenum compareOf(DWORD f) {
  static const GLenum table[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                 GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return f <= D3DCMP_ALWAYS ? table[f] : GL_ALWAYS;
}

GLenum blendOf(DWORD f) {
  switch (f) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_ONE:
      return GL_ONE;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
  }
  return GL_ONE;
}

GLenum addressOf(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
  }
  return GL_REPEAT;
}

GLenum minFilterOf(DWORD min, DWORD mip) {
  const bool linear = min == D3DTFN_LINEAR;
  switch (mip) {
    case D3DTFP_POINT:
      return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTFP_LINEAR:
      return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  }
  return linear ? GL_LINEAR : GL_NEAREST;
}

// The GL upload of a texel format: internal format, pixel format and type.
struct GlFormat {
  GLint internal;
  GLenum format, type;
};

GlFormat glFormatOf(TexelFormat f) {
  switch (f) {
    case TexelFormat::R5G6B5:
      return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case TexelFormat::X1R5G5B5:
      return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case TexelFormat::A1R5G5B5:
      return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case TexelFormat::A4R4G4B4:
      return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case TexelFormat::X8R8G8B8:
      return {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    case TexelFormat::A8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
  }
  return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
}

// A stored 16- or 32-bit texel as 0xAARRGGBB by replicating each channel's top bits (used only
// where a key forces the texture through our own upload).
uint32_t widen(TexelFormat f, uint32_t v) {
  auto five = [](uint32_t c) { return (c << 3) | (c >> 2); };
  switch (f) {
    case TexelFormat::R5G6B5:
      return 0xFF000000u | five(v >> 11) << 16 |
             (((v >> 5) & 63) << 2 | ((v >> 5) & 63) >> 4) << 8 | five(v & 31);
    case TexelFormat::X1R5G5B5:
    case TexelFormat::A1R5G5B5: {
      const uint32_t a = f == TexelFormat::X1R5G5B5 || (v >> 15) ? 255 : 0;
      return a << 24 | five((v >> 10) & 31) << 16 | five((v >> 5) & 31) << 8 | five(v & 31);
    }
    case TexelFormat::A4R4G4B4:
      return (v >> 12) * 17u << 24 | ((v >> 8) & 15) * 17u << 16 | ((v >> 4) & 15) * 17u << 8 |
             (v & 15) * 17u;
    case TexelFormat::X8R8G8B8:
      return 0xFF000000u | v;
    case TexelFormat::A8R8G8B8:
      return v;
  }
  return v;
}

void upload(const SceneTexture& t) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int level = 0; level < t.levels; ++level) {
    const int w = std::max(1, t.width >> level), h = std::max(1, t.height >> level);
    const std::vector<uint32_t> stored = t.stored(level);
    if (t.colorKey) {
      std::vector<uint32_t> argb;
      for (uint32_t v : stored)
        argb.push_back(((v ^ *t.colorKey) & colourBits(t.format)) == 0 ? 0u : widen(t.format, v));
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                   argb.data());
      continue;
    }
    const GlFormat g = glFormatOf(t.format);
    if (texelBytes(t.format) == 2) {
      std::vector<uint16_t> halves(stored.begin(), stored.end());
      glTexImage2D(GL_TEXTURE_2D, level, g.internal, w, h, 0, g.format, g.type, halves.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, level, g.internal, w, h, 0, g.format, g.type, stored.data());
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, t.levels - 1);
}

void setColour(GLenum name, D3DCOLOR c) {
  const GLfloat f[4] = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                        (c & 0xFF) / 255.0f, (c >> 24) / 255.0f};
  if (name == GL_FOG_COLOR)
    glFogfv(name, f);
  else
    glTexEnvfv(GL_TEXTURE_ENV, name, f);
}

// A Direct3D argument as a combiner source and operand (colour or alpha).
void argument(int slot, DWORD arg, bool alpha) {
  const GLenum src = (alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB) + slot;
  const GLenum operand = (alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB) + slot;
  GLenum source = GL_PREVIOUS;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      source = GL_PRIMARY_COLOR;
      break;
    case D3DTA_TEXTURE:
      source = GL_TEXTURE;
      break;
    case D3DTA_TFACTOR:
      source = GL_CONSTANT;
      break;
  }
  glTexEnvi(GL_TEXTURE_ENV, src, static_cast<GLint>(source));
  const bool complement = arg & D3DTA_COMPLEMENT;
  const bool replicate = alpha || (arg & D3DTA_ALPHAREPLICATE);
  const GLenum op = replicate ? (complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA)
                              : (complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, operand, static_cast<GLint>(op));
}

// One Direct3D operation on (arg1, arg2) as the unit's colour or alpha combiner.
void combiner(DWORD op, DWORD arg1, DWORD arg2, bool alpha) {
  const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  GLenum mode = GL_REPLACE;
  float scale = 1;
  int args = 2;
  DWORD weight = 0;  // the blending operations' alpha source
  switch (op) {
    case D3DTOP_DISABLE:  // alpha only: the previous alpha on
      arg1 = D3DTA_CURRENT;
      args = 1;
      break;
    case D3DTOP_SELECTARG1:
      args = 1;
      break;
    case D3DTOP_SELECTARG2:
      arg1 = arg2;
      args = 1;
      break;
    case D3DTOP_MODULATE4X:
      scale = 2;
      [[fallthrough]];
    case D3DTOP_MODULATE2X:
      scale *= 2;
      [[fallthrough]];
    case D3DTOP_MODULATE:
      mode = GL_MODULATE;
      break;
    case D3DTOP_ADD:
      mode = GL_ADD;
      break;
    case D3DTOP_ADDSIGNED2X:
      scale = 2;
      [[fallthrough]];
    case D3DTOP_ADDSIGNED:
      mode = GL_ADD_SIGNED;
      break;
    case D3DTOP_SUBTRACT:
      mode = GL_SUBTRACT;
      break;
    case D3DTOP_ADDSMOOTH:  // arg1 + arg2 (1 - arg1): arg2 * ~arg1 + arg1
      mode = GL_MODULATE_ADD_ATI;
      argument(0, arg2, alpha);
      argument(1, arg1, alpha);
      argument(2, arg1 ^ D3DTA_COMPLEMENT, alpha);
      args = 0;
      break;
    case D3DTOP_BLENDDIFFUSEALPHA:
      weight = D3DTA_DIFFUSE;
      break;
    case D3DTOP_BLENDTEXTUREALPHA:
      weight = D3DTA_TEXTURE;
      break;
    case D3DTOP_BLENDFACTORALPHA:
      weight = D3DTA_TFACTOR;
      break;
    case D3DTOP_BLENDCURRENTALPHA:
      weight = D3DTA_CURRENT;
      break;
  }
  if (op >= D3DTOP_BLENDDIFFUSEALPHA && op <= D3DTOP_BLENDCURRENTALPHA) {
    mode = GL_INTERPOLATE;
    argument(2, weight | D3DTA_ALPHAREPLICATE, alpha);
  }
  glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(mode));
  if (args >= 1) argument(0, arg1, alpha);
  if (args >= 2) argument(1, arg2, alpha);
  glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

}  // namespace

std::unique_ptr<GlReference> GlReference::create(std::string* why) {
  auto c = std::make_unique<Context>();
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay) {
    *why = "EGL has no eglGetPlatformDisplayEXT";
    return nullptr;
  }
  c->display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (c->display == EGL_NO_DISPLAY || !eglInitialize(c->display, &major, &minor)) {
    *why = "no surfaceless EGL display (Mesa's EGL is not installed)";
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    *why = "EGL offers no desktop OpenGL";
    return nullptr;
  }
  const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  eglChooseConfig(c->display, want, &config, 1, &count);
  c->context =
      eglCreateContext(c->display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
  if (c->context == EGL_NO_CONTEXT ||
      !eglMakeCurrent(c->display, EGL_NO_SURFACE, EGL_NO_SURFACE, c->context)) {
    *why = "no OpenGL context without a surface";
    return nullptr;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!renderer || !std::strstr(renderer, "llvmpipe")) {
    *why = std::string("the GL renderer is not llvmpipe: ") + (renderer ? renderer : "none");
    return nullptr;
  }
  if (!extensions || !std::strstr(extensions, "GL_ATI_texture_env_combine3") ||
      !std::strstr(extensions, "GL_ARB_clip_control")) {
    *why = "the GL lacks texture_env_combine3 or clip_control";
    return nullptr;
  }
  glGenFramebuffers(1, &c->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, c->framebuffer);
  glGenRenderbuffers(1, &c->colour);
  glBindRenderbuffer(GL_RENDERBUFFER, c->colour);
  // No alpha in the target, as in ours: its alpha reads as 1.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, kSceneWidth, kSceneHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->colour);
  glGenRenderbuffers(1, &c->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, c->depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, kSceneWidth, kSceneHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c->depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    *why = "the GL framebuffer is incomplete";
    return nullptr;
  }
  return std::unique_ptr<GlReference>(new GlReference(std::move(c)));
}

GlReference::GlReference(std::unique_ptr<Context> c) : context_(std::move(c)) {}

GlReference::~GlReference() {
  eglMakeCurrent(context_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(context_->display, context_->context);
  eglTerminate(context_->display);
}

std::vector<uint32_t> GlReference::draw(const Scene& scene) {
  D3dState d;
  for (const RenderSetting& r : scene.states) d.render[r.type] = r.value;
  for (const StageSetting& s : scene.stages) {
    if (s.type == D3DTSS_ADDRESS)
      d.stage[s.stage][D3DTSS_ADDRESSU] = d.stage[s.stage][D3DTSS_ADDRESSV] = s.value;
    d.stage[s.stage][s.type] = s.value;
  }
  const DWORD* rs = d.render;

  glViewport(0, 0, kSceneWidth, kSceneHeight);
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);  // and depth 0..1 as Direct3D's
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glDisable(GL_DITHER);
  glClearColor(((scene.clear >> 16) & 0xFF) / 255.0f, ((scene.clear >> 8) & 0xFF) / 255.0f,
               (scene.clear & 0xFF) / 255.0f, 1.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The scenes draw with culling off (the winding's sense is not what they compare).
  glDisable(GL_CULL_FACE);
  if (rs[D3DRENDERSTATE_ZENABLE]) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(compareOf(rs[D3DRENDERSTATE_ZFUNC]));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(rs[D3DRENDERSTATE_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);

  const bool keyed =
      rs[D3DRENDERSTATE_COLORKEYENABLE] && ((scene.textures[0] && scene.textures[0]->colorKey) ||
                                            (scene.textures[1] && scene.textures[1]->colorKey));
  if (rs[D3DRENDERSTATE_ALPHATESTENABLE]) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(compareOf(rs[D3DRENDERSTATE_ALPHAFUNC]), rs[D3DRENDERSTATE_ALPHAREF] / 255.0f);
  } else if (keyed) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  if (rs[D3DRENDERSTATE_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    glBlendFunc(blendOf(rs[D3DRENDERSTATE_SRCBLEND]), blendOf(rs[D3DRENDERSTATE_DESTBLEND]));
  } else {
    glDisable(GL_BLEND);
  }
  const bool specular = rs[D3DRENDERSTATE_SPECULARENABLE];
  if (specular)
    glEnable(GL_COLOR_SUM);
  else
    glDisable(GL_COLOR_SUM);
  const bool tableFog = rs[D3DRENDERSTATE_FOGTABLEMODE] != D3DFOG_NONE;
  if (rs[D3DRENDERSTATE_FOGENABLE]) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_COORDINATE_SOURCE, GL_FOG_COORDINATE);
    setColour(GL_FOG_COLOR, rs[D3DRENDERSTATE_FOGCOLOR]);
    if (!tableFog) {
      glFogi(GL_FOG_MODE, GL_LINEAR);
      glFogf(GL_FOG_START, 1.0f);
      glFogf(GL_FOG_END, 0.0f);
    } else {
      const DWORD mode = rs[D3DRENDERSTATE_FOGTABLEMODE];
      glFogi(GL_FOG_MODE, mode == D3DFOG_LINEAR ? GL_LINEAR
                          : mode == D3DFOG_EXP  ? GL_EXP
                                                : GL_EXP2);
      glFogf(GL_FOG_START, d.renderFloat(D3DRENDERSTATE_FOGSTART));
      glFogf(GL_FOG_END, d.renderFloat(D3DRENDERSTATE_FOGEND));
      glFogf(GL_FOG_DENSITY, d.renderFloat(D3DRENDERSTATE_FOGDENSITY));
    }
  } else {
    glDisable(GL_FOG);
  }

  // The stages: from the first disabled colour operation on, none.
  GLuint names[2] = {0, 0};
  glGenTextures(2, names);
  bool on = true;
  for (int s = 0; s < 2; ++s) {
    const DWORD* v = d.stage[s];
    glActiveTexture(GL_TEXTURE0 + s);
    on = on && v[D3DTSS_COLOROP] != D3DTOP_DISABLE;
    // A stage without a texture: GL leaves such a unit out, passing the previous colour on.
    if (!on || !scene.textures[s]) {
      glDisable(GL_TEXTURE_2D);
      continue;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, names[s]);
    upload(*scene.textures[s]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, addressOf(v[D3DTSS_ADDRESSU]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, addressOf(v[D3DTSS_ADDRESSV]));
    const D3DCOLOR border = v[D3DTSS_BORDERCOLOR];
    const GLfloat b[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                          (border & 0xFF) / 255.0f, (border >> 24) / 255.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, b);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    v[D3DTSS_MAGFILTER] == D3DTFG_LINEAR ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(minFilterOf(v[D3DTSS_MINFILTER], v[D3DTSS_MIPFILTER])));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                    static_cast<GLint>(v[D3DTSS_MAXMIPLEVEL]));
    float bias;
    std::memcpy(&bias, &v[D3DTSS_MIPMAPLODBIAS], 4);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, bias);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    setColour(GL_TEXTURE_ENV_COLOR, rs[D3DRENDERSTATE_TEXTUREFACTOR]);
    combiner(v[D3DTSS_COLOROP], v[D3DTSS_COLORARG1], v[D3DTSS_COLORARG2], false);
    combiner(v[D3DTSS_ALPHAOP], v[D3DTSS_ALPHAARG1], v[D3DTSS_ALPHAARG2], true);
  }

  for (const std::vector<SceneVertex>& triangles : scene.draws) {
    glBegin(GL_TRIANGLES);
    for (const SceneVertex& p : triangles) {
      const DWORD set0 = d.stage[0][D3DTSS_TEXCOORDINDEX], set1 = d.stage[1][D3DTSS_TEXCOORDINDEX];
      glMultiTexCoord2f(GL_TEXTURE0, set0 ? p.u1 : p.u0, set0 ? p.v1 : p.v0);
      glMultiTexCoord2f(GL_TEXTURE1, set1 ? p.u1 : p.u0, set1 ? p.v1 : p.v0);
      glColor4ub((p.diffuse >> 16) & 0xFF, (p.diffuse >> 8) & 0xFF, p.diffuse & 0xFF,
                 p.diffuse >> 24);
      glSecondaryColor3ub((p.specular >> 16) & 0xFF, (p.specular >> 8) & 0xFF, p.specular & 0xFF);
      glFogCoordf(!tableFog ? (p.specular >> 24) / 255.0f : scene.fogOnW ? 1.0f / p.rhw : p.z);
      const float w = 1.0f / p.rhw;
      const float nx = 2.0f * (p.x + 0.5f) / kSceneWidth - 1.0f;
      const float ny = 2.0f * (p.y + 0.5f) / kSceneHeight - 1.0f;
      glVertex4f(nx * w, ny * w, p.z * w, w);
    }
    glEnd();
  }
  glDeleteTextures(2, names);

  std::vector<uint8_t> rgba(static_cast<size_t>(kSceneWidth) * kSceneHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kSceneWidth, kSceneHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<uint32_t> out(static_cast<size_t>(kSceneWidth) * kSceneHeight);
  for (int y = 0; y < kSceneHeight; ++y)
    for (int x = 0; x < kSceneWidth; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(kSceneHeight - 1 - y) * kSceneWidth + x) * 4];
      out[static_cast<size_t>(y) * kSceneWidth + x] =
          uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  return out;
}

}  // namespace kestrova::d3dtest
