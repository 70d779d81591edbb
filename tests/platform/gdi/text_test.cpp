// GDI text on surfaces: the default font drawn at a known place in every pixel format, the
// background modes, clipping to the surface, and a missing font. Pictures of each format go to
// /tmp/kestrova-ddraw-text-<bits>.png for a person to look at.
#include "platform/ddraw/surface_bridge.h"
#include "platform/capture/capture.h"
#include "platform/gdi/gdi_font.h"

#include "platform/ddraw/ddraw_test_support.h"

namespace kestrova::ddtest {
namespace {

// Each test draws through a device context of the surface that make() stores here, hands the
// context back, and then reads the pixels directly. The fixture owns both interfaces, so a test
// that replaces the surface has to release the old one itself.
class Text : public DDrawTest {
 protected:
  // A failed ASSERT here skips the test body but still runs TearDown, which is why TearDown checks
  // both pointers before releasing them.
  void SetUp() override {
    DDrawTest::SetUp();
    dd = createDirectDraw();
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  }
  // The surface goes first. The object's own count must then reach zero, so a reference to it that
  // a test leaves behind fails that test here.
  void TearDown() override {
    if (surface) surface->Release();
    if (dd) {
      EXPECT_EQ(dd->Release(), 0u);
    }
    DDrawTest::TearDown();
  }
  // The new surface overwrites the member without releasing what was there, so a second call needs
  // the first surface released and cleared. Callers take the returned PixelBuffer before drawing
  // and read it afterwards, so it has to refer to the surface's own memory and is of no use once
  // the surface is gone.
  PixelBuffer make(DWORD bpp, DWORD w = 200, DWORD h = 30) {
    DDSURFACEDESC2 d = offscreenDescWithFormat(w, h, bpp);
    EXPECT_EQ(dd->CreateSurface(&d, &surface, nullptr), DD_OK);
    ddraw::SurfaceInfo info;
    EXPECT_TRUE(ddraw::describeSurface(surface, &info));
    return info.pixels;
  }
  // The box around every pixel that is not black.
  static IntRect inked(const PixelBuffer& b, uint32_t* anyColour = nullptr) {
    // The box starts inside out, so a surface with no ink comes back with right and bottom at 0,
    // which other tests take as "nothing drawn". Right and bottom are one past the ink: a single
    // pixel at (5, 7) gives {5, 7, 6, 8}.
    IntRect box{b.width, b.height, 0, 0};
    for (int32_t y = 0; y < b.height; ++y)
      for (int32_t x = 0; x < b.width; ++x)
        if (uint32_t rgb = readRgb(b, x, y)) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
          // The last inked pixel in row order wins, and a blank surface leaves the caller's value
          // as it was.
          if (anyColour) *anyColour = rgb;
        }
    return box;
  }

  IDirectDraw7* dd = nullptr;
  IDirectDrawSurface7* surface = nullptr;
};

// The 8-bit case reads back as a grey, with three equal channels, while the other formats return
// yellow exactly.
struct FormatCase {
  DWORD bpp;
  uint32_t expectedRgb;  // yellow as the format stores it, read back as 0xRRGGBB
};

class TextInFormat : public Text, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TextInFormat, YellowTextLandsAtItsPlace) {
  PixelBuffer px = make(GetParam().bpp);
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  SetTextColor(dc, RGB(255, 255, 0));
  // An opaque cell background could count as ink, and the box below would then measure the cell
  // instead of the glyphs.
  SetBkMode(dc, TRANSPARENT);
  const char* text = "60.00 fps (640x480x16)";
  EXPECT_TRUE(ExtTextOutA(dc, 4, 6, 0, nullptr, text, UINT(std::strlen(text)), nullptr));
  SIZE extent{};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &extent));
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);

  std::string error;
  std::string path = "/tmp/kestrova-ddraw-text-" + std::to_string(GetParam().bpp) + ".png";
  // The picture is written before the checks on colour and place, so it is there to look at when
  // one of them fails.
  EXPECT_TRUE(writePng(path, px, IntRect{0, 0, px.width, px.height}, &error)) << error;

  uint32_t colour = 0;
  IntRect box = inked(px, &colour);
  EXPECT_EQ(colour, GetParam().expectedRgb);
  // The text's origin is x = 4, and the first digit may leave up to two blank columns before its
  // ink.
  EXPECT_GE(box.left, 4);
  EXPECT_LE(box.left, 6);
  EXPECT_GE(box.top, 6);
  EXPECT_LE(box.bottom, 6 + extent.cy);
  EXPECT_GE(box.height(), 9) << "digits and parentheses stand most of a line high";
  // The measured width runs from the origin to the end of the last cell, so the ink may stop up to
  // three columns short of it but not pass it.
  EXPECT_LE(box.right, 4 + extent.cx);
  EXPECT_GE(box.right, 4 + extent.cx - 3);
  EXPECT_GE(extent.cy, 15);
  EXPECT_LE(extent.cy, 18);
}

