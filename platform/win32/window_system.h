// The window system's own state: window classes, windows, menus, accelerator tables, the message
// queue and activation, shared by the files of platform/win32 (never by the program).
//
// Handles are small tagged numbers, never pointers: the kind sits in bits 24..31, the index in the
// rest, and a handle is never reused, so a stale handle is refused rather than misread. Objects
// are kept until the process ends (a destroyed window stays as a tombstone), which keeps every
// nested call safe while windows are destroyed under it.
// Deliberately not here: GDI device contexts (gdi_*.cpp), DirectDraw's screen state.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::win32 {

enum class HandleKind : uint8_t {
  Window = 0x11,
  Menu = 0x12,
  Accel = 0x13,
  Icon = 0x14,
  Cursor = 0x15,
  Resource = 0x16  // FindResourceA's: the resource's type in the high byte of the index
};

constexpr uintptr_t makeHandle(HandleKind kind, size_t index) {
  return (uintptr_t(kind) << 24) | uintptr_t(index + 1);
}
// The index behind a handle of `kind`, or -1.
inline intptr_t handleIndex(HandleKind kind, uintptr_t h) {
  if ((h >> 24) != uintptr_t(kind) || (h & 0xFFFFFF) == 0) return -1;
  return intptr_t(h & 0xFFFFFF) - 1;
}

// The executable's module handle (GetModuleHandleA(NULL), the HINSTANCE of WinMain).
inline HINSTANCE executableModule() {
  return reinterpret_cast<HINSTANCE>(uintptr_t(0x00400000));
}
// True for a module handle that means the executable: null or the executable's own.
inline bool isExecutable(HINSTANCE h) {
  return h == nullptr || h == executableModule();
}

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  bool builtin = false;
  bool registered = true;
};

enum class ControlKind : uint8_t { None, Button, ComboBox, Static, Edit };

struct ComboItem {
  std::string text;
  LPARAM data = 0;
};

struct DialogState {
  DLGPROC proc = nullptr;
  LPARAM initParam = 0;
  INT_PTR result = 0;
  bool ended = false;
  bool modalRunning = false;
  LONG_PTR msgResult = 0;  // DWLP_MSGRESULT
};

struct Window {
  HWND handle = nullptr;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD frameStyle = 0;  // the style the frame was last laid out with (see SetWindowPos)
  DWORD frameExStyle = 0;
  RECT rect{};            // top-level: screen; child: the parent's client coordinates
  RECT normalRect{};      // where a minimised or maximised window comes back to
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // owned top-level windows (dialogs)
  HMENU menu = nullptr;   // top-level: the menu bar; child: unused (the id is in `id`)
  int id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<uint8_t> extra;
  bool minimized = false;
  bool maximized = false;
  bool needsPaint = false;
  bool destroying = false;
  bool destroyed = false;
  // What WM_SIZE and WM_MOVE last told the window (so they are sent only on a change).
  bool reported = false;
  int reportedWidth = 0, reportedHeight = 0, reportedX = 0, reportedY = 0;
  WPARAM reportedSizeCode = 0;
  // A user's drag, waiting for the size or move loop that the posted system command starts.
  std::optional<RECT> pendingTrack;
  std::optional<UINT> pendingMenuChoice;
  // Controls
  ControlKind control = ControlKind::None;
  int check = BST_UNCHECKED;
  std::vector<ComboItem> items;
  int selection = -1;
  // Dialogs
  std::unique_ptr<DialogState> dialog;
  std::vector<HWND> children;  // in creation order
};

struct MenuItemObject {
  std::string text;
  UINT id = 0;
  UINT flags = 0;
  HMENU popup = nullptr;
};

struct MenuObject {
  std::vector<MenuItemObject> items;
  bool destroyed = false;
};

struct AccelObject {
  std::vector<ACCEL> entries;
};

struct QueuedMessage {
  MSG msg{};
  uint8_t modifiers = 0;  // kAlt | kCtrl | kShift at the time of the input
};

constexpr uint8_t kAlt = 1, kCtrl = 2, kShift = 4;

struct PopupState {
  HWND owner = nullptr;
  HMENU menu = nullptr;
  int x = 0, y = 0;
  bool done = false;
  UINT chosen = 0;
};

// The menu bar's modal loop, opened by the keyboard (F10, Alt, Alt+letter) or by a click on the
// bar, while the user moves through the menus; the host shows them and answers with a Menu action.
struct MenuLoopState {
  HWND owner = nullptr;
  bool keyboard = false;  // opened from the keyboard: access letters shown
  int openIndex = -1;     // the bar item whose menu opens at once; -1: only the first title lit
  POINT at{};             // a click on the bar: where
  bool done = false;
  UINT chosen = 0;
};

