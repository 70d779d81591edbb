// The executable's resources: the icon, the main and context menus, the accelerator table and the
// two dialogs, registered by number before WinMain runs.
//
// Keys: Alt+Enter toggles full screen, F2 opens the device dialog, F1 the About box, Space stops
// and starts the animation, Enter takes a single step, Esc exits. Any other key ends the demo as
// well (its message handler), which is intended: these are the keys that do something else first.
#include <windows.h>
#include <resource_tables.h>

#include <cstdint>
#include <vector>

#include "appbase/resource_ids.h"

namespace {

using resources::item;
using resources::popup;
using resources::separator;

// A 32 x 32 picture of the demo's cube on its blue background, one character per pixel.
constexpr int kIconSize = 32;
constexpr const char* kIconRows[kIconSize] = {
    "................................", "................................",
    "................................", "...............yy...............",
    ".............yyyyyy.............", "...........yyyyyyyyyy...........",
    ".........yyyyyyyyyyyyyy.........", ".......yyyyyyyyyyyyyyyyyy.......",
    ".....yyyyyyyyyyyyyyyyyyyyyy.....", "....ryyyyyyyyyyyyyyyyyyyyyyg....",
    "....rrryyyyyyyyyyyyyyyyyyggg....", "....rrrrryyyyyyyyyyyyyyggggg....",
    "....rrrrrrryyyyyyyyyyggggggg....", "....rrrrrrrrryyyyyyggggggggg....",
    "....rrrrrrrrrrryyggggggggggg....", "....rrrrrrrrrrrrgggggggggggg....",
    "....rrrrrrrrrrrrgggggggggggg....", "....rrrrrrrrrrrrgggggggggggg....",
    "....rrrrrrrrrrrrgggggggggggg....", "....rrrrrrrrrrrrgggggggggggg....",
    "....rrrrrrrrrrrrgggggggggggg....", "....rrrrrrrrrrrrgggggggggggg....",
    "....rrrrrrrrrrrrgggggggggggg....", ".....rrrrrrrrrrrggggggggggg.....",
    ".......rrrrrrrrrggggggggg.......", ".........rrrrrrrggggggg.........",
    "...........rrrrrggggg...........", ".............rrrggg.............",
    "...............rg...............", "................................",
    "................................", "................................",
};

std::vector<uint32_t> iconPicture() {
  std::vector<uint32_t> argb;
  argb.reserve(kIconSize * kIconSize);
  for (const char* row : kIconRows) {
    for (int x = 0; x < kIconSize; ++x) {
      switch (row[x]) {
        case 'y':
          argb.push_back(0xFFFFFF00);
          break;  // top face
        case 'r':
          argb.push_back(0xFFFF0000);
          break;  // left face
        case 'g':
          argb.push_back(0xFF00C000);
          break;  // right face
        default:
          argb.push_back(0xFF0000FF);
          break;  // background
      }
    }
  }
  return argb;
}

// The six commands, as both menus show them.
std::vector<resources::MenuItem> sceneCommands() {
  return {
      item("&Stop/start animation\tSpace", CmdToggleAnimation),
      item("S&ingle step\tEnter", CmdSingleStep),
      separator(),
      item("&Change device...\tF2", CmdChangeDevice),
      item("Toggle &full screen\tAlt+Enter", CmdToggleFullscreen),
  };
}

std::vector<resources::MenuItem> withAboutAndExit(std::vector<resources::MenuItem> items) {
  items.push_back(separator());
  items.push_back(item("&About Kestrova...\tF1", CmdAbout));
  items.push_back(separator());
  items.push_back(item("E&xit\tEsc", CmdExit));
  return items;
}

resources::Table demoResources() {
  std::vector<resources::MenuItem> fileMenu = sceneCommands();
  fileMenu.push_back(separator());
  fileMenu.push_back(item("E&xit\tEsc", CmdExit));

  resources::Table table;
  table.icons = {{.id = IconMain, .size = kIconSize, .argb = iconPicture()}};
  table.menus = {
      {.id = MenuMain,
       .items = {popup("&File", fileMenu),
                 popup("&Help", {item("&About Kestrova...\tF1", CmdAbout)})}},
      // The first (and only) popup is the context menu.
      {.id = MenuContext, .items = {popup("Kestrova", withAboutAndExit(sceneCommands()))}},
  };
  table.accelerators = {{.id = AccelMain,
                         .entries = {
                             {FVIRTKEY | FALT, VK_RETURN, CmdToggleFullscreen},
                             {FVIRTKEY, VK_RETURN, CmdSingleStep},
                             {FVIRTKEY, VK_SPACE, CmdToggleAnimation},
                             {FVIRTKEY, VK_F2, CmdChangeDevice},
                             {FVIRTKEY, VK_F1, CmdAbout},
                             {FVIRTKEY, VK_ESCAPE, CmdExit},
                         }}};
  table.dialogs = {
      {.id = DialogAbout,
       .caption = "About Kestrova",
       .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
       .cx = 260,
       .cy = 74,
       .controls = {{"STATIC", IDC_STATIC, "Kestrova", SS_CENTER, 10, 8, 240, 10},
                    {"STATIC", IDC_STATIC, "A wall, a cone and a cube under an orbiting camera.",
                     SS_CENTER, 10, 22, 240, 10},
                    {"STATIC", IDC_STATIC, "Press any key to end it.", SS_CENTER, 10, 34, 240, 10},
                    {"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, 105, 52, 50, 14}}},
      {.id = DialogChangeDevice,
       .caption = "Change device",
       .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
       .cx = 210,
       .cy = 100,
       .controls =
           {
               {"STATIC", IDC_STATIC, "&Device:", SS_LEFT, 8, 10, 44, 10},
               // Unsorted: the selected item's index is the index into the device table.
               {"COMBOBOX", CtlDeviceList, "", CBS_DROPDOWNLIST | WS_VSCROLL, 56, 8, 146, 100},
               {"STATIC", CtlModeCaption, "Full-screen &mode:", SS_LEFT, 8, 28, 44, 18},
               {"COMBOBOX", CtlModeList, "", CBS_DROPDOWNLIST | WS_VSCROLL, 56, 26, 146, 100},
               {"BUTTON", CtlWindowed, "Run in a &window", BS_AUTOCHECKBOX, 56, 46, 146, 10},
               {"BUTTON", CtlStereo, "&Stereo (full screen only)", BS_AUTOCHECKBOX, 56, 60, 146,
                10},
               {"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, 96, 80, 50, 14},
               {"BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON, 152, 80, 50, 14},
           }},
  };
  return table;
}

const resources::Registrar registerResources(demoResources());

}  // namespace
