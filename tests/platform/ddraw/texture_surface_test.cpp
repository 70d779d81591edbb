// Texture surfaces: the formats they take, filling them through Lock, mipmap chains walked with
// GetAttachedSurface, the memory they are charged, and losing and restoring them.
#include <cstring>

#include "ddraw_test_support.h"
#include "platform/ddraw/screen_actions.h"

namespace kestrova::ddtest {
namespace {

// Drives DirectDraw 7 texture surfaces through their COM interface and checks the result codes,
// the descriptions reported back and the raw pixels seen through Lock. The helpers build a pixel
// format and wrap it in a surface description, which a test adjusts and hands to CreateSurface;
// the fixture's describe reads back what the surface says of itself. The tests start from the
// fixture's window and DirectDraw object at the normal cooperative level, and the one about loss
// switches to exclusive mode for itself. References a test takes must be dropped before it ends,
// because teardown expects the last release of the DirectDraw object to return zero.
constexpr DWORD kExclusive =
    DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE | DDSCL_FPUSETUP;

// Clears the whole structure first, so that fields not set here are zero. The alpha flag follows
// from the mask: 0x8000 gives DDPF_RGB | DDPF_ALPHAPIXELS, while a zero mask gives DDPF_RGB alone.
DDPIXELFORMAT rgbFormat(DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a = 0) {
  DDPIXELFORMAT pf;
  std::memset(&pf, 0, sizeof pf);
  pf.dwSize = sizeof pf;
  pf.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
  pf.dwRGBBitCount = bits;
  pf.dwRBitMask = r;
  pf.dwGBitMask = g;
  pf.dwBBitMask = b;
  pf.dwRGBAlphaBitMask = a;
  return pf;
}

// DDSCAPS_TEXTURE is ORed in here, so callers pass only the extra caps. No memory is named unless
// caps names it, and no mipmap count is flagged: a test that wants a fixed number of levels adds
// DDSD_MIPMAPCOUNT itself.
DDSURFACEDESC2 textureDesc(DWORD w, DWORD h, const DDPIXELFORMAT& pf, DWORD caps = 0,
                           DWORD caps2 = 0) {
  DDSURFACEDESC2 d = blankDesc();
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | caps;
  d.ddsCaps.dwCaps2 = caps2;
  d.dwWidth = w;
  d.dwHeight = h;
  d.ddpfPixelFormat = pf;
  return d;
}

// Five bits of red, six of green and five of blue fill all 16 bits. 0xF81F, used below as pixel
// and as key, is therefore full red and blue with no green.
const DDPIXELFORMAT k565 = rgbFormat(16, 0xF800, 0x07E0, 0x001F);

class TextureSurfaces : public DDrawTest {
 protected:
  // The base fixture is set up before the window and the DirectDraw object are made. If the
  // assertion fails, googletest skips the test body but still runs TearDown.
  void SetUp() override {
    DDrawTest::SetUp();
    window = makeWindow();
    dd = createDirectDraw();
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  }
  // The object goes before the base fixture is torn down. A result other than zero means something
  // still holds a reference to it.
  void TearDown() override {
    EXPECT_EQ(dd->Release(), 0u);
    DDrawTest::TearDown();
  }
  // Uses EXPECT because a googletest ASSERT returns without a value and so cannot stand in a
  // function that returns one.
  DDSURFACEDESC2 describe(IDirectDrawSurface7* s) {
    DDSURFACEDESC2 d = blankDesc();
    EXPECT_EQ(s->GetSurfaceDesc(&d), DD_OK);
    return d;
  }
  HWND window = nullptr;
  IDirectDraw7* dd = nullptr;
};

// Every texture format keeps what is written through Lock, reports the format it was made with,
// and reads back as the colour its bits stand for.
TEST_F(TextureSurfaces, EachFormatKeepsWhatLockWrites) {
  // Narrow channels widen to eight bits in readsAs, and alpha is left out. 0x7A50 in the 4-4-4-4
  // format is alpha 7, red A, green 5, blue 0, which reads as 0xAA5500.
  struct Case {
    DDPIXELFORMAT pf;
    uint32_t written;  // one pixel value
    uint32_t readsAs;  // 0xRRGGBB
  } cases[] = {
      {k565, 0xF81F, 0xFF00FF},
      {rgbFormat(16, 0x7C00, 0x03E0, 0x001F), 0x03E0, 0x00FF00},
      {rgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000), 0x801F, 0x0000FF},
      {rgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000), 0x7A50, 0xAA5500},
      {rgbFormat(32, 0xFF0000, 0x00FF00, 0x0000FF), 0x123456, 0x123456},
      {rgbFormat(32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000), 0x80654321, 0x654321},
  };
  for (const Case& c : cases) {
    // Labels a failure with depth and alpha mask in one number: 16 bits with mask 0x8000 shows as
    // 48768.
    SCOPED_TRACE(c.pf.dwRGBBitCount * 1000 + c.pf.dwRGBAlphaBitMask);
    DDSURFACEDESC2 want = textureDesc(5, 3, c.pf, DDSCAPS_SYSTEMMEMORY);
    IDirectDrawSurface7* t = nullptr;
    ASSERT_EQ(dd->CreateSurface(&want, &t, nullptr), DD_OK);
    DDSURFACEDESC2 got = describe(t);
    EXPECT_EQ(got.ddpfPixelFormat.dwFlags, c.pf.dwFlags);
    EXPECT_EQ(got.ddpfPixelFormat.dwRBitMask, c.pf.dwRBitMask);
    EXPECT_EQ(got.ddpfPixelFormat.dwRGBAlphaBitMask, c.pf.dwRGBAlphaBitMask);
    // Only the two requested bits are compared, so the surface may report further caps.
    EXPECT_EQ(got.ddsCaps.dwCaps & (DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY),
              DWORD(DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY));

    DDSURFACEDESC2 lock = blankDesc();
    ASSERT_EQ(t->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
    const int bytes = int(c.pf.dwRGBBitCount / 8);
    ASSERT_GE(lock.lPitch, 5 * bytes);
    // Addresses the bottom right pixel, column 4 of row 2. Rows are stepped by lPitch, not by 5 *
    // bytes, because a row may be padded at its end.
    auto* last = static_cast<uint8_t*>(lock.lpSurface) + 2 * lock.lPitch + 4 * bytes;
    // Copies just the pixel's own bytes; on a little-endian machine two bytes take the low 16 bits
    // of written.
    std::memcpy(last, &c.written, size_t(bytes));
    ASSERT_EQ(t->Unlock(nullptr), DD_OK);

    // Blt converts through the colour the bits stand for.
    DDSURFACEDESC2 plain = offscreenDescWithFormat(5, 3, 32);
    IDirectDrawSurface7* copy = nullptr;
    ASSERT_EQ(dd->CreateSurface(&plain, &copy, nullptr), DD_OK);
    // Null rectangles mean the whole of both surfaces, and both are 5 x 3, so no pixel is scaled
    // or moved.
    ASSERT_EQ(copy->Blt(nullptr, t, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    DDSURFACEDESC2 read = blankDesc();
    ASSERT_EQ(copy->Lock(nullptr, &read, DDLOCK_WAIT, nullptr), DD_OK);
    uint32_t seen;
    // The same pixel in the 32-bit copy: two rows down, then 4 pixels of 4 bytes, which is 16.
    std::memcpy(&seen, static_cast<uint8_t*>(read.lpSurface) + 2 * read.lPitch + 16, 4);
    copy->Unlock(nullptr);
    // The top byte holds no colour in this comparison, so it is masked off.
    EXPECT_EQ(seen & 0xFFFFFF, c.readsAs);
    copy->Release();
    t->Release();
  }
}

TEST_F(TextureSurfaces, FormatsThatAreNotTextureFormatsAreRefused) {
  const DDPIXELFORMAT refused[] = {
      rgbFormat(24, 0xFF0000, 0x00FF00, 0x0000FF),
      rgbFormat(16, 0xF800, 0x07E0, 0x001F, 0x0001),  // alpha where no alpha can be
      rgbFormat(32, 0x0000FF, 0x00FF00, 0xFF0000),    // channels the other way round
  };
  // Size and caps are plain here, so the pixel format is what decides the refusal. A failed
  // creation must also leave the out pointer null.
  for (const DDPIXELFORMAT& pf : refused) {
    DDSURFACEDESC2 d = textureDesc(4, 4, pf);
    IDirectDrawSurface7* t = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &t, nullptr), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(t, nullptr);
  }
  struct CapsCase {
    DWORD caps, caps2;
  } badCaps[] = {
      {DDSCAPS_MIPMAP, 0},                             // a chain needs COMPLEX
      {DDSCAPS_COMPLEX, 0},                            // and COMPLEX alone makes no chain
      {DDSCAPS_SYSTEMMEMORY, DDSCAPS2_TEXTUREMANAGE},  // managed textures name no memory
      {DDSCAPS_FLIP, 0},
  };
  // The format is one the other tests create textures with, which leaves the caps as the reason to
  // refuse.
  for (const CapsCase& c : badCaps) {
    DDSURFACEDESC2 d = textureDesc(4, 4, k565, c.caps, c.caps2);
    IDirectDrawSurface7* t = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &t, nullptr), DDERR_INVALIDCAPS) << c.caps;
  }
}

