/*
 * Makes and draws windows that each pair an SDL renderer with an ImGui context of its own. The
 * scale and the software choice are shared by the whole process and shape a renderer only as it is
 * made, so they need to be set before create(). Events then go in through feed(), and each frame
 * runs from beginFrame() to endFrame(), with the window's context swapped in and the earlier one
 * put back. A closed window holds null pointers, so a repeated destroy() finds nothing to release.
 */
#include "ui_window.h"

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include "host_style.h"

namespace kestrova::sdl {

// SDL keeps the id in a different union member for each kind of event. A closed UiWindow has id 0
// too, so comparing ids alone would match it with events of no window.
uint32_t eventWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    default:
      return 0;
  }
}

namespace {

int gScale = 1;
bool gSoftware = false;

}  // namespace

void setUiScale(int scale) {
  // 0 becomes 1 and 9 becomes 4; the lower bound also keeps scaleImGuiFrame() from dividing by
  // zero.
  gScale = scale < 1 ? 1 : scale > 4 ? 4 : scale;
}

int uiScale() {
  return gScale;
}

void setSoftwareRendering(bool software) {
  gSoftware = software;
}

bool softwareRendering() {
  return gSoftware;
}

SDL_Renderer* makeHostRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = nullptr;
  if (!gSoftware) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) {
    // SDL's software renderer straight into the window's surface, not through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer && gScale > 1) SDL_RenderSetScale(renderer, float(gScale), float(gScale));
  return renderer;
}

void scaleImGuiFrame() {
  if (gScale == 1) return;
  ImGuiIO& io = ImGui::GetIO();
  float k = 1.0f / float(gScale);
  // The SDL2 backend sets the real size anew each frame: at scale 2 a 600 by 400 window is laid
  // out as 300 by 200, and the renderer's scale enlarges the drawing again.
  io.DisplaySize = ImVec2(io.DisplaySize.x * k, io.DisplaySize.y * k);
  io.DisplayFramebufferScale = ImVec2(1, 1);
  if (io.MousePos.x > -1e30f) io.MousePos = ImVec2(io.MousePos.x * k, io.MousePos.y * k);
}

UiWindow& UiWindow::operator=(UiWindow&& other) noexcept {
  if (this != &other) {
    destroy();
    window_ = other.window_;
    renderer_ = other.renderer_;
    imgui_ = other.imgui_;
    previous_ = other.previous_;
    font_ = other.font_;
    id_ = other.id_;
    ignoredButtons_ = other.ignoredButtons_;
    // Without these nulls the other object's destructor would destroy the same window again.
    other.window_ = nullptr;
    other.renderer_ = nullptr;
    other.imgui_ = nullptr;
    other.font_ = nullptr;
    other.id_ = 0;
  }
  return *this;
}

bool UiWindow::create(const char* title, int x, int y, int width, int height, uint32_t flags) {
  destroy();
  window_ = SDL_CreateWindow(title, x, y, width * gScale, height * gScale, flags);
  if (!window_) return false;
  renderer_ = makeHostRenderer(window_);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  id_ = SDL_GetWindowID(window_);
  // Read before CreateContext(), which makes the new context current when there was none; the last
  // step can then put null back.
  ImGuiContext* before = ImGui::GetCurrentContext();
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // The pointer's shape is the host's business (the program's cursor), not ImGui's.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  loadHostFont();
  if (!io.Fonts->IsBuilt()) io.Fonts->Build();
  font_ = io.Fonts->Fonts[0];
  applyHostStyle();
  ImGui_ImplSDL2_InitForSDLRenderer(window_);
  ImGui_ImplSDLRenderer_Init(renderer_);
  ImGui::SetCurrentContext(before);
  return true;
}

void UiWindow::destroy() {
  if (imgui_) {
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(imgui_);
    // The backends find their data through the current context, and this one frees its textures,
    // so both shut down before the context and the renderer go.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui_);
    // If the window is destroyed in mid-frame its own context was current, and putting that back
    // would leave a dangling pointer.
    ImGui::SetCurrentContext(before == imgui_ ? nullptr : before);
    imgui_ = nullptr;
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  font_ = nullptr;
  id_ = 0;
  ignoredButtons_ = 0;
}

void UiWindow::feed(const SDL_Event& e) {
  if (!imgui_) return;
  if (e.type == SDL_MOUSEBUTTONUP) ignoredButtons_ &= ~uint32_t(SDL_BUTTON(e.button.button));
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return;
    default:
      break;
  }
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(imgui_);
  ImGui_ImplSDL2_ProcessEvent(&e);
  ImGui::SetCurrentContext(before);
}

void UiWindow::resize(int width, int height) {
  if (window_) SDL_SetWindowSize(window_, width * gScale, height * gScale);
}

void UiWindow::ignoreButtonsHeldNow() {
  ignoredButtons_ = SDL_GetMouseState(nullptr, nullptr);
}

void UiWindow::beginFrame() {
  previous_ = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(imgui_);
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  if (ignoredButtons_) {
    // A button let go over another window may bring no release to feed(), so the mask is also cut
    // to what is still held: left and right give 1 | 4 = 5, and once left is up 5 & 4 leaves 4.
    ignoredButtons_ &= SDL_GetMouseState(nullptr, nullptr);
    ImGuiIO& io = ImGui::GetIO();
    // ImGui counts left, right, middle, whereas SDL numbers the middle button before the right.
    const uint32_t masks[3] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK};
    for (int i = 0; i < 3; ++i)
      if (ignoredButtons_ & masks[i]) io.MouseDown[i] = false;
  }
  scaleImGuiFrame();
  ImGui::NewFrame();
}

void UiWindow::endFrame(HostColour background) {
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
  SDL_RenderClear(renderer_);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  SDL_RenderPresent(renderer_);
  ImGui::SetCurrentContext(previous_);
  previous_ = nullptr;
}

}  // namespace kestrova::sdl
