// The web host's calls into the page, implemented in library_kestrova.js (which passes each to
// the page's own object in site/page.js). Only the web host's files use them.
#pragma once

#include <cstdint>

extern "C" {

// One frame: width * height pixels of 4 bytes (red, green, blue, 255), the part of the screen
// whose top-left corner is (left, top); only rows changedTop to changedBottom (exclusive) differ
// from the frame before (none when they are equal).
void kw_present(const uint8_t* rgba, int32_t width, int32_t height, int32_t left, int32_t top,
                int32_t frame, int32_t fullscreen, int32_t changedTop, int32_t changedBottom);

enum : int32_t { kWaitAnimationFrame = 0, kWaitTurn = 1, kWaitInput = 2 };
// Gives the browser its turn: until the next animation frame, for one turn of its event loop, or
// until input arrives or `ms` pass. The program is suspended meanwhile (Asyncify).
void kw_wait(int32_t mode, int32_t ms);

// The oldest input the page holds, as six integers (see WebInput in web_host.cpp); 0 for none.
int32_t kw_take_input(int32_t* out);

void kw_display(int32_t width, int32_t height, int32_t bpp, int32_t exclusive);

enum : int32_t {
  kViewWindow = 0,
  kViewDialog = 1,
  kViewPopup = 2,
  kViewCursor = 3,
  kViewMenuLoop = 4
};
// The window system as the page should show it now (JSON; "null" when there is none).
void kw_view(int32_t kind, const char* json);

// One event of the machine's event log (JSON).
void kw_log(const char* json);

// The inputs are read and the program starts.
void kw_started();

// The program ended with this exit code.
void kw_ended(int32_t code);

// Nothing runs: a bad profile, script or parameter, with its message.
void kw_failed(const char* text);

// Shows a message box and waits for its answer (the button's IDOK, IDCANCEL, ... value).
int32_t kw_message_box(const char* caption, const char* text, uint32_t type);

// Copies a file of the site into the program's file system at the same path; 0 when the site
// has no such file.
int32_t kw_fetch_input(const char* path);
}