// Blit colour keys are kept and reported; a key given at creation is on every level of a chain.
TEST_F(TextureSurfaces, ColourKeysAreKeptAndReported) {
  DDSURFACEDESC2 d = textureDesc(4, 4, k565, DDSCAPS_MIPMAP | DDSCAPS_COMPLEX);
  // The flag marks ddckCKSrcBlt as filled in. Equal low and high values make the key a single
  // colour.
  d.dwFlags |= DDSD_CKSRCBLT;
  d.ddckCKSrcBlt = {0xF81F, 0xF81F};
  IDirectDrawSurface7* t = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &t, nullptr), DD_OK);
  DDSCAPS2 caps = capsOf(DDSCAPS_MIPMAP);
  IDirectDrawSurface7* second = nullptr;
  ASSERT_EQ(t->GetAttachedSurface(&caps, &second), DD_OK);
  for (IDirectDrawSurface7* level : {t, second}) {
    DDCOLORKEY key{};
    ASSERT_EQ(level->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0xF81Fu);
    EXPECT_EQ(key.dwColorSpaceHighValue, 0xF81Fu);
    DDSURFACEDESC2 got = describe(level);
    EXPECT_TRUE(got.dwFlags & DDSD_CKSRCBLT);
    EXPECT_EQ(got.ddckCKSrcBlt.dwColorSpaceLowValue, 0xF81Fu);
  }
  DDCOLORKEY key{};
  EXPECT_EQ(t->GetColorKey(DDCKEY_DESTBLT, &key), DDERR_NOCOLORKEY);
  DDCOLORKEY range{0x0010, 0x0020};
  // DDCKEY_COLORSPACE keeps the pair as a range, so the high value reads back as 0x0020.
  ASSERT_EQ(t->SetColorKey(DDCKEY_DESTBLT | DDCKEY_COLORSPACE, &range), DD_OK);
  ASSERT_EQ(t->GetColorKey(DDCKEY_DESTBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceHighValue, 0x0020u);
  DDCOLORKEY one{0x0030, 0x0999};  // without COLORSPACE: one colour
  // This replaces the key given at creation. The high value 0x0999 is dropped and the low one used
  // for both ends, so 0x0030 is read back.
  ASSERT_EQ(t->SetColorKey(DDCKEY_SRCBLT, &one), DD_OK);
  ASSERT_EQ(t->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceHighValue, 0x0030u);
  // A null key removes the one that was set, after which reading it reports DDERR_NOCOLORKEY.
  ASSERT_EQ(t->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
  EXPECT_EQ(t->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
  EXPECT_EQ(t->SetColorKey(DDCKEY_SRCOVERLAY, &one), DDERR_NOOVERLAYHW);
  // One call sets one kind of key; naming source and destination together is refused. So is a
  // range whose low end lies above its high end, as below.
  EXPECT_EQ(t->SetColorKey(DDCKEY_SRCBLT | DDCKEY_DESTBLT, &one), DDERR_INVALIDPARAMS);
  DDCOLORKEY backwards{0x20, 0x10};
  EXPECT_EQ(t->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &backwards), DDERR_INVALIDPARAMS);
  second->Release();
  t->Release();
}

// A full chain of an 8 x 2 texture has 4 levels: 8x2, 4x1, 2x1, 1x1.
TEST_F(TextureSurfaces, AMipmapChainIsWalkedLevelByLevel) {
  DDSURFACEDESC2 d = textureDesc(8, 2, k565, DDSCAPS_MIPMAP | DDSCAPS_COMPLEX);
  IDirectDrawSurface7* top = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &top, nullptr), DD_OK);
  const DWORD widths[] = {8, 4, 2, 1}, heights[] = {2, 1, 1, 1};
  IDirectDrawSurface7* level = top;
  // The loop releases each level as it leaves it. This extra reference pays for the release of the
  // top one, which is used again after the loop.
  level->AddRef();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    DDSURFACEDESC2 got = describe(level);
    EXPECT_EQ(got.dwWidth, widths[i]);
    EXPECT_EQ(got.dwHeight, heights[i]);
    EXPECT_TRUE(got.dwFlags & DDSD_MIPMAPCOUNT);
    // The count covers this level and those below it, so it runs 4, 3, 2, 1 down the chain.
    EXPECT_EQ(got.dwMipMapCount, DWORD(4 - i));
    EXPECT_TRUE(got.ddsCaps.dwCaps & DDSCAPS_MIPMAP);
    EXPECT_EQ(bool(got.ddsCaps.dwCaps2 & DDSCAPS2_MIPMAPSUBLEVEL), i > 0);
    // Each level has memory of its own.
    DDSURFACEDESC2 lock = blankDesc();
    // Each level gets a different first pixel, 0x1000 to 0x1003. Were memory shared, a later write
    // would show up in the top level when it is read back after the loop.
    ASSERT_EQ(level->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
    *static_cast<uint16_t*>(lock.lpSurface) = uint16_t(0x1000 + i);
    ASSERT_EQ(level->Unlock(nullptr), DD_OK);

    DDSCAPS2 caps = capsOf(DDSCAPS_TEXTURE | DDSCAPS_MIPMAP);
    IDirectDrawSurface7* next = nullptr;
    HRESULT hr = level->GetAttachedSurface(&caps, &next);
    if (i < 3) {
      ASSERT_EQ(hr, DD_OK);
    } else {
      // The 1x1 level has nothing below it. next stays null, which is what level holds once the
      // loop ends.
      EXPECT_EQ(hr, DDERR_NOTFOUND);
    }
    level->Release();
    level = next;
  }
  EXPECT_EQ(level, nullptr);

  // The first level still holds what was written to it.
  DDSURFACEDESC2 lock = blankDesc();
  ASSERT_EQ(top->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(*static_cast<uint16_t*>(lock.lpSurface), 0x1000);
  top->Unlock(nullptr);

  // A level still held when the chain goes is left dead, not dangling.
  DDSCAPS2 caps = capsOf(DDSCAPS_MIPMAP);
  IDirectDrawSurface7* second = nullptr;
  ASSERT_EQ(top->GetAttachedSurface(&caps, &second), DD_OK);
  // The count reaches zero although second is still held: a reference to a lower level does not
  // keep the chain alive. That reference must still be released by its holder.
  EXPECT_EQ(top->Release(), 0u);
  EXPECT_EQ(second->IsLost(), DDERR_INVALIDOBJECT);
  second->Release();
}

