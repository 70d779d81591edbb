#include "apply_action.h"

#include "../../ddraw/screen_actions.h"
#include "../../machine/machine.h"
#include "../../win32/user_input.h"

namespace kestrova {

void applyUserAction(const UserAction& action) {
  using K = UserAction::Kind;
  switch (action.kind) {
    case K::Fault:
      machine().faults.add(action.fault);
      return;
    case K::LoseExclusive:
    case K::RegainExclusive:
    case K::DesktopMode:
      ddraw::applyScreenAction(action);
      return;
    case K::MessageBoxAnswer:
      // Answers are taken by the host when the box appears; one that arrives here has no box.
      machine().note(Note::message_box_answer_without_box);
      return;
    default:
      win32::deliverUserAction(action);
      return;
  }
}

}  // namespace kestrova
