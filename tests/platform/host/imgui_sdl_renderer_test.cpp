// Dear ImGui's SDL_Renderer backend (platform/host/sdl/imgui_sdl_renderer.cpp), drawing into a
// software renderer on a plain surface: what it draws lands where ImGui put it, inside the clip
// rectangles, and the renderer's own state is as it was afterwards.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdlrenderer.h>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class ImGuiSdlRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 1.0f / 60.0f;
    ASSERT_TRUE(ImGui_ImplSDLRenderer_Init(renderer_));
  }

  // Googletest runs TearDown() even when an ASSERT in SetUp() ended it early, so each member is
  // tested before it is released. The order matters: the backend's texture goes while its renderer
  // lives, and the surface goes last because the renderer draws into it.
  void TearDown() override {
    if (context_) {
      // Null when Init was never reached or a test has already shut the backend down.
      if (ImGui::GetIO().BackendRendererUserData) ImGui_ImplSDLRenderer_Shutdown();
      ImGui::DestroyContext(context_);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  // One frame on a black target: draw() adds to the foreground list, then the backend renders.
  template <typename Draw>
  void frame(Draw draw) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The backend goes first: ImGui::NewFrame() needs a built font atlas, and the fixture builds
    // none itself.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    draw(ImGui::GetForegroundDrawList());
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // SDL may queue draw commands; presenting flushes them into surface_, which pixel() then
    // reads.
    SDL_RenderPresent(renderer_);
  }

  // The pitch counts bytes, so the row is found through a byte pointer before being read as 32-bit
  // pixels. The mask drops alpha: opaque red, 0xFFFF0000, comes back as 0xFF0000. Coordinates are
  // not range checked.
  uint32_t pixel(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  ImGuiContext* context_ = nullptr;
};

// One red and one blue rectangle, so swapped colour channels would fail; the other two points lie
// between and below them.
TEST_F(ImGuiSdlRenderer, FilledRectanglesLandWhereImGuiPutThemInTheirColour) {
  frame([](ImDrawList* list) {
    list->AddRectFilled(ImVec2(8, 8), ImVec2(16, 16), IM_COL32(255, 0, 0, 255));
    list->AddRectFilled(ImVec2(32, 8), ImVec2(40, 16), IM_COL32(0, 0, 255, 255));
  });
  EXPECT_EQ(pixel(12, 12), 0xFF0000u);
  EXPECT_EQ(pixel(36, 12), 0x0000FFu);
  EXPECT_EQ(pixel(24, 12), 0x000000u);
  EXPECT_EQ(pixel(12, 30), 0x000000u);
}

TEST_F(ImGuiSdlRenderer, ClipRectanglesCutWhatIsDrawnInsideThem) {
  frame([](ImDrawList* list) {
    // The 10..30 square is cut to 10..20 both ways. (25, 25) is outside the clip on both axes,
    // (15, 25) only in y.
    list->PushClipRect(ImVec2(0, 0), ImVec2(20, 20));
    list->AddRectFilled(ImVec2(10, 10), ImVec2(30, 30), IM_COL32(0, 255, 0, 255));
    list->PopClipRect();
  });
  EXPECT_EQ(pixel(15, 15), 0x00FF00u);
  EXPECT_EQ(pixel(25, 25), 0x000000u) << "drawn outside its clip rectangle";
  EXPECT_EQ(pixel(15, 25), 0x000000u);
}

TEST_F(ImGuiSdlRenderer, TextIsDrawnFromTheFontTexture) {
  frame([](ImDrawList* list) { list->AddText(ImVec2(2, 2), IM_COL32_WHITE, "Hello"); });
  EXPECT_NE(ImGui::GetIO().Fonts->TexID, nullptr);
  int lit = 0;
  for (int y = 0; y < 20; ++y) {
    // Each pixel that is not black adds one. A low threshold keeps the test independent of exact
    // glyph shapes.
    for (int x = 0; x < kWidth; ++x) lit += pixel(x, y) != 0;
  }
  EXPECT_GT(lit, 10) << "no text drawn";
}

TEST_F(ImGuiSdlRenderer, RendererViewportAndClipAreRestored) {
  // Both rectangles differ from each other and from the whole target, so resetting to defaults
  // instead of restoring would fail. The clip is relative to the viewport.
  const SDL_Rect viewport = {4, 4, 40, 30};
  const SDL_Rect clip = {1, 2, 10, 12};
  SDL_RenderSetViewport(renderer_, &viewport);
  SDL_RenderSetClipRect(renderer_, &clip);
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui::NewFrame();
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(60, 40), IM_COL32_WHITE);
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());

  SDL_Rect now;
  SDL_RenderGetViewport(renderer_, &now);
  EXPECT_TRUE(SDL_RectEquals(&now, &viewport));
  ASSERT_EQ(SDL_RenderIsClipEnabled(renderer_), SDL_TRUE);
  SDL_RenderGetClipRect(renderer_, &now);
  EXPECT_TRUE(SDL_RectEquals(&now, &clip));
}

TEST_F(ImGuiSdlRenderer, ShutdownLeavesTheContextReadyForAnotherRenderer) {
  // An empty frame still makes the backend create its font texture, so the shutdown has one to
  // release.
  frame([](ImDrawList*) {});
  ImGui_ImplSDLRenderer_Shutdown();
  ImGuiIO& io = ImGui::GetIO();
  EXPECT_EQ(io.BackendRendererUserData, nullptr);
  EXPECT_EQ(io.BackendRendererName, nullptr);
  EXPECT_EQ(io.Fonts->TexID, nullptr) << "the destroyed font texture is still named";
  ASSERT_TRUE(ImGui_ImplSDLRenderer_Init(renderer_));
  // Drawing again shows that the second Init can rebuild what the shutdown destroyed.
  frame([](ImDrawList* list) {
    list->AddRectFilled(ImVec2(8, 8), ImVec2(16, 16), IM_COL32(255, 0, 0, 255));
  });
  EXPECT_EQ(pixel(12, 12), 0xFF0000u);
}

}  // namespace
