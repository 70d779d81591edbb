// User actions: the one way input reaches the emulated machine.
//
// A host turns what a user does (or a script step) into a UserAction and hands it to
// kestrova::applyUserAction (platform/host/common/apply_action.h), which passes it to the part
// of the platform that owns it: the window system turns input, window and modal-UI actions into
// the messages Windows would send; DirectDraw handles the screen actions; the fault registry
// takes fault rules.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "faults.h"

namespace kestrova {

struct DialogOp {
  enum class Kind : uint8_t { Select, Click } kind = Kind::Click;
  int32_t control = 0;  // control identifier
  int32_t index = 0;    // Select: the item to pick
};

struct UserAction {
  enum class Kind : uint8_t {
    KeyPress,  // vk with modifiers: key down, the character it types, key up
    KeyDown,   // vk with modifiers (interactive host: separate down and up)
    KeyUp,
    Char,            // x = the character code
    MouseMove,       // x, y in screen coordinates
    MouseButton,     // button (0 left, 1 right, 2 middle), down, x, y in screen coordinates
    RightClick,      // x, y in the client area of the foreground window
    Command,         // id: WM_COMMAND as a menu choice sends it, without opening the menu
    Menu,            // id: open the menu bar and choose the item with this id
    Size,            // w, h: outer size, a whole size loop as a user's drag makes it
    Move,            // x, y: new outer top-left corner, a whole move loop
    SizeMoveBegin,   // interactive host: the user started dragging the frame (sizing = true/false)
    SizeMoveUpdate,  // x, y, w, h: the outer rectangle while dragging
    SizeMoveEnd,
    Minimize,
    Restore,
    Close,             // the close box
    Activate,          // the window gained (down = true) or lost (down = false) the focus
    Suspend,           // power: suspend query
    Resume,            // power: resume from suspension
    LoseExclusive,     // another application takes exclusive full screen
    RegainExclusive,   // ... and gives it back
    DesktopMode,       // w, h, bpp: the desktop's display mode changes
    MessageBoxAnswer,  // button: the IDOK/IDCANCEL/... value to answer the next message box with
    Dialog,            // ops, carried out on the open modal dialog
    Fault,             // fault: a rule for the fault registry
  };

  Kind kind = Kind::KeyPress;
  int32_t vk = 0;
  bool alt = false, ctrl = false, shift = false;
  int32_t x = 0, y = 0, w = 0, h = 0, bpp = 0;
  int32_t id = 0;
  int32_t button = 0;
  bool down = true;
  bool sizing = false;
  std::vector<DialogOp> ops;
  FaultRule fault;
};

// A kind of action as scripts and logs name it. A script step of a scripted kind may carry the
// members listed besides "frame", "ms" and "do"; the other kinds come only from the interactive
// host.
struct UserActionKindInfo {
  UserAction::Kind kind;
  const char* name;
  bool scripted;
  std::array<const char*, 5> members;  // null after the last
};

// Every kind once, the scripted ones first, in the order a script's reader lists them.
std::span<const UserActionKindInfo> userActionKinds();
// The kind with this name, or null.
const UserActionKindInfo* userActionKindNamed(std::string_view name);
const char* userActionName(UserAction::Kind kind);

}  // namespace kestrova
