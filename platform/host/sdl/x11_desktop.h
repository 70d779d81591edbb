// What the X desktop offers beyond what SDL says: whether a window manager runs that takes the
// full-screen state (_NET_WM_STATE_FULLSCREEN, from the EWMH), and the window's frame.
//
// Use: windowManagerDoesFullscreen(window), displayHasDirectRendering(window) once the window
// exists. Without X (Wayland, SDL's
// dummy driver) it answers true: full screen is then the compositor's own business.
#pragma once

#include <SDL.h>

namespace kestrova::sdl {

bool windowManagerDoesFullscreen(SDL_Window* window);

// Asks the window manager to put a mapped window into, or take it out of, the full-screen state
// (_NET_WM_STATE_FULLSCREEN, on the display the window is on). Done here rather than through
// SDL's full screen, which moves the pointer to where it thinks the pointer was in the window.
// False without X.
bool requestFullscreenState(SDL_Window* window, bool on);

// An X protocol error about a window that has just gone (a pop-up menu closed under a request,
// the window manager's own) is said on standard error instead of ending the program, which is
// what Xlib does by default. Call before the video system starts (SDL keeps the handler it finds
// and puts it back when it ends) and again once it is up.
void keepXErrorsFromEndingTheProgram();

// Where a window manager that does not say so (no _NET_FRAME_EXTENTS, twm for one) has put the
// window inside its frame: the offset to take from a place asked for the window, since such a
// window manager puts the frame, not the window, where a move asks (SDL takes the frame into
// account itself where the extents are known: then, and without a frame, 0, 0).
SDL_Point unannouncedFrameOffset(SDL_Window* window);

// Whether the X server has the keyboard with no window (None, or PointerRoot: keys go to the
// window under the pointer), as a window manager may leave it while a pop-up window of ours is
// up (twm). False when a window has it, and without X.
bool keyboardWithNoWindow(SDL_Window* window);

// Types a window not yet shown as a dialog (_NET_WM_WINDOW_TYPE_DIALOG) and, with an owner,
// makes it transient for it: the window manager then keeps it over its owner, iconifies it with
// it and gives it no buttons of its own to minimise or maximise it. Nothing without X.
void markAsDialog(SDL_Window* window, SDL_Window* owner);

// Whether a key is down on the X server now, whichever client it was pressed for (a key held
// since before our window had the keyboard, which SDL has not been told of). Knows the keys a
// message box answers to: Enter (both), Space, Esc, F4, Tab and the arrows; false for others and
// without X.
bool keyDownOnDisplay(SDL_Window* window, SDL_Keycode key);

// Whether the X server renders OpenGL on a graphics card (it offers DRI3 or DRI2). Without it
// OpenGL is done in software, by a thread per core, and SDL's own 2D renderer costs far less.
bool displayHasDirectRendering(SDL_Window* window);

}  // namespace kestrova::sdl
