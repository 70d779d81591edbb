// MessageBoxA on the interactive host: a box the host draws itself (Dear ImGui, box_window.h) in
// its own SDL window, with the icon and the buttons the MB_ type word asks for. No helper program
// and no system message box is involved.
//
// Use: showMessageBox(parent, caption, text, type, hooks) returns the IDOK/IDCANCEL/... value of
// the button pressed. It runs its own loop until then: events for other windows go to
// hooks.otherEvent and hooks.idle runs once each time round (so that the host can keep its other
// windows painted); without an otherEvent hook they are dropped, an end request (SDL_QUIT) kept
// for after the box. With a parent the box is modal for it (SDL_SetWindowModalFor) and centred
// over it; without one (no main window yet, or no longer) it is an ordinary top-level window
// centred on the screen. The window's title is the caption, so that a test finds it by name.
//
// Keys, as Windows has them: Enter presses the focused button, which starts as the default one
// (MB_DEFBUTTON1..3); Tab, Shift+Tab and the arrows move the focus between the buttons; Space
// presses the focused button; Esc, the close box and Alt+F4 press Cancel where the box has one, OK
// where OK is its only button, and do nothing otherwise. boxKey is that rule on its own (tests).
//
// Keys and clicks count only when they begin while the box is shown: a key held down as it comes
// up (the display repeating it) and a mouse button held then do nothing until let go.
//
// When SDL has no video or cannot make a window, the text goes to standard error and the default
// button is the answer. Not here: MB_HELP, owner-drawn or right-to-left boxes, access letters on
// the buttons, a text taller than the screen (it is cut off).
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include <SDL.h>

namespace kestrova::sdl {

struct BoxButton {
  int32_t id = 0;  // IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
                   // IDNO = 7, IDTRYAGAIN = 10, IDCONTINUE = 11
  const char* label = "";
};

enum class BoxIcon : uint8_t { None, Information, Question, Warning, Error };

struct BoxLayout {
  BoxIcon icon = BoxIcon::None;
  BoxButton buttons[3];
  int count = 0;
  int defaultIndex = 0;  // the button Enter presses at first (MB_DEFBUTTON1..3)
  int escapeIndex = -1;  // the button Esc and the close box press; -1: none
};

BoxLayout boxLayoutFor(uint32_t type);

// One key pressed in a box whose focused button is `focus` (an index into box.buttons): moves the
// focus, or returns the index of the button the key presses; -1 when it presses none.
int boxKey(const BoxLayout& box, int& focus, SDL_Keycode key, uint16_t mod);

struct BoxHooks {
  std::function<void(const SDL_Event&)> otherEvent;  // an event that is not the box's
  std::function<void()> idle;                        // once each time round the box's loop
  // Whether a key is down on the display now, pressed before any window of ours saw it (SDL
  // knows only the keys it was told of); none: only SDL's own knowledge counts.
  std::function<bool(SDL_Keycode)> keyHeld;
  // The box's window made, not yet shown, and its parent (or none): the host types it for the
  // window manager.
  std::function<void(SDL_Window* box, SDL_Window* parent)> beforeShow;
  bool keepAbove = false;  // the parent covers the screen: the box stays above it
};

// The keys a box answers to (boxKey), and which of them are down as the box comes up: their
// presses, the display repeating a key held since before the box, are not the user's answer
// to it. A key counts again once it has come up.
struct HeldBoxKeys {
  static constexpr SDL_Keycode kKeys[] = {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE, SDLK_ESCAPE,
                                          SDLK_F4,     SDLK_TAB,      SDLK_LEFT,  SDLK_RIGHT,
                                          SDLK_UP,     SDLK_DOWN};
  bool held[std::size(kKeys)] = {};

  // Marks the keys down now: by `isDown`, or, where it says nothing, by SDL's keyboard state.
  void takeNow(const std::function<bool(SDL_Keycode)>& isDown);
  // Whether a key event is one of a key held from before (a release lets the key go).
  bool stale(const SDL_KeyboardEvent& e);
};

int32_t showMessageBox(SDL_Window* parent, const std::string& caption, const std::string& text,
                       uint32_t type, const BoxHooks& hooks = {});

}  // namespace kestrova::sdl
