// A host window whose whole content Dear ImGui draws: an SDL window, its renderer and an ImGui
// context of its own with the host's font and style. The message boxes and the open list of a
// dialog's combo box are such windows.
//
// Use: UiWindow w; if (w.create(title, x, y, width, height, flags)) { w.feed(event) for each of
// its events; w.beginFrame(); ...ImGui calls...; w.endFrame(background); }. The ImGui context is
// current only between beginFrame and endFrame; the one current before comes back at endFrame.
// Keys are not fed to ImGui here: the users of a UiWindow take keys from SDL's events themselves.
// The window goes with the object (destroy() or the destructor); it moves, it does not copy.
#pragma once

#include <cstdint>

#include <SDL.h>

#include "host_font.h"
#include "host_palette.h"

struct ImFont;
struct ImGuiContext;

namespace kestrova::sdl {

// The window an event is for (0 for events of no window, SDL_QUIT say).
uint32_t eventWindowId(const SDL_Event& e);

// How many screen pixels each pixel of the host's own windows takes (--scale: 1 to 4). Their
// content is laid out in their own pixels and shown that many times larger; sizes given to a
// UiWindow are in its pixels, places on the screen in screen pixels.
void setUiScale(int scale);
int uiScale();
// Whether the host's windows draw with SDL's software renderer: the display offers no 2D path
// faster than it (no graphics card behind OpenGL).
void setSoftwareRendering(bool software);
bool softwareRendering();
// A renderer for a host window, as the display is best drawn to (see softwareRendering).
SDL_Renderer* makeHostRenderer(SDL_Window* window);
// After ImGui_ImplSDL2_NewFrame: the frame laid out in the window's own pixels at the UI scale.
void scaleImGuiFrame();

class UiWindow {
 public:
  UiWindow() = default;
  ~UiWindow() { destroy(); }
  UiWindow(UiWindow&& other) noexcept { *this = static_cast<UiWindow&&>(other); }
  UiWindow& operator=(UiWindow&& other) noexcept;
  UiWindow(const UiWindow&) = delete;
  UiWindow& operator=(const UiWindow&) = delete;

  // False (with SDL's reason in SDL_GetError) when SDL cannot make the window or its renderer.
  // x, y: screen pixels (or SDL_WINDOWPOS_*); width, height: the window's own pixels.
  bool create(const char* title, int x, int y, int width, int height, uint32_t flags);
  // The window's size in its own pixels.
  void resize(int width, int height);
  void destroy();
  bool isOpen() const { return window_ != nullptr; }

  SDL_Window* window() const { return window_; }
  uint32_t id() const { return id_; }
  // The font the window draws in (its size is font()->FontSize), for measuring before a frame.
  ImFont* font() const { return font_; }

  // Mouse, wheel and window events go to ImGui; keys do not.
  void feed(const SDL_Event& e);
  // The mouse buttons down now began their click elsewhere: ImGui sees them up until they have
  // been let go, so that releasing one over a button here does not press it.
  void ignoreButtonsHeldNow();
  void beginFrame();
  void endFrame(HostColour background);

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  ImGuiContext* previous_ = nullptr;
  ImFont* font_ = nullptr;
  uint32_t id_ = 0;
  uint32_t ignoredButtons_ = 0;  // SDL_BUTTON masks
};

}  // namespace kestrova::sdl