// The last argument names each case by its depth, such as "8bits"; gtest needs these names to be
// unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Formats, TextInFormat,
                         ::testing::Values(FormatCase{8, 0xE2E2E2}, FormatCase{16, 0xFFFF00},
                                           FormatCase{24, 0xFFFF00}, FormatCase{32, 0xFFFF00}),
                         [](const auto& info) { return std::to_string(info.param.bpp) + "bits"; });

// The 16- and 32-bit targets, drawn many pixels at a time, ink exactly the pixels that the 24-bit
// one, drawn pixel by pixel, inks: across the whole line, at the surface's left and right edges
// and where glyphs overlap the pixels already there.
TEST_F(Text, EveryFormatInksTheSamePixels) {
  // Returns a copy of every pixel in row order, 61 * 20 = 1220 values, so results can be compared
  // after their surfaces are gone. The odd width leaves a short remainder at the end of each row
  // for code that draws several pixels at a time.
  auto inkOf = [&](DWORD bpp, int x) {
    PixelBuffer px = make(bpp, 61, 20);
    HDC dc = nullptr;
    EXPECT_EQ(surface->GetDC(&dc), DD_OK);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    EXPECT_TRUE(ExtTextOutA(dc, x, 2, 0, nullptr, "Wm@0%|jy", 8, nullptr));
    SetTextColor(dc, RGB(255, 0, 0));
    // Three pixels right of and one below the first text, so red glyphs land on pixels that are
    // already white.
    EXPECT_TRUE(ExtTextOutA(dc, x + 3, 3, 0, nullptr, "W1", 2, nullptr));
    surface->ReleaseDC(dc);
    std::vector<uint32_t> ink;
    for (int32_t y = 0; y < px.height; ++y)
      for (int32_t i = 0; i < px.width; ++i) ink.push_back(readRgb(px, i, y));
    surface->Release();
    // Without this the pointer would dangle, and TearDown would release the last surface a second
    // time.
    surface = nullptr;
    return ink;
  };
  for (int x : {-4, 0, 3, 30}) {
    const std::vector<uint32_t> reference = inkOf(24, x);
    // Two blank surfaces would compare equal, so the reference must first be seen to hold some
    // white ink.
    EXPECT_NE(std::count(reference.begin(), reference.end(), 0xFFFFFFu), 0) << x;
    EXPECT_EQ(inkOf(32, x), reference) << "at " << x;
    std::vector<uint32_t> sixteen = inkOf(16, x);
    // 565 keeps white and red exactly.
    EXPECT_EQ(sixteen, reference) << "at " << x;
  }
}

