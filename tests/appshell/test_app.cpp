/*
 * Runs a scripted shell application on the headless host and keeps a record of what the shell
 * asked of it. Each hook updates its counters or records first and, where a test may inject a
 * result, then lets that function choose the return value. The small builders turn frames, times,
 * commands and faults into script steps, which runApp passes to the host together with a closing
 * step. Once the run is over, tests read the outcome from the TestApp members and from the
 * machine's event log.
 */
#include "test_app.h"

#include <resource_tables.h>

#include "appbase/resource_ids.h"
#include "d3dframe/d3denum.h"

namespace appshell_test {

using kestrova::Script;
using kestrova::ScriptStep;
using kestrova::UserAction;

namespace {

std::vector<resources::MenuItem> allCommands() {
  // The key names after the tab are only menu text; the accelerator table below does the binding,
  // so change both together.
  return {resources::item("&About", CmdAbout),
          resources::item("&Change device", CmdChangeDevice),
          resources::item("&Full screen\tAlt+Enter", CmdToggleFullscreen),
          resources::item("&Stop/go\tEnter", CmdToggleAnimation),
          resources::item("Single &step\tSpace", CmdSingleStep),
          resources::separator(),
          resources::item("E&xit\tEsc", CmdExit)};
}

// Constructed during static initialization, so no test has to call anything to register these.
const resources::Registrar registerResources({
    .icons = {{.id = IconMain}},
    .menus = {{.id = MenuMain, .items = {resources::popup("&File", allCommands())}},
              {.id = MenuContext, .items = {resources::popup("Popup", allCommands())}}},
    .accelerators = {{.id = AccelMain,
                      .entries = {{FVIRTKEY, VK_RETURN, CmdToggleAnimation},
                                  {FVIRTKEY | FALT, VK_RETURN, CmdToggleFullscreen},
                                  {FVIRTKEY, VK_SPACE, CmdSingleStep},
                                  {FVIRTKEY, VK_ESCAPE, CmdExit}}}},
    .dialogs = {{.id = DialogAbout,
                 .caption = "About",
                 .cx = 180,
                 .cy = 60,
                 .controls = {{"STATIC", -1, "Shell test", SS_LEFT, 10, 10, 160, 8},
                              {"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, 65, 38, 50, 14}}},
                {.id = DialogChangeDevice,
                 .caption = "Change device",
                 .cx = 200,
                 .cy = 120,
                 .controls = {{"COMBOBOX", CtlDeviceList, "", CBS_DROPDOWNLIST, 10, 10, 180, 60},
                              {"STATIC", CtlModeCaption, "Mode", SS_LEFT, 10, 30, 40, 8},
                              {"COMBOBOX", CtlModeList, "", CBS_DROPDOWNLIST, 50, 30, 140, 60},
                              {"BUTTON", CtlWindowed, "Window", BS_AUTOCHECKBOX, 10, 50, 80, 10},
                              {"BUTTON", CtlStereo, "Stereo", BS_AUTOCHECKBOX, 100, 50, 80, 10},
                              {"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, 40, 100, 50, 14},
                              {"BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON, 110, 100, 50, 14}}}},
});

// Calling an empty std::function would throw, so an unset hook counts as success.
HRESULT runHook(const std::function<HRESULT(TestApp&)>& hook, TestApp& app) {
  return hook ? hook(app) : S_OK;
}

}  // namespace

TestApp::TestApp() {
  title = "Shell Test";
}

HRESULT TestApp::setUpScene() {
  ++setUps;
  return runHook(onSetUp, *this);
}

// The count and device name are stored before the hook runs, so a build made to fail is still
// recorded. Without a device record the name is empty.
HRESULT TestApp::buildDeviceResources() {
  ++builds;
  buildDevices.push_back(deviceRecord ? deviceRecord->name : "");
  return runHook(onBuild, *this);
}

HRESULT TestApp::dropDeviceResources() {
  ++drops;
  return S_OK;
}

// Adds one record per draw, not per presented frame. The advanced flag is cleared once read, so a
// second draw without another advanceScene, as with the right eye of a stereo pair, records false.
HRESULT TestApp::drawScene() {
  size_t index = frames.size();
  FrameRecord record{};
  record.now = timeGetTime();
  record.advanced = advancedThisFrame_;
  advancedThisFrame_ = false;
  record.style = GetWindowLongA(window, GWL_STYLE);
  GetWindowRect(window, &record.rect);
  frames.push_back(record);
  ++draws;
  // The record and count are already updated here: on the first draw the probe gets index 0 while
  // draws is 1 and frames.back() is the current record.
  if (probe) probe(*this, index);
  return runHook(onDraw, *this);
}

// The call is recorded before the hook, so an onAdvance that tests for advances.size() == 6 acts
// on the sixth call itself.
HRESULT TestApp::advanceScene(float seconds) {
  advances.push_back({timeGetTime(), seconds, stopTime - baseTime, baseTime});
  advancedThisFrame_ = true;
  return runHook(onAdvance, *this);
}

HRESULT TestApp::reloadSurfaces() {
  ++reloads;
  return S_OK;
}

HRESULT TestApp::tearDownScene() {
  ++tearDowns;
  return S_OK;
}

// createdAt stays 0 when creation fails.
HRESULT TestApp::create(HINSTANCE instance, LPSTR commandLine) {
  createResult = AppShell::create(instance, commandLine);
  if (createResult >= 0) createdAt = timeGetTime();
  return createResult;
}

// The observer gets the result by value after the shell has acted, so it cannot change what is
// returned.
LRESULT TestApp::handleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = AppShell::handleMessage(hWnd, message, wParam, lParam);
  if (onMessage) onMessage(*this, message, wParam, lParam, result);
  return result;
}

int runApp(TestApp& app, Script steps, const kestrova::Profile& profile,
           kestrova::headless::Options options) {
  options.quiet = true;
  // The user closes the window right after the last of `frames` frames, so that the count is
  // exact; the runner's own time limit is put far beyond that for runs that stop drawing.
  if (options.frames > 0) {
    // With frames = 30 the close comes at frame 30 and the host's limit becomes 1500. With 0 no
    // close is added, so something else must end the run.
    steps.steps.push_back(atFrame(options.frames, action(UserAction::Kind::Close)));
    // script() has already numbered the earlier steps from 0, so the appended one takes the next
    // index: 2 after two steps.
    steps.steps.back().index = steps.steps.size() - 1;
    options.frames *= 50;
  }
  // The callback returns 0 even if create or run fails; tests must check createResult and
  // runResult to tell.
  return kestrova::headless::run(options, std::move(steps), profile, [&app] {
    kestrova::machine().log.recordFrames = true;
    char commandLine[] = "";
    if (app.create(GetModuleHandleA(NULL), commandLine) >= 0) app.runResult = app.run();
    return 0;
  });
}

kestrova::headless::Options runOptions(uint32_t n) {
  kestrova::headless::Options options;
  options.frames = n;
  return options;
}

ScriptStep atFrame(uint64_t frame, UserAction a) {
  ScriptStep step;
  step.when = ScriptStep::When::Frame;
  step.at = frame;
  step.action = std::move(a);
  return step;
}

ScriptStep atMs(uint64_t ms, UserAction a) {
  ScriptStep step;
  step.when = ScriptStep::When::Ms;
  step.at = ms;
  step.action = std::move(a);
  return step;
}

UserAction action(UserAction::Kind kind) {
  UserAction a;
  a.kind = kind;
  return a;
}

UserAction command(int id) {
  UserAction a = action(UserAction::Kind::Command);
  a.id = id;
  return a;
}

UserAction fault(const std::string& call, HRESULT hr, const std::string& match, uint32_t count,
                 uint32_t after) {
  UserAction a = action(UserAction::Kind::Fault);
  a.fault.call = call;
  a.fault.hr = hr;
  a.fault.match = match;
  a.fault.count = count;
  a.fault.after = after;
  return a;
}

// Indexes follow the order in the list, not the frame or time at which steps are due.
Script script(std::vector<ScriptStep> steps) {
  Script s;
  for (size_t i = 0; i < steps.size(); ++i) steps[i].index = i;
  s.steps = std::move(steps);
  return s;
}

std::vector<nlohmann::json> messageBoxes() {
  return kestrova::machine().log.ofKind("messagebox");
}
std::vector<nlohmann::json> frameEvents() {
  return kestrova::machine().log.ofKind("frame");
}

// Kept devices stay in profile order, whatever the order of names. Unknown names are ignored, a
// name listed twice keeps its device twice, and a driver without a match remains with an empty
// list.
kestrova::Profile profileWithDevices(const std::vector<std::string>& names) {
  kestrova::Profile profile = kestrova::Profile::builtinDefault();
  for (auto& driver : profile.drivers) {
    std::vector<kestrova::DeviceProfile> kept;
    for (const auto& device : driver.devices)
      for (const auto& name : names)
        if (device.name == name) kept.push_back(device);
    driver.devices = kept;
  }
  return profile;
}

}  // namespace appshell_test
