// Dear ImGui's renderer over SDL_Renderer: the four calls of backends/imgui_impl_sdlrenderer.h
// (and the helpers it declares), written here because Debian ships that backend only as a sample
// under /usr/share/doc, which minimal systems leave out. The platform half (input, the window's
// size, the clock) is the SDL2 backend compiled into Debian's libimgui.a.
//
// Implemented: the font atlas as an SDL texture, user textures (an SDL_Texture* as ImTextureID),
// clip rectangles in the renderer's pixels, meshes over 64k vertices (vertex offsets), render
// callbacks with ImDrawCallback_ResetRenderState. Not implemented: multiple viewports.
//
// Each ImGui context keeps its own BackendData (io.BackendRendererUserData), so every host window
// with a context of its own draws with its own renderer and font texture. Drawing restores the
// renderer's viewport and clip rectangle as it found them.
#include <cstdint>
#include <cstddef>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdlrenderer.h>

namespace {

struct BackendData {
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* fontTexture = nullptr;
};

BackendData* backendData() {
  return ImGui::GetCurrentContext()
             ? static_cast<BackendData*>(ImGui::GetIO().BackendRendererUserData)
             : nullptr;
}

// The state every draw list starts from: the whole target, no clipping.
void setUpRenderState(SDL_Renderer* renderer) {
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace

bool ImGui_ImplSDLRenderer_Init(SDL_Renderer* renderer) {
  ImGuiIO& io = ImGui::GetIO();
  IM_ASSERT(io.BackendRendererUserData == nullptr &&
            "this ImGui context already has a renderer: call ImGui_ImplSDLRenderer_Shutdown first");
  IM_ASSERT(renderer != nullptr && "ImGui_ImplSDLRenderer_Init needs the window's SDL_Renderer");
  auto* data = IM_NEW(BackendData)();
  data->renderer = renderer;
  io.BackendRendererUserData = data;
  io.BackendRendererName = "kestrova_sdlrenderer";
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  return true;
}

void ImGui_ImplSDLRenderer_Shutdown() {
  BackendData* data = backendData();
  IM_ASSERT(data != nullptr && "ImGui_ImplSDLRenderer_Shutdown without ImGui_ImplSDLRenderer_Init");
  ImGui_ImplSDLRenderer_DestroyDeviceObjects();
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = nullptr;
  io.BackendRendererUserData = nullptr;
  io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
  IM_DELETE(data);
}

void ImGui_ImplSDLRenderer_NewFrame() {
  BackendData* data = backendData();
  IM_ASSERT(data != nullptr && "ImGui_ImplSDLRenderer_NewFrame without ImGui_ImplSDLRenderer_Init");
  if (data->fontTexture == nullptr) ImGui_ImplSDLRenderer_CreateDeviceObjects();
}

bool ImGui_ImplSDLRenderer_CreateFontsTexture() {
  BackendData* data = backendData();
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // RGBA bytes in memory order: SDL's ABGR8888 on a little-endian machine.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  SDL_Texture* texture = SDL_CreateTexture(data->renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, width, height);
  if (texture == nullptr) {
    SDL_Log("Dear ImGui: the font texture (%dx%d) cannot be made: %s", width, height,
            SDL_GetError());
    return false;
  }
  SDL_UpdateTexture(texture, nullptr, pixels, 4 * width);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  data->fontTexture = texture;
  io.Fonts->SetTexID(static_cast<ImTextureID>(texture));
  return true;
}

void ImGui_ImplSDLRenderer_DestroyFontsTexture() {
  BackendData* data = backendData();
  if (data == nullptr || data->fontTexture == nullptr) return;
  ImGui::GetIO().Fonts->SetTexID(nullptr);
  SDL_DestroyTexture(data->fontTexture);
  data->fontTexture = nullptr;
}

bool ImGui_ImplSDLRenderer_CreateDeviceObjects() {
  return ImGui_ImplSDLRenderer_CreateFontsTexture();
}

void ImGui_ImplSDLRenderer_DestroyDeviceObjects() {
  ImGui_ImplSDLRenderer_DestroyFontsTexture();
}

void ImGui_ImplSDLRenderer_RenderDrawData(ImDrawData* drawData) {
  BackendData* data = backendData();
  IM_ASSERT(data != nullptr && "ImGui_ImplSDLRenderer_RenderDrawData without a renderer");
  SDL_Renderer* renderer = data->renderer;

  // A renderer already scaled by SDL_RenderSetScale takes ImGui's coordinates as they are;
  // otherwise the clip rectangles go to the framebuffer's scale.
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  const ImVec2 clipScale(scaleX == 1.0f ? drawData->FramebufferScale.x : 1.0f,
                         scaleY == 1.0f ? drawData->FramebufferScale.y : 1.0f);
  const float fbWidth = static_cast<float>(static_cast<int>(drawData->DisplaySize.x * clipScale.x));
  const float fbHeight =
      static_cast<float>(static_cast<int>(drawData->DisplaySize.y * clipScale.y));
  if (fbWidth <= 0.0f || fbHeight <= 0.0f) return;

  SDL_Rect savedViewport;
  SDL_Rect savedClip;
  const bool clipWasOn = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
  SDL_RenderGetViewport(renderer, &savedViewport);
  SDL_RenderGetClipRect(renderer, &savedClip);

  const ImVec2 clipOffset = drawData->DisplayPos;
  setUpRenderState(renderer);
  for (int n = 0; n < drawData->CmdListsCount; ++n) {
    const ImDrawList* list = drawData->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) {
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
          setUpRenderState(renderer);
        } else {
          cmd.UserCallback(list, &cmd);
        }
        continue;
      }
      ImVec2 clipMin((cmd.ClipRect.x - clipOffset.x) * clipScale.x,
                     (cmd.ClipRect.y - clipOffset.y) * clipScale.y);
      ImVec2 clipMax((cmd.ClipRect.z - clipOffset.x) * clipScale.x,
                     (cmd.ClipRect.w - clipOffset.y) * clipScale.y);
      if (clipMin.x < 0.0f) clipMin.x = 0.0f;
      if (clipMin.y < 0.0f) clipMin.y = 0.0f;
      if (clipMax.x > fbWidth) clipMax.x = fbWidth;
      if (clipMax.y > fbHeight) clipMax.y = fbHeight;
      if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y) continue;
      const SDL_Rect clip = {static_cast<int>(clipMin.x), static_cast<int>(clipMin.y),
                             static_cast<int>(clipMax.x - clipMin.x),
                             static_cast<int>(clipMax.y - clipMin.y)};
      SDL_RenderSetClipRect(renderer, &clip);

      // The vertex fields straight from ImDrawVert, strided: no copy per frame.
      const ImDrawVert* first = vertices + cmd.VtxOffset;
      const auto* bytes = reinterpret_cast<const char*>(first);
      const auto* xy = reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, pos));
      const auto* uv = reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, uv));
      const auto* colour = reinterpret_cast<const SDL_Color*>(bytes + offsetof(ImDrawVert, col));
      constexpr int stride = static_cast<int>(sizeof(ImDrawVert));
      SDL_RenderGeometryRaw(
          renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), xy, stride, colour, stride, uv,
          stride, list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
          static_cast<int>(cmd.ElemCount), static_cast<int>(sizeof(ImDrawIdx)));
    }
  }

  SDL_RenderSetViewport(renderer, &savedViewport);
  SDL_RenderSetClipRect(renderer, clipWasOn ? &savedClip : nullptr);
}
