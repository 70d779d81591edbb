// The picture on the screen: each presented frame scaled into the window, paced to the display's
// refresh (unless --no-vsync), shown once a refresh at most, with the menu bar over it; and what
// presenting cost.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include "../../machine/machine.h"
#include "host_internal.h"
#include "host_state.h"
#include "menus_on_screen.h"

namespace kestrova::sdl {

// Where the picture goes in the window: scaled to fit in full screen, at the host's scale below
// the menu bar in a window.
SDL_Rect HostState::pictureRect(int32_t width, int32_t height, bool fullscreen) {
  HostState& s = *this;
  if (fullscreen) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
    return fitRect(width, height, outW, outH);
  }
  return SDL_Rect{0, menuBarHeight(s) * s.scale, width * s.scale, height * s.scale};
}

// The texture the picture goes to, made again when its size or format changes.
bool HostState::ensureTexture(uint32_t format, int32_t width, int32_t height) {
  HostState& s = *this;
  if (s.texture && s.textureWidth == width && s.textureHeight == height &&
      s.textureFormat == format)
    return true;
  if (s.texture) SDL_DestroyTexture(s.texture);
  s.texture = SDL_CreateTexture(s.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!s.texture) {
    machine().note(Note::host_no_frame_texture, {SDL_GetError()});
    s.havePicture = false;
    return false;
  }
  s.textureWidth = width;
  s.textureHeight = height;
  s.textureFormat = format;
  SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeLinear);
  return true;
}

void HostState::uploadPicture(const PresentedFrame& frame) {
  HostState& s = *this;
  const PixelBuffer& screen = frame.screen;
  IntRect v = frame.visible;
  if (v.left < 0) v.left = 0;
  if (v.top < 0) v.top = 0;
  if (v.right > screen.width) v.right = screen.width;
  if (v.bottom > screen.height) v.bottom = screen.height;
  if (screen.empty() || v.width() <= 0 || v.height() <= 0) return;
  bool sizeChanged = s.pictureWidth != v.width() || s.pictureHeight != v.height();
  s.pictureWidth = v.width();
  s.pictureHeight = v.height();
  s.pictureFullscreen = frame.fullscreen;
  if (sizeChanged) updateGeometry();

  uint32_t direct = textureFormatFor(screen.format);
  if (!s.softwareRenderer && direct != SDL_PIXELFORMAT_UNKNOWN) {
    // A graphics card takes the pixels as they are and scales them itself.
    if (!ensureTexture(direct, v.width(), v.height())) return;
    SDL_UpdateTexture(s.texture, nullptr,
                      screen.row(v.top) + intptr_t(v.left) * bytesPerPixel(screen.format),
                      screen.pitch);
  } else {
    // In memory, the picture is scaled and converted once, straight into the window's format at
    // the size it is shown, so that drawing it is a copy.
    SDL_Rect dst = pictureRect(v.width(), v.height(), frame.fullscreen);
    if (dst.w <= 0 || dst.h <= 0) return;
    if (!ensureTexture(SDL_PIXELFORMAT_RGB888, dst.w, dst.h)) return;
    void* bits = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(s.texture, nullptr, &bits, &pitch) != 0) return;
    s.scaler.scale(screen, v, static_cast<uint32_t*>(bits), pitch, dst.w, dst.h);
    SDL_UnlockTexture(s.texture);
  }
  s.havePicture = true;
}

uint64_t nowNs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

void HostState::showPicture(uint64_t now) {
  HostState& s = *this;
  render();
  s.lastShownNs = now;
  s.showDue = false;
}

// The display's refresh rate, 60 Hz where it reports none.
double HostState::refreshRate() {
  HostState& s = *this;
  SDL_DisplayMode mode;
  int index = SDL_GetWindowDisplayIndex(s.window);
  if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

// A presented frame waits for the display's refresh, a full-screen flip as on real hardware and a
// windowed blit as a composited desktop holds it: the screen cannot show more, and a program
// drawing faster only burns a core. --no-vsync lets both run free; the user's cap holds in both.
// How long the frame waited (ns).
uint64_t HostState::paceFrame() {
  HostState& s = *this;
  uint64_t interval = s.options.vsync ? intervalForRate(refreshRate()) : 0;
  uint64_t cap = intervalForRate(s.options.fpsLimit);
  s.pacer.setInterval(std::max(interval, cap));
  if (s.pacer.interval() == 0) return 0;
  uint64_t before = nowNs();
  if (uint64_t wait = s.pacer.wait(before))
    std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
  return nowNs() - before;
}

// The menu bar, drawn from the window system's view (menus_on_screen.h).
void HostState::drawMainUi() {
  HostState& s = *this;
  int32_t height = menuBarHeight(s);
  if (height <= 0) height = fullscreenMenuBarHeight();
  if (height <= 0) return;
  ImGuiScope scope(s.imgui);
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  scaleImGuiFrame();
  ImGui::NewFrame();
  drawMenuBarStrip(float(height));
  ImGui::Render();
  SDL_RenderSetScale(s.renderer, float(s.scale), float(s.scale));
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  SDL_RenderSetScale(s.renderer, 1, 1);
}

void HostState::render() {
  HostState& s = *this;
  if (!s.renderer || !s.shown) return;
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  if (s.havePicture && s.texture) {
    // Black only around the picture: clearing what the picture then covers would cost as much
    // as drawing it, in memory.
    SDL_Rect dst =
        pictureRect(s.pictureWidth, s.pictureHeight, s.pictureFullscreen || s.fullscreen);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
    const SDL_Rect around[4] = {{0, 0, outW, dst.y},
                                {0, dst.y + dst.h, outW, outH - dst.y - dst.h},
                                {0, dst.y, dst.x, dst.h},
                                {dst.x + dst.w, dst.y, outW - dst.x - dst.w, dst.h}};
    for (const SDL_Rect& r : around)
      if (r.w > 0 && r.h > 0) SDL_RenderFillRect(s.renderer, &r);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &dst);
  } else {
    SDL_RenderClear(s.renderer);
  }
  drawMainUi();
  SDL_RenderPresent(s.renderer);
  s.redrawDue = false;
}

// What presenting cost, for the log: per mode, the frames, the host's own time for them, the
// time they waited for the display, and the program's time between them.
void HostState::logPresentationTimes() {
  HostState& s = *this;
  if (!machine().log.recordFrames) return;
  auto ms = [](uint64_t ns) { return double(ns) / 1e6; };
  for (int fullscreen = 0; fullscreen < 2; ++fullscreen) {
    const PresentationTimes& t = fullscreen ? s.fullscreenTimes : s.windowedTimes;
    if (t.frames == 0) continue;
    machine().log.add({{"event", "presentation"},
                       {"fullscreen", fullscreen == 1},
                       {"frames", t.frames},
                       {"host_ms", ms(t.hostNs)},
                       {"paced_ms", ms(t.pacedNs)},
                       {"program_ms", ms(t.programNs)}});
  }
}

}  // namespace kestrova::sdl
