// A modal dialog's controls drawn by the host with Dear ImGui, in the dialog's own host window.
//
// Use inside an ImGui frame of the dialog's window: drawDialog(view, out). Controls sit where the
// window system put them (view coordinates less the client area's corner). What the user does
// becomes one Dialog action per change: a click on a button or a check box, a pick in a combo
// box's list. Enter presses the default button (IDOK when there is none), Esc presses IDCANCEL,
// as the dialog manager does.
// Not here: typing into edit controls (they are shown read-only), radio buttons, list boxes.
#pragma once

#include <vector>

#include "../../machine/user_action.h"
#include "../../win32/host_view.h"

namespace kestrova::sdl {

void drawDialog(const win32::DialogView& view, std::vector<UserAction>& out);

// The button Enter presses in this dialog.
int32_t defaultButtonOf(const win32::DialogView& view);

}  // namespace kestrova::sdl
