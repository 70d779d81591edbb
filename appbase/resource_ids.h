// Numbers of the resources the application loads and of the commands and controls they carry.
//
// The resources themselves (pictures, menu layouts, captions, dialog layouts, key bindings) belong
// to the application that links the shell; they must use these numbers, since the shell and the
// device dialog know them only by number.
#pragma once

// Resources, by role.
inline constexpr int IconMain = 101;
inline constexpr int AccelMain = 113;
inline constexpr int MenuMain = 141;
inline constexpr int MenuContext = 142;  // its first submenu is the context menu
inline constexpr int DialogAbout = 143;
inline constexpr int DialogChangeDevice = 144;

// Menu and accelerator commands: the low word of WM_COMMAND's wParam.
inline constexpr int CmdAbout = 40001;
inline constexpr int CmdChangeDevice = 40002;
inline constexpr int CmdToggleFullscreen = 40003;
inline constexpr int CmdToggleAnimation = 40004;
inline constexpr int CmdSingleStep = 40005;
inline constexpr int CmdExit = 40006;

// Controls of the device-change dialog (DialogChangeDevice).
inline constexpr int CtlDeviceList = 1000;   // drop-down combo box, unsorted
inline constexpr int CtlModeList = 1001;     // combo box
inline constexpr int CtlWindowed = 1012;     // check box, optional
inline constexpr int CtlStereo = 1013;       // check box, optional
inline constexpr int CtlModeCaption = 1014;  // any control, enabled with the mode list
