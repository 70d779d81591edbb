// Everything the interactive host keeps, in one object SdlHost owns, and the host's work on it,
// its member functions spread over the files named below.
//
// Only the host's own files use it. Nothing here is touched by the platform: the window system,
// DirectDraw and Direct3D reach the host only through the Host contract.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include <SDL.h>

#include "../../machine/host.h"
#include "../../machine/user_action.h"
#include "../../win32/host_view.h"
#include "dialog_ui.h"
#include "frame_pacer.h"
#include "input_translate.h"
#include "picture_scaler.h"
#include "menu_ui.h"
#include "menus_on_screen.h"
#include "screen_fit.h"
#include "sdl_host.h"
#include "window_follow.h"

struct ImGuiContext;

namespace kestrova::sdl {

// ImGui (this version) reads keys as held-down flags once per frame: a key that goes down and up
// between two frames would never be seen. The release waits for the next frame instead.
struct KeyLatch {
  std::bitset<SDL_NUM_SCANCODES> downSinceFrame;
  SDL_Event deferred[8];
  int count = 0;
};

// One modal dialog's host window.
struct DialogWindow {
  uintptr_t handle = 0;  // the dialog's HWND
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ImGuiContext* imgui = nullptr;
  KeyLatch keys;
  uint32_t windowId = 0;
  std::optional<win32::DialogView> view;  // as last drawn
  DialogUi ui;  // the keyboard focus, the open combo box list and its pop-up window
};

// What presenting frames cost in one mode.
struct PresentationTimes {
  uint64_t frames = 0;
  uint64_t hostNs = 0;     // inside framePresented, the pacing wait left out
  uint64_t pacedNs = 0;    // waiting for the display's refresh or the user's cap
  uint64_t programNs = 0;  // from the end of one present to the start of the next
};

struct HostState {
  bool open = false;

  // The program's window.
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  uint32_t windowId = 0;
  ImGuiContext* imgui = nullptr;
  KeyLatch keys;
  bool shown = false;
  uintptr_t programWindow = 0;            // the HWND shown in `window`, 0 until one is visible
  std::optional<win32::WindowView> view;  // that window as last read
  bool placedOnce = false;                // the real window went where the emulated one is
  EmulatedPlace lastSeen;                 // the emulated window at the last look
  // A move or size by the window manager, given to the program as one drag: it began, and when
  // the real window last changed (the drag ends when it has been still for a moment).
  bool wmDrag = false, wmDragSizing = false;
  uint64_t wmDragLastMs = 0;
  uint64_t lastSyncMs = 0;
  bool syncDue = true;
  std::string title;  // the caption last given to SDL

  // The picture: the last presented frame's visible part.
  SDL_Texture* texture = nullptr;
  int32_t textureWidth = 0, textureHeight = 0;
  uint32_t textureFormat = 0;
  int32_t pictureWidth = 0, pictureHeight = 0;  // the presented picture's visible part
  PictureScaler scaler;
  bool havePicture = false;
  bool pictureFullscreen = false;
  bool presentedSincePump = false;
  uint32_t framesPresented = 0;
  PresentationTimes windowedTimes, fullscreenTimes;
  uint64_t lastPresentEnd = 0;  // steady-clock ns, 0 after the program waited for input
  uint64_t lastShownNs = 0;     // when the screen last got a picture
  bool showDue = false;         // a presented picture waits for the next refresh
  bool redrawDue = false;

  // The display.
  DisplayState display;
  bool fullscreen = false;      // the SDL window is in full-screen mode
  bool ewmhFullscreen = false;  // a window manager that knows _NET_WM_STATE_FULLSCREEN runs
  bool exclusiveLost = false;   // we told the machine another application took the screen
  SDL_Rect beforeFullscreen{0, 0, 0, 0};
  bool softwareRenderer = false;  // the display offers no 2D path faster than SDL's own
  int scale = 1;                  // screen pixels for each pixel of the emulated desktop
  HostOptions options;
  FramePacer pacer;
  uint32_t screenWidth = 0, screenHeight = 0, screenBpp = 32;

  // Input.
  InputState input;
  WindowGeometry geometry;
  std::vector<UserAction> pending;  // actions waiting for the next pump
  std::vector<UserAction> scratch;  // translation output, reused
  MenusState menus;  // the menu bar's loop and the pop-up menu, while the program is in one
  int messageBoxDepth = 0;
  bool quitRequested = false;  // SDL_QUIT came: close dialogs, then the program's window
  bool cursorKnown = false;    // a mouse move reached the program since the pointer came in
  bool pointerHidden = false;  // SDL_ShowCursor(SDL_DISABLE) is in force
  SDL_Cursor* cursors[SDL_NUM_SYSTEM_CURSORS] = {};  // made when first shown
  uintptr_t iconWindow = 0;                          // the window whose icon SDL has

  // Dialogs.
  std::vector<DialogWindow> dialogs;
  int modalDepth = 0;
  std::vector<SDL_Event> earlyDialogKeys;  // typed while a dialog's window was being made

  // The host's windows (host_windows.cpp).
  SDL_Renderer* makeRenderer(SDL_Window* window, bool scaled);
  // The program's window on the screen (window_sync.cpp).
  void updateGeometry();
  void showWindow();
  void placeReal(const IntRect& area);
  void moveReal(int x, int y);
  EmulatedPlace emulatedPlace(const win32::WindowView& w);
  RealPlace realPlace();
  void tellPlace(const FollowStep& step);
  void endQuietDrag();
  void applyView();
  std::optional<win32::WindowView> findProgramWindow() const;
  void syncProgramWindow(bool force);
  SDL_Cursor* systemCursor(int32_t shape);
  void updatePointer();
  void updateIcon();
  void enterFullscreen();
  void leaveFullscreen();
  // The picture (presentation.cpp).
  SDL_Rect pictureRect(int32_t width, int32_t height, bool fullscreen);
  bool ensureTexture(uint32_t format, int32_t width, int32_t height);
  void uploadPicture(const PresentedFrame& frame);
  void showPicture(uint64_t now);
  double refreshRate();
  uint64_t paceFrame();
  void drawMainUi();
  void render();
  void logPresentationTimes();
  // The dialogs' windows (dialog_windows.cpp).
  DialogWindow* dialogByWindowId(uint32_t id);
  DialogWindow* dialogWindowFor(const win32::DialogView& view);
  void drawDialogWindow(DialogWindow& d);
  void refreshModalUi();
  void bringDialogsBack();
  // The events (host_events.cpp).
  void queue(UserAction action);
  void deliverPending();
  void handleWindowEvent(const SDL_WindowEvent& we);
  void programLostFocus();
  void handleMainInput(const SDL_Event& e);
  void giveEarlyKeysToDialog();
  void handleEvent(const SDL_Event& e);
  // The menus on the screen (menus_on_screen.h).
  bool syncMenus();
  bool menusTakeEvent(const SDL_Event& e);
  void drawMenuBarStrip(float height);
  int32_t fullscreenMenuBarHeight();
  bool menusShown();
  void closeMenuWindows();
};

}  // namespace kestrova::sdl
