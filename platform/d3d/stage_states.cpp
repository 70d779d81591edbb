/*
 * Stores the texture stage states of eight stages as raw 32-bit values and turns them into the
 * blending setup the rasterizer reads. The constructor writes the defaults and set refuses values
 * outside the ranges it checks, so the later steps can index and cast those states without testing
 * them again. validate and resolve both walk the stages that activeStages counts and translate
 * operations through opOf. Where validate returns an error for something that cannot be drawn as
 * asked, resolve puts in a substitute and carries on.
 */
#include "stage_states.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrova::d3d {

namespace {

constexpr uint32_t kArgFlags = D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE;

// Takes a source selector up to D3DTA_SPECULAR plus the two flags, and refuses any other bit. 0x12
// (TEXTURE with COMPLEMENT) passes, 5 selects no source, and 0x42 carries a stray bit.
bool validArg(uint32_t v) {
  return (v & ~(D3DTA_SELECTMASK | kArgFlags)) == 0 && (v & D3DTA_SELECTMASK) <= D3DTA_SPECULAR;
}

// The operations the rasterizer carries out, by D3DTEXTUREOP value.
bool opOf(uint32_t op, TextureOp* out) {
  switch (op) {
    case D3DTOP_SELECTARG1:
      *out = TextureOp::SelectArg1;
      return true;
    case D3DTOP_SELECTARG2:
      *out = TextureOp::SelectArg2;
      return true;
    case D3DTOP_MODULATE:
      *out = TextureOp::Modulate;
      return true;
    case D3DTOP_MODULATE2X:
      *out = TextureOp::Modulate2x;
      return true;
    case D3DTOP_MODULATE4X:
      *out = TextureOp::Modulate4x;
      return true;
    case D3DTOP_ADD:
      *out = TextureOp::Add;
      return true;
    case D3DTOP_ADDSIGNED:
      *out = TextureOp::AddSigned;
      return true;
    case D3DTOP_ADDSIGNED2X:
      *out = TextureOp::AddSigned2x;
      return true;
    case D3DTOP_SUBTRACT:
      *out = TextureOp::Subtract;
      return true;
    case D3DTOP_ADDSMOOTH:
      *out = TextureOp::AddSmooth;
      return true;
    case D3DTOP_BLENDDIFFUSEALPHA:
      *out = TextureOp::BlendDiffuseAlpha;
      return true;
    case D3DTOP_BLENDTEXTUREALPHA:
      *out = TextureOp::BlendTextureAlpha;
      return true;
    case D3DTOP_BLENDFACTORALPHA:
      *out = TextureOp::BlendFactorAlpha;
      return true;
    case D3DTOP_BLENDCURRENTALPHA:
      *out = TextureOp::BlendCurrentAlpha;
      return true;
    default:
      // D3DTOP_DISABLE ends here too, as do operations that set accepts but the rasterizer lacks,
      // such as D3DTOP_DOTPRODUCT3. *out is left unwritten, so resolve supplies its own fallback.
      return false;
  }
}

StageArg argOf(uint32_t v) {
  StageArg a;
  // validArg has already held the selector to D3DTA_SPECULAR or below, so the cast lands on an
  // enumerator.
  a.source = static_cast<ArgSource>(v & D3DTA_SELECTMASK);  // the enum follows D3DTA_ order
  a.complement = v & D3DTA_COMPLEMENT;
  a.alphaReplicate = v & D3DTA_ALPHAREPLICATE;
  return a;
}

TextureAddress addressOf(uint32_t v) {
  switch (v) {
    case D3DTADDRESS_MIRROR:
      return TextureAddress::Mirror;
    case D3DTADDRESS_CLAMP:
      return TextureAddress::Clamp;
    case D3DTADDRESS_BORDER:
      return TextureAddress::Border;
    // Only D3DTADDRESS_WRAP gets here, since set refuses values outside the four modes.
    default:
      return TextureAddress::Wrap;
  }
}

// Whether a stage's colour operation gives every pixel its diffuse colour when the stage has no
// texture (which reads as white).
bool keepsDiffuse(uint32_t op, uint32_t arg1, uint32_t arg2) {
  // The comparison is exact, so an argument with a complement or alpha-replicate flag does not
  // count. CURRENT counts because resolve asks this about stage 0 only, where no earlier stage has
  // changed the colour.
  auto isDiffuse = [](uint32_t a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; };
  switch (op) {
    case D3DTOP_SELECTARG1:
      return isDiffuse(arg1);
    case D3DTOP_SELECTARG2:
      return isDiffuse(arg2);
    case D3DTOP_MODULATE:
      // White is the unit of the 0..255 scale: a diffuse channel of 90 gives 255 x 90 / 255 = 90,
      // whichever argument holds it.
      return (arg1 == D3DTA_TEXTURE && isDiffuse(arg2)) ||
             (arg2 == D3DTA_TEXTURE && isDiffuse(arg1));
    default:
      return false;
  }
}

}  // namespace

