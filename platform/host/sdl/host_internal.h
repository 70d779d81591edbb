// Helpers the interactive host's files share that need none of its state (host_state.h has the
// state and the work on it): ImGui contexts for the host's windows and their keys, where the
// program's window goes. Only the host's own files include this.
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
void feedImGui(KeyLatch& latch, const SDL_Event& e);
void releaseLatchedKeys(KeyLatch& latch);
int32_t menuBarHeight(const HostState& s);
uint64_t nowNs();
void destroyDialogWindow(DialogWindow& d);

}  // namespace kestrova::sdl
