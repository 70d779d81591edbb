// The program's modal dialogs, each in a host window of its own.
#include <windows.h>

#include <utility>

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include "../../machine/machine.h"
#include "dialog_ui.h"
#include "host_internal.h"
#include "host_state.h"
#include "x11_desktop.h"

namespace kestrova::sdl {

DialogWindow* HostState::dialogByWindowId(uint32_t id) {
  for (DialogWindow& d : dialogs)
    if (d.windowId == id || d.ui.ownsWindow(id)) return &d;
  return nullptr;
}

void destroyDialogWindow(DialogWindow& d) {
  destroyImGui(d.imgui);
  if (d.renderer) SDL_DestroyRenderer(d.renderer);
  if (d.window) SDL_DestroyWindow(d.window);
  d = DialogWindow{};
}

DialogWindow* HostState::dialogWindowFor(const win32::DialogView& view) {
  HostState& s = *this;
  for (DialogWindow& d : s.dialogs)
    if (d.handle == view.handle) return &d;
  // Laid out in the emulated desktop's pixels, shown at the UI scale where that desktop is.
  const int scale = uiScale();
  int w = (view.client.width() > 0 ? view.client.width() : 200) * scale;
  int h = (view.client.height() > 0 ? view.client.height() : 100) * scale;
  int x = s.fullscreen ? int(SDL_WINDOWPOS_CENTERED) : view.client.left * scale;
  int y = s.fullscreen ? int(SDL_WINDOWPOS_CENTERED) : view.client.top * scale;
  // Above everything: a full-screen program window must not hide its own dialog.
  uint32_t flags = SDL_WINDOW_HIDDEN | (s.fullscreen ? SDL_WINDOW_ALWAYS_ON_TOP : 0);
  DialogWindow d;
  d.handle = view.handle;
  d.window = SDL_CreateWindow(view.caption.c_str(), x, y, w, h, flags);
  if (!d.window) {
    machine().note(Note::host_no_dialog_window, {SDL_GetError()});
    return nullptr;
  }
  d.renderer = makeRenderer(d.window, true);
  if (!d.renderer) {
    SDL_DestroyWindow(d.window);
    return nullptr;
  }
  d.windowId = SDL_GetWindowID(d.window);
  d.imgui = makeImGui(d.window, d.renderer, false);
  // Typed before it is shown: the window manager reads the type when the window is mapped.
  markAsDialog(d.window, s.shown ? s.window : nullptr);
  SDL_ShowWindow(d.window);
  if (s.shown) SDL_SetWindowModalFor(d.window, s.window);
  SDL_RaiseWindow(d.window);
  SDL_SetWindowInputFocus(d.window);  // the keyboard, with or without a window manager
  s.dialogs.push_back(std::move(d));
  return &s.dialogs.back();
}

void HostState::drawDialogWindow(DialogWindow& d) {
  HostState& s = *this;
  if (!d.view) return;
  {
    ImGuiScope scope(d.imgui);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    scaleImGuiFrame();
    ImGui::NewFrame();
    drawDialog(*d.view, d.ui, s.pending);
    ImGui::Render();
    SDL_SetRenderDrawColor(d.renderer, 240, 240, 240, 255);
    SDL_RenderClear(d.renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    releaseLatchedKeys(d.keys);
  }
  SDL_RenderPresent(d.renderer);
  showDialogList(d.window, *d.view, d.ui, s.pending);
}

// The popup and the innermost modal dialog, as the window system shows them now.
void HostState::refreshModalUi() {
  HostState& s = *this;
  if (s.modalDepth > 0 || !s.dialogs.empty()) {
    std::optional<win32::DialogView> view = win32::modalDialog();
    if (view) {
      if (DialogWindow* d = dialogWindowFor(*view)) {
        if (d->view && d->view->caption != view->caption)
          SDL_SetWindowTitle(d->window, view->caption.c_str());
        d->view = std::move(view);
        drawDialogWindow(*d);
        giveEarlyKeysToDialog();
      }
    }
  }
}

// The open dialogs shown again (a window manager iconifies a dialog with its owner) and the
// innermost one raised with the keyboard: the program waits for it.
void HostState::bringDialogsBack() {
  HostState& s = *this;
  for (DialogWindow& d : s.dialogs) {
    uint32_t flags = SDL_GetWindowFlags(d.window);
    if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(d.window);
    if (!(flags & SDL_WINDOW_SHOWN)) SDL_ShowWindow(d.window);
  }
  if (s.dialogs.empty()) return;
  SDL_RaiseWindow(s.dialogs.back().window);
  SDL_SetWindowInputFocus(s.dialogs.back().window);
}

}  // namespace kestrova::sdl