TEST_F(TextureSurfaces, AMipmapCountSetsTheLevels) {
  DDSURFACEDESC2 d = textureDesc(16, 16, k565, DDSCAPS_MIPMAP | DDSCAPS_COMPLEX);
  d.dwFlags |= DDSD_MIPMAPCOUNT;
  // 16 x 16 halves through 8, 4 and 2 to 1, which makes five levels at most. One level is accepted
  // even with the chain caps, while 0 and 6 are refused below.
  for (DWORD count : {1u, 2u, 5u}) {
    d.dwMipMapCount = count;
    IDirectDrawSurface7* t = nullptr;
    ASSERT_EQ(dd->CreateSurface(&d, &t, nullptr), DD_OK);
    EXPECT_EQ(describe(t).dwMipMapCount, count);
    t->Release();
  }
  for (DWORD count : {0u, 6u}) {
    d.dwMipMapCount = count;
    IDirectDrawSurface7* t = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &t, nullptr), DDERR_INVALIDPARAMS) << count;
  }
}

// A chain in video memory is charged for all its levels and gives them back when it goes; a
// managed texture takes no video memory.
TEST_F(TextureSurfaces, VideoMemoryIsChargedForTheWholeChain) {
  DDSCAPS2 video = capsOf(DDSCAPS_VIDEOMEMORY);
  DWORD total = 0, before = 0, during = 0, after = 0;
  ASSERT_EQ(dd->GetAvailableVidMem(&video, &total, &before), DD_OK);
  DDSURFACEDESC2 d =
      textureDesc(64, 64, k565, DDSCAPS_MIPMAP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY);
  IDirectDrawSurface7* t = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &t, nullptr), DD_OK);
  ASSERT_EQ(dd->GetAvailableVidMem(&video, &total, &during), DD_OK);
  // 64x64 .. 1x1 at 2 bytes a pixel, rows rounded up to 4 bytes.
  EXPECT_EQ(before - during, DWORD(8192 + 2048 + 512 + 128 + 32 + 8 + 4));
  t->Release();
  ASSERT_EQ(dd->GetAvailableVidMem(&video, &total, &after), DD_OK);
  EXPECT_EQ(after, before);

  // Names no memory, since DDSCAPS2_TEXTUREMANAGE together with a memory cap is refused.
  DDSURFACEDESC2 m = textureDesc(64, 64, k565, 0, DDSCAPS2_TEXTUREMANAGE);
  ASSERT_EQ(dd->CreateSurface(&m, &t, nullptr), DD_OK);
  ASSERT_EQ(dd->GetAvailableVidMem(&video, &total, &during), DD_OK);
  EXPECT_EQ(during, before);
  EXPECT_TRUE(describe(t).ddsCaps.dwCaps2 & DDSCAPS2_TEXTUREMANAGE);
  t->Release();
}

