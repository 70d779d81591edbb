#include "sdl_host.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>
#include <utility>

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include "../../machine/machine.h"
#include "../common/apply_action.h"
#include "../common/frame_event.h"
#include "dialog_ui.h"
#include "host_state.h"
#include "menus_on_screen.h"
#include "message_box.h"
#include "x11_desktop.h"

namespace kestrova::sdl {

namespace {

// How often the host looks at the window system for changes the program made on its own
// (caption, SetWindowPos): often enough to follow at once, rarely enough to cost nothing.
constexpr uint64_t kSyncIntervalMs = 100;
// How long a blocked pump waits for an event before it looks again: short while menus or
// dialogs want to be redrawn, longer when nothing is open.
constexpr int kUiWaitMs = 16;
constexpr int kIdleWaitMs = 100;
// The dialog and menu font: the platform's face, condensed so that text fits the controls that
// dialog units (6 x 13 pixels a character) make for it.
constexpr char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
constexpr float kFontPixels = 13.0f;

bool nonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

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
  if (std::FILE* f = std::fopen(kFontFile, "rb")) {
    std::fclose(f);
    io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
  }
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

SDL_Renderer* makeRenderer(SDL_Window* window, bool scaled) {
  HostState& s = hostState();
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

uint32_t windowIdOf(const SDL_Event& e) {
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

UserAction simpleAction(UserAction::Kind kind) {
  UserAction a;
  a.kind = kind;
  return a;
}

// Queues an action; a move or size replaces one of its kind still waiting, so that a drag that
// outruns the program costs one loop, not one per event.
void queue(UserAction action) {
  HostState& s = hostState();
  if (action.kind == UserAction::Kind::Move || action.kind == UserAction::Kind::Size) {
    for (UserAction& waiting : s.pending) {
      if (waiting.kind == action.kind) {
        waiting = std::move(action);
        return;
      }
    }
  }
  s.pending.push_back(std::move(action));
}

void updateIcon();

// Where the SDL window goes for the emulated window: its client area with the menu bar on top.
SDL_Rect wantedRect(const win32::WindowView& w) {
  int32_t top = w.menuBar.height() > 0 ? w.menuBar.top : w.client.top;
  int32_t width = w.client.width() > 0 ? w.client.width() : 1;
  int32_t height = w.client.bottom - top > 0 ? w.client.bottom - top : 1;
  return SDL_Rect{w.client.left, top, width, height};
}

int32_t menuBarHeight(const HostState& s) {
  if (s.fullscreen || !s.view || s.view->menu.empty()) return 0;
  return s.view->menuBar.height() > 0 ? s.view->menuBar.height() : 0;
}

void updateGeometry() {
  HostState& s = hostState();
  WindowGeometry& g = s.geometry;
  g.fullscreen = s.fullscreen;
  g.menuBarHeight = menuBarHeight(s);
  g.scale = s.fullscreen ? 1 : s.scale;
  if (s.view) {
    g.clientLeft = s.view->client.left;
    g.clientTop = s.view->client.top;
  }
  int outW = 0, outH = 0;
  if (s.renderer) SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
  g.displayWidth = s.display.width ? int32_t(s.display.width) : s.pictureWidth;
  g.displayHeight = s.display.height ? int32_t(s.display.height) : s.pictureHeight;
  g.picture = fitRect(g.displayWidth, g.displayHeight, outW, outH);
}

void showWindow() {
  HostState& s = hostState();
  if (s.shown || !s.window) return;
  SDL_ShowWindow(s.window);
  s.shown = true;
}

// Puts the real window's client area over an area of the emulated desktop.
void placeReal(const IntRect& area) {
  HostState& s = hostState();
  SDL_SetWindowSize(s.window, area.width() * s.scale, area.height() * s.scale);
  SDL_SetWindowPosition(s.window, area.left * s.scale, area.top * s.scale);
}

EmulatedPlace emulatedPlace(const win32::WindowView& w) {
  SDL_Rect a = wantedRect(w);
  return EmulatedPlace{w.outer, IntRect{a.x, a.y, a.x + a.w, a.y + a.h}, w.minimized};
}

RealPlace realPlace() {
  HostState& s = hostState();
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(s.window, &x, &y);
  SDL_GetWindowSize(s.window, &w, &h);
  // In the emulated desktop's pixels: the real screen shows it at the host's scale.
  x /= s.scale;
  y /= s.scale;
  w /= s.scale;
  h /= s.scale;
  return RealPlace{IntRect{x, y, x + w, y + h},
                   (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED) != 0};
}

// The window manager moved or sized the real window: the program sees it as a user's drag of its
// frame, one move or size loop for as long as the real window keeps changing.
void tellPlace(const FollowStep& step) {
  HostState& s = hostState();
  using K = UserAction::Kind;
  if (s.wmDrag && step.sized && !s.wmDragSizing) {
    queue(simpleAction(K::SizeMoveEnd));
    s.wmDrag = false;
  }
  if (!s.wmDrag) {
    UserAction begin = simpleAction(K::SizeMoveBegin);
    begin.sizing = step.sized;
    queue(std::move(begin));
    s.wmDrag = true;
    s.wmDragSizing = step.sized;
  }
  UserAction update = simpleAction(K::SizeMoveUpdate);
  update.x = step.outer.left;
  update.y = step.outer.top;
  update.w = step.outer.width();
  update.h = step.outer.height();
  queue(std::move(update));
  s.wmDragLastMs = SDL_GetTicks64();
}

// A drag by the window manager ends once the real window has been still for this long: X tells
// nobody when the user lets go of a frame.
constexpr uint64_t kWmDragQuietMs = 250;

void endQuietDrag() {
  HostState& s = hostState();
  if (s.wmDrag && SDL_GetTicks64() - s.wmDragLastMs >= kWmDragQuietMs) {
    s.wmDrag = false;
    queue(simpleAction(UserAction::Kind::SizeMoveEnd));
  }
}

// Brings the real window and the emulated one in step: caption and visibility come from the
// program; place, size and minimised state from whichever side changed them (window_follow.h).
void applyView() {
  HostState& s = hostState();
  const win32::WindowView& w = *s.view;
  if (w.caption != s.title) {
    s.title = w.caption;
    SDL_SetWindowTitle(s.window, s.title.c_str());
  }
  if (!w.visible) {
    if (s.shown) {
      SDL_HideWindow(s.window);
      s.shown = false;
    }
    return;
  }
  if (s.fullscreen) {
    showWindow();
    updateGeometry();
    return;
  }
  bool bordered = (w.style & WS_CAPTION) != 0;
  if (bool(!(SDL_GetWindowFlags(s.window) & SDL_WINDOW_BORDERLESS)) != bordered)
    SDL_SetWindowBordered(s.window, bordered ? SDL_TRUE : SDL_FALSE);
  EmulatedPlace now = emulatedPlace(w);
  if (!s.placedOnce) {
    // The first showing: the real window asks for the emulated window's place, and the window
    // manager then puts it where it likes; the next looks follow it there.
    placeReal(now.area);
    s.placedOnce = true;
    s.lastSeen = now;
    if (w.minimized) {
      showWindow();
      SDL_MinimizeWindow(s.window);
    }
  }
  showWindow();
  FollowStep step = followWindow(now, s.lastSeen, realPlace());
  s.lastSeen = now;
  // A window disabled by its modal dialog takes no drag of its frame, so the program is told of
  // the window manager's move only once the dialog has gone; telling it now would be refused
  // again at every look.
  if (!w.enabled && step.kind == FollowStep::Kind::TellPlace) step.kind = FollowStep::Kind::None;
  using F = FollowStep::Kind;
  switch (step.kind) {
    case F::None:
      break;
    case F::PlaceReal:
      placeReal(step.area);
      break;
    case F::MinimizeReal:
      SDL_MinimizeWindow(s.window);
      break;
    case F::RestoreReal:
      SDL_RestoreWindow(s.window);
      s.redrawDue = true;
      break;
    case F::TellPlace:
      tellPlace(step);
      break;
    case F::TellMinimize:
      queue(simpleAction(UserAction::Kind::Minimize));
      break;
    case F::TellRestore:
      queue(simpleAction(UserAction::Kind::Restore));
      s.redrawDue = true;
      break;
  }
  updateGeometry();
}

// Reads the program's window from the window system when something may have changed.
void syncProgramWindow(bool force) {
  HostState& s = hostState();
  uint64_t now = SDL_GetTicks64();
  if (!force && !s.syncDue && now - s.lastSyncMs < kSyncIntervalMs) return;
  s.syncDue = false;
  s.lastSyncMs = now;
  std::optional<win32::WindowView> v;
  if (s.programWindow) v = win32::window(s.programWindow);
  if (!v || v->isDialog) {
    v.reset();
    for (win32::WindowView& w : win32::windows()) {
      if (!w.isDialog && w.visible) {
        v = std::move(w);
        break;
      }
    }
  }
  if (!v) {
    s.programWindow = 0;
    s.view.reset();
    if (s.shown) {
      SDL_HideWindow(s.window);
      s.shown = false;
    }
    return;
  }
  s.programWindow = v->handle;
  s.view = std::move(v);
  applyView();
  updateIcon();
}

// The SDL pointer for one of the system cursors (an IDC_ number), made once.
SDL_Cursor* systemCursor(int32_t shape) {
  struct Row {
    int32_t idc;
    SDL_SystemCursor sdl;
  };
  static const Row kRows[] = {
      {32512, SDL_SYSTEM_CURSOR_ARROW},     {32513, SDL_SYSTEM_CURSOR_IBEAM},
      {32514, SDL_SYSTEM_CURSOR_WAIT},      {32515, SDL_SYSTEM_CURSOR_CROSSHAIR},
      {32516, SDL_SYSTEM_CURSOR_ARROW},     {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
      {32643, SDL_SYSTEM_CURSOR_SIZENESW},  {32644, SDL_SYSTEM_CURSOR_SIZEWE},
      {32645, SDL_SYSTEM_CURSOR_SIZENS},    {32646, SDL_SYSTEM_CURSOR_SIZEALL},
      {32648, SDL_SYSTEM_CURSOR_NO},        {32649, SDL_SYSTEM_CURSOR_HAND},
      {32650, SDL_SYSTEM_CURSOR_WAITARROW},
  };
  HostState& s = hostState();
  SDL_SystemCursor which = SDL_SYSTEM_CURSOR_ARROW;
  for (const Row& r : kRows)
    if (r.idc == shape) which = r.sdl;
  if (!s.cursors[which]) s.cursors[which] = SDL_CreateSystemCursor(which);
  return s.cursors[which];
}

// The pointer follows the program's cursor while it is over the client area: its shape, and
// none at all after SetCursor(NULL) or ShowCursor(FALSE). Menus, dialogs and the rest of the
// screen have the ordinary pointer.
void updatePointer() {
  HostState& s = hostState();
  bool overClient = false;
  if (s.shown && s.cursorKnown && !menusShown() && s.dialogs.empty() &&
      SDL_GetMouseFocus() == s.window) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    int32_t sx, sy;
    overClient = toScreenPoint(s.geometry, x, y, &sx, &sy);
  }
  win32::CursorView program = overClient ? win32::cursor() : win32::CursorView{};
  bool hide = overClient && !program.visible;
  SDL_Cursor* shape = systemCursor(overClient ? program.shape : 0);
  if (shape && shape != SDL_GetCursor()) SDL_SetCursor(shape);
  if (hide != s.pointerHidden) {
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    s.pointerHidden = hide;
  }
}

// The program window's icon (its class icon's picture), once per window.
void updateIcon() {
  HostState& s = hostState();
  if (s.iconWindow == s.programWindow) return;
  s.iconWindow = s.programWindow;
  std::optional<win32::IconView> icon = win32::windowIcon(s.programWindow);
  if (!icon || icon->size <= 0) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon->argb.data(), icon->size, icon->size, 32, icon->size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(s.window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

void deliverPending() {
  HostState& s = hostState();
  while (!s.pending.empty()) {
    UserAction action = std::move(s.pending.front());
    s.pending.erase(s.pending.begin());
    // The program runs its handlers now, and may come back into the host (frames, boxes,
    // dialogs, nested pumps); nothing of ours is held across this call.
    applyUserAction(action);
    using K = UserAction::Kind;
    // A move makes the window system ask the program for its cursor (WM_SETCURSOR).
    if (action.kind == K::MouseMove) s.cursorKnown = true;
    // Window actions change the window at once; for keys and the mouse (many, and rarely moving
    // a window) the periodic look is soon enough, and costs nothing per event.
    bool input = action.kind == K::KeyDown || action.kind == K::KeyUp || action.kind == K::Char ||
                 action.kind == K::MouseMove || action.kind == K::MouseButton;
    if (!input) s.syncDue = true;
  }
}

// ---------------------------------------------------------------------------------------------
// The picture

// Where the picture goes in the window: scaled to fit in full screen, at the host's scale below
// the menu bar in a window.
SDL_Rect pictureRect(int32_t width, int32_t height, bool fullscreen) {
  HostState& s = hostState();
  if (fullscreen) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
    return fitRect(width, height, outW, outH);
  }
  return SDL_Rect{0, menuBarHeight(s) * s.scale, width * s.scale, height * s.scale};
}

// The texture the picture goes to, made again when its size or format changes.
bool ensureTexture(uint32_t format, int32_t width, int32_t height) {
  HostState& s = hostState();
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

void uploadPicture(const PresentedFrame& frame) {
  HostState& s = hostState();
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

void render();

void showPicture(uint64_t now) {
  HostState& s = hostState();
  render();
  s.lastShownNs = now;
  s.showDue = false;
}

// The display's refresh rate, 60 Hz where it reports none.
double refreshRate() {
  HostState& s = hostState();
  SDL_DisplayMode mode;
  int index = SDL_GetWindowDisplayIndex(s.window);
  if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

// A full-screen flip waits for the display's refresh, as on real hardware; a windowed blit does
// not. The user's cap holds in both.
// How long the frame waited (ns).
uint64_t paceFrame(bool fullscreen) {
  HostState& s = hostState();
  uint64_t interval = fullscreen && s.options.vsync ? intervalForRate(refreshRate()) : 0;
  uint64_t cap = intervalForRate(s.options.fpsLimit);
  s.pacer.setInterval(std::max(interval, cap));
  if (s.pacer.interval() == 0) return 0;
  uint64_t before = nowNs();
  if (uint64_t wait = s.pacer.wait(before))
    std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
  return nowNs() - before;
}

// The menu bar, drawn from the window system's view (menus_on_screen.h).
void drawMainUi() {
  HostState& s = hostState();
  int32_t height = menuBarHeight(s);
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

void render() {
  HostState& s = hostState();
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

// ---------------------------------------------------------------------------------------------
// Dialogs

DialogWindow* dialogByWindowId(uint32_t id) {
  for (DialogWindow& d : hostState().dialogs)
    if (d.windowId == id || d.ui.ownsWindow(id)) return &d;
  return nullptr;
}

void destroyDialogWindow(DialogWindow& d) {
  destroyImGui(d.imgui);
  if (d.renderer) SDL_DestroyRenderer(d.renderer);
  if (d.window) SDL_DestroyWindow(d.window);
  d = DialogWindow{};
}

DialogWindow* dialogWindowFor(const win32::DialogView& view) {
  HostState& s = hostState();
  for (DialogWindow& d : s.dialogs)
    if (d.handle == view.handle) return &d;
  // Laid out in the emulated desktop's pixels, shown at the UI scale where that desktop is.
  const int scale = uiScale();
  int w = (view.client.width() > 0 ? view.client.width() : 200) * scale;
  int h = (view.client.height() > 0 ? view.client.height() : 100) * scale;
  int x = s.fullscreen ? int(SDL_WINDOWPOS_CENTERED) : view.client.left * scale;
  int y = s.fullscreen ? int(SDL_WINDOWPOS_CENTERED) : view.client.top * scale;
  // Above everything: a full-screen program window must not hide its own dialog.
  uint32_t flags = SDL_WINDOW_SHOWN | (s.fullscreen ? SDL_WINDOW_ALWAYS_ON_TOP : 0);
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
  if (s.shown) SDL_SetWindowModalFor(d.window, s.window);
  SDL_RaiseWindow(d.window);
  SDL_SetWindowInputFocus(d.window);  // the keyboard, with or without a window manager
  s.dialogs.push_back(std::move(d));
  return &s.dialogs.back();
}

void drawDialogWindow(DialogWindow& d) {
  HostState& s = hostState();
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
void refreshModalUi() {
  HostState& s = hostState();
  if (s.modalDepth > 0 || !s.dialogs.empty()) {
    std::optional<win32::DialogView> view = win32::modalDialog();
    if (view) {
      if (DialogWindow* d = dialogWindowFor(*view)) {
        if (d->view && d->view->caption != view->caption)
          SDL_SetWindowTitle(d->window, view->caption.c_str());
        d->view = std::move(view);
        drawDialogWindow(*d);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Events

void enterFullscreen() {
  HostState& s = hostState();
  if (s.shown && !(SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED)) {
    SDL_GetWindowPosition(s.window, &s.beforeFullscreen.x, &s.beforeFullscreen.y);
    SDL_GetWindowSize(s.window, &s.beforeFullscreen.w, &s.beforeFullscreen.h);
  }
  if (!s.shown) {
    showWindow();
    // X11 takes a full-screen request only for a window whose mapping it has seen through.
    SDL_PumpEvents();
  }
  if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(s.window);
  s.ewmhFullscreen = windowManagerDoesFullscreen(s.window);
  // A window manager that knows the full-screen state does it all, on the display the window
  // is on, and puts the window back afterwards. Without one the window covers the screen by
  // itself, without a frame. SDL's own full screen is not used: it moves the pointer.
  if (!s.ewmhFullscreen || !requestFullscreenState(s.window, true)) {
    s.ewmhFullscreen = false;
    SDL_Rect bounds;
    int index = SDL_GetWindowDisplayIndex(s.window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) == 0) {
      SDL_SetWindowBordered(s.window, SDL_FALSE);
      SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
      SDL_SetWindowSize(s.window, bounds.w, bounds.h);
    }
  }
  s.fullscreen = true;
}

void leaveFullscreen() {
  HostState& s = hostState();
  s.fullscreen = false;
  if (s.ewmhFullscreen)
    requestFullscreenState(s.window, false);
  else
    SDL_SetWindowBordered(s.window, SDL_TRUE);
  const SDL_Rect& r = s.beforeFullscreen;
  if (r.w > 0 && r.h > 0) {
    SDL_SetWindowSize(s.window, r.w, r.h);
    SDL_SetWindowPosition(s.window, r.x, r.y);
  } else {
    // Full screen from the start: the window has had no place yet; it asks for the program's.
    s.placedOnce = false;
  }
  s.syncDue = true;
}

void programLostFocus();

// The open dialogs shown again (a window manager iconifies a dialog with its owner) and the
// innermost one raised with the keyboard: the program waits for it.
void bringDialogsBack() {
  HostState& s = hostState();
  for (DialogWindow& d : s.dialogs) {
    uint32_t flags = SDL_GetWindowFlags(d.window);
    if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(d.window);
    if (!(flags & SDL_WINDOW_SHOWN)) SDL_ShowWindow(d.window);
  }
  if (s.dialogs.empty()) return;
  SDL_RaiseWindow(s.dialogs.back().window);
  SDL_SetWindowInputFocus(s.dialogs.back().window);
}

void handleWindowEvent(const SDL_WindowEvent& we) {
  HostState& s = hostState();
  using K = UserAction::Kind;
  switch (we.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // The owner of a modal dialog is disabled: its close box brings the dialog forward, which
      // the user has to answer first.
      if (s.modalDepth == 0)
        queue(simpleAction(K::Close));
      else
        bringDialogsBack();
      return;
    case SDL_WINDOWEVENT_LEAVE:
      s.cursorKnown = false;
      return;
    case SDL_WINDOWEVENT_EXPOSED:
      s.redrawDue = true;
      return;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      s.syncDue = true;
      return;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      updateGeometry();
      s.syncDue = true;
      s.redrawDue = true;
      return;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      s.syncDue = true;
      s.redrawDue = true;
      // A window manager may have hidden the dialogs with their owner.
      if (!s.dialogs.empty()) bringDialogsBack();
      return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // Back from a menu's own window: the program never lost its activation.
      if (menusShown()) return;
      if (s.exclusiveLost) {
        s.exclusiveLost = false;
        queue(simpleAction(K::RegainExclusive));
      } else if (!s.fullscreen && s.modalDepth == 0) {
        UserAction a = simpleAction(K::Activate);
        a.down = true;
        queue(std::move(a));
      }
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Focus going to our own dialog or message box is not another application; with menus
      // shown it may be one of their windows, which syncMenus finds out.
      if (s.modalDepth > 0 || s.messageBoxDepth > 0) return;
      if (menusShown()) {
        s.menus.focusLeft = true;
        return;
      }
      programLostFocus();
      return;
    default:
      return;
  }
}

// Another application has the keyboard now: the program is deactivated, or, in exclusive full
// screen, loses the screen.
void programLostFocus() {
  HostState& s = hostState();
  using K = UserAction::Kind;
  {
    if (s.fullscreen && s.display.exclusive) {
      if (!s.exclusiveLost) {
        s.exclusiveLost = true;
        queue(simpleAction(K::LoseExclusive));
      }
    } else if (!s.fullscreen) {
      UserAction a = simpleAction(K::Activate);
      a.down = false;
      queue(std::move(a));
    }
  }
}

void handleMainInput(const SDL_Event& e) {
  HostState& s = hostState();
  if (s.modalDepth > 0) return;  // the window is disabled while a dialog runs
  // A click on the menu bar is the program's to see: the window system finds the bar under it
  // and runs the menu bar's loop, which the host then shows.
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && !s.fullscreen &&
      e.button.y < s.geometry.menuBarHeight * s.scale && s.view) {
    UserAction a = simpleAction(UserAction::Kind::MouseButton);
    a.button = 0;
    a.down = true;
    a.x = s.view->menuBar.left + e.button.x / s.scale;
    a.y = s.view->menuBar.top + e.button.y / s.scale;
    queue(std::move(a));
    return;
  }
  s.scratch.clear();
  translateInput(e, s.geometry, s.input, s.scratch);
  for (UserAction& a : s.scratch) queue(std::move(a));
}

void handleEvent(const SDL_Event& e) {
  HostState& s = hostState();
  if (e.type == SDL_QUIT) {
    // Asked to end (the last window closed, a signal): the open dialogs are cancelled first,
    // then the program's window is closed, as a user would do it.
    if (s.modalDepth > 0) s.quitRequested = true;
    queue(simpleAction(UserAction::Kind::Close));
    return;
  }
  // A key or a click means the user has let go of the frame: a drag by the window manager is
  // over before they act.
  if (s.wmDrag && (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN)) {
    s.wmDrag = false;
    queue(simpleAction(UserAction::Kind::SizeMoveEnd));
  }
  if (menusTakeEvent(e)) return;
  uint32_t id = windowIdOf(e);
  if (id == 0) return;
  if (DialogWindow* d = dialogByWindowId(id)) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
      queue(simpleAction(UserAction::Kind::Close));  // answered like IDCANCEL
      return;
    }
    // The dialog's keys and the open list's window are the dialog's own business.
    if (d->view && dialogEvent(*d->view, d->ui, d->windowId, e, s.pending)) return;
    ImGuiScope scope(d->imgui);
    feedImGui(d->keys, e);
    return;
  }
  if (id != s.windowId) return;
  if (e.type == SDL_WINDOWEVENT) {
    {
      ImGuiScope scope(s.imgui);
      ImGui_ImplSDL2_ProcessEvent(&e);
    }
    handleWindowEvent(e.window);
    return;
  }
  handleMainInput(e);
}

}  // namespace

HostState& hostState() {
  static HostState state;
  return state;
}

namespace {

// What presenting cost, for the log: per mode, the frames, the host's own time for them, the
// time they waited for the display, and the program's time between them.
void logPresentationTimes() {
  HostState& s = hostState();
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

}  // namespace

// ---------------------------------------------------------------------------------------------
// SdlHost

namespace {

// The scale asked for, or with 0 the display's: a pixel of the emulated desktop for each 96 dpi
// of the screen, rounded; never so large that the desktop would be smaller than 640 x 480.
int resolveScale(int asked, uint32_t screenWidth, uint32_t screenHeight) {
  int scale = asked;
  if (scale <= 0) {
    float dpi = 0;
    scale = SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0 ? int(dpi / 96 + 0.5f) : 1;
  }
  scale = std::clamp(scale, 1, 4);
  if (asked <= 0)
    while (scale > 1 &&
           (screenWidth / uint32_t(scale) < 640 || screenHeight / uint32_t(scale) < 480))
      --scale;
  return scale;
}

}  // namespace

SdlHost::~SdlHost() {
  close();
}

bool SdlHost::open(std::string* error, const HostOptions& options) {
  HostState& s = hostState();
  if (s.open) return true;
  s.options = options;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // Losing the focus in full screen is handled as the program expects (the screen is taken
  // away), not by SDL minimising the window behind its back.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A display is an X or Wayland server, unless SDL's driver is named outright (tests name the
  // dummy one). Without either SDL would come up on its off-screen driver and show nothing.
  const char* named = std::getenv("SDL_VIDEODRIVER");
  bool explicitDriver = named && *named;
  if (!explicitDriver && !nonEmptyEnv("DISPLAY") && !nonEmptyEnv("WAYLAND_DISPLAY")) {
    if (error) *error = "DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!explicitDriver && driver &&
      (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy") ||
       !std::strcmp(driver, "evdev"))) {
    if (error) *error = std::string("SDL found no screen, only its ") + driver + " driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  keepXErrorsFromEndingTheProgram();
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    s.screenWidth = uint32_t(mode.w);
    s.screenHeight = uint32_t(mode.h);
    int bits = SDL_BITSPERPIXEL(mode.format);
    s.screenBpp = bits == 16 || bits == 15 ? 16 : bits == 8 ? 8 : 32;
  } else {
    s.screenWidth = 1024;
    s.screenHeight = 768;
  }
  s.scale = resolveScale(options.scale, s.screenWidth, s.screenHeight);
  setUiScale(s.scale);
  s.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!s.window) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  s.renderer = makeRenderer(s.window, false);
  if (!s.renderer) {
    if (error) *error = SDL_GetError();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  s.windowId = SDL_GetWindowID(s.window);
  s.imgui = makeImGui(s.window, s.renderer, true);
  s.pending.reserve(16);
  s.scratch.reserve(4);
  s.open = true;
  return true;
}

void SdlHost::close() {
  HostState& s = hostState();
  if (!s.open) return;
  logPresentationTimes();
  closeMenuWindows();
  for (DialogWindow& d : s.dialogs) destroyDialogWindow(d);
  if (s.pointerHidden) SDL_ShowCursor(SDL_ENABLE);
  for (SDL_Cursor*& c : s.cursors) {
    if (c) SDL_FreeCursor(c);
    c = nullptr;
  }
  destroyImGui(s.imgui);
  if (s.texture) SDL_DestroyTexture(s.texture);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Nothing else of SDL in use: let it take down what it started besides (its D-Bus link).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  s = HostState{};
  setUiScale(1);
  setSoftwareRendering(false);
}

void SdlHost::screenSize(uint32_t* width, uint32_t* height, uint32_t* bpp) const {
  const HostState& s = hostState();
  *width = s.screenWidth / uint32_t(s.scale);
  *height = s.screenHeight / uint32_t(s.scale);
  *bpp = s.screenBpp;
}

void SdlHost::pump(bool wait) {
  HostState& s = hostState();
  if (!s.open) return;
  // A program waiting for input draws no frame meanwhile: that time is no frame's.
  if (wait) s.lastPresentEnd = 0;
  deliverPending();
  SDL_Event e;
  bool uiOpen = menusShown() || !s.dialogs.empty() || s.modalDepth > 0;
  if (wait) {
    if (SDL_WaitEventTimeout(&e, uiOpen ? kUiWaitMs : kIdleWaitMs)) handleEvent(e);
  } else if (!s.presentedSincePump) {
    // The program goes round its loop without drawing (paused, not ready): do not spin.
    if (SDL_WaitEventTimeout(&e, 1)) handleEvent(e);
  }
  while (SDL_PollEvent(&e)) handleEvent(e);
  s.presentedSincePump = false;
  if (s.quitRequested && s.modalDepth == 0 && s.pending.empty()) {
    s.quitRequested = false;
    queue(simpleAction(UserAction::Kind::Close));
  }
  deliverPending();
  endQuietDrag();
  syncProgramWindow(false);
  updatePointer();
  if (wait) refreshModalUi();
  if (syncMenus()) programLostFocus();
  if (s.redrawDue ||
      (s.showDue && (wait || nowNs() - s.lastShownNs >= intervalForRate(refreshRate()))))
    showPicture(nowNs());
  deliverPending();
}

void SdlHost::framePresented(const PresentedFrame& frame) {
  HostState& s = hostState();
  if (!s.open) return;
  uint64_t start = nowNs();
  logPresentedFrame(++s.framesPresented, frame);
  syncProgramWindow(false);
  showWindow();
  uploadPicture(frame);
  uint64_t slept = paceFrame(frame.fullscreen);
  // The screen shows a new picture once a refresh: a program drawing faster than that (a
  // windowed blit is unpaced) has the newest one shown at the next refresh, and never waits.
  uint64_t beforeShow = nowNs();
  if (slept > 0 || beforeShow - s.lastShownNs >= intervalForRate(refreshRate()))
    showPicture(beforeShow);
  else
    s.showDue = true;
  s.presentedSincePump = true;
  uint64_t end = nowNs();
  PresentationTimes& t = frame.fullscreen ? s.fullscreenTimes : s.windowedTimes;
  ++t.frames;
  t.hostNs += end - start - slept;
  t.pacedNs += slept;
  if (s.lastPresentEnd) t.programNs += start - s.lastPresentEnd;
  s.lastPresentEnd = end;
}

int32_t SdlHost::messageBox(const std::string& caption, const std::string& text, uint32_t type) {
  HostState& s = hostState();
  SDL_Window* parent = nullptr;
  if (s.open) {
    parent = !s.dialogs.empty() ? s.dialogs.back().window : s.shown ? s.window : nullptr;
  }
  // The box is modal: the program's windows take no input meanwhile, but they are repainted
  // from their last picture when uncovered, and an end request waits for the box's answer.
  BoxHooks hooks;
  hooks.otherEvent = [](const SDL_Event& e) {
    HostState& st = hostState();
    if (e.type == SDL_QUIT) {
      st.quitRequested = true;
      return;
    }
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        if (e.window.windowID == st.windowId) {
          updateGeometry();
          st.redrawDue = true;
        } else if (DialogWindow* d = dialogByWindowId(e.window.windowID)) {
          drawDialogWindow(*d);
        }
        return;
      default:
        return;
    }
  };
  hooks.idle = [] {
    if (hostState().redrawDue) render();
  };
  ++s.messageBoxDepth;
  hooks.keepAbove = s.fullscreen;  // never hidden behind the full-screen window
  int32_t answer = showMessageBox(parent, caption, text, type, s.open ? hooks : BoxHooks{});
  --s.messageBoxDepth;
  s.redrawDue = true;
  return answer;
}

void SdlHost::displayChanged(const DisplayState& state) {
  HostState& s = hostState();
  s.display = state;
  if (!s.open) return;
  bool want = state.exclusive && state.width > 0 && state.height > 0;
  if (want && !s.fullscreen) {
    enterFullscreen();
  } else if (!want && s.fullscreen) {
    leaveFullscreen();
    // Another application has the screen: the program's window steps aside, as it would.
    if (s.exclusiveLost) SDL_MinimizeWindow(s.window);
  }
  updateGeometry();
  s.redrawDue = true;
}

void SdlHost::modalOpened(uintptr_t) {
  HostState& s = hostState();
  ++s.modalDepth;
}

void SdlHost::modalClosed(uintptr_t dialog) {
  HostState& s = hostState();
  if (s.modalDepth > 0) --s.modalDepth;
  for (size_t i = 0; i < s.dialogs.size(); ++i) {
    if (s.dialogs[i].handle == dialog) {
      destroyDialogWindow(s.dialogs[i]);
      s.dialogs.erase(s.dialogs.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  if (s.shown) {
    // The owner gets the keyboard back, as on Windows (a window manager may do it anyway; without
    // one the keyboard would go nowhere).
    SDL_RaiseWindow(s.window);
    SDL_SetWindowInputFocus(s.window);
  }
  s.redrawDue = true;
}

}  // namespace kestrova::sdl
