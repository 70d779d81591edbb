// The system's own result codes and the two ways a failure is worded to the user.
//
// Two families of failure codes, both with the top bit set so that every caller's "is it
// negative?" test sees them as failures: EnumFail* for device enumeration and selection,
// FrameFail* for the display framework. AppShell::showError turns any code into the text of a
// message box; ErrorKind chooses the closing sentence and the icon.
//
// This header only names values; the texts live with showError (appshell/show_error.cpp).
#pragma once

#include <windows.h>

// Device enumeration and selection.
inline constexpr HRESULT EnumFailNoDirectDraw = static_cast<HRESULT>(0x81000001u);
inline constexpr HRESULT EnumFailEnumeration = static_cast<HRESULT>(0x81000002u);
inline constexpr HRESULT EnumFailSuggestRefRast = static_cast<HRESULT>(0x81000003u);
inline constexpr HRESULT EnumFailNoCompatible = static_cast<HRESULT>(0x81000004u);

// Display framework.
inline constexpr HRESULT FrameFailInit = static_cast<HRESULT>(0x82000000u);
inline constexpr HRESULT FrameFailNoDirectDraw = static_cast<HRESULT>(0x82000001u);
inline constexpr HRESULT FrameFailCoopLevel = static_cast<HRESULT>(0x82000002u);
inline constexpr HRESULT FrameFailNoDirect3D = static_cast<HRESULT>(0x82000003u);
inline constexpr HRESULT FrameFailNoDevice = static_cast<HRESULT>(0x82000004u);
inline constexpr HRESULT FrameFailNoZBuffer = static_cast<HRESULT>(0x82000005u);
inline constexpr HRESULT FrameFailZBufferDepth = static_cast<HRESULT>(0x82000006u);
inline constexpr HRESULT FrameFailNoViewport = static_cast<HRESULT>(0x82000007u);
inline constexpr HRESULT FrameFailNoPrimary = static_cast<HRESULT>(0x82000008u);
inline constexpr HRESULT FrameFailNoClipper = static_cast<HRESULT>(0x82000009u);
inline constexpr HRESULT FrameFailDisplayMode = static_cast<HRESULT>(0x8200000Au);
inline constexpr HRESULT FrameFailNoBackBuffer = static_cast<HRESULT>(0x8200000Bu);
inline constexpr HRESULT FrameFailRefCount = static_cast<HRESULT>(0x8200000Cu);
inline constexpr HRESULT FrameFailNoRenderTarget = static_cast<HRESULT>(0x8200000Du);
inline constexpr HRESULT FrameFailDesktopDepth = static_cast<HRESULT>(0x8200000Eu);
inline constexpr HRESULT FrameFailNotReady = static_cast<HRESULT>(0x8200000Fu);

// How showError words a failure. The values are fixed (1 and 2); any other value is accepted and
// gets neither closing sentence and the warning icon.
enum ErrorKind : int {
  ErrorKindFatal = 1,             // the caller ends the application after the box
  ErrorKindSoftwareFallback = 2,  // the caller falls back to the software device after the box
};
