// An application with no resources of its own: the framework's keys and device dialog stand in,
// the window has no menu, and nothing is said about what is missing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "appshell/app_shell.h"
#include "platform/host/common/script.h"
#include "platform/host/headless/headless_host.h"
#include "platform/machine/machine.h"

namespace {

class BareApp : public AppShell {
 public:
  HRESULT buildDeviceResources() override {
    devices.push_back(deviceRecord->name);
    windowed.push_back(deviceRecord->useWindow != 0);
    return S_OK;
  }
  HRESULT drawScene() override {
    ++draws;
    device3D->Clear(0, nullptr, D3DCLEAR_TARGET, 0x000000FF, 0.0f, 0);
    return S_OK;
  }
  HWND windowHandle() const { return window; }

  std::vector<std::string> devices;
  std::vector<bool> windowed;
  int draws = 0;
  HMENU menu = nullptr;
};

// Runs `app` for at most 60 frames with the script `json`; returns what run() returned.
int runBare(BareApp& app, const std::string& json) {
  kestrova::headless::Options options;
  options.frames = 60;
  options.quiet = true;
  int ran = -1;
  kestrova::headless::run(options, kestrova::Script::fromJsonText(json, "test"),
                          kestrova::Profile::builtinDefault(), [&] {
                            char commandLine[] = "";
                            if (app.create(GetModuleHandleA(nullptr), commandLine) < 0) return 1;
                            app.menu = GetMenu(app.windowHandle());
                            ran = app.run();
                            return ran;
                          });
  return ran;
}

std::vector<std::string> notes() {
  std::vector<std::string> texts;
  for (const auto& e : kestrova::machine().log.ofKind("note"))
    texts.push_back(e["text"].get<std::string>());
  return texts;
}

TEST(BareApplication, TheFrameworksDeviceDialogOnF2) {
  BareApp app;
  // Device 0 of the table is the software device; the default choice was the T&L one.
  EXPECT_EQ(runBare(app, R"({"steps": [
      {"frame": 3, "do": "key", "vk": "F2"},
      {"frame": 3, "do": "dialog", "ops": [{"select": 1000, "index": 0}, {"click": "IDOK"}]},
      {"frame": 8, "do": "close"}]})"),
            0);
  EXPECT_EQ(app.devices, (std::vector<std::string>{"Direct3D T&L HAL", "RGB Emulation"}));
  EXPECT_EQ(app.menu, nullptr);
  EXPECT_TRUE(notes().empty()) << notes()[0];
}

TEST(BareApplication, TheFrameworksKeysForFullScreenAndExit) {
  BareApp app;
  EXPECT_EQ(runBare(app, R"({"steps": [
      {"frame": 3, "do": "key", "vk": "RETURN", "alt": true},
      {"frame": 6, "do": "key", "vk": "ESCAPE"}]})"),
            0);
  EXPECT_EQ(app.windowed, (std::vector<bool>{true, false}));
  EXPECT_EQ(app.draws, 6) << "Esc ended it at once";
  EXPECT_TRUE(notes().empty()) << notes()[0];
}

}  // namespace
