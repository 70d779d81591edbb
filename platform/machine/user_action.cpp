#include "user_action.h"

namespace kestrova {

const char* userActionName(UserAction::Kind kind) {
  using K = UserAction::Kind;
  switch (kind) {
    case K::KeyPress:
      return "key";
    case K::KeyDown:
      return "keydown";
    case K::KeyUp:
      return "keyup";
    case K::Char:
      return "char";
    case K::MouseMove:
      return "mousemove";
    case K::MouseButton:
      return "mousebutton";
    case K::RightClick:
      return "rightclick";
    case K::Command:
      return "command";
    case K::Menu:
      return "menu";
    case K::Size:
      return "size";
    case K::Move:
      return "move";
    case K::SizeMoveBegin:
      return "sizemove-begin";
    case K::SizeMoveUpdate:
      return "sizemove-update";
    case K::SizeMoveEnd:
      return "sizemove-end";
    case K::Minimize:
      return "minimize";
    case K::Restore:
      return "restore";
    case K::Close:
      return "close";
    case K::Activate:
      return "activate";
    case K::Suspend:
      return "suspend";
    case K::Resume:
      return "resume";
    case K::LoseExclusive:
      return "lose-exclusive";
    case K::RegainExclusive:
      return "regain-exclusive";
    case K::DesktopMode:
      return "desktop-mode";
    case K::MessageBoxAnswer:
      return "messagebox";
    case K::Dialog:
      return "dialog";
    case K::Fault:
      return "fault";
  }
  return "?";
}

}  // namespace kestrova
