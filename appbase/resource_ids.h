// Numbers of the resources the application loads and of the commands and controls they carry.
//
// The resources themselves (pictures, menu layouts, captions, dialog layouts, key bindings) are
// the application's resource script (demo/kestrova.rc), which includes this header as the C++
// code does: the shell and the device dialog know them only by these numbers. Plain #defines,
// so that a resource compiler reads them too.
#pragma once

// Resources, by role.
#define IconMain 101
#define AccelMain 113
#define MenuMain 141
#define MenuContext 142  // its first submenu is the context menu
#define DialogAbout 143
#define DialogChangeDevice 144

// Menu and accelerator commands: the low word of WM_COMMAND's wParam.
#define CmdAbout 40001
#define CmdChangeDevice 40002
#define CmdToggleFullscreen 40003
#define CmdToggleAnimation 40004
#define CmdSingleStep 40005
#define CmdExit 40006

// Controls of the device-change dialog (DialogChangeDevice).
#define CtlDeviceList 1000   // drop-down combo box, unsorted
#define CtlModeList 1001     // combo box
#define CtlWindowed 1012     // check box, optional
#define CtlStereo 1013       // check box, optional
#define CtlModeCaption 1014  // any control, enabled with the mode list

// The number of controls that nobody asks for by number (static text).
#define IDC_STATIC (-1)
