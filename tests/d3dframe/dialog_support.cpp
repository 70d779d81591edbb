/*
 * Provides the device dialog's template and the scripted host that answers it. Tests queue steps
 * with look and act and install the script as the machine's host; each pump that finds a modal
 * dialog open then runs the next step, in the order queued. Steps receive a view of the dialog,
 * which the lookup helpers search by control identifier, and act steps go through user actions.
 */
#include "d3dframe/dialog_support.h"

#include <gtest/gtest.h>

#include "appbase/resource_ids.h"
#include "platform/host/common/apply_action.h"

namespace d3dframe_test {

resources::Table deviceDialogTable(bool withCheckBoxes) {
  resources::DialogTemplate t;
  t.id = DialogChangeDevice;
  t.caption = "Change device";
  t.cx = 200;
  t.cy = 100;
  t.controls = {
      {"STATIC", IDC_STATIC, "&Device:", SS_LEFT, 5, 7, 40, 8},
      {"COMBOBOX", CtlDeviceList, "", CBS_DROPDOWNLIST, 50, 5, 145, 100},
      {"STATIC", CtlModeCaption, "&Mode:", SS_LEFT, 5, 27, 40, 8},
      {"COMBOBOX", CtlModeList, "", CBS_DROPDOWNLIST, 50, 25, 145, 100},
  };
  if (withCheckBoxes) {
    t.controls.push_back({"BUTTON", CtlWindowed, "&Windowed", BS_AUTOCHECKBOX, 50, 45, 80, 10});
    t.controls.push_back({"BUTTON", CtlStereo, "&Stereo", BS_AUTOCHECKBOX, 50, 60, 80, 10});
  }
  t.controls.push_back({"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, 90, 80, 50, 14});
  t.controls.push_back({"BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON, 145, 80, 50, 14});
  resources::Table table;
  table.dialogs.push_back(t);
  return table;
}

kestrova::DialogOp pick(int control, int index) {
  return kestrova::DialogOp{kestrova::DialogOp::Kind::Select, control, index};
}

kestrova::DialogOp click(int control) {
  return kestrova::DialogOp{kestrova::DialogOp::Kind::Click, control, 0};
}

DialogScript& DialogScript::act(std::vector<kestrova::DialogOp> ops) {
  // The actions are copied into the step, because it runs from pump after act has returned.
  steps_.push_back([ops](const kestrova::win32::DialogView&) {
    kestrova::UserAction action;
    action.kind = kestrova::UserAction::Kind::Dialog;
    action.ops = ops;
    kestrova::applyUserAction(action);
  });
  return *this;
}

DialogScript& DialogScript::look(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

// A call with no dialog open uses up no step; a call with one open runs at most one.
void DialogScript::pump(bool /*wait*/) {
  auto view = kestrova::win32::modalDialog();
  if (!view) return;
  if (next_ >= steps_.size()) {
    // Nothing left to do and the dialog is still open: cancel it so the test ends.
    ranOut_ = true;
    kestrova::UserAction action;
    action.kind = kestrova::UserAction::Kind::Dialog;
    action.ops = {click(IDCANCEL)};
    kestrova::applyUserAction(action);
    return;
  }
  // The index moves on before the step runs, so a pump entered from within the step would take the
  // following one.
  steps_[next_++](*view);
}

const kestrova::win32::ControlView& control(const kestrova::win32::DialogView& view, int id) {
  for (const auto& c : view.controls)
    if (c.id == id) return c;
  ADD_FAILURE() << "the dialog has no control " << id;
  // ADD_FAILURE lets the test go on, so the caller still needs a reference that outlives this
  // call.
  static const kestrova::win32::ControlView none;
  return none;
}

bool hasControl(const kestrova::win32::DialogView& view, int id) {
  for (const auto& c : view.controls)
    if (c.id == id) return true;
  return false;
}

}  // namespace d3dframe_test
