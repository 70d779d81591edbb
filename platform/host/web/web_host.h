// The web host: the program in a browser page, compiled to WebAssembly (emscripten, Asyncify).
//
// The program's thread is the page's: whenever the program would wait for input, pump() gives
// the browser its turn by suspending the program (Asyncify) until the next animation frame, or
// for one turn of the event loop when uncapped, or until input comes while it blocks. The page
// (site/page.js) draws the picture into a canvas and builds the menus, dialogs and message boxes
// in HTML from the window system's host view; what the user does there comes back as user
// actions, as in the other hosts.
//
// Use: set webState().options, machine().setHost(&host), run the program, and tell the page it
// ended (main.cpp does all of this).
//
// Implemented:
//   - pacing: presentation follows requestAnimationFrame; ?uncapped runs as fast as the browser
//     lets it, giving it a turn every few milliseconds; a program that polls without presenting
//     still yields every few milliseconds;
//   - the picture: the visible part of a presented frame (8, 16, 24 or 32 bits) converted to the
//     canvas's RGBA with the machine's own colour expansion, one upload a frame: every frame when
//     paced, the last one before each of the browser's turns when uncapped;
//   - full screen: exclusive mode asks for the Fullscreen API on the canvas (the key that made
//     the program switch is the user gesture) at its first full-screen frame, scaled with its
//     aspect kept; leaving it exits;
//     when the browser ends full screen by its own means (Esc, F11, its own controls), the
//     program is switched back to its window by its own full-screen key (Alt+Enter), once it is
//     back in its own loop (no dialog, menu or context menu of its own open);
//   - the canvas's pointer is the program's cursor (none after SetCursor(NULL), its shape
//     otherwise) once the pointer has moved over it;
//   - sizing: the page's grip on a window with a sizing border drags it as its frame would (the
//     size loop, then WM_SIZE at each step);
//   - keys as virtual-key codes with Alt/Ctrl/Shift (their characters come from TranslateMessage,
//     characters beyond ASCII as Char), mouse moves and buttons, right click for the context
//     menu; one key or click is handed over at a time, the rest at the program's next look
//     for input, so that a key typed ahead of a dialog reaches the dialog; the browser's own
//     meaning of F1, F2, F10, Alt and Alt+Enter is kept away from the canvas;
//   - the menu bar's loop (F10, Alt, Alt+letter, a click on the page's bar, all the program's
//     own input) shown by the page while the program waits in it; the context menu, modal
//     dialogs and message boxes, all in HTML (page.js);
//   - the runner's ?machine=, ?script= and ?step-ms= (virtual clock), read as the runner reads
//     them; ?log shows the event log beside the canvas.
// Not here:
//   - moving the window: the page puts the window where the page's layout has it;
// Not yet:
//   - edit controls are shown but cannot be typed into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../../machine/host.h"
#include "page_script.h"

namespace kestrova::web {

struct WebOptions {
  std::string machineFile;  // in the program's file system (fetched from the site)
  std::string scriptFile;
  bool virtualClock = false;  // ?step-ms=: the runner's virtual clock instead of real time
  uint32_t stepMs = 16;
  bool uncapped = false;  // no animation-frame pacing
  bool logPanel = false;  // the page shows the event log
};

// Everything the web host keeps, in one place.
struct WebState {
  WebOptions options;
  PageScript script;

  // The picture as the canvas takes it: this frame's and the one before, in turn, so that only
  // the rows that changed are put into the canvas.
  std::vector<uint32_t> rgba[2];
  int current = 0;
  int32_t lastWidth = 0, lastHeight = 0;
  bool presentedSinceTurn = false;
  double lastTurnMs = 0;  // when the browser last had its turn
  uint32_t framesSinceViews = 0;

  // What the page was last told.
  std::string windowJson, dialogJson, popupJson, cursorJson, menuLoopJson;
  bool viewsDue = true;
  uintptr_t programWindow = 0;
  size_t logSent = 0;
  DisplayState display;
  int modalDepth = 0;
  // The browser ended full screen by its own means: the program goes back to its window as
  // soon as it can take its full-screen key.
  bool fullscreenTakenAway = false;
};

WebState& webState();

class WebHost final : public Host {
 public:
  void pump(bool wait) override;
  void framePresented(const PresentedFrame& frame) override;
  int32_t messageBox(const std::string& caption, const std::string& text, uint32_t type) override;
  void displayChanged(const DisplayState& state) override;
  void modalOpened(uintptr_t dialog) override;
  void modalClosed(uintptr_t dialog) override;

  // Sends the page the views and log events it has not seen yet.
  void updatePage(bool views);
};

}  // namespace kestrova::web
