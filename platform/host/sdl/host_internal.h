// The interactive host's parts, shared between its files: the host's windows
// (host_windows.cpp), the program window on the screen (window_sync.cpp), the picture
// (presentation.cpp), the dialogs' windows (dialog_windows.cpp) and the events
// (host_events.cpp). SdlHost (sdl_host.cpp) puts them together behind the host contract.
// Only the host's own files include this.
#pragma once

#include <cstdint>

#include <SDL.h>
#include <imgui.h>

#include "host_state.h"

namespace kestrova::sdl {

// Makes an ImGui context current and puts the previous one back.
class ImGuiScope {
 public:
  explicit ImGuiScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ImGuiScope() { ImGui::SetCurrentContext(previous_); }
  ImGuiScope(const ImGuiScope&) = delete;
  ImGuiScope& operator=(const ImGuiScope&) = delete;

 private:
  ImGuiContext* previous_;
};

inline UserAction simpleAction(UserAction::Kind kind) {
  UserAction a;
  a.kind = kind;
  return a;
}

ImGuiContext* makeImGui(SDL_Window* window, SDL_Renderer* renderer, bool keyboardNavigation);
void destroyImGui(ImGuiContext* context);
bool softwareGl(SDL_Renderer* renderer);
SDL_Renderer* makeRenderer(SDL_Window* window, bool scaled);
void feedImGui(KeyLatch& latch, const SDL_Event& e);
void releaseLatchedKeys(KeyLatch& latch);
SDL_Rect wantedRect(const win32::WindowView& w);
int32_t menuBarHeight(const HostState& s);
void updateGeometry();
void showWindow();
void placeReal(const IntRect& area);
void moveReal(int x, int y);
EmulatedPlace emulatedPlace(const win32::WindowView& w);
RealPlace realPlace();
void tellPlace(const FollowStep& step);
void endQuietDrag();
void applyView();
void syncProgramWindow(bool force);
SDL_Cursor* systemCursor(int32_t shape);
void updatePointer();
void updateIcon();
void enterFullscreen();
void leaveFullscreen();
SDL_Rect pictureRect(int32_t width, int32_t height, bool fullscreen);
bool ensureTexture(uint32_t format, int32_t width, int32_t height);
void uploadPicture(const PresentedFrame& frame);
uint64_t nowNs();
void showPicture(uint64_t now);
double refreshRate();
uint64_t paceFrame();
void drawMainUi();
void render();
void logPresentationTimes();
DialogWindow* dialogByWindowId(uint32_t id);
void destroyDialogWindow(DialogWindow& d);
DialogWindow* dialogWindowFor(const win32::DialogView& view);
void drawDialogWindow(DialogWindow& d);
void refreshModalUi();
void bringDialogsBack();
void queue(UserAction action);
void deliverPending();
void handleWindowEvent(const SDL_WindowEvent& we);
void programLostFocus();
void handleMainInput(const SDL_Event& e);
void giveEarlyKeysToDialog();
void handleEvent(const SDL_Event& e);

}  // namespace kestrova::sdl