// Textures in video memory are lost with the screen and come back with RestoreAllSurfaces, every
// level of a chain; system-memory and managed textures are never lost.
TEST_F(TextureSurfaces, VideoTexturesAreLostAndRestoredLikeOtherSurfaces) {
  // Exclusive mode and the display mode come before the textures, so that the later loss of the
  // screen strikes surfaces made under them.
  ASSERT_EQ(dd->SetCooperativeLevel(window, kExclusive), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
  DDSURFACEDESC2 v =
      textureDesc(4, 4, k565, DDSCAPS_VIDEOMEMORY | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX);
  DDSURFACEDESC2 s = textureDesc(4, 4, k565, DDSCAPS_SYSTEMMEMORY);
  DDSURFACEDESC2 m = textureDesc(4, 4, k565, 0, DDSCAPS2_TEXTUREMANAGE);
  IDirectDrawSurface7 *inVideo = nullptr, *inSystem = nullptr, *managed = nullptr;
  ASSERT_EQ(dd->CreateSurface(&v, &inVideo, nullptr), DD_OK);
  ASSERT_EQ(dd->CreateSurface(&s, &inSystem, nullptr), DD_OK);
  ASSERT_EQ(dd->CreateSurface(&m, &managed, nullptr), DD_OK);
  DDSCAPS2 caps = capsOf(DDSCAPS_MIPMAP);
  IDirectDrawSurface7* second = nullptr;
  ASSERT_EQ(inVideo->GetAttachedSurface(&caps, &second), DD_OK);

  UserAction lose;
  lose.kind = UserAction::Kind::LoseExclusive;
  // Plays the user taking the screen away. The top level and the one below it are both checked,
  // since loss has to reach the whole chain.
  ddraw::applyScreenAction(lose);
  EXPECT_EQ(inVideo->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(second->IsLost(), DDERR_SURFACELOST);
  DDSURFACEDESC2 lock = blankDesc();
  EXPECT_EQ(second->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(inSystem->IsLost(), DD_OK);
  EXPECT_EQ(managed->IsLost(), DD_OK);

  UserAction regain;
  regain.kind = UserAction::Kind::RegainExclusive;
  ddraw::applyScreenAction(regain);
  // Restoring comes after exclusive mode is regained. The pointers obtained before the loss stay
  // in use, and Lock works on the lower level again; what the pixels hold afterwards is not
  // checked.
  EXPECT_EQ(dd->RestoreAllSurfaces(), DD_OK);
  EXPECT_EQ(inVideo->IsLost(), DD_OK);
  EXPECT_EQ(second->IsLost(), DD_OK);
  EXPECT_EQ(second->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
  second->Unlock(nullptr);

  second->Release();
  managed->Release();
  inSystem->Release();
  inVideo->Release();
  // Leaves exclusive mode before TearDown releases the DirectDraw object.
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
}

}  // namespace
}  // namespace kestrova::ddtest
