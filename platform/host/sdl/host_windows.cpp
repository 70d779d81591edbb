// The host's own windows: a renderer for each as the display is best drawn to, an ImGui context
// for each, and the keys ImGui is fed.
#include <windows.h>

#include <cstring>
#include <iterator>

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include "host_internal.h"
#include "host_state.h"
#include "ui_window.h"
#include "x11_desktop.h"

namespace kestrova::sdl {

ImGuiContext* makeImGui(SDL_Window* window, SDL_Renderer* renderer, bool keyboardNavigation) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the program writes no files, and neither does its host
  io.LogFilename = nullptr;
  // The pointer belongs to the program (SetCursor); ImGui must not show or change it.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  if (keyboardNavigation) io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  loadHostFont();
  ImGui::StyleColorsLight();
  ImGui::GetStyle().WindowRounding = 0;
  ImGui::GetStyle().PopupRounding = 0;
  ImGui_ImplSDL2_InitForSDLRenderer(window);
  ImGui_ImplSDLRenderer_Init(renderer);
  ImGui::SetCurrentContext(previous);
  return context;
}

void destroyImGui(ImGuiContext* context) {
  if (!context) return;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous == context ? nullptr : previous);
}

namespace {

// True when the renderer draws through OpenGL done in software (llvmpipe and its kind): a thread
// per core and a whole 3D pipeline to show a 2D picture, where SDL's own 2D path costs less.
bool softwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::strncmp(info.name, "opengl", 6))
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  const char* n = reinterpret_cast<const char*>(name);
  return std::strstr(n, "llvmpipe") || std::strstr(n, "softpipe") || std::strstr(n, "Software");
}

}  // namespace

SDL_Renderer* HostState::makeRenderer(SDL_Window* window, bool scaled) {
  HostState& s = *this;
  // No SDL_RENDERER_PRESENTVSYNC: the host paces presentation itself (frame_pacer.h).
  SDL_Renderer* renderer = nullptr;
  if (!s.softwareRenderer && !displayHasDirectRendering(window)) s.softwareRenderer = true;
  setSoftwareRendering(s.softwareRenderer);
  if (!s.softwareRenderer) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && softwareGl(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
      s.softwareRenderer = true;
    }
  }
  if (!renderer) {
    // SDL's software renderer draws into the window's own surface: shared memory with the X
    // server where it has it, nothing else in between. Left to itself SDL would back that
    // surface with an OpenGL texture, software OpenGL included.
    s.softwareRenderer = true;
    setSoftwareRendering(true);
    renderer = makeHostRenderer(window);
  }
  // The program's own window draws its picture in screen pixels and sets the UI scale only for
  // the menu bar (drawMainUi); a dialog's window is all UI.
  if (renderer && !scaled)
    SDL_RenderSetScale(renderer, 1, 1);
  else if (renderer && scaled)
    SDL_RenderSetScale(renderer, float(uiScale()), float(uiScale()));
  return renderer;
}

// Hands an event to the current ImGui context, holding back a key release that would come in the
// same frame as its press.
void feedImGui(KeyLatch& latch, const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
    size_t sc = size_t(e.key.keysym.scancode);
    if (sc < latch.downSinceFrame.size()) {
      if (e.type == SDL_KEYDOWN) {
        latch.downSinceFrame.set(sc);
      } else if (latch.downSinceFrame.test(sc) && latch.count < int(std::size(latch.deferred))) {
        latch.deferred[latch.count++] = e;
        return;
      }
    }
  }
  ImGui_ImplSDL2_ProcessEvent(&e);
}

// After a frame of the current ImGui context: the held-back releases go in now.
void releaseLatchedKeys(KeyLatch& latch) {
  latch.downSinceFrame.reset();
  for (int i = 0; i < latch.count; ++i) ImGui_ImplSDL2_ProcessEvent(&latch.deferred[i]);
  latch.count = 0;
}

}  // namespace kestrova::sdl