struct WindowSystem {
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::vector<std::unique_ptr<Window>> windows;
  std::vector<std::unique_ptr<MenuObject>> menus;
  std::vector<std::unique_ptr<AccelObject>> accels;
  std::deque<QueuedMessage> queue;
  bool quitPending = false;
  int quitCode = 0;
  HWND foreground = nullptr;  // the active top-level window of ours; null when another app has it
  HWND focus = nullptr;
  HWND capture = nullptr;
  HCURSOR cursor = nullptr;
  int cursorShowCount = 0;
  POINT cursorPos{};
  uint8_t keyModifiers = 0;  // as of the last message retrieved
  DWORD lastMessageTime = 0;
  DWORD lastError = 0;
  std::vector<HWND> modalDialogs;  // innermost last
  std::optional<PopupState> popup;
  std::optional<MenuLoopState> menuLoop;
  // Alt went down and came up again with no other key or click in between: its release enters
  // the menu bar, as F10's does.
  bool altAlone = false;
  bool altAloneReleased = false;
  int coInitCount = 0;
};

WindowSystem& windowSystem();

// Lookups: null for a handle that is not (or no longer) one of ours.
Window* findWindow(HWND h);  // live windows only (including ones in WM_DESTROY)
MenuObject* findMenu(HMENU h);
AccelObject* findAccel(HACCEL h);
WindowClass* findClass(LPCSTR name);  // by name or atom, case-insensitive, registered only

// Frame layout
struct FrameInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
  int caption = 0;  // the caption's height, part of `top`
  int menuBar = 0;  // the menu bar's height, part of `top`
};
FrameInsets frameInsets(DWORD style, DWORD exStyle, bool hasMenuBar);
FrameInsets frameOf(const Window& w);
RECT windowRectOnScreen(const Window& w);
RECT clientRectOnScreen(const Window& w);
int screenWidth();
int screenHeight();
LRESULT hitTest(const Window& w, POINT screen);

// Top-level windows (no WS_CHILD).
bool isTopLevel(const Window& w);
// The top-level window that `w` belongs to (itself for a top-level window).
Window* topLevelOf(Window* w);

// Messages
LRESULT send(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void post(HWND h, UINT msg, WPARAM wp, LPARAM lp, uint8_t modifiers = 0, bool front = false);
// Looks at the queue once (posted messages, the quit message, paint), without the host.
bool takeMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove);
// Blocks, pumping the host, until a message arrives or `stop` says to give up. Returns false when
// stopped; the quit message is returned as a message (callers check it).
bool waitMessage(MSG* out, bool (*stop)(void*), void* context);
// The menu bar's loop for the user (keyboard or mouse), until the host answers (menus.cpp).
void runInteractiveMenuLoop(Window& w, bool keyboard, int openIndex, POINT at);
// The bar item whose access letter is `letter` (any case), or -1.
int menuBarIndexForLetter(HMENU bar, char letter);

// Window state changes (each sends what Windows sends)
void activate(HWND h);  // make `h` the foreground window
void deactivateApp();   // another application takes the foreground
void minimizeWindow(Window& w);
void restoreWindow(Window& w);
void maximizeWindow(Window& w);
// Moves/sizes a window as SetWindowPos does (flags SWP_*), sending the position messages.
BOOL placeWindow(Window& w, HWND after, int x, int y, int cx, int cy, UINT flags);
// WM_WINDOWPOSCHANGED for the window as it is now.
void sendWindowPosChanged(Window& w, UINT flags, HWND after);
// Sends WM_MOVE and WM_SIZE for what changed since they were last sent (`creation`: WM_SIZE
// first, then WM_MOVE, both always, as window creation sends them).
void reportClientChange(Window& w, bool creation = false);
// Fills a MINMAXINFO with the defaults and asks the window (WM_GETMINMAXINFO).
MINMAXINFO minMaxInfo(Window& w);
// Logs {"event":"window"} for the windows the log follows (top-level, not dialogs).
void logWindow(const Window& w);

// Menus
HMENU createMenuFromResource(int id);
void destroyMenuTree(HMENU h);
// Runs the menu bar's loop on `w` and posts the chosen command (0: none).
void runMenuBarLoop(Window& w, UINT choice);
// Looks for a command in a menu tree; false when absent, separator or grayed.
bool menuHasCommand(HMENU menu, UINT id);

// Controls and dialogs
LRESULT CALLBACK buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK comboProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK dialogProc(HWND, UINT, WPARAM, LPARAM);
void registerBuiltinClasses(WindowSystem& ws);
// A user's click on a control (toggles an auto check box, notifies the dialog).
void clickControl(Window& control);
// A user's pick in a combo box: select it, then CBN_SELCHANGE and CBN_SELENDOK.
void pickComboItem(Window& combo, int index);
// Default dialog key handling (Enter, Esc) for a key message meant for the dialog; true if used.
bool dialogKey(Window& dialog, const MSG& msg);
Window* innermostModalDialog();

}  // namespace kestrova::win32
