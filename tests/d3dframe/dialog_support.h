// Runs the device-change dialog on the emulated window system with a test host that answers the
// open dialog step by step: each step either looks at what the dialog shows or carries out user
// actions on it (picking combo items, clicking check boxes and buttons).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include <resource_tables.h>

#include "platform/machine/host.h"
#include "platform/machine/user_action.h"
#include "platform/win32/host_view.h"

namespace d3dframe_test {

// A test copy of the device dialog template (DialogChangeDevice), with or without the two
// optional check boxes.
resources::Table deviceDialogTable(bool withCheckBoxes);

kestrova::DialogOp pick(int control, int index);
kestrova::DialogOp click(int control);

class DialogScript : public kestrova::Host {
 public:
  using Step = std::function<void(const kestrova::win32::DialogView&)>;

  // Carries out these actions on the open dialog, as a user would.
  DialogScript& act(std::vector<kestrova::DialogOp> ops);
  // Looks at the dialog as it is now.
  DialogScript& look(Step step);

  void pump(bool wait) override;
  void framePresented(const kestrova::PresentedFrame&) override {}
  int32_t messageBox(const std::string&, const std::string&, uint32_t) override { return IDOK; }

  // True when the dialog was still open after the last step (it was then cancelled).
  bool ranOut() const { return ranOut_; }
  size_t stepsTaken() const { return next_; }

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool ranOut_ = false;
};

// The control with this identifier in the view; fails the test when there is none.
const kestrova::win32::ControlView& control(const kestrova::win32::DialogView& view, int id);
bool hasControl(const kestrova::win32::DialogView& view, int id);

}  // namespace d3dframe_test
