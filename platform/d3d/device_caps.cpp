/*
 * Turns a device profile into what Direct3D 7 reports about it, and decides which surfaces such a
 * device may draw on. describeDevice starts from zeroed structures, sets the capabilities shared
 * by all devices, adds those that depend on the profile and calls bitDepthFlags for its two depth
 * masks. checkRenderTarget works apart from that description and tests a surface against the
 * profile's own list of render depths. The functions keep no state between calls.
 */
#include "device_caps.h"

#include <cstring>

#include "../raster/config.h"
#include "../raster/texture_stages.h"
#include "rasterizer_types.h"

namespace kestrova::d3d {

// Ors in one flag per recognised depth, so order and duplicates make no difference: {16, 32, 16}
// gives DDBD_16 | DDBD_32, and an empty list gives 0.
uint32_t bitDepthFlags(const std::vector<uint32_t>& depths) {
  uint32_t flags = 0;
  for (uint32_t d : depths) {
    switch (d) {
      case 8:
        flags |= DDBD_8;
        break;
      case 16:
        flags |= DDBD_16;
        break;
      case 24:
        flags |= DDBD_24;
        break;
      case 32:
        flags |= DDBD_32;
        break;
      default:
        break;
    }
  }
  return flags;
}

// The capability test comes first, so a surface without DDSCAPS_3DDEVICE gets DDERR_INVALIDCAPS
// even when its pixel format is unsuitable too.
HRESULT checkRenderTarget(const DeviceProfile& device, const ddraw::SurfaceInfo& info) {
  if (!(info.caps & DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
  const auto bits = static_cast<uint32_t>(bitsPerPixel(info.pixels.format));
  bool renders = false;
  for (uint32_t depth : device.renderDepths) renders |= depth == bits;
  const PixelFormat f = info.pixels.format;
  const bool drawable =
      f == PixelFormat::Rgb565 || f == PixelFormat::Rgb888 || f == PixelFormat::Xrgb8888;
  // Both conditions are needed: a profile that lists depth 8 still gets no 8-bit target, because
  // none of the three drawable formats is 8 bits deep.
  if (!renders || !drawable) return DDERR_INVALIDPIXELFORMAT;
  return D3D_OK;
}

D3DDEVICEDESC7 describeDevice(const DeviceProfile& device) {
  D3DDEVICEDESC7 d;
  // Fields not assigned below stay zero, which reports the feature as absent. The stencil caps are
  // one of them, in line with the stencil states that DeviceState stores but does not apply.
  std::memset(&d, 0, sizeof d);
  d.dwDevCaps = D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_EXECUTESYSTEMMEMORY |
                D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY |
                D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP |
                D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX;
  if (device.hardware)
    d.dwDevCaps |= D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_EXECUTEVIDEOMEMORY |
                   D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY;
  // Tested apart from device.hardware: a profile with this GUID reports hardware rasterization
  // only if its hardware flag is set as well.
  if (device.guid == guids::tnlHalDevice) d.dwDevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT;

  D3DPRIMCAPS p;
  std::memset(&p, 0, sizeof p);
  p.dwSize = sizeof(D3DPRIMCAPS);
  p.dwMiscCaps =
      D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
  p.dwRasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SUBPIXEL | D3DPRASTERCAPS_FOGVERTEX |
                   D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_WFOG |
                   D3DPRASTERCAPS_ZFOG;
  if (device.zbufferlessHsr) p.dwRasterCaps |= D3DPRASTERCAPS_ZBUFFERLESSHSR;
  p.dwZCmpCaps = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                 D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL |
                 D3DPCMPCAPS_ALWAYS;
  p.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB |
                  D3DPSHADECAPS_SPECULARFLATRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB;
  // Textures: perspective-correct, any size, alpha in the stages; point and bilinear filtering,
  // nearest or blended mipmap levels; all four address modes, set apart for u and v.
  p.dwTextureCaps =
      D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_TRANSPARENCY;
  p.dwTextureFilterCaps =
      D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR | D3DPTFILTERCAPS_MINFPOINT |
      D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR |
      D3DPTFILTERCAPS_MIPNEAREST | D3DPTFILTERCAPS_MIPLINEAR | D3DPTFILTERCAPS_LINEARMIPNEAREST |
      D3DPTFILTERCAPS_LINEARMIPLINEAR | D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR;
  p.dwTextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                           D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER |
                           D3DPTADDRESSCAPS_INDEPENDENTUV;
  // Bit n stands for the D3DBLEND value n + 1, so the thirteen factors fill bits 0 to 12, and 2^13
  // - 1 is 0x1FFF.
  p.dwSrcBlendCaps = p.dwDestBlendCaps = 0x1FFF;  // D3DPBLENDCAPS_ZERO .. BOTHINVSRCALPHA
  // Alpha and depth compares use the same D3DPCMPCAPS bits, so the mask can be copied, but only
  // after dwZCmpCaps has been filled in above.
  p.dwAlphaCmpCaps = p.dwZCmpCaps;
  // Both fields take a copy of p, so p must be complete by now; a cap added to it further down
  // would reach neither lines nor triangles.
  d.dpcLineCaps = p;
  d.dpcTriCaps = p;
  d.dwMinTextureWidth = d.dwMinTextureHeight = 1;
  d.dwMaxTextureWidth = d.dwMaxTextureHeight = 16384;
  d.dwMaxTextureRepeat = 32768;
  d.dwMaxTextureAspectRatio = 16384;
  d.dwMaxAnisotropy = 1;
  d.dwTextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                      D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                      D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_ADDSIGNED2X |
                      D3DTEXOPCAPS_SUBTRACT | D3DTEXOPCAPS_ADDSMOOTH |
                      D3DTEXOPCAPS_BLENDDIFFUSEALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHA |
                      D3DTEXOPCAPS_BLENDFACTORALPHA | D3DTEXOPCAPS_BLENDCURRENTALPHA;
  d.wMaxTextureBlendStages = kTextureStages;
  d.wMaxSimultaneousTextures = kTextureStages;

  d.dwDeviceRenderBitDepth = bitDepthFlags(device.renderDepths);
  d.dwDeviceZBufferBitDepth = bitDepthFlags(device.zbufferFormats);
  d.dwFVFCaps = 8 & D3DFVFCAPS_TEXCOORDCOUNTMASK;  // eight sets accepted; stages pick from them
  d.dwMaxActiveLights = kMaxLights;
  d.dvMaxVertexW = 1e10f;
  d.deviceGUID = windowsGuid(device.guid);
  d.dwVertexProcessingCaps = D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                             D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
  return d;
}

}  // namespace kestrova::d3d