TEST_F(Text, OpaqueTextFillsItsCellAndEverythingIsClippedToTheSurface) {
  PixelBuffer px = make(32, 60, 30);
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  // SetBkMode returns the mode it replaces, so this call reads the starting mode while changing
  // it, and the next one puts opaque back.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE) << "a new context starts opaque";
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 0, 255));
  SetTextColor(dc, RGB(255, 0, 0));
  // Starts left of and above the surface and runs past its right edge.
  EXPECT_TRUE(ExtTextOutA(dc, -5, -3, 0, nullptr, "WWWWWWWWWW", 10, nullptr));
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
  // With the text starting at (-5, -3), this pixel lies five columns and three rows inside the
  // first cell. The one at x = 59 is in the surface's last column.
  EXPECT_EQ(readRgb(px, 0, 0), 0x0000FFu) << "the cell's background";
  EXPECT_EQ(readRgb(px, 59, 5), 0x0000FFu);
  EXPECT_EQ(readRgb(px, 30, 29), 0u) << "below the line";
  bool red = false;
  for (int32_t y = 0; y < px.height && !red; ++y)
    for (int32_t x = 0; x < px.width && !red; ++x) red = readRgb(px, x, y) == 0xFF0000u;
  EXPECT_TRUE(red);
  // The handle's old value is used on purpose: after ReleaseDC it must be refused.
  EXPECT_FALSE(ExtTextOutA(dc, 0, 0, 0, nullptr, "late", 4, nullptr)) << "the context was released";
}

TEST_F(Text, FarOffTextDrawsNothing) {
  PixelBuffer px = make(32, 40, 20);
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  SetTextColor(dc, RGB(255, 255, 255));
  // Two of these advances already come to -4000000000, below what 32 bits can hold, so the third
  // glyph's place overflows unless it is summed in a wider type.
  const INT backwards[] = {-2000000000, -2000000000, -2000000000};
  // Only three units remain before INT32_MAX, so adding a glyph's width passes it. Text that is
  // wholly out of view still counts as success.
  EXPECT_TRUE(ExtTextOutA(dc, INT32_MAX - 3, 0, 0, nullptr, "WWW", 3, nullptr));
  EXPECT_TRUE(ExtTextOutA(dc, 0, INT32_MAX - 3, 0, nullptr, "WWW", 3, nullptr));
  EXPECT_TRUE(ExtTextOutA(dc, INT32_MIN, INT32_MIN, 0, nullptr, "WWW", 3, nullptr));
  EXPECT_TRUE(ExtTextOutA(dc, -30, 0, 0, nullptr, "WWW", 3, backwards));
  surface->ReleaseDC(dc);
  EXPECT_EQ(inked(px).right, 0);
}

TEST_F(Text, DeviceContextsAreRefusedWhereWindowsRefusesThem) {
  make(16);
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  HDC second = nullptr;
  EXPECT_EQ(surface->GetDC(&second), DDERR_DCALREADYCREATED);
  // A foreign handle is refused without giving up the real context, which is still released
  // successfully further down.
  EXPECT_EQ(surface->ReleaseDC(reinterpret_cast<HDC>(0x1234)), DDERR_INVALIDPARAMS);
  EXPECT_EQ(SetTextColor(reinterpret_cast<HDC>(0x1234), 0), CLR_INVALID);
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_NE(SelectObject(dc, GetStockObject(SYSTEM_FONT)), nullptr);
  // The stock objects have a gap at index 9, so there is nothing to return.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(surface->ReleaseDC(dc), DDERR_NODC);
}

TEST_F(Text, AMissingFontDrawsNothingAndSaysSo) {
  // The path is set through a static call and outlasts the fixture, so it is put back at the end
  // for the tests that follow.
  gdi::Font::setPath("/nonexistent/DejaVuSans.ttf");
  PixelBuffer px = make(32, 40, 20);
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  SetTextColor(dc, RGB(255, 255, 255));
  EXPECT_FALSE(ExtTextOutA(dc, 0, 0, 0, nullptr, "Hi", 2, nullptr));
  // The second failure is there to show that the note is not repeated.
  EXPECT_FALSE(ExtTextOutA(dc, 0, 0, 0, nullptr, "Hi", 2, nullptr));
  surface->ReleaseDC(dc);
  EXPECT_EQ(inked(px).right, 0) << "nothing drawn";
  auto notes = machine().log.ofKind("note");
  ASSERT_EQ(machine().log.noteIds(), std::vector<std::string>{"font_unreadable"})
      << "one note, not one per call";
  EXPECT_NE(notes[0]["text"].get<std::string>().find("/nonexistent/DejaVuSans.ttf"),
            std::string::npos);
  gdi::Font::setPath(gdi::Font::kDefaultPath);
}

}  // namespace
}  // namespace kestrova::ddtest