StageStates::StageStates() {
  for (uint32_t s = 0; s < kStages; ++s) {
    uint32_t* v = values_[s];
    // Also gives the states not named below their defaults: border colour, LOD bias (the bits of
    // 0.0f) and first mip level start at 0.
    for (uint32_t k = 0; k < kStateCount; ++k) v[k] = 0;
    // With no texture set, stage 0 as it starts here multiplies white by CURRENT, which
    // keepsDiffuse recognises, so resolve reports 0 stages.
    v[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    v[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    v[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    v[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    v[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    v[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    v[D3DTSS_TEXCOORDINDEX] = s;
    v[D3DTSS_ADDRESS] = v[D3DTSS_ADDRESSU] = v[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    v[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    v[D3DTSS_MINFILTER] = D3DTFN_POINT;
    v[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    v[D3DTSS_MAXANISOTROPY] = 1;
  }
}

bool StageStates::set(uint32_t stage, uint32_t state, uint32_t value) {
  // These bounds keep the index inside values_. State 0 is refused because the states start at
  // D3DTSS_COLOROP, which is 1.
  if (stage >= kStages || state < D3DTSS_COLOROP || state >= kStateCount) return false;
  switch (state) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
      // Operations that opOf cannot translate are stored all the same; validate reports them once
      // their stage is active.
      if (value < D3DTOP_DISABLE || value > D3DTOP_DOTPRODUCT3) return false;
      break;
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
      if (!validArg(value)) return false;
      break;
    case D3DTSS_TEXCOORDINDEX:
      // The set in the low word; generated coordinates (1..3) in the high word.
      if ((value & 0xFFFF) >= 8 || (value >> 16) > 3) return false;
      break;
    case D3DTSS_ADDRESS:
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
      if (value < D3DTADDRESS_WRAP || value > D3DTADDRESS_BORDER) return false;
      break;
    case D3DTSS_MAGFILTER:
      if (value < D3DTFG_POINT || value > D3DTFG_ANISOTROPIC) return false;
      break;
    case D3DTSS_MINFILTER:
      if (value < D3DTFN_POINT || value > D3DTFN_ANISOTROPIC) return false;
      break;
    case D3DTSS_MIPFILTER:
      if (value < D3DTFP_NONE || value > D3DTFP_LINEAR) return false;
      break;
    case D3DTSS_TEXTURETRANSFORMFLAGS:
      if ((value & ~0x100u) > 4) return false;  // D3DTTFF_COUNT1..4, D3DTTFF_PROJECTED
      break;
    default:
      break;
  }
  // Reached only after the checks, so a refused value leaves the old one in place. A later
  // D3DTSS_ADDRESSU or D3DTSS_ADDRESSV replaces one direction and does not change the stored
  // D3DTSS_ADDRESS.
  values_[stage][state] = value;
  // D3DTSS_ADDRESS sets both directions.
  if (state == D3DTSS_ADDRESS)
    values_[stage][D3DTSS_ADDRESSU] = values_[stage][D3DTSS_ADDRESSV] = value;
  return true;
}

bool StageStates::get(uint32_t stage, uint32_t state, uint32_t* value) const {
  if (stage >= kStages || state < D3DTSS_COLOROP || state >= kStateCount) return false;
  *value = values_[stage][state];
  return true;
}

uint32_t StageStates::activeStages() const {
  // A disabled stage hides those after it: with stage 0 on, stage 1 disabled and stage 2 on, the
  // count is 1.
  uint32_t n = 0;
  while (n < kStages && values_[n][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++n;
  return n;
}

HRESULT StageStates::validate(const bool* hasTexture) const {
  const uint32_t active = activeStages();
  // Must come before the loop, so that hasTexture is read for the first two stages at most.
  if (active > kTextureStages) return D3DERR_TOOMANYOPERATIONS;
  for (uint32_t s = 0; s < active; ++s) {
    const uint32_t* v = values_[s];
    TextureOp op;
    if (!opOf(v[D3DTSS_COLOROP], &op)) return D3DERR_UNSUPPORTEDCOLOROPERATION;
    // A disabled alpha operation is legal on an active stage, but opOf refuses it, so it is tested
    // first.
    if (v[D3DTSS_ALPHAOP] != D3DTOP_DISABLE && !opOf(v[D3DTSS_ALPHAOP], &op))
      return D3DERR_UNSUPPORTEDALPHAOPERATION;
    // Filters and coordinates matter only where a texture is sampled: an anisotropic filter on a
    // stage without one is no error.
    if (!hasTexture[s]) continue;
    // The values past LINEAR are the cubic and anisotropic filters, which resolve turns into
    // linear ones.
    if (v[D3DTSS_MAGFILTER] > D3DTFG_LINEAR || v[D3DTSS_MINFILTER] > D3DTFN_LINEAR)
      return D3DERR_UNSUPPORTEDTEXTUREFILTER;
    if ((v[D3DTSS_TEXCOORDINDEX] >> 16) != 0 || v[D3DTSS_TEXTURETRANSFORMFLAGS] != 0)
      return DDERR_UNSUPPORTED;
  }
  return D3D_OK;
}

void StageStates::resolve(const bool* hasTexture, TexturingSetup* out) const {
  uint32_t active = activeStages();
  // out->stages has kTextureStages entries, so three active stages are cut to the first two.
  if (active > kTextureStages) active = kTextureStages;
  // The shortcut for a missing texture needs exactly one active stage, because a second could
  // still change the colour.
  const bool untextured =
      active == 0 || (!hasTexture[0] && active == 1 &&
                      keepsDiffuse(values_[0][D3DTSS_COLOROP], values_[0][D3DTSS_COLORARG1],
                                   values_[0][D3DTSS_COLORARG2]));
  out->stageCount = untextured ? 0 : static_cast<int32_t>(active);
  for (int32_t s = 0; s < out->stageCount; ++s) {
    const uint32_t* v = values_[s];
    TextureStage& st = out->stages[s];
    // An operation the rasterizer does not carry out takes its first argument (ValidateDevice
    // has said so).
    if (!opOf(v[D3DTSS_COLOROP], &st.colorOp)) st.colorOp = TextureOp::SelectArg1;
    st.color1 = argOf(v[D3DTSS_COLORARG1]);
    st.color2 = argOf(v[D3DTSS_COLORARG2]);
    // A stage without a texture whose alpha operation only selects TEXTURE passes on the alpha
    // it is given, as though that operation were off: untextured geometry keeps its diffuse
    // alpha whichever colour operation the stage has (its colour still reads TEXTURE as white).
    const bool selectsMissingAlpha =
        !hasTexture[s] &&
        ((v[D3DTSS_ALPHAOP] == D3DTOP_SELECTARG1 && v[D3DTSS_ALPHAARG1] == D3DTA_TEXTURE) ||
         (v[D3DTSS_ALPHAOP] == D3DTOP_SELECTARG2 && v[D3DTSS_ALPHAARG2] == D3DTA_TEXTURE));
    // Alpha has no off state of its own in the setup, so off is written as SelectArg1 of Current,
    // which hands the alpha on unchanged.
    if (v[D3DTSS_ALPHAOP] == D3DTOP_DISABLE || selectsMissingAlpha) {
      st.alphaOp = TextureOp::SelectArg1;
      st.alpha1 = StageArg{ArgSource::Current};
    } else {
      if (!opOf(v[D3DTSS_ALPHAOP], &st.alphaOp)) st.alphaOp = TextureOp::SelectArg1;
      st.alpha1 = argOf(v[D3DTSS_ALPHAARG1]);
    }
    st.alpha2 = argOf(v[D3DTSS_ALPHAARG2]);
    TextureSampler& ts = st.sampler;
    ts.addressU = addressOf(v[D3DTSS_ADDRESSU]);
    ts.addressV = addressOf(v[D3DTSS_ADDRESSV]);
    ts.border = v[D3DTSS_BORDERCOLOR];
    ts.mag = v[D3DTSS_MAGFILTER] == D3DTFG_POINT ? TextureFilter::Point : TextureFilter::Linear;
    ts.min = v[D3DTSS_MINFILTER] == D3DTFN_POINT ? TextureFilter::Point : TextureFilter::Linear;
    ts.mip = v[D3DTSS_MIPFILTER] == D3DTFP_POINT    ? MipFilter::Point
             : v[D3DTSS_MIPFILTER] == D3DTFP_LINEAR ? MipFilter::Linear
                                                    : MipFilter::None;
    // Capped before the cast, so that 0xFFFFFFFF cannot turn into -1. 64 is already past the last
    // of kMaxTextureLevels levels.
    ts.firstLevel = static_cast<int32_t>(std::min<uint32_t>(v[D3DTSS_MAXMIPLEVEL], 64));
    float bias = 0;
    // The state holds the bits of a float: 0x3F800000 means 1.0, where a numeric conversion would
    // give 1065353216. Infinity and NaN become 0 below.
    std::memcpy(&bias, &v[D3DTSS_MIPMAPLODBIAS], sizeof bias);
    ts.lodBias = std::isfinite(bias) ? bias : 0.0f;
    // Only the absence of a texture is recorded here; for a textured stage the level count is not
    // touched.
    if (!hasTexture[s]) ts.levelCount = 0;
  }
}

}  // namespace kestrova::d3d
